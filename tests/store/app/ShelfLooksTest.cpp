#include "ShelfFixture.h"
#include "engine/core/Object.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "store/app/popups/BuyBookPopupZel.h"
#include "store/app/shelf/BookStore.h"
#include "store/app/shelf/BookZel.h"
#include "store/app/shelf/BooksZel.h"
#include "store/app/shelf/CoversData.h"
#include "store/services/AssetsManager.h"
#include "store/services/BooksDownloadManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

namespace Testing {
namespace {

bool Near(Engine::Color32 a, Engine::Color32 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// The screen pixel at the centre of a named object.
Engine::Color32 PixelOf(const Engine::Image& shot, const std::string& name) {
    Engine::Object* object = Engine::Object::Find(name);
    EXPECT_NE(object, nullptr) << name;
    if (!object) return {};
    const auto corners = Engine::UI::RectTransform::Of(*object).WorldCorners();
    const glm::vec2 centre = glm::vec2(corners[0] + corners[2]) * 0.5F;
    return shot.Pixel(static_cast<int>(centre.x), static_cast<int>(centre.y));
}

class ShelfLooksTest : public ShelfFixture {};

struct Shape {
    const char* name;
    glm::ivec2 screen;
};

// The shelf at the narrowest and the widest screens: the whole bar and every cover of a row in view, the wooden
// plank under them and the wall beside.
TEST_F(ShelfLooksTest, EveryScreenShapeShowsAWholeRowOnItsPlank) {
    const std::vector<Shape> shapes{{"4x3", {683, 512}}, {"16x9", {910, 512}}, {"20x9", {1138, 512}}};
    const std::vector<Engine::Color32> colours{
        {214, 84, 62, 255}, {80, 160, 200, 255}, {250, 200, 90, 255}, {90, 170, 110, 255}, {150, 100, 190, 255}};
    std::vector<ShelfBook> books;
    const std::vector<std::string> titles{"Облачко",     "Ёжик и фонарик", "Лиса и журавль", "Колобок",
                                          "Теремок",     "Три медведя",    "Репка",          "Маша и медведь",
                                          "Гуси-лебеди", "Снегурочка",     "Морозко"};
    books.reserve(titles.size());
    for (std::size_t i = 0; i < titles.size(); ++i)
        books.push_back({.key = "k" + std::to_string(i), .title = titles[i], .cover = colours[i % colours.size()]});
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        Serve(books);
        StartAndWaitForShelf(shape.screen);
        Seconds(0.5F);
        const Engine::Image shot = Shot();
        for (int i = 0; i < 5; ++i) {
            const glm::vec2 centre = CentreOf("cover-image-k" + std::to_string(i));
            EXPECT_GT(centre.x, 0);
            EXPECT_LT(centre.x, static_cast<float>(shape.screen.x));
            EXPECT_TRUE(
                Near(PixelOf(shot, "cover-image-k" + std::to_string(i)), colours[static_cast<std::size_t>(i)], 16));
        }
        // Wood under the first row, cream wall at the far left.
        const Engine::Color32 plank = PixelOf(shot, "plank");
        EXPECT_GT(plank.r, plank.b + 40) << "warm wood";
        const Engine::Color32 wall = shot.Pixel(2, shape.screen.y / 2);
        EXPECT_GT(wall.r, 220);
        SaveShot(std::string("shelf-") + shape.name);
        scene.bookPopup->Show(scene.shelf->listBooks[1]->bookData());
        Seconds(1);
        SaveShot(std::string("popup-") + shape.name);
        Stop();
    }
}

// The screen pixel at a point of a named object, given as fractions of it from its bottom left.
Engine::Color32 PixelIn(const Engine::Image& shot, const std::string& name, glm::vec2 at) {
    Engine::Object* object = Engine::Object::Find(name);
    EXPECT_NE(object, nullptr) << name;
    if (!object) return {};
    const auto corners = Engine::UI::RectTransform::Of(*object).WorldCorners();
    const glm::vec2 point = glm::vec2(corners[0]) + (glm::vec2(corners[2] - corners[0]) * at);
    return shot.Pixel(static_cast<int>(point.x), static_cast<int>(point.y));
}

// Covers of another shape than the frame fill it, cut and not stretched: the middle of a tall or a wide cover shows
// over the whole frame, and its ends are cut.
TEST_F(ShelfLooksTest, CoversOfOtherShapesFillTheFrameWithoutStretching) {
    const Engine::Color32 middle{214, 84, 62, 255};
    const Engine::Color32 ends{60, 170, 90, 255};
    Serve({{.key = "tall", .title = "Высокая", .cover = middle, .coverSize = {48, 96}, .coverEnds = ends},
           {.key = "wide", .title = "Широкая", .cover = middle, .coverSize = {192, 48}, .coverEnds = ends},
           {.key = "even", .title = "Ровная", .cover = middle, .coverSize = {64, 48}, .coverEnds = ends}});
    StartAndWaitForShelf();
    Seconds(0.5F);
    const Engine::Image shot = Shot();
    for (const glm::vec2 at : {glm::vec2{0.5F, 0.08F}, {0.5F, 0.92F}, {0.5F, 0.5F}})
        EXPECT_TRUE(Near(PixelIn(shot, "cover-image-tall", at), middle, 24)) << at.x << "," << at.y;
    for (const glm::vec2 at : {glm::vec2{0.08F, 0.5F}, {0.92F, 0.5F}, {0.5F, 0.5F}})
        EXPECT_TRUE(Near(PixelIn(shot, "cover-image-wide", at), middle, 24)) << at.x << "," << at.y;
    // A cover of the frame's own shape is shown whole.
    EXPECT_TRUE(Near(PixelIn(shot, "cover-image-even", {0.08F, 0.5F}), ends, 24));
    EXPECT_TRUE(Near(PixelIn(shot, "cover-image-even", {0.5F, 0.5F}), middle, 24));
    SaveShot("shelf-cover-shapes");
}

// On a screen so small that a cover is drawn at no more pixels on a side than a picture too small to be one, the
// cover is still a cover: it shows there, and once the screen grows it shows at the new size.
TEST_F(ShelfLooksTest, ACoverDrawnTinyStillComesAndGrowsWithTheScreen) {
    const Engine::Color32 colour{214, 84, 62, 255};
    Serve({{.key = "tiny", .title = "Крошка", .cover = colour, .coverSize = {512, 384}}});
    StartAndWaitForShelf(glm::ivec2{80, 60});
    const auto item = [] {
        Engine::Object* object = Engine::Object::Find("book-tiny");
        return object ? object->GetBehaviour<BookStore::BookZel>() : nullptr;
    };
    const auto& covers = *BookStore::BookStore::Instance()->coversData;
    ASSERT_TRUE(RunUntil([&] { return item() && covers.LoadsStarted() > 0 && covers.LoadsRunning() == 0; }));
    const glm::vec2 drawn = item()->coverImage->PixelSize();
    ASSERT_LE(std::min(drawn.x, drawn.y), static_cast<float>(BookStore::Orv::CoversData::MIN_COVER_SIDE));
    EXPECT_NE(item()->ShownCover(), nullptr);

    Platform().Resize({683, 512});
    ASSERT_TRUE(RunUntil(
        [&] {
            const auto& cover = item()->ShownCover();
            return cover && static_cast<float>(cover->pixels.x) >= item()->coverImage->PixelSize().x - 1;
        },
        5));
    Seconds(0.5F);
    EXPECT_TRUE(Near(PixelOf(Shot(), "cover-image-tiny"), colour, 16));
}

// When the screen grows, a cover stays on through every frame until its larger copy has come, and then shows at the
// new size without fading in again; when that copy does not come, the smaller one stays, and is what the cache hands
// to an item that asks for the cover at the new size.
TEST_F(ShelfLooksTest, ACoverStaysOnWhileTheScreenGrows) {
    struct Case {
        const char* name;
        bool largerComes;
    };
    const Engine::Color32 colour{214, 84, 62, 255};
    for (const Case& each : {Case{"larger comes", true}, Case{"larger fails", false}}) {
        SCOPED_TRACE(each.name);
        Serve({{.key = "grow", .title = "Рост", .cover = colour, .coverSize = {512, 384}}});
        StartAndWaitForShelf();
        const auto item = [] { return Engine::Object::Find("book-grow")->GetBehaviour<BookStore::BookZel>(); };
        auto& covers = *BookStore::BookStore::Instance()->coversData;
        ASSERT_TRUE(RunUntil([&] { return item()->ShownCover() != nullptr; }));
        Seconds(0.5F);
        ASSERT_TRUE(Near(PixelOf(Shot(), "cover-image-grow"), colour, 16));
        if (!each.largerComes) {
            // Neither the device's copy nor the server's is there for the larger load.
            ASSERT_TRUE(std::filesystem::remove(std::filesystem::path(BookStore::AssetsManager::Instance()->cachePath) /
                                                "covers/ru/grow@2x.jpg"));
            ASSERT_TRUE(std::filesystem::remove(storeFolder.Path() / "covers/ru/grow@2x.jpg"));
        }
        const BookStore::Orv::CoversData::Cover smaller = item()->ShownCover();
        const int started = covers.LoadsStarted();

        Platform().Resize(screenSize * 2);
        const auto done = [&] { return covers.LoadsStarted() > started && covers.LoadsRunning() == 0; };
        for (int frame = 0; frame < 600 && !done(); ++frame)
            ASSERT_TRUE(Near(PixelOf(Shot(), "cover-image-grow"), colour, 16)) << "frame " << frame;
        ASSERT_TRUE(done());
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_TRUE(Near(PixelOf(Shot(), "cover-image-grow"), colour, 16)) << "after it came, frame " << frame;
        const glm::vec2 drawn = item()->coverImage->PixelSize();
        if (each.largerComes) {
            EXPECT_GE(static_cast<float>(item()->ShownCover()->pixels.x), drawn.x - 1);
        } else {
            EXPECT_EQ(item()->ShownCover(), smaller);
            int served = 0;
            const auto wait =
                covers.LoadImage(item()->bookData()->CoverPath(), item()->bookData()->imagesVersion,
                                 [&](const BookStore::Orv::CoversData::Cover& cover) {
                                     ++served;
                                     EXPECT_EQ(cover, smaller);
                                 },
                                 {static_cast<int>(std::ceil(drawn.x)), static_cast<int>(std::ceil(drawn.y))});
            EXPECT_EQ(wait, nullptr);
            EXPECT_EQ(served, 1);
        }
        Stop();
    }
}

// A long title keeps a size that reads at a glance and is cut with "…"; a short one is shown whole at full size.
TEST_F(ShelfLooksTest, ALongTitleIsCutAndKeepsAReadableSize) {
    const std::string longTitle = "Приключения маленького ёжика, который искал в тёмном лесу свой фонарик, "
                                  "и его верных друзей: зайчика, белочки и старого мудрого филина";
    Serve({{.key = "long", .title = longTitle}, {.key = "short", .title = "Репка"}});
    StartAndWaitForShelf();
    Seconds(0.5F);
    const auto title = [](const std::string& key) -> const Engine::UI::Text& {
        return *Engine::Object::Find("book-" + key)->GetBehaviour<BookStore::BookZel>()->titleText;
    };
    const Engine::UI::Text& cut = title("long");
    EXPECT_GE(cut.CachedGenerator().FontSizeUsed(), 40);
    EXPECT_TRUE(cut.ShownText().ends_with("…")) << cut.ShownText();
    EXPECT_TRUE(longTitle.starts_with(cut.ShownText().substr(0, cut.ShownText().size() - 3 - 1)));
    EXPECT_GT(cut.ShownText().size(), 20U);
    for (const auto& each : cut.CachedGenerator().Characters())
        EXPECT_GE(each.line, 0) << "the whole cut text is drawn";
    const Engine::UI::Text& whole = title("short");
    EXPECT_EQ(whole.ShownText(), "Репка");
    EXPECT_EQ(whole.CachedGenerator().FontSizeUsed(), 46);
    SaveShot("shelf-long-title");
}

// A paused download shows a play sign on its ring, ink where a pause sign has the gap between its bars.
TEST_F(ShelfLooksTest, APausedDownloadShowsAPlaySign) {
    Serve({{.key = "cloud", .title = "Облачко", .pageBytes = 4U << 20U}});
    StartAndWaitForShelf();
    Register();
    server.SetRateLimit(64 * 1024);
    auto* queue = BookStore::BooksDownloadManager::Instance();
    const auto book = scene.shelf->listBooks.front()->bookData();
    queue->DownloadBook(book);
    Frames(2);
    queue->PauseDownload(book);
    ASSERT_TRUE(RunUntil([] { return Active("progress-paused"); }, 5));
    server.SetRateLimit(0);
    Seconds(0.5F);
    const Engine::Image shot = Shot();
    const Engine::Color32 centre = PixelOf(shot, "progress-paused");
    EXPECT_LT(static_cast<int>(centre.r) + centre.g + centre.b, 3 * 110) << "dark ink at the sign's centre";
    SaveShot("shelf-paused");
}

} // namespace
} // namespace Testing
