/*
 * Shows one book's details and drives its download. Show resets the popup for the book and builds
 * one transparent cell per expected screenshot; once the panel has arrived, LoadScreens fills the
 * cells one by one, each success starting the next load. The buttons hold no state of their own:
 * UpdateButtons derives them from the asset store and the download queue, whose events are
 * connected while the popup is enabled. Replies can arrive late, so callbacks hold handles and
 * compare book keys, and bookData becomes null once a hide has finished.
 */
#include "store/app/popups/BuyBookPopupZel.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/localization/Localization.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutElement.h"
#include "foundation/scroll/CustomScrollRect.h"
#include "foundation/tween/Tweens.h"
#include "store/app/orv/Misc.h"
#include "store/app/orv/WindowsController.h"
#include "store/app/shelf/BookStore.h"
#include "store/app/shelf/BooksZel.h"
#include "store/services/AssetsManager.h"
#include "store/services/BooksDownloadManager.h"
#include "store/services/Connectivity.h"
#include "store/services/UserPreferences.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace BookStore {
namespace {

std::string Term(const char* term) {
    return Engine::Localization::Current().GetTranslation(term);
}

void SetShown(const Engine::Handle<Engine::Object>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// Each child is deactivated before it is destroyed, so it leaves the strip without depending on
// when Destroy removes it.
void DestroyChildren(const Engine::Handle<Engine::Object>& parent) {
    if (!parent) return;
    for (const auto& child : parent->Children()) {
        child->SetActive(false);
        child->Destroy();
    }
}

} // namespace

std::string BuyBookPopupZel::Percent(float value) {
    return fmt::format("{:.1f}%", static_cast<double>(value) * 100.0);
}

// Books are compared by key, so another BookPtr for the same book still matches. With no book
// shown, or a null one given, the answer is false, which makes the queue's handlers ignore the
// event.
bool BuyBookPopupZel::Shows(const Structure::BookPtr& book) const {
    return bookData && book && book->key == bookData->key;
}

// Without a queue nothing is connected, and the popup then changes its buttons only through its
// own calls.
void BuyBookPopupZel::OnEnable() {
    BooksDownloadManager* queue = BooksDownloadManager::Instance();
    if (!queue) return;
    progressConnection_ =
        Engine::Connection(queue->onProgress, Engine::Bind(this, &BuyBookPopupZel::OnBookdownloadProgress));
    startConnection_ = Engine::Connection(
        queue->onStartDownload, Engine::Bind(this, &BuyBookPopupZel::BooksDownloadManager_instance_onStartDownload));
    downloadedConnection_ = Engine::Connection(
        queue->OnBookDownloaded, Engine::Bind(this, &BuyBookPopupZel::BooksDownloadManager_instance_OnBookDownloaded));
    buttonsConnection_ =
        Engine::Connection(queue->onUpdateButtons, Engine::Bind(this, &BuyBookPopupZel::UpdateButtons));
}

void BuyBookPopupZel::OnDisable() {
    progressConnection_.Disconnect();
    startConnection_.Disconnect();
    downloadedConnection_.Disconnect();
    buttonsConnection_.Disconnect();
    // Ends the screenshot fades, which LoadScreens starts with this popup as their target.
    Tween::Stop(this);
    WindowBase::OnDisable();
}

void BuyBookPopupZel::Show(const Structure::BookPtr& book) {
    if (!book) return;
    bookData = book;
    if (screensScrollRect) screensScrollRect->ScrollTo(0, 0, 0);
    const AssetsManager* assets = AssetsManager::Instance();
    const float progress = assets ? assets->PartiallyDownloadedProgress(book) : 0.0F;
    if (progressSlider) progressSlider->SetValueWithoutNotify(progress);
    if (progressText) progressText->SetText(Percent(progress));
    DestroyChildren(screensTransform);
    // A negative count becomes 0, as the cast to an unsigned size would otherwise turn -1 into a
    // huge number of cells.
    const auto count = static_cast<std::size_t>(std::max(book->screensCount, 0));
    screens.assign(count, nullptr);
    // Shared by the whole loading chain, whose callbacks run after this method has returned. Its
    // handles also tie a chain to the cells of its own Show.
    auto images = std::make_shared<std::vector<Engine::Handle<Engine::UI::RawImage>>>();
    images->reserve(count);
    for (std::size_t i = 0; i < count && screensTransform; ++i) {
        Engine::Object& cell = Engine::Object::Create("Screen-" + std::to_string(i), screensTransform.Get());
        Engine::UI::RectTransform::Of(cell);
        cell.GetTransform().SetLocalPosition({0, 0, 0});
        cell.GetTransform().SetLocalScale({1, 1, 1});
        auto& image = cell.AddBehaviour<Engine::UI::RawImage>();
        // Alpha 0 hides the empty cell until its picture fades in, while the layout element below
        // already reserves its place in the strip.
        image.SetColor({0.5F, 0.5F, 0.5F, 0});
        image.SetRaycastTarget(false);
        auto& element = cell.AddBehaviour<Engine::UI::LayoutElement>();
        element.SetMinWidth(static_cast<float>(previewWidth));
        element.SetMinHeight(static_cast<float>(previewHeight));
        images->emplace_back(&image);
    }
    SetShown(screenDotsTransform, true);
    if (titleText) titleText->SetText(book->title);
    if (loadingText) {
        const UserPreferences* user = UserPreferences::Instance();
        // A user with an ID counts as reachable without a connection test, so such a user sees the
        // loading text even offline until the first load fails and OnScreenFailed corrects it.
        const bool reachable = (user && !user->UserID().empty()) || Orv::Misc::InternetAvailable();
        SetLoadingText(reachable);
        // A book without screenshots has nothing to wait for.
        loadingText->GetObject().SetActive(count > 0 && !book->screens.empty());
    }
    UpdateButtons();
    // Loading waits for the end of the slide. The handle covers a popup destroyed in the meantime.
    BasePopupZel::Show([self = Engine::Handle<BuyBookPopupZel>(this), images] {
        if (self) self->LoadScreens(images, 0);
    });
}

// Loads the picture at index, and on success calls itself for the next. The chain ends at the
// shorter of cells and addresses: with 3 cells and 5 addresses it stops after index 2, and with 5
// cells and 3 addresses the call for index 3 returns at the range test.
void BuyBookPopupZel::LoadScreens(const std::shared_ptr<std::vector<Engine::Handle<Engine::UI::RawImage>>>& images,
                                  int index) {
    if (!bookData || bookData->screens.empty()) return;
    const auto slot = static_cast<std::size_t>(index);
    if (index < 0 || slot >= bookData->screens.size()) return;
    AssetsManager* assets = AssetsManager::Instance();
    if (!assets) return;
    // Copied so that a reply can be matched with the book it was asked for; the popup may show
    // another book, or none, by then.
    const std::string key = bookData->key;
    const Engine::Handle<BuyBookPopupZel> self(this);
    const auto failed = [self, key] {
        if (self && self->bookData && self->bookData->key == key && self->GetObject().ActiveInHierarchy())
            self->OnScreenFailed();
    };
    assets->Load(bookData->screens[slot], bookData->imagesVersion,
                 AssetsManager::OnTexture(
                     [self, key, images, index, slot, failed](const std::shared_ptr<Engine::Texture>& texture) {
                         if (!self || !texture || !self->bookData || self->bookData->key != key) return;
                         if (!self->GetObject().ActiveInHierarchy()) return;
                         // A texture of 19 units or less takes the same path as a failed load and
                         // ends the chain; a width of 20 is accepted.
                         if (texture->Width() < MIN_SCREEN_WIDTH) {
                             failed();
                             return;
                         }
                         // If the same book was shown again, the key still matches, but the cells
                         // of the earlier Show have been destroyed. Their empty handles stop the
                         // old chain here, before it can write into screens.
                         if (!images || slot >= images->size() || !(*images)[slot]) return;
                         if (slot < self->screens.size()) self->screens[slot] = texture;
                         const Engine::Handle<Engine::UI::RawImage> image = (*images)[slot];
                         image->SetTexture(texture);
                         // The first picture ends the wait; the others follow as the strip is turned.
                         if (self->loadingText) self->loadingText->GetObject().SetActive(false);
                         // The next load starts before this picture's fade, so the two overlap.
                         if (slot + 1 < images->size()) self->LoadScreens(images, index + 1);
                         // The fade sets white with rising alpha, which also replaces the grey
                         // tint given at creation. The cell may be destroyed during the fade,
                         // hence the test in the update.
                         Tween::Value(SCREEN_FADE_TIME, 0)
                             ->From(0)
                             ->To(1)
                             ->OnUpdate([image](float value) {
                                 if (image) image->SetColor({1, 1, 1, value});
                             })
                             ->Target(self.Get())
                             ->Start();
                     }),
                 false, false, failed);
}

void BuyBookPopupZel::SetLoadingText(bool reachable) {
    if (!loadingText) return;
    loadingText->SetText(reachable ? Term("loading_text") : Term("text_screens_need_internet"));
    // The text fits itself to the strip: its largest size is the one chosen, or the sentence would grow back to
    // the size of the wait's one word.
    const int size = reachable ? LOADING_TEXT_SIZE : NEED_INTERNET_TEXT_SIZE;
    loadingText->SetFontSize(size);
    loadingText->SetResizeTextMaxSize(size);
    // Half the largest size: 83 for the loading text and 42 for the connection sentence.
    loadingText->SetResizeTextMinSize(size / 2);
}

// A screenshot that does not come ends the chain. Before any has shown, the wait is over: offline the strip says
// that the pictures need a connection; online there is nothing more to say than the empty strip.
void BuyBookPopupZel::OnScreenFailed() {
    // Show fills screens with nulls, so one non-null entry means that a picture has arrived and
    // the text is already hidden.
    if (!loadingText || std::ranges::any_of(screens, [](const auto& texture) { return texture != nullptr; })) return;
    // Offline also when no store server is set at all.
    const bool reachable = Connectivity::InternetAvailable();
    SetLoadingText(reachable);
    loadingText->GetObject().SetActive(!reachable);
}

// Chooses the controls from the local copy and the queue. A book that is queued and paused shows
// only the continue button; a running one shows only the progress; a complete but outdated one,
// when idle, offers download instead of read. If the book or either service is absent, the
// controls stay as they were.
void BuyBookPopupZel::UpdateButtons() {
    const AssetsManager* assets = AssetsManager::Instance();
    const BooksDownloadManager* queue = BooksDownloadManager::Instance();
    if (!bookData || !assets || !queue) return;
    const bool complete = assets->IsBookDownloaded(bookData) && !assets->IsPartiallyDownloaded(bookData);
    const bool outdated = assets->IsBookNeedToUpdate(bookData);
    bool inQueue = false;
    bool paused = false;
    queue->BookDownloadingStatus(bookData, inQueue, paused);
    const bool running = queue->IsDownloadingBook(bookData);
    SetShown(downloadButton, !inQueue && !running && (!complete || outdated));
    SetShown(progressGo, (running || inQueue) && !paused);
    SetShown(continueButton, paused);
    SetShown(readButton, complete && !outdated && !running && !inQueue && !paused);
}

// True tells the caller to stop. The connection is tested first because registration needs it, and
// a missing preferences object is treated like a user without an ID.
bool BuyBookPopupZel::BeforeDownload() {
    if (!Orv::Misc::InternetAvailable()) {
        Orv::WindowsController::ShowConnectionNeeded("text_screens_need_internet");
        return true;
    }
    const UserPreferences* user = UserPreferences::Instance();
    if (user && !user->UserID().empty()) return false;
    Engine::Log::Info("beginMobileReg");
    BookStore* root = BookStore::Instance();
    if (!root) return true;
    root->MobileRegistr([self = Engine::Handle<BuyBookPopupZel>(this)](bool success) {
        if (!success) {
            Orv::WindowsController::ShowConnectionError(nullptr, nullptr);
            return;
        }
        if (BooksZel* shelf = BooksZel::Instance()) shelf->RefreshBooks();
        // Starts over from the top, so the connection and the user are tested again. It uses the
        // book shown at that moment; if the popup has been hidden and cleared since, nothing is
        // downloaded.
        if (self) self->Download();
    });
    return true;
}

void BuyBookPopupZel::Download() {
    if (BeforeDownload()) return;
    BooksDownloadManager* queue = BooksDownloadManager::Instance();
    if (!queue || !bookData) return;
    bool inQueue = false;
    bool paused = false;
    queue->BookDownloadingStatus(bookData, inQueue, paused);
    // A queued book is resumed rather than added again.
    if (inQueue) {
        queue->ResumeDownloading(bookData);
    } else {
        Download(bookData);
    }
    // The queue tells of a start only once the book's link has come; the buttons show the request at once.
    UpdateButtons();
}

// A null book stands for the one shown. The preconditions are tested here too, since this overload
// can be called directly.
void BuyBookPopupZel::Download(Structure::BookPtr book) {
    if (BeforeDownload()) return;
    if (!book) book = bookData;
    const AssetsManager* assets = AssetsManager::Instance();
    BooksDownloadManager* queue = BooksDownloadManager::Instance();
    if (!book || !assets || !queue) return;
    const bool complete = assets->IsBookDownloaded(book);
    // A complete copy is left alone unless parts are missing or an update is due.
    if (complete && !assets->IsPartiallyDownloaded(book) && !assets->IsBookNeedToUpdate(book)) return;
    bool inQueue = false;
    bool paused = false;
    queue->BookDownloadingStatus(book, inQueue, paused);
    // A book waiting or loading in the queue is not added twice; a paused one is passed to the
    // queue again.
    if (!inQueue || paused) queue->DownloadBook(book);
}

// The buttons are not touched here; they follow through the queue's onUpdateButtons event.
void BuyBookPopupZel::PauseDownload() {
    if (BooksDownloadManager* queue = BooksDownloadManager::Instance(); queue && bookData)
        queue->PauseDownload(bookData);
}

void BuyBookPopupZel::RemoveFromDownloadQueue() {
    if (BooksDownloadManager* queue = BooksDownloadManager::Instance(); queue && bookData)
        queue->RemoveFromDownloadQueue(bookData);
}

void BuyBookPopupZel::OpenBook() {
    // Copied before Hide, whose completion clears bookData.
    const Structure::BookPtr book = bookData;
    Hide();
    const AssetsManager* assets = AssetsManager::Instance();
    const BookStore* root = BookStore::Instance();
    // The popup closes in any case, but the player opens only for a book that is on the device.
    if (book && assets && root && assets->IsBookDownloaded(book)) root->flow.SwitchToPlayer(book);
}

void BuyBookPopupZel::OnBookdownloadProgress(const Structure::BookPtr& book, float progress) {
    // A zero report is skipped so that the partial progress set by Show does not jump back to the
    // start.
    if (!Shows(book) || progress == 0.0F) return;
    if (progressSlider) progressSlider->SetValueWithoutNotify(progress);
    if (progressText) progressText->SetText(Percent(std::clamp(progress, 0.0F, 100.0F)));
}

void BuyBookPopupZel::BooksDownloadManager_instance_onStartDownload(const Structure::BookPtr& book) {
    if (Shows(book)) UpdateButtons();
}

void BuyBookPopupZel::BooksDownloadManager_instance_OnBookDownloaded(const Structure::BookPtr& book) {
    if (!Shows(book)) return;
    UpdateButtons();
    OpenBook();
}

// Besides emptying the strip, this releases the textures held here, and the null book makes late
// pictures and queue events fall through.
void BuyBookPopupZel::ClearScreens() {
    DestroyChildren(screensTransform);
    bookData = nullptr;
    SetShown(screenDotsTransform, false);
    screens.clear();
}

// Clearing waits for the end of the animation, so the panel slides out with its content. The
// caller's callback runs after it, even if the popup itself is gone.
void BuyBookPopupZel::Hide(std::function<void()> onComplete) {
    BasePopupZel::Hide([self = Engine::Handle<BuyBookPopupZel>(this), onComplete = std::move(onComplete)] {
        if (self) self->ClearScreens();
        if (onComplete) onComplete();
    });
}

} // namespace BookStore
