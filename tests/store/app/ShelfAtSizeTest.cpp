#include "ShelfFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/render/Image.h"
#include "engine/render/PictureLoader.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasUpdater.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/StillGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "foundation/scroll/CustomScrollRect.h"
#include "store/app/mascot/OwlAnimator.h"
#include "store/app/orv/WindowBase.h"
#include "store/app/shelf/BookGlow.h"
#include "store/app/shelf/BookStore.h"
#include "store/app/shelf/BookZel.h"
#include "store/app/shelf/BooksZel.h"
#include "store/app/shelf/CoversData.h"
#include "store/app/shelf/Sparkle.h"
#include "store/services/AssetsManager.h"
#include "store/services/BooksDownloadManager.h"
#include "store/services/StoreHost.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <ostream>
#include <set>

// A shelf of more books than the screen holds: what it builds, shows and keeps follows the rows in view.
namespace Testing {
namespace {

using BookStore::BooksZel;

BookStore::BookZel* Item(const std::string& key) {
    Engine::Object* object = Engine::Object::Find("book-" + key);
    return object && !object->IsDestroying() ? object->GetBehaviour<BookStore::BookZel>() : nullptr;
}

// Requests of the server for this book's cover.
std::size_t CoverRequests(const LoopbackServer& server, const std::string& key) {
    const std::string path = "/tales/covers/ru/" + key + "@2x.jpg";
    return static_cast<std::size_t>(
        std::ranges::count_if(server.Requests(), [&](const auto& request) { return request.path == path; }));
}

bool Shows(const Engine::Handle<Engine::Object>& object) {
    return object && object->ActiveInHierarchy();
}

// What an item shows of its book.
struct Shown {
    std::string title;
    std::string figure;
    float ring = 0;
    float veil = 0;
    bool state = false;
    bool running = false;
    bool paused = false;
    bool download = false;
    bool update = false;
    bool isNew = false;
    bool glows = false;
    bool present = false;
    friend bool operator==(const Shown&, const Shown&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Shown& shown) {
        return out << fmt::format(
                   "{} {} ring {} veil {} state {} running {} paused {} badges {}{}{} glow {} present {}", shown.title,
                   shown.figure, shown.ring, shown.veil, shown.state, shown.running, shown.paused, shown.download,
                   shown.update, shown.isNew, shown.glows, shown.present);
    }
};

Shown ShownBy(const BookStore::BookZel& item) {
    return {.title = item.titleText->GetText(),
            .figure = item.progressFigure->GetText(),
            .ring = item.progressRing->FillAmount(),
            .veil = item.downloadProgress->FillAmount(),
            .state = Shows(item.downloadState),
            .running = Shows(item.downloadProgressBar),
            .paused = Shows(item.pausedGo),
            .download = Shows(item.allowDownloadGo),
            .update = Shows(item.updateGoText),
            .isNew = Shows(item.newGoText),
            .glows = item.bookGlow->IsAnimating(),
            .present = Shows(item.presentAnimator)};
}

bool PopupOpen() {
    const std::vector<std::string> open = BookStore::Orv::WindowBase::OpenWindows();
    return std::ranges::find(open, "book-popup") != open.end();
}

class ShelfAtSizeTest : public ShelfFixture {
protected:
    BooksZel& Shelf() { return *scene.shelf; }
    CustomScrollRect& Scroll() { return *scene.shelf->booksScrool; }

    // The shelf's content moved up by this many canvas units from the top.
    void ScrollBy(float units) {
        Engine::UI::RectTransform& content = *Scroll().Content();
        content.SetAnchoredPosition({content.AnchoredPosition().x, units});
        Scroll().StopMovement();
        Frames(2);
    }
    // Down the shelf, a row at a time, until the row in view first is `row`.
    void ScrollUntilFirstRow(int row) {
        for (int step = 0; step < 2000 && Shelf().VisibleRows().first < row; ++step)
            ScrollBy(Scroll().Content()->AnchoredPosition().y + 20);
    }
    // Every book in the rows built shows its cover.
    bool CoversShown() {
        return RunUntil([this] {
            for (const auto& item : Shelf().listBooks)
                if (item && item->Destroyed()) return false;
            return true;
        });
    }
    // Canvas units a second below which a swipe's glide counts as over: under a unit a frame.
    static constexpr float SETTLED_SPEED = 40;

    // A finger's swipe over the shelf by this share of the screen's height, up (positive: the rows below come in)
    // or down; then the shelf comes to rest. Which book each item showed first is noted.
    void Swipe(float share) {
        const glm::vec2 centre = CentreOf("shelf-view");
        const glm::vec2 reach{0, share * static_cast<float>(screenSize.y) / 2};
        Drag(centre - reach, centre + reach, 6);
        RunUntil([this] { return std::abs(Scroll().Velocity().y) < SETTLED_SPEED; }, 5);
        RunUntil([this] { return std::abs(Scroll().Velocity().y) < SETTLED_SPEED; }, 5);
        NoteItems();
    }
    bool LastRowInView() { return Shelf().VisibleRows().last == Shelf().RowCount() - 1; }
    void SwipeToBottom() {
        for (int i = 0; i < 60 && !LastRowInView(); ++i)
            Swipe(0.8F);
        ASSERT_TRUE(LastRowInView());
    }
    void SwipeToTop() {
        for (int i = 0; i < 60 && Shelf().VisibleRows().first > 0; ++i)
            Swipe(-0.8F);
        ASSERT_EQ(Shelf().VisibleRows().first, 0);
    }
    // Back up the shelf until the row is no longer built.
    void SwipeUntilAway(int row) {
        for (int i = 0; i < 60 && Shelf().BuiltRows().Holds(row); ++i)
            Swipe(-0.3F);
        ASSERT_FALSE(Shelf().BuiltRows().Holds(row));
    }
    void NoteItems() {
        for (const auto& item : Shelf().listBooks)
            if (item) firstBooks.try_emplace(item.Get(), item->bookData()->key);
    }
    // Opens the book's popup with a tap, taps its download and closes it again.
    void DownloadByTaps(const std::string& key) {
        Tap("book-" + key);
        ASSERT_TRUE(RunUntil([] { return InputOn() && PopupOpen(); }, 2));
        Tap("download");
        // The registration's spinner takes taps until it has faded.
        ASSERT_TRUE(RunUntil([] { return !Active("download") && !Active("loading") && InputOn(); }, 10));
        Tap("book-popup-close");
        ASSERT_TRUE(RunUntil([] { return InputOn() && !PopupOpen(); }, 2));
    }

