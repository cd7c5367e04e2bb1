#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "foundation/tween/TweenBase.h"
#include "store/app/shelf/Prefab.h"
#include "store/services/structure/Book.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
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
// last row. It filters the books by the search text, switches the delete mode with its top bars, and opens the
// settings panel. Single instance while it exists.
// Only the rows in view and those next to them are built, so that what the shelf costs follows the screen and not
// the catalogue: paddings stand in for the rows above and below, and as the view moves, the items of rows that go
// far are bound to the books of rows that come near. What belongs to a book rather than its item (the tick of the
// delete mode, the glow of a book never tapped, the present that plays before it opens) goes with the book.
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
    // Rows of books built beyond those in view, above and below: their covers are asked for before they come in.
    // Rows farther off are given back, their items bound to the books of the rows that come near.
    static constexpr int ROWS_AROUND_VIEW = 1;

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

    // The owl of the last build, or none. It stands on the last row while that row is built, and waits hidden
    // while it is not.
    Engine::Handle<Engine::Object> owl;
    // The items of the rows built, in catalogue order.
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
    // Shows the books whose titles hold the search text, in any letter case. A shelf without a book list stays
    // empty.
    void Search();
    void ShowSettings(bool useParentGate);
    void HideSettings();
    void ShowLanguageWindow();
    void LanguageChange();

    void ClearBooksShelf();
    void CreateEmpty();
    // The layer of the items' glows: the grid's first child, laid out by no one and as large as the grid.
    Engine::Object& GlowLayer();
    void PlaceGlows();

    // Opens the book when its present has played. The wait is the shelf's, not the item's: the book opens though
    // its item was bound to another book or given back in the meantime, and nothing opens once the shelf has gone.
    // Until then the present shows on whatever item the book is bound to.
    void OpenAfterPresent(const Structure::BookPtr& book);

    // The books that the search leaves, in catalogue order, built or not.
    [[nodiscard]] const std::vector<Structure::BookPtr>& ShownBooks() const { return shownBooks_; }

    // Rows of the shelf, first and last; none when first is past last.
    struct Rows {
        int first = 0;
        int last = -1;
        friend bool operator==(const Rows&, const Rows&) = default;
        [[nodiscard]] bool Holds(int row) const { return row >= first && row <= last; }
    };
    // Those that lie in the shelf's view, and those built.
    [[nodiscard]] Rows VisibleRows() const;
    // Those whose glows reach into the view: what a glow and its sparkles draw reaches out of its cell.
    [[nodiscard]] Rows GlowingRows() const;
    [[nodiscard]] Rows BuiltRows() const { return built_; }
    [[nodiscard]] int RowCount() const { return rowCount_; }
    // The items that stand in those rows.
    [[nodiscard]] std::vector<Engine::Handle<BookZel>> ItemsInRows(Rows rows) const;
    // Builds the rows that came near the view and tells the items where they stand (glow, cover) when the rows in
    // view changed. Runs every frame; its cost follows the rows near the view, not the catalogue.
    void UpdateVisibility();

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnPause(bool paused) override;
    void OnFocus(bool focused) override;

private:
    void SetRowCount(const Engine::Handle<Engine::Object>& layer, int rows, const Prefab& prefab);
    void SetTopPadding(float padding);
    void RememberConnection();
    void RefreshIfReconnected();

    // The steps of building the rows near the view: the rows' two layers and the paddings that stand for the rest,
    // the owl on the last row, and the items and the end cell in the grid's cells of those rows.
    void Build(Rows rows);
    void BuildRows(Rows rows);
    // The owl leaves its row before the rows change, so that it is not given back with it, and goes to the last
    // row when that is built.
    void ParkOwl();
    void PlaceOwl(Rows rows);
    // Gives the items that were bound to other books (or made) for the rows.
    std::vector<Engine::Handle<BookZel>> BuildItems(Rows rows);
    // Binds an item to a book as a new one would be: its cover, labels, delete mode, tick and glow.
    void Bind(BookZel& item, const Structure::BookPtr& book);
    // Keeps the tick of an item's book when the item goes or is bound to another book.
    void KeepTick(const BookZel& item);
    [[nodiscard]] float RowPitch() const;
    // The top and bottom of the shelf's view in the grid's space; none before the shelf has rows.
    struct ViewSpan {
        float minY = 0;
        float maxY = 0;
    };
    [[nodiscard]] std::optional<ViewSpan> ViewInGrid() const;
    // Canvas units by which something drawn for a cell reaches out of it, above and below.
    struct Reach {
        float above = 0;
        float below = 0;
    };
    // The rows that lie in the view when each cell is taken as reaching this far.
    [[nodiscard]] Rows RowsReaching(Reach reach) const;
    // How far the glow of this item, with its sparkles, reaches out of the item's cell.
    [[nodiscard]] Reach GlowReach(const BookZel& item) const;
    // The rows to build for those in view: ROWS_AROUND_VIEW more on either side, and always as many as the view can
    // show at once with those, so that a scroll binds the items to other books rather than making and dropping them
    // (near the end, where the last row holds fewer books, there are fewer).
    [[nodiscard]] Rows NearRows(Rows viewed) const;
    // Rows that this many books take, with the end cell when the shelf has one.
    [[nodiscard]] int RowsFor(int books) const;
    // Moves the view to the top of the shelf at once.
    void ShowTop();
    // The shelf's place is kept for the run, and the first build of a shelf opens at the place kept.
    void KeepPlace() const;
    void RestorePlace();

    Engine::Handle<BookStore> bookStore;
    // The language's books, and those of them that the search leaves.
    std::vector<Structure::BookPtr> books_;
    std::vector<Structure::BookPtr> shownBooks_;
    // Holds the owl, hidden, while the last row is not built.
    Engine::Handle<Engine::Object> owlAway_;
    Engine::Handle<Engine::Object> endCell_;
    Engine::Handle<Engine::Object> glows_;
    bool hasEndCell_ = false;
    // Rows of the shelf, set by the build and the search: the books shown and the end cell, five a row, and one;
    // none while the shelf has no book list.
    int rowCount_ = 0;
    // The rows built, and the rows in view and those whose glows reached into it when the items were last told.
    Rows built_;
    Rows viewed_;
    Rows glowing_;
    // Measured on the first item built: the items are made alike.
    std::optional<Reach> glowReach_;
    bool visibilityDirty_ = true;
    // The store canvas's scale when the items were last told: pixels per canvas unit.
    float coverScale_ = 0;
    bool placeRestored_ = false;
    // Whether the next build lets the grid glide its items to their cells, as after a search.
    bool glide_ = false;
    // The delete mode's room above the rows.
    float modePadding_ = 0;
    // Keys of the books ticked in the delete mode whose items have gone since.
    std::vector<std::string> ticked_;
    // The books whose present plays.
    std::vector<Structure::BookPtr> presents_;
    std::shared_ptr<Tween::Base> tweenOnLangChange;
    bool deleteMode = false;
    bool hasConnection = true;
    Engine::Connection languageConnection_;

    static inline Engine::Handle<BooksZel> instance;
};

} // namespace BookStore
