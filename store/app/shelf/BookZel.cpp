#include "store/app/shelf/BookZel.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "foundation/helpers/BehaviourExtensions.h"
#include "foundation/tween/Tweens.h"
#include "store/app/orv/Misc.h"
#include "store/app/orv/WindowsController.h"
#include "store/app/popups/BuyBookPopupZel.h"
#include "store/app/shelf/BookGlow.h"
#include "store/app/shelf/BookStore.h"
#include "store/app/shelf/BooksZel.h"
#include "store/app/shelf/CoversData.h"
#include "store/app/shelf/ObserverOnCanvas.h"
#include "store/services/AssetsManager.h"
#include "store/services/BooksDownloadManager.h"
#include "store/services/MetricEvents.h"
#include "store/services/UserPreferences.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <string>

namespace BookStore {
namespace {

void Show(const Engine::Handle<Engine::Object>& object, bool shown) {
    if (object) object->SetActive(shown);
}

} // namespace

BookZel& BookZel::CreateBook(const Prefab& prefab, const Structure::BookPtr& book, Engine::Object& parent) {
    Engine::Object& made = prefab(parent);
    made.GetTransform().SetLocalScale({1, 1, 1});
    made.GetTransform().SetLocalPosition({0, 0, 0});
    auto* item = made.GetBehaviour<BookZel>();
    if (!item) item = &made.AddBehaviour<BookZel>();
    item->SetBookData(book);
    item->PreLoad();
    return *item;
}

void BookZel::Awake() {
    bookStore = Engine::Handle<BookStore>(BookStore::Instance());
    SetAlphas(0);
}

void BookZel::StopTweens() {
    // The grid's slide of the item and the cover's fade: neither belongs to the place or the book that comes next.
    Tween::Stop(&GetObject());
    Tween::Stop(this);
    if (tween) {
        tween->Stop();
        tween = nullptr;
        if (!destroyed) SetAlphas(1);
    }
}

void BookZel::OnEnable() {
    if (glowOffset_ && bookGlow) bookGlow->GetObject().SetActive(true);
    if (BooksDownloadManager* queue = BooksDownloadManager::Instance())
        buttonsConnection_ = Engine::Connection(queue->onUpdateButtons, Engine::Bind(this, &BookZel::UpdateLabel));
}

void BookZel::OnDisable() {
    buttonsConnection_.Disconnect();
    if (glowOffset_ && bookGlow) bookGlow->GetObject().SetActive(false);
}

void BookZel::OnDestroy() {
    SetBookData(nullptr);
    if (glowOffset_ && bookGlow) bookGlow->GetObject().Destroy();
}

void BookZel::PutGlowIn(Engine::Object& layer) {
    if (!bookGlow || glowOffset_) return;
    Engine::Object& holder = bookGlow->GetObject();
    auto& rect = Engine::UI::RectTransform::Of(holder);
    glowOffset_ = glm::vec2(holder.GetTransform().LocalPosition());
    glowSize_ = rect.GetRect().Size();
    holder.SetParent(&layer, false);
    // Pinned to the layer's pivot, which stands where the grid's does: its place there is the item's own.
    const glm::vec2 pivot = Engine::UI::RectTransform::Of(layer).Pivot();
    rect.SetAnchors(pivot, pivot);
    rect.SetSizeDelta(glowSize_);
    holder.SetActive(GetObject().ActiveInHierarchy());
    PlaceGlow();
}

void BookZel::PlaceGlow() {
    if (!glowOffset_ || !bookGlow) return;
    const Engine::Transform& item = GetTransform();
    const glm::vec3 scale = item.LocalScale();
    // Each late update asks; the item seldom moved.
    if (glowPlacedAt_ && glowPlacedAt_->first == item.LocalPosition() && glowPlacedAt_->second == scale) return;
    glowPlacedAt_.emplace(item.LocalPosition(), scale);
    const glm::vec2 at = glm::vec2(item.LocalPosition()) + (*glowOffset_ * glm::vec2(scale));
    Engine::Object& holder = bookGlow->GetObject();
    auto& rect = Engine::UI::RectTransform::Of(holder);
    if (rect.AnchoredPosition() != at) rect.SetAnchoredPosition(at);
    if (holder.GetTransform().LocalScale() != scale) holder.GetTransform().SetLocalScale(scale);
}

void BookZel::SetBookData(const Structure::BookPtr& book) {
    if (!book) {
        Clear();
        coverWait = nullptr;
        Unsubscribe();
        _bookData = nullptr;
        return;
    }
    // Another record takes its own data though it has the same key: a catalogue may list a key twice.
    if (_bookData == book) return;
    // The present of the book that was bound is not shown over the new one; that book still opens (the shelf
    // keeps its wait, and shows the present on the item the book is bound to next).
    if (presentAnimator) presentAnimator->SetActive(false);
    Unsubscribe();
    _bookData = book;
    Clear();
    coverWait = nullptr;
    Subscribe();
    const BooksDownloadManager* queue = BooksDownloadManager::Instance();
    const bool queued = queue && queue->InDownloadQueue(book);
    UpdateDownloadProgress(queued ? book->DownloadProgress() : NO_DOWNLOAD);
    // The veil, ring and figure start from what the device holds of this book, not from what the item showed of
    // the one bound before: a book that waits in the queue reports a progress of 0, which leaves them as they are.
    const AssetsManager* assets = AssetsManager::Instance();
    ShowProgress(assets ? assets->PartiallyDownloadedProgress(book) : 0.0F);
}

void BookZel::Subscribe() {
    progressConnection_ =
        Engine::Connection(_bookData->OnBookDownloadProgress, Engine::Bind(this, &BookZel::UpdateDownloadProgress));
    likeConnection_ = Engine::Connection(_bookData->onLikeChange, Engine::Bind(this, &BookZel::UpdateLabel));
}

void BookZel::Unsubscribe() {
    progressConnection_.Disconnect();
    likeConnection_.Disconnect();
}

void BookZel::UpdateDownloadProgress(float progress) {
    const bool running = progress > -1.0F && progress < 1.0F;
    Show(downloadState, running);
    Show(downloadProgressBar, running);
    // A book that has just joined the queue reports 0: its veil, ring and figure stay as they are, and its badges
    // follow the queue (the ring takes the download badge's place).
    if (progress != 0.0F) ShowProgress(progress);
    UpdateLabel();
}

void BookZel::ShowProgress(float progress) {
    // The end values (completed, ended, removed) lie outside 0..1; the state is hidden for them.
    const float arrived = std::clamp(progress, 0.0F, 1.0F);
    if (downloadProgress) downloadProgress->SetFillAmount(1.0F - progress);
    if (progressRing) progressRing->SetFillAmount(arrived);
    if (progressFigure) progressFigure->SetText(fmt::format("{}%", static_cast<int>(arrived * 100.0F)));
}

void BookZel::UpdateLabel() {
    if (!_bookData) return;
    if (titleText) titleText->SetText(_bookData->title);
    const AssetsManager* assets = AssetsManager::Instance();
    const BooksDownloadManager* queue = BooksDownloadManager::Instance();
    const bool complete = assets && assets->IsBookDownloaded(_bookData) && !assets->IsPartiallyDownloaded(_bookData);
    // A book is outdated when an older version of it is on the device, whatever the newer one's state.
    const bool outdated = assets && assets->IsBookNeedToUpdate(_bookData);
    const bool queued = queue && queue->InDownloadQueue(_bookData);
    // While the book is in the queue its ring takes the badge's place.
    Show(allowDownloadGo, !complete && !outdated && !deleteMode && !queued);
    Show(updateGoText, outdated && !deleteMode);
    Show(newGoText, _bookData->IsNew() && !deleteMode);
    const bool paused = queued && queue->IsPaused(_bookData);
    Show(downloadState, queued);
    Show(downloadProgressBar, queued && !paused);
    Show(pausedGo, paused);
}

void BookZel::SetDeleteMode(bool value) {
    if (value == deleteMode) return;
    if (checkBox) checkBox->SetIsOnWithoutNotify(false);
    const AssetsManager* assets = AssetsManager::Instance();
    const BooksDownloadManager* queue = BooksDownloadManager::Instance();
    const bool deletable = _bookData && ((assets && assets->HasDownloadedContent(_bookData)) ||
                                         (queue && queue->InDownloadQueue(_bookData)));
    deleteMode = value;
    if (checkBox && checkBox->GetObject().Parent()) checkBox->GetObject().Parent()->SetActive(value && deletable);
    if (checkBox) checkBox->SetIsOnWithoutNotify(false);
    UpdateLabel();
}

void BookZel::DeleteBook() {
    // A box inside a hidden frame cannot have been ticked for this mode.
    if (!checkBox || !checkBox->GetObject().ActiveInHierarchy() || !checkBox->IsOn()) return;
    if (BooksDownloadManager* queue = BooksDownloadManager::Instance()) queue->DeleteBook(_bookData);
    SetDeleteMode(false);
}

void BookZel::SetItemType(BookItemType type) {
    bookItemType = type;
    Show(bgGo, type == BookItemType::Book);
    if (type == BookItemType::More) Clear();
}

bool BookZel::EnableObserver() const {
    return observerOnCanvas && observerOnCanvas->Enabled();
}

void BookZel::SetEnableObserver(bool enable) {
    if (observerOnCanvas) observerOnCanvas->SetEnabled(enable);
}

bool BookZel::ShowsCover() const {
    return !destroyed || (coverImage && coverImage->GetTexture());
}

void BookZel::PreLoad() {
    if (!observerOnCanvas) return;
    if (const BookStore* root = BookStore::Instance()) observerOnCanvas->canvas = root->canvas;
    observerOnCanvas->onStatusChange = [self = Engine::Handle<BookZel>(this)](UI::ObserverOnCanvas::Status status) {
        if (self) self->OnObserverStatus(static_cast<int>(status));
    };
}

void BookZel::OnObserverStatus(int status) {
    if (status != static_cast<int>(UI::ObserverOnCanvas::Status::Inside)) return;
    if (bookItemType != BookItemType::Book || ShowsCover()) return;
    UpdateLabel();
    LoadData();
}

void BookZel::LoadData() {
    if (ShowsCover() || !_bookData) return;
    SetAlphas(0);
    coverWanted = true;
    // A request still running serves this one too.
    if (coverWait) return;
    AskCover();
}

void BookZel::AskCover() {
    const BookStore* root = BookStore::Instance();
    if (!root || !root->coversData) return;
    coverAsked = CoverPixels();
    // Assigned once the call returns: a wait that it replaces lets go only after the new one joined the load.
    coverWait = root->coversData->LoadImage(
        _bookData->CoverPath(), _bookData->imagesVersion,
        [self = Engine::Handle<BookZel>(this), key = _bookData->key](const Orv::CoversData::Cover& cover) {
            // The cover of a book that the item no longer shows is not its own.
            if (self && self->_bookData && self->_bookData->key == key) self->OnCover(cover);
        },
        coverAsked);
}

glm::ivec2 BookZel::CoverPixels() const {
    if (!coverImage) return {};
    const glm::vec2 pixels = coverImage->PixelSize();
    return {static_cast<int>(std::ceil(pixels.x)), static_cast<int>(std::ceil(pixels.y))};
}

void BookZel::WantCover() {
    if (bookItemType != BookItemType::Book) return;
    if (!destroyed && _bookData && coverAsked.x > 0 && coverAsked.y > 0) {
        // Drawn larger than it was asked at (the screen grew or turned): asked for again at the new size, while the
        // cover shown stays until the larger one takes its place, or for good when that one does not come.
        const glm::ivec2 drawn = CoverPixels();
        if (drawn.x > coverAsked.x || drawn.y > coverAsked.y) AskCover();
        return;
    }
    LoadData();
}

void BookZel::ReleaseCover() {
    coverWanted = false;
    coverWait = nullptr;
    if (!ShowsCover()) return;
    DropCover();
    const BookStore* root = BookStore::Instance();
    if (root && root->coversData) root->coversData->TrimSoon();
}

void BookZel::SetInView(bool glowing, bool seen) {
    if (bookGlow) bookGlow->SetInView(glowing);
    seen_ = seen;
}

void BookZel::OnCover(const Orv::CoversData::Cover& cover) {
    // The cache holds the wait alive until this call returns.
    coverWait = nullptr;
    if (!coverWanted || !cover || !cover->sheet) return;
    if (!destroyed) {
        // A larger copy of the cover shown takes its place as it is, with no fade from blank.
        if (cover != shownCover) ShowCover(cover);
        return;
    }
    if (coverImage && coverImage->GetTexture()) return;
    Engine::Log::Info("--Cover texture width: " + std::to_string(cover->pixels.x) +
                      ", height: " + std::to_string(cover->pixels.y));
    ShowCover(cover);
    destroyed = false;
    if (seen_) {
        CoverAnimate();
    } else {
        SetAlphas(1);
        if (coverGroup) coverGroup->GetObject().SetActive(true);
    }
    SetEnableObserver(false);
}

void BookZel::SetAlphas(float alpha) {
    if (coverGroup) coverGroup->SetAlpha(alpha);
    // The title and badges do not wait for the cover: a book whose cover is missing, refused or still coming is
    // named and marked all the same.
    if (itemsGroup) {
        itemsGroup->SetAlpha(1);
        itemsGroup->GetObject().SetActive(true);
    }
}

void BookZel::CoverAnimate() {
    SetAlphas(0);
    if (coverGroup) coverGroup->GetObject().SetActive(true);
    if (itemsGroup) itemsGroup->GetObject().SetActive(true);
    if (tween) tween->Stop();
    tween = Tween::Value(COVER_FADE_TIME, 0)
                ->From(0)
                ->To(1)
                ->OnUpdate([self = Engine::Handle<BookZel>(this)](float alpha) {
                    if (self) self->SetAlphas(alpha);
                })
                ->Target(this)
                ->Start();
}

void BookZel::RefreshImage() {
    if (!_bookData || ShowsCover()) return;
    UpdateLabel();
    const BookStore* root = BookStore::Instance();
    if (!root || !root->coversData) return;
    const Orv::CoversData::Cover cover =
        root->coversData->GetTexture2D(_bookData->CoverPath(), _bookData->imagesVersion);
    if (!cover || !cover->sheet) return;
    ShowCover(cover);
    destroyed = false;
    SetAlphas(1);
    if (coverGroup) coverGroup->GetObject().SetActive(true);
    if (itemsGroup) itemsGroup->GetObject().SetActive(true);
}

void BookZel::Clear() {
    if (destroyed) return;
    DropCover();
    OnChecked.Clear();
    OnLikeChanged.Clear();
}

void BookZel::ShowCover(const Orv::CoversData::Cover& cover) {
    shownCover = cover;
    if (!coverImage) return;
    coverImage->SetTexture(cover->sheet);
    coverImage->SetUvRect({cover->uvMin.x, cover->uvMin.y, cover->uvSize.x, cover->uvSize.y});
}

void BookZel::DropCover() {
    if (tween) tween->Stop();
    tween = nullptr;
    destroyed = true;
    if (coverImage) {
        coverImage->SetTexture(nullptr);
        coverImage->SetUvRect({0.0F, 0.0F, 1.0F, 1.0F});
    }
    shownCover = nullptr;
    // Hidden by its alpha, not put away: a row rebound as the shelf scrolls keeps its covers' meshes for the next.
    SetAlphas(0);
}

void BookZel::CheckGlow() {
    if (!_bookData || _bookData->IsClicked() || !bookGlow) return;
    const auto color = Orv::Misc::HexToColor(NEW_BOOK_GLOW);
    if (color) bookGlow->SetGlowColor(color->ToColor());
    bookGlow->StartAll();
}

void BookZel::OpenBook() {
    if (!_bookData) return;
    const bool present = bookGlow && bookGlow->presentImage && bookGlow->presentImage->GetObject().ActiveSelf();
    _bookData->SetIsClicked(true);
    if (bookGlow) bookGlow->StopAll();
    _bookData->SetIsNew(false);
    UpdateLabel();
    if (deleteMode) return;
    if (UserPreferences* user = UserPreferences::Instance()) user->metricEvents().BookClick(*_bookData);
    if (!present) {
        OpenBookRun();
        return;
    }
    BooksZel* shelf = BooksZel::Instance();
    // From the shelf, which outlives the item: a swipe may give the item back before the chime has ended.
    if (freeSound)
        BehaviourExtensions::PlaySound(shelf ? static_cast<const Engine::Behaviour&>(*shelf) : *this, freeSound, 1);
    if (!shelf) {
        OpenBookRun();
        return;
    }
    Show(presentAnimator, true);
    shelf->OpenAfterPresent(_bookData);
}

void BookZel::EndPresent() {
    Show(presentAnimator, false);
}

void BookZel::OpenBookRun() {
    OpenBookRun(_bookData);
}

void BookZel::OpenBookRun(const Structure::BookPtr& book) {
    const AssetsManager* assets = AssetsManager::Instance();
    if (!book || !assets) return;
    const bool ready =
        assets->IsBookDownloaded(book) && !assets->IsPartiallyDownloaded(book) && !assets->IsBookNeedToUpdate(book);
    if (ready) {
        if (const BookStore* root = BookStore::Instance()) root->flow.SwitchToPlayer(book);
        return;
    }
    auto* windows = Orv::WindowsController::Instance();
    if (windows && windows->buyBookWindow) windows->buyBookWindow->Show(book);
}

} // namespace BookStore