    // Serves `count` books, every `step`th from `first` titled for the search to find.
    void ServeWithHedgehogs(int count, std::size_t first, std::size_t step) {
        auto books = Books(count);
        for (std::size_t i = first; i < books.size(); i += step)
            books[i].title = "Ёжик " + std::to_string(i);
        Serve(books);
    }

    // The book each item was first seen with.
    std::map<const BookStore::BookZel*, std::string> firstBooks;

    static float GlowAlpha(const std::string& key) { return Item(key)->bookGlow->glowImage->Color().a; }
    // The scale of the first sparkle round the book's glow.
    static float SparkleScale(const std::string& key) {
        Engine::Object* sparkles = Item(key)->bookGlow->GetObject().FindChild("sparkles");
        const auto* sparkle = sparkles ? sparkles->GetBehaviour<BookStore::UI::Sparkle>() : nullptr;
        return sparkle ? sparkle->StarScale(0) : -1;
    }
};

// Glows and sparkles of books out of view hold still, and go on from where they were when the books come back.
TEST_F(ShelfAtSizeTest, GlowsOutOfViewHoldAndGoOnWhereTheyWere) {
    Serve(Books(40));
    StartAndWaitForShelf();
    Seconds(0.4F);
    ASSERT_EQ(Shelf().VisibleRows().first, 0);
    ScrollUntilFirstRow(1);
    // The first row is out of view and still built.
    ASSERT_TRUE(Shelf().BuiltRows().Holds(0));
    ASSERT_NE(Item("b0"), nullptr);
    EXPECT_FALSE(Item("b0")->bookGlow->InView());
    const float heldGlow = GlowAlpha("b0");
    const float heldSparkle = SparkleScale("b0");
    const std::string seen = "b" + std::to_string(Shelf().VisibleRows().first * BooksZel::BOOKS_PER_ROW);
    const float seenGlow = GlowAlpha(seen);
    Seconds(0.3F);
    EXPECT_EQ(GlowAlpha("b0"), heldGlow);
    EXPECT_EQ(SparkleScale("b0"), heldSparkle);
    EXPECT_NE(GlowAlpha(seen), seenGlow) << "a glow in view pulses on";

    ScrollBy(0);
    ASSERT_TRUE(Item("b0")->bookGlow->InView());
    // One frame on from where it stood: the pulse swells by at most 0.5 of alpha a second.
    EXPECT_NEAR(GlowAlpha("b0"), heldGlow, 0.5F * 3 / 60);
    EXPECT_NEAR(SparkleScale("b0"), heldSparkle, 0.05F);
    EXPECT_NE(GlowAlpha("b0"), heldGlow);
}

// A glow runs while what it draws reaches into view: the halo of a book just below the view, whose cell is out of
// it, pulses with its sparkles in the strip that it reaches up into the view.
TEST_F(ShelfAtSizeTest, AGlowReachingIntoTheViewFromBelowRuns) {
    Serve(Books(40));
    StartAndWaitForShelf();
    const int row = Shelf().VisibleRows().last + 1;
    const std::string key = "b" + std::to_string(row * BooksZel::BOOKS_PER_ROW);
    ASSERT_NE(Item(key), nullptr);
    ASSERT_FALSE(Item(key)->bookGlow->InView());
    // Screen pixels from the bottom.
    const auto& view = Engine::UI::RectTransform::Of(Scroll().GetObject());
    const auto top = [](Engine::Object& object) { return Engine::UI::RectTransform::Of(object).WorldCorners()[1].y; };
    const float bottom = view.WorldCorners()[0].y;
    const float scale = (view.WorldCorners()[1].y - bottom) / view.GetRect().height;
    // Up until the cell's top lies below the view by half of what the glow reaches above it.
    const float cellTop = top(Item(key)->GetObject());
    const float reach = top(Item(key)->bookGlow->glowImage->GetObject()) - cellTop;
    ASSERT_GT(reach, 0);
    ScrollBy(Scroll().Content()->AnchoredPosition().y + ((bottom - (reach / 2) - cellTop) / scale));
    ASSERT_EQ(Shelf().VisibleRows().last, row - 1);
    BookStore::UI::BookGlow& glow = *Item(key)->bookGlow;
    ASSERT_LT(top(Item(key)->GetObject()), bottom);
    ASSERT_GT(top(glow.glowImage->GetObject()), bottom);
    EXPECT_TRUE(glow.InView());
    EXPECT_TRUE(glow.glowImage->GetObject().ActiveSelf());
    const Engine::Object* sparkles = glow.GetObject().FindChild("sparkles");
    EXPECT_TRUE(sparkles && sparkles->ActiveSelf());
}

// Covers are asked for as their rows come near the view, and those that no book near the view shows go, least
// recently used first, once the cache holds more than its budget; all of them share one sheet.
TEST_F(ShelfAtSizeTest, CoversComeWithTheirRowsAndGoUnderTheBudget) {
    Serve(Books(60));
    StartAndWaitForShelf();
    ASSERT_TRUE(CoversShown());
    auto& covers = *BookStore::BookStore::Instance()->coversData;
    const auto built = static_cast<int>(Shelf().listBooks.size());
    EXPECT_LT(built, 60);
    EXPECT_EQ(covers.LoadsStarted(), built);
    // Beside the pictures that the shelf draws of its books, which come and go with them.
    const auto others = [&covers] {
        return Engine::Texture::LiveCount() - Engine::UI::CanvasUpdater::Current().PictureTextures() -
               static_cast<int>(covers.CachedTextures());
    };
    const int otherTextures = others();
    constexpr int KEPT = 2;
    covers.budgetBytes = KEPT * 64 * 48 * 4;

    for (const float position : {0.5F, 0.0F, 1.0F}) {
        SCOPED_TRACE(position);
        Scroll().SetVerticalNormalizedPosition(position);
        Frames(2);
        ASSERT_TRUE(CoversShown());
        const auto shown = static_cast<int>(Shelf().listBooks.size());
        EXPECT_LE(covers.CachedCount(), static_cast<std::size_t>(shown + KEPT));
        EXPECT_LE(covers.CachedBytes(), static_cast<std::size_t>(shown + KEPT) * 64 * 48 * 4);
        EXPECT_EQ(covers.CachedTextures(), 1U) << "a screenful of covers and those kept share one sheet";
        EXPECT_EQ(others(), otherTextures);
        const auto& updater = Engine::UI::CanvasUpdater::Current();
        EXPECT_LE(updater.HeldPictures(), shown) << "a picture at most for each book near the view";
        EXPECT_LE(updater.PictureTextures(), shown) << "pictures share sheets";
    }
    // Held still, the books in view are drawn from pictures.
    Frames(Engine::UI::StillGroup::STILL_FRAMES + 1);
    EXPECT_GT(Engine::UI::CanvasUpdater::Current().HeldPictures(), 0);
    // Back at the top, the first row's covers had gone and came again.
    EXPECT_GT(covers.LoadsStarted(), 60);
    EXPECT_TRUE(Item("b0") && !Item("b0")->Destroyed());
}

// The glows are drawn before every book, so that a glow that reaches behind a neighbour goes under it, and each
// follows its item: where it was made, bound to another book, pressed and gliding to its cell after a search.
TEST_F(ShelfAtSizeTest, GlowsAreDrawnBeforeTheBooksAndFollowTheirItems) {
    ServeWithHedgehogs(60, 1, 4);
    StartAndWaitForShelf();
    const auto expectFollowing = [this] {
        int lastGlow = -1;
        int firstBook = std::numeric_limits<int>::max();
        for (const auto& item : Shelf().listBooks) {
            Engine::Object& holder = item->bookGlow->GetObject();
            SCOPED_TRACE(item->GetObject().Name());
            EXPECT_EQ(holder.ActiveInHierarchy(), item->GetObject().ActiveInHierarchy());
            const auto glow = Engine::UI::RectTransform::Of(holder).WorldCorners();
            const auto frame = Engine::UI::RectTransform::Of(*item->bgGo).WorldCorners();
            for (const int corner : {0, 2}) {
                EXPECT_NEAR(glow[corner].x, frame[corner].x, 0.01F);
                EXPECT_NEAR(glow[corner].y, frame[corner].y, 0.01F);
            }
            if (item->bookGlow->glowImage->Depth() >= 0)
                lastGlow = std::max(lastGlow, item->bookGlow->glowImage->Depth());
            firstBook = std::min(firstBook, item->bgGo->GetBehaviour<Engine::UI::Image>()->Depth());
        }
        EXPECT_GE(lastGlow, 0) << "glows are drawn";
        EXPECT_LT(lastGlow, firstBook);
    };
    {
        SCOPED_TRACE("made");
        expectFollowing();
    }
    {
        SCOPED_TRACE("bound to other books");
        ScrollUntilFirstRow(6);
        expectFollowing();
    }
    {
        SCOPED_TRACE("pressed");
        const int row = Shelf().VisibleRows().first + 1;
        const auto pressed = Shelf().ItemsInRows({row, row}).front();
        const glm::vec2 centre = CentreOf(pressed->GetObject().Name());
        Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Down, 0, centre});
        Seconds(0.3F);
        ASSERT_NE(pressed->GetObject().GetTransform().LocalScale().x, 1.0F) << "a press shrinks it";
        expectFollowing();
        Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Up, 0, centre + glm::vec2(0, 400)});
        Seconds(0.3F);
    }
    {
        SCOPED_TRACE("after a search");
        Shelf().searchField->SetText("ежик");
        for (int i = 0; i < 30; ++i) {
            Frames(1);
            expectFollowing();
        }
    }
}

