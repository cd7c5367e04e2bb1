#include "store/app/shelf/BooksZel.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/text/TextCase.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/layout/Layout.h"
#include "foundation/helpers/TextExtensions.h"
#include "foundation/layout/AnimatedGridLayoutGroup.h"
#include "foundation/tween/Tweens.h"
#include "store/app/menus/SettingsView.h"
#include "store/app/menus/TopMenu.h"
#include "store/app/orv/Misc.h"
#include "store/app/orv/WindowsController.h"
#include "store/app/popups/BasePopupZel.h"
#include "store/app/shelf/BookStore.h"
#include "store/app/shelf/BookZel.h"
#include "store/services/UserPreferences.h"
#include "store/services/structure/Data.h"
#include "store/services/structure/Language.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace BookStore {
namespace {

// Takes the object out of its parent's layout at once, while the grid does not animate, so that its going at the end
// of the frame lays nothing out again; the object goes then.
void Remove(Engine::Object& object) {
    object.SetActive(false);
    object.SetParent(nullptr, false);
    object.Destroy();
}

void RemoveChildren(const Engine::Handle<Engine::Object>& parent) {
    if (!parent) return;
    // Taken from the back: each removal shortens the list.
    while (!parent->Children().empty())
        Remove(*parent->Children().back());
}

int LiveChildren(const Engine::Object& parent) {
    return static_cast<int>(std::ranges::count_if(
        parent.Children(), [](const auto& child) { return child->ActiveSelf() && !child->IsDestroying(); }));
}

void Reset(Engine::Object& object) {
    object.GetTransform().SetLocalPosition({0, 0, 0});
    object.GetTransform().SetLocalScale({1, 1, 1});
}

} // namespace

void BooksZel::Awake() {
    instance = Engine::Handle<BooksZel>(this);
    if (UserPreferences* user = UserPreferences::Instance())
        languageConnection_ = Engine::Connection(user->onLanguageChange, Engine::Bind(this, &BooksZel::LanguageChange));
}

void BooksZel::OnDestroy() {
    languageConnection_.Disconnect();
    if (tweenOnLangChange) tweenOnLangChange->Stop();
    tweenOnLangChange = nullptr;
    if (instance == this) instance = {};
}

void BooksZel::Preload() {
    if (!bookStore) bookStore = Engine::Handle<BookStore>(BookStore::Instance());
    CreateBooks();
}

void BooksZel::CreateBooks() {
    if (!booksGridLayout) return;
    booksGridLayout->SetAnimate(false);
    ClearBooksShelf();
    const BookStore* root = bookStore ? bookStore.Get() : BookStore::Instance();
    const auto language = root && root->data ? root->data->CurrentLanguageData() : nullptr;
    if (!language) return;
    const std::optional<std::vector<Structure::BookPtr>>& books = language->books;
    if (!books) return;
    Engine::Object& grid = booksGridLayout->GetObject();
    listBooks.reserve(books->size());
    for (const Structure::BookPtr& book : *books) {
        BookZel& item = BookZel::CreateBook(bookPrefab, book, grid);
        // Scripts and tests find a book by this name.
        item.GetObject().SetName("book-" + book->key);
        if (item.coverImage) item.coverImage->GetObject().SetName("cover-image-" + book->key);
        if (item.checkBox) item.checkBox->GetObject().SetName("delete-" + book->key);
        item.LoadData();
        item.UpdateLabel();
        item.SetEnableObserver(false);
        listBooks.emplace_back(&item);
    }
    if (LiveChildren(grid) % BOOKS_PER_ROW == 0) CreateEmpty();
    MakeRows(LiveChildren(grid) / BOOKS_PER_ROW + 1);
    MakeOwl();
    // The new items take their cells at once; later changes (a search) glide.
    Engine::UI::Layout::Rebuild(Engine::UI::RectTransform::Of(grid));
    booksGridLayout->SetAnimate(true);
    for (const auto& item : listBooks)
        if (item) item->CheckGlow();
}

void BooksZel::MakeRows(int rows) {
    if (!shelvesContainer || !shelvesContainerTop) return;
    for (int row = 0; row < rows; ++row) {
        if (shelfPrefab) Reset(shelfPrefab(*shelvesContainer));
        if (shelfPrefabTop) Reset(shelfPrefabTop(*shelvesContainerTop));
    }
}

void BooksZel::MakeOwl() {
    if (!prefabOwl || !shelvesContainerTop || shelvesContainerTop->Children().empty()) return;
    Engine::Object* lastRow = nullptr;
    for (const auto& row : shelvesContainerTop->Children())
        if (!row->IsDestroying()) lastRow = row.get();
    if (!lastRow) return;
    Engine::Object& made = prefabOwl(*lastRow);
    made.GetTransform().SetLocalScale({1, 1, 1});
    Engine::UI::RectTransform::Of(made).SetAnchoredPosition({OWL_X, OWL_Y});
    owl = Engine::Handle<Engine::Object>(&made);
}

