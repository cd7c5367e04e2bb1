#include "store/app/shelf/BooksZel.h"

#include "engine/core/Object.h"
#include "engine/core/RuntimeService.h"
#include "engine/core/Transform.h"
#include "engine/text/TextCase.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/layout/Layout.h"
#include "engine/ui/layout/LayoutElement.h"
#include "foundation/helpers/TextExtensions.h"
#include "foundation/layout/AnimatedGridLayoutGroup.h"
#include "foundation/scroll/CustomScrollRect.h"
#include "foundation/tween/Tweens.h"
#include "store/app/menus/SettingsView.h"
#include "store/app/menus/TopMenu.h"
#include "store/app/orv/Misc.h"
#include "store/app/orv/WindowsController.h"
#include "store/app/popups/BasePopupZel.h"
#include "store/app/shelf/BookGlow.h"
#include "store/app/shelf/BookStore.h"
#include "store/app/shelf/BookZel.h"
#include "store/services/BooksDownloadManager.h"
#include "store/services/UserPreferences.h"
#include "store/services/structure/Data.h"
#include "store/services/structure/Language.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace BookStore {
namespace {

// Where the shelf of the run stood: the store scene goes while a book is open, and the shelf that comes back with it
// opens where the child left it, as long as it shows the same number of books.
struct KeptPlace {
    explicit KeptPlace(Engine::Runtime& /*runtime*/) {}
    // The content's anchored height, canvas units.
    std::optional<float> contentY;
    std::size_t books = 0;
};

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
    books_ = *books;
    shownBooks_ = books_;
    const auto cells = static_cast<int>(books_.size());
    if (cells % BOOKS_PER_ROW == 0) CreateEmpty();
    hasEndCell_ = static_cast<bool>(endCell_);
    rowCount_ = RowsFor(cells);
    UpdateVisibility();
    if (!placeRestored_) RestorePlace();
    placeRestored_ = true;
    booksGridLayout->SetAnimate(true);
}

int BooksZel::RowsFor(int books) const {
    return ((books + (hasEndCell_ ? 1 : 0)) / BOOKS_PER_ROW) + 1;
}

void BooksZel::ShowTop() {
    if (!booksScrool || !booksScrool->Content()) return;
    Engine::UI::RectTransform& content = *booksScrool->Content();
    booksScrool->StopMovement();
    content.SetAnchoredPosition({content.AnchoredPosition().x, 0});
}

float BooksZel::RowPitch() const {
    return booksGridLayout ? booksGridLayout->CellSize().y + booksGridLayout->Spacing().y : 0;
}

std::optional<BooksZel::ViewSpan> BooksZel::ViewInGrid() const {
    if (!booksGridLayout || !booksScrool || rowCount_ == 0) return std::nullopt;
    const auto& grid = Engine::UI::RectTransform::Of(booksGridLayout->GetObject());
    ViewSpan span;
    bool first = true;
    for (const glm::vec3& corner : Engine::UI::RectTransform::Of(booksScrool->GetObject()).WorldCorners()) {
        const float y = grid.GetTransform().InverseTransformPoint(corner).y;
        span.minY = first ? y : std::min(span.minY, y);
        span.maxY = first ? y : std::max(span.maxY, y);
        first = false;
    }
    return span;
}

BooksZel::Rows BooksZel::VisibleRows() const {
    return RowsReaching({});
}

BooksZel::Rows BooksZel::GlowingRows() const {
    return RowsReaching(glowReach_.value_or(Reach{}));
}

BooksZel::Rows BooksZel::RowsReaching(Reach reach) const {
    const std::optional<ViewSpan> view = ViewInGrid();
    const float pitch = RowPitch();
    if (!view || pitch <= 0) return {};
    const auto& grid = Engine::UI::RectTransform::Of(booksGridLayout->GetObject());
    const float cell = booksGridLayout->CellSize().y;
    // The first row's top, in the grid's space; row r's top lies r pitches below it.
    const float top = grid.GetRect().Max().y - modePadding_;
    const int from = static_cast<int>(std::floor((top - cell - reach.below - view->maxY) / pitch)) + 1;
    const int to = static_cast<int>(std::ceil((top + reach.above - view->minY) / pitch)) - 1;
    return {std::max(from, 0), std::min(to, rowCount_ - 1)};
}