// A cover fades in where the child sees it come; one that comes while its book is out of sight is there at once.
TEST_F(ShelfAtSizeTest, OnlyACoverThatComesInSightFadesIn) {
    Serve(Books(60));
    Start();
    // Each book's cover group's alpha in the frame its cover came.
    std::map<std::string, float> alphaOnArrival;
    const auto note = [&] {
        for (const auto& item : Shelf().listBooks)
            if (item && !item->Destroyed())
                alphaOnArrival.try_emplace(item->bookData()->key, item->coverGroup->Alpha());
        return stopLoadingCalls > 0 && !Shelf().listBooks.empty() &&
               std::ranges::all_of(Shelf().listBooks, [](const auto& item) { return !item->Destroyed(); });
    };
    ASSERT_TRUE(RunUntil(note));
    const BooksZel::Rows viewed = Shelf().VisibleRows();
    ASSERT_LT(viewed.last, Shelf().BuiltRows().last) << "a row is built below the view";
    int inSight = 0;
    int outOfSight = 0;
    for (const BooksZel::Rows rows : {viewed, BooksZel::Rows{viewed.last + 1, Shelf().BuiltRows().last}})
        for (const auto& item : Shelf().ItemsInRows(rows)) {
            const bool seen = rows == viewed;
            const std::string& key = item->bookData()->key;
            SCOPED_TRACE(key);
            if (seen) {
                EXPECT_LT(alphaOnArrival.at(key), 1.0F);
                ++inSight;
            } else {
                EXPECT_EQ(alphaOnArrival.at(key), 1.0F);
                ++outOfSight;
            }
        }
    EXPECT_GT(inSight, 0);
    EXPECT_GT(outOfSight, 0);
    // The fades end with the covers whole.
    Frames(30);
    for (const auto& item : Shelf().listBooks)
        EXPECT_EQ(item->coverGroup->Alpha(), 1.0F);
}

