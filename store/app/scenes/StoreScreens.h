#pragma once

#include "engine/core/Handle.h"
#include "store/app/StoreFlow.h"
#include "store/app/scenes/WindowScreens.h"

namespace Engine::UI {
struct Skin;
}

namespace BookStore {
class BookStore;
class BooksZel;
class BuyBookPopupZel;
class LanguagePopup;
class RatePopup;
class SettingsView;
} // namespace BookStore

namespace BookStore::Scenes {

// The store screen sorts under the store's popups, which sort under the windows.
constexpr int STORE_SORTING_ORDER = 0;
constexpr int POPUPS_SORTING_ORDER = 50;

struct StoreSceneSettings {
    StoreWindowsSettings windows;
    StoreFlow flow;
};

// The store scene as made: its root, the shelf, the book-detail, rate and language popups, the settings panel and
// the windows.
struct StoreScene {
    StoreWindows windows;
    Engine::Handle<BookStore> root;
    Engine::Handle<BooksZel> shelf;
    Engine::Handle<BuyBookPopupZel> bookPopup;
    Engine::Handle<SettingsView> settings;
    Engine::Handle<RatePopup> ratePopup;
    Engine::Handle<LanguagePopup> languagePopup;
};

// Makes the whole store scene in the active scene. The root's start-up chain starts when it wakes, inside this
// call: the shelf is built half a second later from the store host's catalogue.
StoreScene MakeStoreScene(const Engine::UI::Skin& skin, const StoreSceneSettings& settings);

} // namespace BookStore::Scenes