BooksZel::Reach BooksZel::GlowReach(const BookZel& item) const {
    if (!item.bookGlow || !booksGridLayout) return {};
    const Engine::Transform& grid = booksGridLayout->GetObject().GetTransform();
    const auto span = [&grid](const Engine::UI::RectTransform& rect) {
        std::pair<float, float> minMax{std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
        for (const glm::vec3& corner : rect.WorldCorners()) {
            const float y = grid.InverseTransformPoint(corner).y;
            minMax = {std::min(minMax.first, y), std::max(minMax.second, y)};
        }
        return minMax;
    };
    const auto [cellMin, cellMax] = span(Engine::UI::RectTransform::Of(item.GetObject()));
    // The glow's picture and the present's sign, shown or not, and the sparkles while they are made (they lie within
    // the picture).
    std::vector<Engine::UI::RectTransform*> drawn;
    item.bookGlow->GetObject().GetBehavioursInChildren(drawn, true);
    Reach reach;
    for (const Engine::UI::RectTransform* rect : drawn) {
        const auto [min, max] = span(*rect);
        reach.above = std::max(reach.above, max - cellMax);
        reach.below = std::max(reach.below, cellMin - min);
    }
    return reach;
}

BooksZel::Rows BooksZel::NearRows(Rows viewed) const {
    if (viewed.first > viewed.last) return {};
    const std::optional<ViewSpan> view = ViewInGrid();
    const float pitch = RowPitch();
    if (!view || pitch <= 0) return {};
    // As many rows as can ever be in view at once, whatever the offset, and those around them.
    const float cell = booksGridLayout->CellSize().y;
    const int inView =
        std::max(static_cast<int>(std::ceil((view->maxY - view->minY + cell) / pitch)), viewed.last - viewed.first + 1);
    const int count = std::min(inView + (2 * ROWS_AROUND_VIEW), rowCount_);
    const int first = std::clamp(viewed.first - ROWS_AROUND_VIEW, 0, rowCount_ - count);
    return {first, first + count - 1};
}

std::vector<Engine::Handle<BookZel>> BooksZel::ItemsInRows(Rows rows) const {
    std::vector<Engine::Handle<BookZel>> found;
    const int firstCell = built_.first * BOOKS_PER_ROW;
    for (std::size_t i = 0; i < listBooks.size(); ++i) {
        const int row = (firstCell + static_cast<int>(i)) / BOOKS_PER_ROW;
        if (rows.Holds(row)) found.push_back(listBooks[i]);
    }
    return found;
}

void BooksZel::LateUpdate() {
    // Drawn larger, the covers shown are asked for again at their new size.
    const BookStore* root = bookStore.Get();
    const float scale = root && root->canvas ? root->canvas->RootCanvas().ScaleFactor() : 0;
    if (scale > coverScale_) visibilityDirty_ = true;
    coverScale_ = scale;
    UpdateVisibility();
    PlaceGlows();
    KeepPlace();
}

Engine::Object& BooksZel::GlowLayer() {
    if (!glows_) {
        Engine::Object& grid = booksGridLayout->GetObject();
        Engine::Object& layer = Engine::Object::Create("glows", &grid);
        auto& rect = Engine::UI::RectTransform::Of(layer);
        rect.SetPivot(Engine::UI::RectTransform::Of(grid).Pivot());
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetOffsetMin({0, 0});
        rect.SetOffsetMax({0, 0});
        layer.AddBehaviour<Engine::UI::LayoutElement>().SetIgnoreLayout(true);
        glows_ = Engine::Handle<Engine::Object>(&layer);
    }
    return *glows_;
}

void BooksZel::PlaceGlows() {
    for (const auto& item : listBooks)
        if (item) item->PlaceGlow();
}

void BooksZel::KeepPlace() const {
    // Before the first build, and while a search leaves fewer books, the place is not the shelf's own.
    if (rowCount_ == 0 || shownBooks_.size() != books_.size() || !booksScrool || !booksScrool->Content()) return;
    auto& kept = Engine::RuntimeService<KeptPlace>::Get();
    kept.contentY = booksScrool->Content()->AnchoredPosition().y;
    kept.books = books_.size();
}

void BooksZel::RestorePlace() {
    if (!Engine::RuntimeService<KeptPlace>::Exists() || !booksScrool || !booksScrool->Content()) return;
    const auto& kept = Engine::RuntimeService<KeptPlace>::Get();
    if (!kept.contentY || kept.books != books_.size()) return;
    Engine::UI::RectTransform& content = *booksScrool->Content();
    // Laid out first, so that the content is as tall as its rows before the view places it.
    Engine::UI::Layout::Rebuild(content);
    content.SetAnchoredPosition({content.AnchoredPosition().x, *kept.contentY});
    booksScrool->StopMovement();
    visibilityDirty_ = true;
    UpdateVisibility();
}

void BooksZel::UpdateVisibility() {
    const Rows viewed = VisibleRows();
    if (viewed == viewed_ && GlowingRows() == glowing_ && !visibilityDirty_) return;
    viewed_ = viewed;
    visibilityDirty_ = false;
    if (const Rows near = NearRows(viewed); near != built_) Build(near);
    PlaceGlows();
    if (!glowReach_ && !listBooks.empty() && listBooks.front()) glowReach_ = GlowReach(*listBooks.front());
    glowing_ = GlowingRows();
    // While it reaches into view the glow runs; near the view the cover is asked for, so that it is there as the row
    // comes in. The covers of the rows in view are asked for before those of the rows next to them, and before the
    // item counts as seen: a cover that the cache holds shows at once on an item just bound to its book in view (a
    // search), as it would on an item that had shown that book all along; one that comes later fades in.
    const int firstCell = built_.first * BOOKS_PER_ROW;
    for (const bool inView : {true, false})
        for (std::size_t i = 0; i < listBooks.size(); ++i) {
            const auto& item = listBooks[i];
            const int row = (firstCell + static_cast<int>(i)) / BOOKS_PER_ROW;
            if (!item || viewed.Holds(row) != inView) continue;
            item->WantCover();
            item->SetInView(glowing_.Holds(row), inView);
        }
}

void BooksZel::Build(Rows rows) {
    built_ = rows;
    BuildRows(rows);
    const std::vector<Engine::Handle<BookZel>> bound = BuildItems(rows);
    if (!booksGridLayout) return;
    if (glide_) {
        // The items that kept their books glide to their new cells; one that shows another book now stands in its
        // cell at once, as that book's own item would have come into view there.
        Engine::UI::Layout::Rebuild(Engine::UI::RectTransform::Of(booksGridLayout->GetObject()));
        for (const auto& item : bound)
            if (item) Tween::Finish(&item->GetObject());
        return;
    }
    // The cells take their places at once: a row that comes in does not glide there.
    const bool animate = booksGridLayout->Animate();
    booksGridLayout->SetAnimate(false);
    Engine::UI::Layout::Rebuild(Engine::UI::RectTransform::Of(booksGridLayout->GetObject()));
    booksGridLayout->SetAnimate(animate);
}

void BooksZel::BuildRows(Rows rows) {
    const int count = std::max(rows.last - rows.first + 1, 0);
    ParkOwl();
    SetRowCount(shelvesContainer, count, shelfPrefab);
    SetRowCount(shelvesContainerTop, count, shelfPrefabTop);
    PlaceOwl(rows);
    // Paddings stand for the rows that are not built.
    const float pitch = RowPitch();
    const float above = count > 0 ? static_cast<float>(rows.first) * pitch : 0;
    const float below = count > 0 ? static_cast<float>(rowCount_ - 1 - rows.last) * pitch : 0;
    const auto pad = [&](Engine::UI::LayoutGroup* group, bool withBelow) {
        if (!group) return;
        Engine::UI::RectOffset offset = group->Padding();
        offset.top = modePadding_ + above;
        if (withBelow) offset.bottom = below;
        group->SetPadding(offset);
    };
    pad(shelvesVertical.Get(), true);
    pad(shelvesTopVertical.Get(), true);
    pad(booksGridLayout.Get(), false);
}

void BooksZel::SetRowCount(const Engine::Handle<Engine::Object>& layer, int rows, const Prefab& prefab) {
    if (!layer || !prefab) return;
    while (LiveChildren(*layer) > rows) {
        const auto& children = layer->Children();
        const auto last =
            std::find_if(children.rbegin(), children.rend(), [](const auto& child) { return !child->IsDestroying(); });
        Remove(**last);
    }
    while (LiveChildren(*layer) < rows)
        Reset(prefab(*layer));
}

void BooksZel::ParkOwl() {
    // Under the shelf it stays active: an owl that stays on the last row goes on with what it was doing.
    if (owl && owl->Parent() != owlAway_.Get()) owl->SetParent(&GetObject(), false);
}

void BooksZel::PlaceOwl(Rows rows) {
    const bool lastRowBuilt = rowCount_ > 0 && rows.Holds(rowCount_ - 1);
    Engine::Object* lastRow = nullptr;
    if (lastRowBuilt && shelvesContainerTop)
        for (const auto& row : shelvesContainerTop->Children())
            if (!row->IsDestroying()) lastRow = row.get();
    // The owl's own active state is not the shelf's to set: the rate popup hides it while it is open.
    // Away, it waits in a holder that is never shown.
    if (!lastRow && !owlAway_) {
        owlAway_ = Engine::Handle<Engine::Object>(&Engine::Object::Create("owl-away", &GetObject()));
        owlAway_->SetActive(false);
    }
    Engine::Object& stand = lastRow ? *lastRow : *owlAway_;
    // Made with the shelf's rows wherever the last one is, so that the rate popup finds it to hide.
    if (!owl && prefabOwl && rowCount_ > 0) {
        owl = Engine::Handle<Engine::Object>(&prefabOwl(stand));
        owl->GetTransform().SetLocalScale({1, 1, 1});
    }
    if (!owl) return;
    owl->SetParent(&stand, false);
    if (!lastRow) return;
    // Its place is measured against the row it stands on.
    Engine::UI::RectTransform::Of(*owl).SetAnchoredPosition({OWL_X, OWL_Y});
}

std::vector<Engine::Handle<BookZel>> BooksZel::BuildItems(Rows rows) {
    const auto shown = static_cast<int>(shownBooks_.size());
    const int from = rows.first <= rows.last ? std::min(rows.first * BOOKS_PER_ROW, shown) : 0;
    const int to = rows.first <= rows.last ? std::min((rows.last + 1) * BOOKS_PER_ROW, shown) : 0;
    // Items whose books stay keep them; the others are bound to the books that come.
    std::vector<Engine::Handle<BookZel>> items(static_cast<std::size_t>(to - from));
    std::vector<Engine::Handle<BookZel>> free;
    for (const auto& item : listBooks) {
        if (!item) continue;
        const auto& book = item->bookData();
        const auto at =
            book ? std::find(shownBooks_.begin() + from, shownBooks_.begin() + to, book) : shownBooks_.begin() + to;
        const auto slot = static_cast<std::size_t>(at - (shownBooks_.begin() + from));
        if (at != shownBooks_.begin() + to && !items[slot]) {
            items[slot] = item;
        } else {
            free.push_back(item);
        }
    }
    Engine::Object& grid = booksGridLayout->GetObject();
    std::vector<Engine::Handle<BookZel>> bound;
    // Handed out in the order they stood.
    auto next = free.begin();
    for (std::size_t slot = 0; slot < items.size(); ++slot) {
        if (items[slot]) continue;
        const Structure::BookPtr& book = shownBooks_[static_cast<std::size_t>(from) + slot];
        if (next == free.end()) {
            BookZel& made = BookZel::CreateBook(bookPrefab, book, grid);
            made.PutGlowIn(GlowLayer());
            items[slot] = Engine::Handle<BookZel>(&made);
            Bind(made, book);
            made.UpdateLabel();
            made.SetEnableObserver(false);
        } else {
            items[slot] = *next++;
            Bind(*items[slot], book);
        }
        bound.push_back(items[slot]);
    }
    for (const auto& item : std::ranges::subrange(next, free.end())) {
        KeepTick(*item);
        item->StopTweens();
        item->ReleaseCover();
        Remove(item->GetObject());
    }
    listBooks = std::move(items);
    // After the layer of glows.
    const std::size_t first = glows_ ? 1 : 0;
    if (glows_) glows_->SetSiblingIndex(0);
    for (std::size_t i = 0; i < listBooks.size(); ++i)
        listBooks[i]->GetObject().SetSiblingIndex(first + i);
    if (endCell_) {
        const bool endBuilt = hasEndCell_ && rows.first <= rows.last && shown >= rows.first * BOOKS_PER_ROW &&
                              shown < (rows.last + 1) * BOOKS_PER_ROW;
        endCell_->SetActive(endBuilt);
        endCell_->SetSiblingIndex(first + listBooks.size());
    }
    return bound;
}

void BooksZel::KeepTick(const BookZel& item) {
    const auto& book = item.bookData();
    if (book && item.checkBox && item.checkBox->IsOn() && item.checkBox->GetObject().ActiveInHierarchy())
        ticked_.push_back(book->key);
}

void BooksZel::Bind(BookZel& item, const Structure::BookPtr& book) {
    if (item.bookData() != book) {
        KeepTick(item);
        item.StopTweens();
        item.ReleaseCover();
        item.SetBookData(book);
        item.UpdateLabel();
        // A glow that runs goes on for the new book when that one glows too.
        if (item.bookGlow && book->IsClicked()) item.bookGlow->StopAll();
    }
    // The present of a book that waits to open shows on the item the book is bound to now, made for it or not.
    if (item.presentAnimator && std::ranges::find(presents_, book) != presents_.end())
        item.presentAnimator->SetActive(true);
    // Scripts and tests find a book by this name.
    item.GetObject().SetName("book-" + book->key);
    if (item.coverImage) item.coverImage->GetObject().SetName("cover-image-" + book->key);
    if (item.checkBox) item.checkBox->GetObject().SetName("delete-" + book->key);
    // Out of view until the shelf says otherwise: its glow holds, and it asks for its cover when near.
    item.SetInView(false, false);
    // Whether the tick box shows depends on the book: the mode is set again for it.
    if (item.DeleteMode()) item.SetDeleteMode(false);
    item.SetDeleteMode(deleteMode);
    if (const auto ticked = std::ranges::find(ticked_, book->key); ticked != ticked_.end()) {
        ticked_.erase(ticked);
        if (item.checkBox) item.checkBox->SetIsOnWithoutNotify(true);
    }
    item.CheckGlow();
}

void BooksZel::CreateEmpty() {
    if (owlEmptyGo && booksGridLayout) {
        Engine::Object& cell = owlEmptyGo(booksGridLayout->GetObject());
        Reset(cell);
        endCell_ = Engine::Handle<Engine::Object>(&cell);
    }
}

void BooksZel::ClearBooksShelf() {
    for (const auto& item : listBooks)
        if (item) Remove(item->GetObject());
    if (owl) Remove(*owl);
    owl = {};
    listBooks.clear();
    books_.clear();
    shownBooks_.clear();
    ticked_.clear();
    endCell_ = {};
    glows_ = {};
    hasEndCell_ = false;
    rowCount_ = 0;
    built_ = {};
    viewed_ = {};
    glowing_ = {};
    visibilityDirty_ = true;
    RemoveChildren(shelvesContainer);
    if (booksGridLayout) RemoveChildren(Engine::Handle<Engine::Object>(&booksGridLayout->GetObject()));
    RemoveChildren(shelvesContainerTop);
    BuildRows({});
}

void BooksZel::OpenAfterPresent(const Structure::BookPtr& book) {
    presents_.push_back(book);
    Tween::Delay(BookZel::PRESENT_TIME, [self = Engine::Handle<BooksZel>(this), book] {
        if (!self) return;
        if (const auto present = std::ranges::find(self->presents_, book); present != self->presents_.end())
            self->presents_.erase(present);
        for (const auto& item : self->listBooks)
            if (item && item->bookData() == book) item->EndPresent();
        BookZel::OpenBookRun(book);
    })->Start(this);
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
    if (!value) ticked_.clear();
    for (const auto& item : listBooks)
        if (item) item->SetDeleteMode(value);
    if (deleteText) deleteText->GetObject().SetActive(value);
    SetTopPadding(value ? DELETE_MODE_PADDING : 0);
}

void BooksZel::SetTopPadding(float padding) {
    modePadding_ = padding;
    BuildRows(built_);
    visibilityDirty_ = true;
}

void BooksZel::DeleteBooks() {
    for (const auto& item : listBooks)
        if (item) item->DeleteBook();
    // Books ticked before their items went.
    if (BooksDownloadManager* queue = BooksDownloadManager::Instance())
        for (const std::string& key : ticked_) {
            const auto book = std::ranges::find_if(books_, [&key](const auto& each) { return each->key == key; });
            if (book != books_.end()) queue->DeleteBook(*book);
        }
    SetDeleteMode(false);
}

void BooksZel::Search() {
    // A shelf without a book list, for its language has none or a language change has just cleared it, has no rows
    // for the search to show.
    if (!searchField || rowCount_ == 0) return;
    if (booksGridLayout) booksGridLayout->SetAnimate(true);
    const std::string needle = Engine::SearchForm(TextExtensions::TrimUnicode(searchField->GetText()));
    std::vector<Structure::BookPtr> found;
    for (const auto& book : books_)
        if (needle.empty() || (book && Engine::SearchForm(book->title).find(needle) != std::string::npos))
            found.push_back(book);
    const bool changed = found != shownBooks_;
    shownBooks_ = std::move(found);
    // The shelf is as tall as the books it shows, and what the search found comes into view from its top.
    rowCount_ = RowsFor(static_cast<int>(shownBooks_.size()));
    if (changed) ShowTop();
    // The rows near the view are bound again at once, and their items glide to their new cells.
    visibilityDirty_ = true;
    built_ = {-1, -2};
    glide_ = true;
    UpdateVisibility();
    glide_ = false;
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