// A cover that went under the budget and then failed to come again, its copy on the device gone and the server
// refusing it, is asked for again once its row has gone and comes back, and shows when the server has it again.
TEST_F(ShelfAtSizeTest, ACoverThatWentAndFailedToComeAgainIsAskedAgainWhenItsRowComesBack) {
    Serve(Books(60));
    StartAndWaitForShelf();
    ASSERT_TRUE(CoversShown());
    auto& covers = *BookStore::BookStore::Instance()->coversData;
    covers.budgetBytes = 0;
    SwipeToBottom();
    ASSERT_EQ(Item("b0"), nullptr);
    const auto& first = Shelf().ShownBooks().front();
    ASSERT_EQ(first->key, "b0");
    ASSERT_EQ(covers.GetTexture2D(first->CoverPath(), first->imagesVersion), nullptr) << "the cover went";
    const std::filesystem::path onServer = storeFolder.Path() / "covers/ru/b0@2x.jpg";
    const std::filesystem::path away = storeFolder.Path() / "b0-away.jpg";
    const std::filesystem::path onDevice =
        std::filesystem::path(BookStore::AssetsManager::Instance()->cachePath) / "covers/ru/b0@2x.jpg";
    ASSERT_TRUE(std::filesystem::remove(onDevice));
    std::filesystem::rename(onServer, away);
    SwipeToTop();
    ASSERT_TRUE(RunUntil([&] { return Item("b0") && covers.LoadsRunning() == 0; }));
    ASSERT_TRUE(Item("b0")->Destroyed()) << "the server refused it";
    ASSERT_EQ(CoverRequests(server, "b0"), 2U);

    std::filesystem::rename(away, onServer);
    SwipeToBottom();
    SwipeToTop();
    ASSERT_TRUE(RunUntil([] { return Item("b0") && !Item("b0")->Destroyed(); }));
    EXPECT_EQ(CoverRequests(server, "b0"), 3U);
    Seconds(0.5F);
    const auto corners = Engine::UI::RectTransform::Of(Item("b0")->coverImage->GetObject()).WorldCorners();
    const glm::ivec2 centre = glm::vec2(corners[0] + corners[2]) * 0.5F;
    const Engine::Color32 shown = Shot().Pixel(centre.x, centre.y);
    EXPECT_NEAR(shown.r, 200, 16);
    EXPECT_NEAR(shown.g, 40, 16);
    EXPECT_NEAR(shown.b, 40, 16);
}

// Covers are kept at the pixels they are drawn at on this screen, not at the size they come in, and the budget counts
// those bytes; drawn larger once the screen grew, they are asked for again at the new size.
TEST_F(ShelfAtSizeTest, CoversAreKeptAtTheSizeTheyAreDrawnAt) {
    constexpr glm::ivec2 FILE_SIZE{512, 384};
    auto books = Books(60);
    for (ShelfBook& book : books)
        book.coverSize = FILE_SIZE;
    Serve(books);
    StartAndWaitForShelf();
    ASSERT_TRUE(CoversShown());
    auto& covers = *BookStore::BookStore::Instance()->coversData;
    const auto drawn = [](const BookStore::BookZel& item) {
        const glm::vec2 pixels = item.coverImage->PixelSize();
        return glm::ivec2(static_cast<int>(std::ceil(pixels.x)), static_cast<int>(std::ceil(pixels.y)));
    };
    const BookStore::BookZel& first = *Shelf().listBooks.front();
    const glm::ivec2 size = drawn(first);
    ASSERT_GT(size.y, BookStore::Orv::CoversData::MIN_COVER_SIDE);
    ASSERT_LT(size.x, FILE_SIZE.x);
    ASSERT_LT(size.y, FILE_SIZE.y);
    for (const auto& item : Shelf().listBooks) {
        const auto& cover = item->ShownCover();
        ASSERT_NE(cover, nullptr);
        EXPECT_EQ(cover->pixels, size);
    }
    const auto bytes = static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4;
    EXPECT_EQ(covers.CachedBytes(), covers.CachedCount() * bytes);
    constexpr std::size_t KEPT = 2;
    covers.budgetBytes = KEPT * bytes;
    Scroll().SetVerticalNormalizedPosition(0.5F);
    Frames(2);
    ASSERT_TRUE(CoversShown());
    EXPECT_EQ(covers.CachedCount(), Shelf().listBooks.size() + KEPT) << "the budget holds two reduced covers";
    // Back at the top with room for more, the covers of the middle rows are kept beside those shown.
    covers.budgetBytes = BookStore::Orv::CoversData::DEFAULT_BUDGET_BYTES;
    Scroll().SetVerticalNormalizedPosition(1.0F);
    Frames(2);
    ASSERT_TRUE(CoversShown());
    ASSERT_GT(covers.CachedCount(), Shelf().listBooks.size());
    const std::weak_ptr<Engine::Texture> smallerSheet = Shelf().listBooks.front()->ShownCover()->sheet;
    const int otherTextures = Engine::Texture::LiveCount() - static_cast<int>(covers.CachedTextures());

    Platform().Resize(screenSize * 2);
    ASSERT_TRUE(RunUntil([&] { return drawn(*Shelf().listBooks.front()).x > size.x; }));
    ASSERT_TRUE(RunUntil([&] {
        for (const auto& item : Shelf().listBooks) {
            const auto cover = item && !item->Destroyed() ? item->ShownCover() : nullptr;
            if (!cover || cover->pixels.x != drawn(*item).x) return false;
        }
        return true;
    }));
    const glm::ivec2 larger = drawn(*Shelf().listBooks.front());
    EXPECT_GT(larger.x, size.x);
    EXPECT_LE(larger.x, FILE_SIZE.x);
    // No item shows a cover of the smaller size: the sheet that held them went, though the budget in bytes counted
    // room for those kept.
    EXPECT_TRUE(smallerSheet.expired());
    EXPECT_EQ(covers.CachedTextures(), 1U);
    EXPECT_LE(covers.SpareBytes(), covers.budgetBytes);
    EXPECT_EQ(Engine::Texture::LiveCount(), otherTextures + 1);
}

// A cover comes decoded off the main thread to those that still wait for it; one whose last waiter let go before
// it came is neither delivered nor kept.
TEST_F(ShelfAtSizeTest, ACoverLetGoBeforeItComesIsCancelled) {
    Serve(Books(60));
    StartAndWaitForShelf();
    ASSERT_TRUE(CoversShown());
    auto& covers = *BookStore::BookStore::Instance()->coversData;
    const auto uploads = Engine::PictureLoader::Current().Uploads();
    EXPECT_GE(uploads, Shelf().listBooks.size()) << "the covers shown came through the pool";
    const auto& books = Shelf().ShownBooks();
    const auto dropped = books[58];
    const auto kept = books[59];
    ASSERT_EQ(Item(dropped->key), nullptr);
    ASSERT_EQ(Item(kept->key), nullptr);
    int droppedServed = 0;
    int keptServed = 0;
    auto gone = covers.LoadImage(dropped->CoverPath(), dropped->imagesVersion,
                                 [&droppedServed](const auto&) { ++droppedServed; });
    auto wait = covers.LoadImage(kept->CoverPath(), kept->imagesVersion, [&keptServed](const auto&) { ++keptServed; });
    ASSERT_NE(gone, nullptr);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(covers.LoadsRunning(), 2U);
    gone.reset();
    EXPECT_EQ(covers.LoadsRunning(), 1U);

    ASSERT_TRUE(RunUntil([&keptServed] { return keptServed > 0; }));
    Frames(30);
    EXPECT_EQ(keptServed, 1);
    EXPECT_EQ(droppedServed, 0);
    EXPECT_EQ(covers.GetTexture2D(dropped->CoverPath(), dropped->imagesVersion), nullptr);
    EXPECT_NE(covers.GetTexture2D(kept->CoverPath(), kept->imagesVersion), nullptr);
    EXPECT_EQ(Engine::PictureLoader::Current().Uploads(), uploads + 1);
    EXPECT_EQ(covers.LoadsRunning(), 0U);
}

