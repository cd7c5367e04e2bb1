#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "foundation/tween/TweenBase.h"
#include "store/app/shelf/Prefab.h"

#include <functional>
#include <memory>
#include <vector>

namespace Engine {
class Object;
}
namespace Engine::UI {
class InputField;
class Text;
class VerticalLayoutGroup;
} // namespace Engine::UI
class AnimatedGridLayoutGroup;
class CustomScrollRect;

namespace BookStore {

class BookStore;
class BookZel;
class SettingsView;
class TopMenu;

// The shelf: the catalogue's books of the current language as book items in a grid of five a row, over wooden
// rows drawn in two layers (the back of each row behind the books, its front lip before them), with the owl on the
// last row. It filters the items by the search text, switches the delete mode with its top bars, and opens the
// settings panel. Single instance while it exists.
class BooksZel final : public Engine::Behaviour {
public:
    static constexpr int BOOKS_PER_ROW = 5;
    // Canvas units of room above the rows for the delete bar while the delete mode is on.
    static constexpr float DELETE_MODE_PADDING = 190;
    // Seconds between a language change and the rebuild.
    static constexpr float LANGUAGE_REBUILD_DELAY = 0.2F;
    // Where the owl stands on the last row's front layer, in canvas units.
    static constexpr float OWL_X = 1000;
    static constexpr float OWL_Y = 20;

    [[nodiscard]] static BooksZel* Instance() { return instance.Get(); }

    Prefab bookPrefab;
    Prefab shelfPrefab;
    Prefab shelfPrefabTop;
    Prefab prefabOwl;
    // The end cell that takes the last place of a full row; none leaves the place empty.
    Prefab owlEmptyGo;
    Engine::Handle<AnimatedGridLayoutGroup> booksGridLayout;
    Engine::Handle<Engine::UI::VerticalLayoutGroup> shelvesVertical;
    Engine::Handle<Engine::UI::VerticalLayoutGroup> shelvesTopVertical;
    Engine::Handle<Engine::Object> shelvesContainer;
    Engine::Handle<Engine::Object> shelvesContainerTop;
    Engine::Handle<Engine::UI::InputField> searchField;
    Engine::Handle<TopMenu> deleteMenu;
    Engine::Handle<TopMenu> topMenu;
    Engine::Handle<TopMenu> topSettings;
    Engine::Handle<SettingsView> settingsView;
    Engine::Handle<Engine::UI::Text> deleteText;
    Engine::Handle<CustomScrollRect> booksScrool;

    // The owl of the last build, or none.
    Engine::Handle<Engine::Object> owl;
    // The items in catalogue order.
    std::vector<Engine::Handle<BookZel>> listBooks;

    void Preload();
    void CreateBooks();
    // Refreshes every item's badges; the arguments are kept for the callers and change nothing.
    void RefreshBooks(bool delayedDestroy = false, const std::function<void()>& onComplete = {});

    [[nodiscard]] bool DeleteMode() const { return deleteMode; }
    // Hides the settings panel, then switches the mode when it changes.
    void SetDeleteMode(bool value);
    // Deletes the books of the ticked items, then leaves the delete mode.
    void DeleteBooks();
    // Shows the items whose titles hold the search text, in any letter case.
    void Search();
    void ShowSettings(bool useParentGate);
    void HideSettings();
    void ShowLanguageWindow();
    void LanguageChange();

    void ClearBooksShelf();
    void CreateEmpty();

    void Awake() override;
    void OnDestroy() override;
    void OnPause(bool paused) override;
    void OnFocus(bool focused) override;

private:
    void MakeRows(int rows);
    void MakeOwl();
    void SetTopPadding(float padding);
    void RememberConnection();
    void RefreshIfReconnected();

    Engine::Handle<BookStore> bookStore;
    std::shared_ptr<Tween::Base> tweenOnLangChange;
    bool deleteMode = false;
    bool hasConnection = true;
    Engine::Connection languageConnection_;

    static inline Engine::Handle<BooksZel> instance;
};

} // namespace BookStore
