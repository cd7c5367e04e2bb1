#include "ShelfFixture.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "foundation/scroll/CustomScrollRect.h"
#include "store/app/banners/BannerLayoutElement.h"
#include "store/app/banners/BannerScroll.h"
#include "store/app/banners/BannerScrollItem.h"
#include "store/app/orv/WindowsController.h"
#include "store/app/shelf/BooksZel.h"
#include "store/services/StoreHost.h"
#include "store/services/UserPreferences.h"
#include "store/services/structure/Data.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace Testing {
namespace {

using BookStore::UI::BannerScroll;
using Engine::UI::RectTransform;

const std::vector<Engine::Color32> COLOURS{
    {214, 84, 62, 255}, {60, 140, 220, 255}, {250, 200, 90, 255}, {90, 170, 110, 255}};

std::vector<ShelfBanner> Banners() {
    std::vector<ShelfBanner> banners;
    banners.reserve(4);
    for (int i = 0; i < 4; ++i)
        banners.push_back({.id = "b" + std::to_string(i),
                           .url = "https://tales.example/banner/" + std::to_string(i),
                           .picture = COLOURS[static_cast<std::size_t>(i)]});
    return banners;
}

bool Near(Engine::Color32 a, Engine::Color32 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class BannersTest : public ShelfFixture {
protected:
    void SetUp() override {
        // Three rows: the shelf scrolls.
        std::vector<ShelfBook> books;
        books.reserve(12);
        for (int i = 0; i < 12; ++i)
            books.push_back({.key = "k" + std::to_string(i), .title = "Сказка " + std::to_string(i + 1)});
        Serve(books, Banners());
        StartAndWaitForShelf();
        ASSERT_TRUE(Active("banner-header"));
        Engine::Object* strip = Engine::Object::Find("banner-strip");
        ASSERT_NE(strip, nullptr);
        carousel = strip->GetBehaviour<BannerScroll>();
        ASSERT_NE(carousel, nullptr);
        ASSERT_EQ(carousel->banners.size(), 4U);
    }

    // Each page's slot, by banner id.
    [[nodiscard]] std::map<std::string, int> Slots() const {
        std::map<std::string, int> slots;
        for (const auto& page : carousel->banners) {
            const float x = RectTransform::Of(page->GetObject()).AnchoredPosition().x;
            const float slot = x / static_cast<float>(carousel->step);
            EXPECT_NEAR(slot, std::round(slot), 1e-3F) << page->GetObject().Name() << " stands between slots";
            slots[page->GetObject().Name().substr(std::string("banner-").size())] = static_cast<int>(std::round(slot));
        }
        return slots;
    }

    [[nodiscard]] float X(const std::string& name) const {
        return RectTransform::Of(*Engine::Object::Find(name)).AnchoredPosition().x;
    }

    // Pixels of one page's pitch on this screen.
    [[nodiscard]] float PitchInPixels() const { return std::abs(CentreOf("banner-b2").x - CentreOf("banner-b1").x); }

    [[nodiscard]] static bool GateShown() {
        const auto* windows = BookStore::Orv::WindowsController::Instance();
        return windows && windows->parentGate && windows->parentGate->GetObject().ActiveInHierarchy();
    }

    BannerScroll* carousel = nullptr;
};

const std::map<std::string, int> START{{"b0", -1}, {"b1", 0}, {"b2", 1}, {"b3", 2}};
const std::map<std::string, int> TURNED_RIGHT{{"b0", 0}, {"b1", 1}, {"b2", 2}, {"b3", -1}};
const std::map<std::string, int> TURNED_LEFT{{"b0", -2}, {"b1", -1}, {"b2", 0}, {"b3", 1}};

// The catalogue's banners in order, the second in the middle of the screen with its own picture, and ten quiet
// seconds turn the strip by one page; the page that leaves on the right comes round on the left.
TEST_F(BannersTest, PagesShowTheirPicturesAndTurnByThemselvesAfterTenQuietSeconds) {
    EXPECT_EQ(Slots(), START);
    const Engine::Image shot = Shot();
    const glm::vec2 middle = CentreOf("banner-b1");
    EXPECT_NEAR(middle.x, static_cast<float>(screenSize.x) / 2, 1.0F);
    EXPECT_TRUE(Near(shot.Pixel(static_cast<int>(middle.x), static_cast<int>(middle.y)), COLOURS[1], 12));
    const glm::vec2 right = CentreOf("banner-b2");
    if (right.x < static_cast<float>(screenSize.x))
        EXPECT_TRUE(Near(shot.Pixel(static_cast<int>(right.x), static_cast<int>(right.y)), COLOURS[2], 12));
    SaveShot("banners-shelf");

    carousel->timer = 0;
    Seconds(9.8F);
    EXPECT_EQ(Slots(), START) << "not before ten seconds";
    Frames(14);
    const float during = X("banner-b1");
    EXPECT_GT(during, 0);
    EXPECT_LT(during, static_cast<float>(carousel->step)) << "the turn takes a quarter second";
    Seconds(0.3F);
    EXPECT_EQ(Slots(), TURNED_RIGHT);
}

// Through the pointer path: a slow drag past half a page snaps one page on, a shorter one snaps back; a quick short
// flick turns one page in its direction, and a quick long one is a drag that snaps back. No drag opens a banner.
TEST_F(BannersTest, DragsSnapToTheNearestPageAndFlicksTurnOne) {
    struct Case {
        const char* name;
        float pitches; // of the move, to the right when positive
        int frames;
        std::map<std::string, int> after;
    };
    const float pitch = PitchInPixels();
    ASSERT_GT(pitch, 100);
    const std::vector<Case> cases{
        {"slow past half a page", -0.6F, 30, TURNED_LEFT},
        {"slow short of half a page", -0.3F, 30, START},
        {"slow to the right", 0.7F, 30, TURNED_RIGHT},
        {"quick and short to the left", -40.0F / pitch, 3, TURNED_LEFT},
        {"quick and short to the right", 40.0F / pitch, 3, TURNED_RIGHT},
        {"quick but long", -150.0F / pitch, 3, START},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        carousel->CalcBannersPositions();
        Frames(2);
        ASSERT_EQ(Slots(), START);
        const glm::vec2 from = CentreOf("banner-b1");
        Drag(from, from + glm::vec2(c.pitches * pitch, 0), c.frames);
        EXPECT_TRUE(InputOn());
        Seconds(0.4F);
        EXPECT_EQ(Slots(), c.after);
        EXPECT_FALSE(GateShown()) << "a drag is no tap";
        EXPECT_TRUE(Platform().OpenedUrls().empty());
    }
}

// A drag on a banner that starts upright scrolls the shelf and leaves the pages where they were.
TEST_F(BannersTest, AnUprightDragOnABannerScrollsTheShelf) {
    auto* shelfView = Engine::Object::Find("shelf-view")->GetBehaviour<CustomScrollRect>();
    const float before = shelfView->GetAnchoredPosition().y;
    const glm::vec2 from = CentreOf("banner-b1");
    // Upwards on the screen, a little sideways: the shelf's content moves up.
    Drag(from, from + glm::vec2(12, 80), 10);
    EXPECT_GT(shelfView->GetAnchoredPosition().y, before + 20);
    EXPECT_EQ(Slots(), START);
    EXPECT_FALSE(GateShown());
    const auto* fade = Engine::Object::Find("banner-header")->GetBehaviour<Engine::UI::CanvasGroup>();
    EXPECT_LT(fade->Alpha(), 1) << "the rows pass over the banners";
}

// A tap on a banner asks for a grown-up first; nothing leaves the app before the gate is passed, nor when it is
// closed, and the banner's own link after it.
TEST_F(BannersTest, ATapOpensTheBannersLinkOnlyThroughTheParentalGate) {
    auto* windows = BookStore::Orv::WindowsController::Instance();
    ASSERT_NE(windows, nullptr);
    Tap("banner-b1");
    ASSERT_TRUE(RunUntil([] { return InputOn(); }, 2));
    EXPECT_TRUE(windows->parentGate->GetObject().ActiveInHierarchy());
    EXPECT_TRUE(Platform().OpenedUrls().empty());
    windows->parentGate->Hide();
    ASSERT_TRUE(RunUntil([windows] { return !windows->parentGate->GetObject().ActiveInHierarchy() && InputOn(); }));
    EXPECT_TRUE(Platform().OpenedUrls().empty()) << "the gate was closed, not passed";

    Tap("banner-b1");
    PassGate();
    ASSERT_TRUE(RunUntil([this] { return !Platform().OpenedUrls().empty(); }, 2));
    EXPECT_EQ(Platform().OpenedUrls(), std::vector<std::string>{"https://tales.example/banner/1"});
}

// The header keeps its place while the rows are at rest, and fades as they scroll up over it: half gone at 195
// units, gone from 390, the banners lagging at half the rows' speed.
TEST_F(BannersTest, TheHeaderFadesAndLagsAsTheShelfScrollsOverIt) {
    Engine::Object* header = Engine::Object::Find("banner-header");
    auto* element = header->GetBehaviour<BookStore::UI::BannerLayoutElement>();
    auto* fade = header->GetBehaviour<Engine::UI::CanvasGroup>();
    EXPECT_NEAR(RectTransform::Of(*header).AnchoredPosition().y, 0, 0.5F);
    EXPECT_FLOAT_EQ(fade->Alpha(), 1);
    struct Case {
        float y;
        float alpha;
    };
    for (const Case c : {Case{0, 1}, Case{195, 0.5F}, Case{390, 0}, Case{800, 0}, Case{-100, 1}}) {
        RectTransform::Of(*header).SetAnchoredPosition({0, c.y});
        element->UpdatePosition();
        EXPECT_NEAR(fade->Alpha(), c.alpha, 1e-4F) << c.y;
        EXPECT_NEAR(element->bannersContent->OffsetMax().y, -0.5F * c.y, 1e-4F) << c.y;
    }
}

// A link that is neither the web's, a mail's nor an app store's never leaves the app, and asks for no grown-up.
TEST_F(BannersTest, ALinkOfAnotherKindNeverLeavesTheApp) {
    Stop();
    Serve({{.key = "cloud", .title = "Облачко"}}, {{.id = "left", .url = "https://tales.example/left"},
                                                   {.id = "odd", .url = "file:///etc/passwd"},
                                                   {.id = "third", .url = "https://tales.example/third"}});
    StartAndWaitForShelf();
    log.Expect("A banner's link was not opened");
    Tap("banner-odd");
    Seconds(0.5F);
    EXPECT_FALSE(GateShown());
    EXPECT_TRUE(Platform().OpenedUrls().empty());
}

// Two banners go round twice over, so that a page stands on each side of the middle; a single one stands still
// in the middle, whatever the clock and the finger do.
TEST_F(BannersTest, OneOrTwoBannersStillFillTheMiddle) {
    // Half a minute of turns, checked by positions alone.
    surfaceDivisor = 8;
    Stop();
    Serve({{.key = "cloud", .title = "Облачко"}},
          {{.id = "a", .url = "https://tales.example/a"}, {.id = "b", .url = "https://tales.example/b"}});
    StartAndWaitForShelf();
    carousel = Engine::Object::Find("banner-strip")->GetBehaviour<BannerScroll>();
    ASSERT_EQ(carousel->banners.size(), 4U);
    for (int turn = 0; turn < 3; ++turn) {
        Seconds(10.5F);
        std::vector<int> slots;
        slots.reserve(carousel->banners.size());
        for (const auto& page : carousel->banners)
            slots.push_back(page->Number());
        std::ranges::sort(slots);
        EXPECT_EQ(slots, (std::vector<int>{-1, 0, 1, 2})) << turn;
    }

    Stop();
    Serve({{.key = "cloud", .title = "Облачко"}}, {{.id = "only", .url = "https://tales.example/only"}});
    StartAndWaitForShelf();
    carousel = Engine::Object::Find("banner-strip")->GetBehaviour<BannerScroll>();
    ASSERT_EQ(carousel->banners.size(), 1U);
    EXPECT_NEAR(CentreOf("banner-only").x, static_cast<float>(screenSize.x) / 2, 1.0F);
    Seconds(10.5F);
    const glm::vec2 from = CentreOf("banner-only");
    Drag(from, from + glm::vec2(200, 0), 30);
    Seconds(0.5F);
    EXPECT_NEAR(CentreOf("banner-only").x, static_cast<float>(screenSize.x) / 2, 1.0F);
}

// A language without banners hides the header and the rows move up into its room; back in a language with banners,
// the header and its room return.
TEST_F(BannersTest, TheRowsTakeTheHeadersRoomInALanguageWithoutBanners) {
    const auto rowsTop = [] {
        const auto corners = RectTransform::Of(*Engine::Object::Find("books")).WorldCorners();
        return std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    };
    const auto switchTo = [this](const char* code) {
        BookStore::StoreHost::Instance()->data->SetLanguageSuffix(code);
        BookStore::UserPreferences::Instance()->onLanguageChange.Invoke();
        Seconds(1);
    };
    const float withBanners = rowsTop();
    switchTo("en");
    EXPECT_FALSE(Active("banner-header"));
    // The header is 620 of the store's 2048 units high.
    const float header = 620.0F * static_cast<float>(screenSize.y) / 2048;
    EXPECT_NEAR(std::abs(rowsTop() - withBanners), header, 2);
    switchTo("ru");
    EXPECT_TRUE(Active("banner-header"));
    EXPECT_NEAR(rowsTop(), withBanners, 1);
}

// The delete mode's hint stands in the room that the mode opens between the banners and the first row.
TEST_F(BannersTest, TheDeleteHintStandsBetweenTheBannersAndTheRows) {
    const auto span = [](const char* name) {
        const auto corners = RectTransform::Of(*Engine::Object::Find(name)).WorldCorners();
        const auto [low, high] = std::minmax({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
        return std::pair{low, high};
    };
    scene.shelf->SetDeleteMode(true);
    Seconds(1);
    ASSERT_TRUE(Active("delete-hint"));
    const auto [hintLow, hintHigh] = span("delete-hint");
    EXPECT_LT(hintHigh, span("banner-strip").first);
    EXPECT_GT(hintLow, span("book-k0").second);
}

} // namespace
} // namespace Testing