void BooksZel::CreateEmpty() {
    if (owlEmptyGo && booksGridLayout) Reset(owlEmptyGo(booksGridLayout->GetObject()));
}

void BooksZel::ClearBooksShelf() {
    for (const auto& item : listBooks)
        if (item) Remove(item->GetObject());
    if (owl) Remove(*owl);
    owl = {};
    listBooks.clear();
    RemoveChildren(shelvesContainer);
    if (booksGridLayout) RemoveChildren(Engine::Handle<Engine::Object>(&booksGridLayout->GetObject()));
    RemoveChildren(shelvesContainerTop);
}

void BooksZel::RefreshBooks(bool /*delayedDestroy*/, const std::function<void()>& /*onComplete*/) {
    for (const auto& item : listBooks)
        if (item) item->UpdateLabel();
}

void BooksZel::SetDeleteMode(bool value) {
    if (settingsView && settingsView->GetObject().ActiveSelf()) settingsView->Hide();
    if (value == deleteMode) return;
    deleteMode = value;
    if (value) {
        if (deleteMenu) deleteMenu->Show();
        if (topMenu) topMenu->Hide();
        if (topSettings) topSettings->Hide();
    } else {
        if (topMenu) topMenu->Show();
        if (deleteMenu) deleteMenu->Hide();
    }
    for (const auto& item : listBooks)
        if (item) item->SetDeleteMode(value);
    if (deleteText) deleteText->GetObject().SetActive(value);
    SetTopPadding(value ? DELETE_MODE_PADDING : 0);
}

void BooksZel::SetTopPadding(float padding) {
    const auto pad = [padding](Engine::UI::LayoutGroup* group) {
        if (!group) return;
        Engine::UI::RectOffset offset = group->Padding();
        offset.top = padding;
        group->SetPadding(offset);
    };
    pad(shelvesVertical.Get());
    pad(shelvesTopVertical.Get());
    pad(booksGridLayout.Get());
}

void BooksZel::DeleteBooks() {
    for (const auto& item : listBooks)
        if (item) item->DeleteBook();
    SetDeleteMode(false);
}

void BooksZel::Search() {
    if (!searchField) return;
    if (booksGridLayout) booksGridLayout->SetAnimate(true);
    const std::string needle = Engine::SearchForm(TextExtensions::Trim(searchField->GetText()));
    for (const auto& item : listBooks) {
        if (!item) continue;
        const auto& book = item->bookData();
        const bool match =
            needle.empty() || (book && Engine::SearchForm(book->title).find(needle) != std::string::npos);
        item->GetObject().SetActive(match);
    }
}

void BooksZel::ShowSettings(bool useParentGate) {
    const auto open = [self = Engine::Handle<BooksZel>(this)] {
        if (!self) return;
        if (self->topMenu) self->topMenu->Hide();
        if (self->topSettings) self->topSettings->Show();
        if (self->settingsView) self->settingsView->Show();
    };
    if (!useParentGate) {
        open();
        return;
    }
    Orv::WindowsController::ShowParenGate([open](bool passed) {
        if (passed) open();
    });
}

void BooksZel::HideSettings() {
    if (topSettings) topSettings->Hide();
    if (topMenu) topMenu->Show();
    if (settingsView) settingsView->Hide();
}

void BooksZel::ShowLanguageWindow() {
    auto* windows = Orv::WindowsController::Instance();
    if (windows && windows->languagesPopup) windows->languagesPopup->Show();
}

void BooksZel::LanguageChange() {
    if (tweenOnLangChange) tweenOnLangChange->Stop();
    tweenOnLangChange = nullptr;
    ClearBooksShelf();
    tweenOnLangChange = Tween::Delay(LANGUAGE_REBUILD_DELAY, Engine::Bind(this, &BooksZel::CreateBooks))->Start(this);
}

void BooksZel::OnPause(bool paused) {
    if (paused) {
        RememberConnection();
    } else {
        RefreshIfReconnected();
    }
}

void BooksZel::OnFocus(bool focused) {
    if (!focused) {
        RememberConnection();
    } else {
        RefreshIfReconnected();
    }
}

void BooksZel::RememberConnection() {
    hasConnection = Orv::Misc::InternetAvailable();
}

void BooksZel::RefreshIfReconnected() {
    if (!hasConnection && Orv::Misc::InternetAvailable()) RefreshBooks();
}

} // namespace BookStore