// Only the rows near the view are built; the bottom of a long shelf has its last book and the owl, the search finds a
// book far down, and a book ticked in the delete mode is deleted after its item went.
TEST_F(ShelfAtSizeTest, OnlyRowsNearTheViewAreBuiltAndTheBooksKeepWhatIsTheirs) {
    Serve(Books(300));
    StartAndWaitForShelf();
    Register();
    BookStore::BooksDownloadManager::Instance()->DownloadBook(Item("b0")->bookData());
    ASSERT_TRUE(
        RunUntil([] { return BookStore::AssetsManager::Instance()->IsBookDownloaded(Item("b0")->bookData()); }, 20));
    // At another offset the view may cut one row more.
    const int rows = Shelf().VisibleRows().last - Shelf().VisibleRows().first + 2;
    const std::size_t limit = static_cast<std::size_t>(rows + (2 * BooksZel::ROWS_AROUND_VIEW)) *
                              static_cast<std::size_t>(BooksZel::BOOKS_PER_ROW);
    EXPECT_LE(Shelf().listBooks.size(), limit);

    // Down the middle of the shelf a tenth of a row a frame, the same items are bound to the books that come: none
    // is made or given back, whatever number of rows the view cuts.
    std::set<const BookStore::BookZel*> items;
    for (const auto& item : Shelf().listBooks)
        items.insert(item.Get());
    const float pitch = Scroll().Content()->GetRect().height / static_cast<float>(Shelf().RowCount());
    const float range =
        Scroll().Content()->GetRect().height - Engine::UI::RectTransform::Of(Scroll().GetObject()).GetRect().height;
    for (int step = 0; step < 40; ++step) {
        Scroll().SetVerticalNormalizedPosition(1 - (static_cast<float>(step) * pitch / 10 / range));
        Frames(1);
        std::set<const BookStore::BookZel*> now;
        for (const auto& item : Shelf().listBooks)
            now.insert(item.Get());
        ASSERT_EQ(now, items) << "step " << step;
    }
    Scroll().SetVerticalNormalizedPosition(1);
    Frames(2);
    Shelf().SetDeleteMode(true);
    Frames(2);
    const float height = Scroll().Content()->GetRect().height;
    EXPECT_GT(height, 60 * 700) << "the content is as tall as all its rows";
    const int objects = Engine::Object::LiveCount();
    Tap("delete-b0");
    ASSERT_TRUE(Item("b0")->checkBox->IsOn());

    Scroll().SetVerticalNormalizedPosition(0);
    Frames(2);
    EXPECT_EQ(Item("b0"), nullptr);
    EXPECT_TRUE(Active("book-b299"));
    ASSERT_TRUE(Shelf().owl);
    EXPECT_EQ(Shelf().owl->Parent(), Shelf().shelvesContainerTop->Children().back().get());
    EXPECT_LE(Shelf().listBooks.size(), limit);
    EXPECT_EQ(Scroll().Content()->GetRect().height, height);
    EXPECT_LE(Engine::Object::LiveCount(), objects + 60) << "the owl and the last rows, no more";

    // Back at the top the tick is there again; deleted from the bottom, the book goes all the same.
    Scroll().SetVerticalNormalizedPosition(1);
    Frames(2);
    ASSERT_NE(Item("b0"), nullptr);
    EXPECT_TRUE(Item("b0")->checkBox->IsOn());
    const auto book = Item("b0")->bookData();
    Scroll().SetVerticalNormalizedPosition(0);
    Frames(2);
    Shelf().DeleteBooks();
    Frames(2);
    EXPECT_FALSE(BookStore::AssetsManager::Instance()->HasDownloadedContent(book));

    Scroll().SetVerticalNormalizedPosition(1);
    Frames(2);
    Shelf().searchField->SetText("книга 299");
    Frames(2);
    ASSERT_TRUE(Active("book-b299"));
    EXPECT_FALSE(Active("book-b0"));
    EXPECT_EQ(Shelf().ShownBooks().size(), 1U);
    EXPECT_EQ(Shelf().listBooks.size(), 1U);
    Shelf().searchField->SetText("");
    Frames(2);
    EXPECT_TRUE(Active("book-b0"));
    EXPECT_EQ(Shelf().ShownBooks().size(), 300U);
}

// A search typed far down a long shelf brings what it found into view from the top, and the shelf is as tall as the
// books it shows; emptied again, the shelf has all its rows.
TEST_F(ShelfAtSizeTest, ASearchFromFarDownShowsWhatItFoundFromTheTop) {
    ServeWithHedgehogs(300, 3, 10);
    StartAndWaitForShelf();
    const float fullHeight = Scroll().Content()->GetRect().height;
    Scroll().SetVerticalNormalizedPosition(0);
    Frames(2);
    ASSERT_GT(Shelf().VisibleRows().first, 50);

    Tap("search-field");
    Platform().Inject(Engine::TextEvent{"ежик"});
    Seconds(1);
    ASSERT_EQ(Shelf().ShownBooks().size(), 30U);
    EXPECT_EQ(Shelf().VisibleRows().first, 0);
    EXPECT_EQ(Shelf().RowCount(), 7);
    ASSERT_TRUE(Active("book-b3"));
    const glm::vec2 first = CentreOf("book-b3");
    EXPECT_GT(first.y, 0);
    EXPECT_LT(first.y, static_cast<float>(screenSize.y));
    EXPECT_LT(Scroll().Content()->GetRect().height, fullHeight / 5);
    EXPECT_GT(Scroll().Content()->GetRect().height, fullHeight / 61 * 6);
    ASSERT_TRUE(CoversShown());
    SaveShot("shelf-search-from-bottom");

    Shelf().searchField->SetText("");
    Frames(3);
    EXPECT_EQ(Scroll().Content()->GetRect().height, fullHeight);
    EXPECT_EQ(Shelf().VisibleRows().first, 0);
}

