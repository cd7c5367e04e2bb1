#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/build/Skin.h"
#include "store/services/structure/Book.h"

#include <string>
#include <vector>

namespace Engine::UI {
class Text;
}

namespace BookStore::Scenes {

// The store scene's plain shelf: one button a book of the catalogue's language, named "book-" + key, that reads
// the book when it is on the device and otherwise starts, pauses or continues its download, with the book's state
// in its label. It ends the scene-switch overlay once it is built, as the store's root does. It stands where the
// store's wooden shelf goes until that screen is part of the app.
class PlainShelf final : public Engine::Behaviour {
public:
    // Seconds after waking: the shelf is built, then the overlay goes.
    static constexpr float BUILD_DELAY = 0.5F;
    static constexpr float STOP_LOADING_DELAY = 0.5F;

    // Builds the shelf's canvas in the active scene; the shelf fills it when it wakes.
    static PlainShelf& Make(const Engine::UI::Skin& skin);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Item {
        Structure::BookPtr book;
        Engine::Handle<Engine::UI::Text> label;
        std::string shown;
    };

    void Build();
    void Tap(const Structure::BookPtr& book);
    [[nodiscard]] static std::string LabelOf(const Structure::BookPtr& book);

    Engine::UI::Skin skin_;
    Engine::Handle<Engine::Object> grid_;
    std::vector<Item> items_;
};

} // namespace BookStore::Scenes
