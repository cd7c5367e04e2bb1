/*
 * Shows the catalogue's books as a plain grid of text buttons on a canvas of its own. Waking
 * starts two timers: one builds the wall, the grid and the buttons, the later one ends the loading
 * overlay. The items gathered while building tie a book to its label; the frame update goes
 * through them and rewrites a label when its book's state has changed. A tap reads that state
 * again from the assets and the download queue, so labels and taps share no cached state.
 */
#include "store/app/scenes/PlainShelf.h"

#include "engine/core/Object.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Text.h"
#include "engine/ui/build/Build.h"
#include "foundation/tween/Tween.h"
#include "foundation/tween/TweenBase.h"
#include "store/app/ScenesManager.h"
#include "store/services/AssetsManager.h"
#include "store/services/BooksDownloadManager.h"
#include "store/services/StoreHost.h"
#include "store/services/structure/Data.h"
#include "store/services/structure/Language.h"

#include <cmath>
#include <fmt/format.h>
#include <string>

namespace BookStore::Scenes {
namespace {

namespace Build = Engine::UI::Build;

constexpr Engine::Color WALL{0.98F, 0.91F, 0.78F, 1};
// Canvas units of the 2732 x 2048 store: a cell a child's finger cannot miss.
constexpr glm::vec2 CELL{1200, 220};
constexpr glm::vec2 SPACING{60, 50};
// Two columns fit the 2732 units across: 2 * 1200 for the cells, 60 between them and 120 at either
// side make 2700.
constexpr Engine::UI::RectOffset PADDING{120, 120, 160, 120};
constexpr int COLUMNS = 2;
constexpr int LABEL_SIZE = 64;

std::string Term(std::string_view term) {
    return Engine::Localization::Current().GetTranslation(term);
}

} // namespace

PlainShelf& PlainShelf::Make(const Engine::UI::Skin& skin) {
    Engine::Object& canvas = Build::Make(nullptr, skin, Build::Screen{.name = "plain-shelf"});
    // The canvas is off while the shelf is added, so that Awake runs at the second SetActive, when
    // skin_ is already set.
    canvas.SetActive(false);
    auto& shelf = canvas.AddBehaviour<PlainShelf>();
    shelf.skin_ = skin;
    canvas.SetActive(true);
    return shelf;
}

void PlainShelf::Awake() {
    if (StoreHost* host = StoreHost::Instance()) host->storeShown = true;
    Tween::Delay(BUILD_DELAY, Engine::Bind(this, &PlainShelf::Build))->Start(this);
    // Counted from waking, not from the build: 0.5 + 0.5 puts it at one second. It does not depend
    // on Build, so the overlay also goes when there are no books to show.
    Tween::Delay(BUILD_DELAY + STOP_LOADING_DELAY, [] {
        if (ScenesManager* flow = ScenesManager::Instance()) flow->StopLoading();
    })->Start(this);
}

void PlainShelf::OnDestroy() {
    if (StoreHost* host = StoreHost::Instance()) host->storeShown = false;
}

void PlainShelf::Build() {
    const ScenesManager* flow = ScenesManager::Instance();
    const auto language = flow && flow->data ? flow->data->CurrentLanguageData() : nullptr;
    Engine::Object& root = GetObject();
    Build::Panel{.name = "wall", .color = WALL}.Make(&root, skin_);
    Engine::Handle<Engine::Object> grid;
    Build::Panel{.name = "books",
                 .arrange = Build::Grid{.cell = CELL,
                                        .spacing = SPACING,
                                        .padding = PADDING,
                                        .columns = COLUMNS,
                                        .alignment = Engine::TextAnchor::UpperCenter},
                 .out = &grid}
        .Make(&root, skin_);
    grid_ = grid;
    // Without a language or its books the wall and an empty grid stay, and Update has no items to
    // go through.
    if (!language || !grid) return;
    const auto& books = language->books;
    if (!books) return;
    for (const Structure::BookPtr& book : *books) {
        if (!book) continue;
        Engine::Handle<Engine::UI::Text> label;
        // The handler holds a handle to the shelf and a weak pointer to the book, and does nothing
        // once either is gone; it is items_ that keeps the book alive.
        Engine::Object& button = Build::Button{
            .name = "book-" + book->key,
            .label = LabelOf(book),
            .onClick = [self = Engine::Handle<PlainShelf>(this), weak = std::weak_ptr<Structure::Book>(book)] {
                if (auto held = weak.lock(); self && held) self->Tap(held);
            }}.Make(grid.Get(), skin_);
        // If the button has no such text, the handle stays empty and Update passes over the item.
        if (Engine::Object* text = button.FindChild("label")) {
            if (auto* found = text->GetBehaviour<Engine::UI::Text>()) {
                found->SetFontSize(LABEL_SIZE);
                label = Engine::Handle<Engine::UI::Text>(found);
            }
        }
        items_.push_back({book, label, LabelOf(book)});
    }
}

std::string PlainShelf::LabelOf(const Structure::BookPtr& shared) {
    const Structure::Book& book = *shared;
    const AssetsManager* assets = AssetsManager::Instance();
    const BooksDownloadManager* queue = BooksDownloadManager::Instance();
    std::string state;
    if (assets && assets->IsBookDownloaded(shared)) {
        state = Term(assets->IsBookNeedToUpdate(shared) ? "shelf_update" : "shelf_read");
    } else if (queue && queue->InDownloadQueue(shared)) {
        // A negative progress counts as 0, and the rest is rounded to the nearest percent: 0.456
        // gives 46%.
        const int percent = static_cast<int>(std::lround(std::max(0.0F, book.DownloadProgress()) * 100));
        state = queue->IsPaused(shared) ? Term("shelf_continue") : fmt::format("{}%", percent);
    } else {
        state = Term("shelf_download");
    }
    return fmt::format("{} · {}", book.title, state);
}

void PlainShelf::Update() {
    for (Item& item : items_) {
        if (!item.label) continue;
        std::string now = LabelOf(item.book);
        // The text is set only on a change, so a download touches its label about once a percent
        // rather than once a frame.
        if (now == item.shown) continue;
        item.label->SetText(now);
        item.shown = std::move(now);
    }
}

void PlainShelf::Tap(const Structure::BookPtr& book) {
    AssetsManager* assets = AssetsManager::Instance();
    BooksDownloadManager* queue = BooksDownloadManager::Instance();
    ScenesManager* flow = ScenesManager::Instance();
    if (!assets || !queue || !flow) return;
    // A book that is on the device and up to date opens. For the others the queue decides: not
    // queued starts the download, paused resumes it, running pauses it. A book with an update
    // waiting thus goes the way of one not yet downloaded.
    if (assets->IsBookDownloaded(book) && !assets->IsBookNeedToUpdate(book)) {
        flow->SwitchToPlayer(book);
    } else if (!queue->InDownloadQueue(book)) {
        queue->DownloadBook(book);
    } else if (queue->IsPaused(book)) {
        queue->ResumeDownloading(book);
    } else {
        queue->PauseDownload(book);
    }
}

} // namespace BookStore::Scenes