// What a search finds shows in the frame it is typed, as it would if every book had an item of its own: each found
// book whose cover the cache holds shows it whole, in its cell; only an item that kept its book glides to its new
// cell. Clearing the search brings back the covers of the books it had shown.
TEST_F(ShelfAtSizeTest, ASearchShowsTheCoversItFindsAtOnceInTheirCells) {
    ServeWithHedgehogs(300, 3, 10);
    StartAndWaitForShelf();
    ASSERT_TRUE(CoversShown());
    // Searches, and gives the book that each item showed before.
    const auto search = [this](const std::string& text) {
        std::map<const BookStore::BookZel*, std::string> before;
        for (const auto& item : Shelf().listBooks)
            before.emplace(item.Get(), item->bookData()->key);
        Shelf().searchField->SetText(text);
        return before;
    };
    const auto shownWholeInTheirCells = [this](const std::map<const BookStore::BookZel*, std::string>& before) {
        std::map<const BookStore::BookZel*, glm::vec3> placed;
        for (const auto& item : Shelf().ItemsInRows(Shelf().VisibleRows())) {
            SCOPED_TRACE(item->bookData()->key);
            EXPECT_FALSE(item->Destroyed());
            EXPECT_EQ(item->coverGroup->Alpha(), 1.0F);
            const auto was = before.find(item.Get());
            if (was == before.end() || was->second != item->bookData()->key)
                placed.emplace(item.Get(), item->GetTransform().LocalPosition());
        }
        EXPECT_FALSE(placed.empty());
        Seconds(1);
        for (const auto& [item, at] : placed)
            EXPECT_EQ(item->GetTransform().LocalPosition(), at) << item->bookData()->key << " glided";
    };
    // Found once, so that the cache holds the covers found; then the whole shelf again, and found again.
    search("ежик");
    ASSERT_TRUE(CoversShown());
    const auto found = search("");
    Frames(1);
    ASSERT_EQ(Shelf().listBooks.front()->bookData()->key, "b0");
    shownWholeInTheirCells(found);
    const auto before = search("ежик");
    Frames(1);
    ASSERT_EQ(Shelf().listBooks.front()->bookData()->key, "b3");
    shownWholeInTheirCells(before);
}

// Covers asked for by rows that went far before their turn in the request queue are never fetched; the rows in view
// are served; a cover missing on the server is asked for once, however often its row comes back.
TEST_F(ShelfAtSizeTest, CoversOfRowsPassedAreNotFetchedAndAMissingOneIsAskedOnce) {
    auto books = Books(300);
    books[296].cover.reset();
    Serve(books);
    Start();
    // The first covers sent hold their slots until the view went down; the others wait for their turn.
    const std::size_t sent = server.Requests().size();
    for (std::size_t n = 1; n <= static_cast<std::size_t>(BookStore::AssetsManager::MAX_NETWORK_SLOTS); ++n)
        server.FailReply(sent + n, Fault::Stall);
    ASSERT_TRUE(RunUntil([this] { return !Shelf().listBooks.empty(); }));
    const auto asked = Shelf().listBooks.size();
    ASSERT_GT(asked, static_cast<std::size_t>(BookStore::AssetsManager::MAX_NETWORK_SLOTS));
    const auto topFetched = [&] {
        std::size_t fetched = 0;
        for (std::size_t i = 0; i < asked; ++i)
            fetched += CoverRequests(server, "b" + std::to_string(i));
        return fetched;
    };
    Frames(2);
    Scroll().SetVerticalNormalizedPosition(0);
    Frames(1);
    const std::size_t onTheirWay = topFetched();
    ASSERT_LT(onTheirWay, asked);
    server.ReleaseStalls();
    ASSERT_TRUE(RunUntil([this] {
        for (const auto& item : Shelf().listBooks)
            if (item && item->Destroyed() && item->bookData()->key != "b296") return false;
        return true;
    }));
    Frames(10);
    EXPECT_EQ(topFetched(), onTheirWay) << "only those already on their way";

    for (const float position : {1.0F, 0.0F, 1.0F, 0.0F}) {
        Scroll().SetVerticalNormalizedPosition(position);
        Frames(2);
        ASSERT_TRUE(RunUntil([] { return BookStore::BookStore::Instance()->coversData->LoadsRunning() == 0; }));
    }
    ASSERT_NE(Item("b296"), nullptr);
    EXPECT_EQ(CoverRequests(server, "b296"), 1U);
}

// A book without its cover is named and marked all the same: its title and its download badge show over the
// placeholder.
TEST_F(ShelfAtSizeTest, ABookWithoutItsCoverShowsItsTitleAndBadges) {
    auto books = Books(3);
    books[1].cover.reset();
    Serve(books);
    StartAndWaitForShelf();
    ASSERT_TRUE(RunUntil([] { return Item("b0") && !Item("b0")->Destroyed(); }));
    Seconds(1);
    ASSERT_TRUE(Item("b1")->Destroyed());
    for (const char* key : {"b0", "b1"}) {
        SCOPED_TRACE(key);
        const BookStore::BookZel& item = *Item(key);
        EXPECT_EQ(item.itemsGroup->Alpha(), 1.0F);
        EXPECT_TRUE(item.titleText->GetObject().ActiveInHierarchy());
        EXPECT_TRUE(item.allowDownloadGo->ActiveInHierarchy());
    }
}

// A cover that does not decode is refused, with a line that tells why: a picture cut short is named by its own
// format and what its decoder found, and only bytes of no picture at all are called so.
TEST_F(ShelfAtSizeTest, ACoverThatDoesNotDecodeIsRefusedWithWhatWasWrong) {
    struct Case {
        const char* key;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    Engine::Image picture(64, 48, 3);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            picture.SetPixel(x, y, {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 5), 90, 255});
    const auto cut = [](std::vector<std::uint8_t> bytes) {
        bytes.resize(bytes.size() / 2);
        return bytes;
    };
    // A whole JPEG whose frame header claims 65500 x 65500 pixels: its height and width follow the frame's marker,
    // its length and its precision.
    const auto huge = [](std::vector<std::uint8_t> bytes) {
        constexpr std::array<std::uint8_t, 2> FRAME{0xFF, 0xC0};
        const auto frame = std::ranges::search(bytes, FRAME).begin();
        for (const std::ptrdiff_t at : {5, 7}) {
            frame[at] = 0xFF;
            frame[at + 1] = 0xDC;
        }
        return bytes;
    };
    const std::string page = "<html>gone</html>";
    const std::vector<Case> cases{{"b0", cut(picture.EncodePng()), "PNG data"},
                                  {"b1", cut(picture.EncodeJpeg()), "JPEG data"},
                                  {"b2", {page.begin(), page.end()}, "not a PNG, JPEG or WebP picture"},
                                  {"b3", huge(picture.EncodeJpeg()), "JPEG header: picture size 65500x65500 refused"}};
    auto books = Books(static_cast<int>(cases.size()));
    Serve(books);
    for (const Case& each : cases) {
        storeFolder.Write(std::string("covers/ru/") + each.key + "@2x.jpg",
                          {reinterpret_cast<const char*>(each.bytes.data()), each.bytes.size()});
        log.Expect(fmt::format("/covers/ru/{}@2x.jpg: {}", each.key, each.reason));
    }
    StartAndWaitForShelf();
    const auto& covers = *BookStore::BookStore::Instance()->coversData;
    ASSERT_TRUE(RunUntil(
        [&] { return covers.LoadsStarted() >= static_cast<int>(cases.size()) && covers.LoadsRunning() == 0; }));
    for (const Case& each : cases)
        EXPECT_TRUE(Item(each.key)->Destroyed()) << each.key << " shows no cover";
}

// Items given back or bound to another book while they glide to a new cell leave no slide running on them.
TEST_F(ShelfAtSizeTest, ItemsGivenBackLeaveNoSlideRunning) {
    Serve(Books(300));
    StartAndWaitForShelf();
    Tap("search-field");
    Platform().Inject(Engine::TextEvent{"1"});
    Frames(2);
    // While the found books glide to their cells, the view goes down and the items are bound to other books.
    Scroll().SetVerticalNormalizedPosition(0.5F);
    Frames(2);
    Shelf().searchField->SetText("");
    Frames(2);
    Scroll().SetVerticalNormalizedPosition(0);
    Seconds(1);
    EXPECT_EQ(std::ranges::count_if(
                  log.Lines(), [](const Engine::LogMessage& line) { return line.text.starts_with("target is null"); }),
              0);
}

// An item that scrolled far and was bound to a book coming near shows that book as a new item would: a book that
// waits in the download queue behind another shows no progress yet, not what the item showed of its last book.
TEST_F(ShelfAtSizeTest, AnItemBoundToAnotherBookShowsWhatANewItemWould) {
    std::vector<ShelfBook> books = Books(40);
    books[38].pageBytes = std::size_t{16} << 20;
    Serve(books);
    StartAndWaitForShelf();
    NoteItems();
    // Down and back a little, so that the last row's items come from rows given back.
    constexpr int LAST_ROW = 39 / BooksZel::BOOKS_PER_ROW;
    SwipeToBottom();
    SwipeUntilAway(LAST_ROW);
    SwipeToBottom();
    ASSERT_TRUE(CoversShown());
    // A book of the last row, in full view, whose item was made for another one.
    BookStore::BookZel* item = nullptr;
    for (const auto& each : Shelf().ItemsInRows({LAST_ROW, LAST_ROW}))
        if (each->bookData()->key != "b38" && firstBooks[each.Get()] != each->bookData()->key) item = each.Get();
    ASSERT_NE(item, nullptr);
    const std::string key = item->bookData()->key;
    // Slowly enough that the large book is still on its way while the other waits behind it.
    server.SetRateLimit(256 * 1024);
    DownloadByTaps("b38");
    DownloadByTaps(key);
    ASSERT_EQ(Item(key), item);
    auto* queue = BookStore::BooksDownloadManager::Instance();
    ASSERT_TRUE(queue->IsDownloadingBook(Item("b38")->bookData()));
    ASSERT_TRUE(queue->InDownloadQueue(item->bookData()));
    EXPECT_EQ(item->progressFigure->GetText(), "0%");
    EXPECT_EQ(item->progressRing->FillAmount(), 0);
    EXPECT_TRUE(Shows(item->downloadState));
    EXPECT_FALSE(Shows(item->allowDownloadGo));

    // The same rows built anew, in the same frame, show the same.
    std::map<std::string, Shown> bound;
    for (const auto& each : Shelf().listBooks)
        bound[each->bookData()->key] = ShownBy(*each);
    Shelf().CreateBooks();
    ASSERT_EQ(Shelf().listBooks.size(), bound.size());
    for (const auto& made : Shelf().listBooks) {
        ASSERT_TRUE(bound.contains(made->bookData()->key)) << made->bookData()->key;
        EXPECT_EQ(bound[made->bookData()->key], ShownBy(*made)) << made->bookData()->key;
    }
}

// Records that share a key are books of their own on the shelf: an item bound from one to another shows the one
// it is bound to.
TEST_F(ShelfAtSizeTest, AnItemBoundToAnotherRecordOfTheSameKeyShowsThatRecord) {
    auto books = Books(40);
    for (ShelfBook& book : books)
        book.key = "twin";
    Serve(books);
    StartAndWaitForShelf();
    for (const float position : {0.0F, 1.0F}) {
        SCOPED_TRACE(position);
        Scroll().SetVerticalNormalizedPosition(position);
        Frames(2);
        const auto firstCell = static_cast<std::size_t>(Shelf().BuiltRows().first * BooksZel::BOOKS_PER_ROW);
        for (std::size_t i = 0; i < Shelf().listBooks.size(); ++i) {
            const auto& book = Shelf().ShownBooks()[firstCell + i];
            const BookStore::BookZel& item = *Shelf().listBooks[i];
            EXPECT_EQ(item.bookData(), book) << book->title;
            EXPECT_EQ(item.titleText->GetText(), book->title);
        }
    }
}

// A tap on a glowing book shows its present and opens the book when the present has played, though a swipe took
// the book's item away in the meantime; nothing opens once the shelf has gone.
TEST_F(ShelfAtSizeTest, APresentOpensItsBookThoughASwipeTookItsItem) {
    Serve(Books(40));
    StartAndWaitForShelf();
    Register();
    auto* queue = BookStore::BooksDownloadManager::Instance();
    queue->DownloadBook(Item("b0")->bookData());
    queue->DownloadBook(Item("b1")->bookData());
    const auto* assets = BookStore::AssetsManager::Instance();
    ASSERT_TRUE(RunUntil(
        [assets] {
            return assets->IsBookDownloaded(Item("b0")->bookData()) && assets->IsBookDownloaded(Item("b1")->bookData());
        },
        20));
    ASSERT_TRUE(Item("b0")->bookGlow->IsAnimating());

    Tap("book-b0");
    EXPECT_TRUE(Shows(Item("b0")->presentAnimator));
    std::vector<Engine::AudioSource*> sources;
    Shelf().GetObject().GetBehaviours(sources);
    EXPECT_TRUE(std::ranges::any_of(sources, [](const Engine::AudioSource* source) {
        return source->IsPlaying() && source->Voice().Clip() == Item("b0")->freeSound;
    })) << "the chime plays from the shelf, which the item's going does not stop";
    Swipe(0.8F);
    Swipe(0.8F);
    ASSERT_EQ(Item("b0"), nullptr) << "the book's item was bound to another or given back";
    for (const auto& item : Shelf().listBooks)
        EXPECT_FALSE(Shows(item->presentAnimator)) << item->bookData()->key;
    RunUntil([this] { return !opened.empty(); }, 2 * BookStore::BookZel::PRESENT_TIME);
    EXPECT_EQ(opened, std::vector<std::string>{"b0"});
    SwipeToTop();
    ASSERT_NE(Item("b0"), nullptr);
    EXPECT_FALSE(Item("b0")->bookGlow->IsAnimating());
    EXPECT_FALSE(Shows(Item("b0")->presentAnimator));

    ASSERT_TRUE(Item("b1")->bookGlow->IsAnimating());
    Tap("book-b1");
    Shelf().GetObject().Destroy();
    Seconds(2 * BookStore::BookZel::PRESENT_TIME);
    EXPECT_EQ(opened, std::vector<std::string>{"b0"});
}

// A present goes with its book: scrolled away and back while it plays, or built anew, it shows on the item that the
// book is bound to then, and on no other.
TEST_F(ShelfAtSizeTest, APresentShowsOnTheItemItsBookIsBoundTo) {
    Serve(Books(40));
    StartAndWaitForShelf();
    ASSERT_TRUE(Item("b0")->bookGlow->IsAnimating());
    Tap("book-b0");
    ASSERT_TRUE(Shows(Item("b0")->presentAnimator));
    Scroll().SetVerticalNormalizedPosition(0);
    Frames(2);
    ASSERT_EQ(Item("b0"), nullptr);
    Scroll().SetVerticalNormalizedPosition(1);
    Frames(2);
    ASSERT_FALSE(PopupOpen()) << "the present still plays";
    ASSERT_NE(Item("b0"), nullptr);
    for (const auto& item : Shelf().listBooks)
        EXPECT_EQ(Shows(item->presentAnimator), item->bookData()->key == "b0") << item->bookData()->key;
    // Items made anew for the same rows show the same.
    Shelf().CreateBooks();
    ASSERT_NE(Item("b0"), nullptr);
    EXPECT_TRUE(Shows(Item("b0")->presentAnimator));
}

// The owl is made once for the shelf: while the last row is away it waits hidden, and it comes back with the row.
TEST_F(ShelfAtSizeTest, TheOwlWaitsWhileTheLastRowIsAway) {
    Serve(Books(40));
    StartAndWaitForShelf();
    ASSERT_TRUE(Shelf().owl) << "made with the shelf, so that the rate popup finds it to hide";
    const Engine::Handle<Engine::Object> owl = Shelf().owl;
    EXPECT_FALSE(owl->ActiveInHierarchy());
    const auto openRatePopup = [this] {
        BookStore::StoreHost::Instance()->onRatePopup.Invoke();
        return RunUntil([] { return InputOn() && BookStore::Orv::WindowBase::OpenWindows().size() == 1; }, 2);
    };
    const auto closeRatePopup = [this] {
        Tap("rate-close");
        return RunUntil([] { return InputOn() && BookStore::Orv::WindowBase::OpenWindows().empty(); }, 3);
    };
    // Hidden while the popup is open, though its row comes under it.
    ASSERT_TRUE(openRatePopup());
    Scroll().SetVerticalNormalizedPosition(0);
    Frames(2);
    ASSERT_TRUE(Shelf().BuiltRows().Holds(Shelf().RowCount() - 1));
    EXPECT_FALSE(owl->ActiveInHierarchy());
    ASSERT_TRUE(closeRatePopup());
    EXPECT_TRUE(owl->ActiveInHierarchy());
    Scroll().SetVerticalNormalizedPosition(1);
    Frames(2);

    SwipeToBottom();
    ASSERT_EQ(Shelf().owl.Get(), owl.Get());
    ASSERT_TRUE(owl->ActiveInHierarchy());
    // The owl's feet stand on its row, inside the screen.
    const auto feet = [&owl] { return Engine::UI::RectTransform::Of(*owl).WorldCorners()[0]; };
    const glm::vec3 stood = feet();
    const auto row = Engine::UI::RectTransform::Of(*owl->Parent()).WorldCorners();
    EXPECT_GE(stood.y, row[0].y);
    EXPECT_LE(stood.y, row[2].y);
    EXPECT_GE(stood.x, 0);
    EXPECT_LE(stood.x, static_cast<float>(screenSize.x));

    SwipeUntilAway(Shelf().RowCount() - 1);
    ASSERT_TRUE(owl) << "the owl waits";
    EXPECT_FALSE(owl->ActiveInHierarchy());
    // The popup's closing leaves an owl that waits hidden.
    ASSERT_TRUE(openRatePopup());
    ASSERT_TRUE(closeRatePopup());
    EXPECT_FALSE(owl->ActiveInHierarchy());

    SwipeToBottom();
    EXPECT_EQ(Shelf().owl.Get(), owl.Get());
    EXPECT_TRUE(owl->ActiveInHierarchy());
    EXPECT_EQ(owl->Parent(), Shelf().shelvesContainerTop->Children().back().get());
    EXPECT_NEAR(feet().x, stood.x, 1);
    EXPECT_NEAR(feet().y, stood.y, 1);
    std::vector<BookStore::OwlAnimator*> owls;
    Shelf().GetObject().GetBehavioursInChildren(owls, true);
    EXPECT_EQ(owls.size(), 1U);
}

} // namespace
} // namespace Testing
