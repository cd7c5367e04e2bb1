/*
 * Exercises the animated owl step by step, from a lone figure to the one that lives on the shelf
 * and in the rate popup. The first tests drive an owl with no services around it, through its
 * timers, clip names and the pixels it draws, and one sends a plain object along a flight path.
 * The shelf tests then start the whole store with served books and follow taps through windows,
 * recorded events and opened addresses. Time moves only through calls such as Frames, Seconds and
 * RunUntil, so each check sees the state after a known wait or a met condition.
 */
#include "ShelfFixture.h"
#include "WindowsFixture.h"
#include "engine/animation/Animation.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/build/Build.h"
#include "foundation/data/HashtableExtensions.h"
#include "store/app/mascot/OwlAnimator.h"
#include "store/app/mascot/OwlFly.h"
#include "store/app/orv/ParentGate.h"
#include "store/app/orv/WindowsController.h"
#include "store/app/popups/LanguagePopup.h"
#include "store/app/popups/RatePopup.h"
#include "store/app/popups/RateView.h"
#include "store/app/scenes/MascotScreens.h"
#include "store/app/shelf/BooksZel.h"
#include "store/services/StoreHost.h"
#include "store/services/UserPreferences.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace Testing {
namespace {

namespace Build = Engine::UI::Build;
using BookStore::OwlAnimator;

// A lone owl on a screen of its own, with no services around it.
class OwlTest : public WindowsFixture {
protected:
    // One frame is run here so that each test starts with an owl that has already been through an
    // update.
    OwlTest() {
        Engine::Object& screen = Build::Make(nullptr, skin, Build::Screen{});
        owl = &BookStore::Scenes::MakeOwl(screen, skin, Build::Centre({500, 500}), 500);
        Frames(1);
    }

    // The idle clips the owl starts over this much game time, in order; the clock runs ten times as fast.
    std::vector<std::string> IdlePicks(float gameSeconds) {
        // At scale 10 a sixtieth of a second counts as a sixth of a game second, which is why the
        // loop runs six frames for each game second: 150 game seconds take 900 frames.
        Engine::Time::SetTimeScale(10);
        std::vector<std::string> picks;
        float timer = owl->timer;
        for (int frame = 0; frame < static_cast<int>(gameSeconds * 6); ++frame) {
            Frames(1);
            // The owl's timer grows while it waits and falls back when a new clip is chosen, so a
            // value below the last frame's marks a pick. Comparing clip names instead would miss a
            // clip picked twice in a row, which is just what the caller looks for.
            if (owl->timer < timer) picks.push_back(owl->lastAnim);
            timer = owl->timer;
        }
        // The time scale is global to the engine, so it is put back to 1 here; otherwise later
        // waits would run ten times too fast.
        Engine::Time::SetTimeScale(1);
        return picks;
    }

    OwlAnimator* owl = nullptr;
};

TEST_F(OwlTest, IdleClipsFollowThePhaseAndNeverRepeat) {
    struct Case {
        bool first;
        bool second;
        std::set<std::string> clips;
    };
    const std::vector<Case> cases{
        {false, false, {"Blinking", "Head", "MoveEye", "Legs", "Wings"}},
        {true, false, {"MoveEye", "Legs"}},
        {true, true, {"Blinking", "Head", "MoveEye"}},
    };
    // All three phases run on the same owl, so the second and third start with the clip history
    // and timer of the one before.
    for (const Case& c : cases) {
        owl->isFirstRateAnimation = c.first;
        owl->isSecondRateAnimation = c.second;
        const std::vector<std::string> picks = IdlePicks(150);
        // Twenty picks in 150 game seconds means one at least every 7.5 on average, enough for
        // each clip of the phase to turn up. The assertion also keeps begin() + 1 below within the
        // vector. The first pick is left out of the set comparison, but it still counts in the
        // check for repeats.
        ASSERT_GE(picks.size(), 20U);
        // The phase's clips only, every one of them, and none twice in a row.
        EXPECT_EQ(std::set<std::string>(picks.begin() + 1, picks.end()), c.clips) << c.first << c.second;
        EXPECT_EQ(std::ranges::adjacent_find(picks), picks.end()) << c.first << c.second;
    }
}

// The drawn owl, big on a black screen, its clips played straight on its player.
class OwlPictureTest : public WindowsFixture {
protected:
    // The side of the owl in layout units; points on it are given in the 512-unit drawing instead,
    // and At converts them.
    static constexpr float SIDE = 1600;
    static constexpr Engine::Color32 EYE_WHITE{255, 252, 245, 255};
    // The lids and the discs round the eyes.
    static constexpr Engine::Color32 WOOD_LIGHT{217, 160, 102, 255};
    static constexpr Engine::Color32 PUPIL{59, 36, 20, 255};
    static constexpr Engine::Color32 WING{138, 82, 38, 255};
    static constexpr Engine::Color32 BODY{181, 118, 60, 255};
    static constexpr Engine::Color32 FOOT{242, 184, 62, 255};
    static constexpr Engine::Color32 BLACK{0, 0, 0, 255};

    OwlPictureTest() : WindowsFixture({512, 512}) {
        Engine::Object& screen = Build::Make(nullptr, skin, Build::Screen{});
        owl = &BookStore::Scenes::MakeOwl(screen, skin, Build::Centre({SIDE, SIDE}), SIDE);
        // With the animator switched off, its idle choice does not start clips over the ones the
        // tests play on the player themselves.
        owl->SetEnabled(false);
        Frames(2);
    }

    // The colour at a point of the owl's drawing (512 units a side, y down) as it shows now.
    Engine::Color32 At(glm::vec2 drawing) {
        const auto corners = Engine::UI::RectTransform::Of(owl->GetObject()).WorldCorners();
        const glm::vec2 low(corners[0]);
        // Corners 0 and 2 are opposite each other, so their difference is the owl's full width and
        // height, and corner 0 is the origin that the point is measured from.
        const glm::vec2 size = glm::vec2(corners[2]) - low;
        // The drawing counts y downwards and the screen upwards, hence the 1 minus. The point
        // {256, 80} becomes half of the width and 1 - 80/512 = 0.84375 of the height, close to the
        // top. The sum is then used directly as a pixel position.
        const glm::vec2 pixel = low + (size * glm::vec2(drawing.x / 512, 1 - (drawing.y / 512)));
        return Frame().Pixel(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
    }
    // Compares red, green and blue, each to within 14 steps, and ignores alpha. The margin absorbs
    // small rendering differences while keeping the palette apart: WING and BODY differ by 43 in
    // red, more than twice 14, so no pixel can match both. A new colour for these tests should
    // keep that distance in at least one channel.
    static ::testing::AssertionResult Near(Engine::Color32 a, Engine::Color32 b) {
        const auto close = [](std::uint8_t x, std::uint8_t y) { return std::abs(int(x) - int(y)) <= 14; };
        if (close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "(" << int(a.r) << ", " << int(a.g) << ", " << int(a.b) << ") is not ("
                                             << int(b.r) << ", " << int(b.g) << ", " << int(b.b) << ")";
    }
    // Plays the clip for this many frames and reads a point.
    Engine::Color32 During(const std::string& clip, int frames, glm::vec2 drawing) {
        // The clip starts from whatever pose the owl holds, so callers go through Rest first to
        // get a repeatable picture.
        owl->animation->Play(clip);
        Frames(frames - 1);
        // For a look at the pose, when a folder for pictures is named.
        if (const char* folder = std::getenv("STORYSHELF_TEST_SHOTS"); folder && *folder)
            EXPECT_TRUE(Frame().SavePng(std::filesystem::path(folder) / ("owl-" + clip + ".png")));
        return At(drawing);
    }
    // Plays the reset clip and gives it ten frames to take effect before a pixel is read.
    void Rest() {
        owl->animation->Play(OwlAnimator::REZET);
        Frames(10);
    }

    OwlAnimator* owl = nullptr;
};

TEST_F(OwlPictureTest, EachClipMovesItsPartsAndTheResetPutsThemBack) {
    struct Case {
        const char* clip;
        int frames;
        glm::vec2 point;
        Engine::Color32 atRest;
        Engine::Color32 moved;
    };
    // Each point is chosen so that its colour differs between the rest pose and the named frame of
    // the clip. For the jumps it lies above the head, black at rest, and turns to the colour of
    // the owl once the figure has risen into it. Changing a clip's timing or the drawing means
    // choosing the frame or the point again.
    const std::vector<Case> cases{
        {"Blinking", 5, {160, 214}, EYE_WHITE, WOOD_LIGHT}, // the lids shut over the eyes
        {"MoveEye", 30, {172, 222}, EYE_WHITE, PUPIL},      // the pupils look aside
        {"Wings", 9, {120, 330}, WING, BODY},               // a wing swings out from the body
        {"Head", 36, {118, 104}, WING, BLACK},              // an ear tuft turns with the head
        {"Legs", 9, {204, 479}, FOOT, BLACK},               // a foot lifts off its place
        {"Jump", 25, {256, 80}, BLACK, WOOD_LIGHT},         // the owl is up in the air
        {"Jump2", 30, {256, 40}, BLACK, WOOD_LIGHT},        // higher still
    };
    // The reset comes before every clip, because the previous one may have left its parts
    // displaced and the rest colour would then be wrong.
    for (const Case& c : cases) {
        Rest();
        EXPECT_TRUE(Near(At(c.point), c.atRest)) << c.clip << " at rest";
        EXPECT_TRUE(Near(During(c.clip, c.frames, c.point), c.moved)) << c.clip;
    }
    // This reset follows Jump2 alone, but all seven points are read after it, so a part that any
    // earlier clip left out of place would show up too.
    Rest();
    for (const Case& c : cases)
        EXPECT_TRUE(Near(At(c.point), c.atRest)) << c.clip << " after the reset";
}

TEST_F(OwlTest, ASequenceHoldsTheIdleChoiceUntilItsLastClip) {
    Seconds(0.5F);
    owl->ShowAnimations({"Jump", "Wings"});
    EXPECT_TRUE(owl->IsRateJump());
    std::vector<std::string> played;
    // Runs until the sequence lets go of the idle choice, with a limit of 300 frames so that a
    // sequence that never ends fails the checks below instead of hanging.
    for (int frame = 0; frame < 5 * 60 && owl->IsRateJump(); ++frame) {
        // Notes a clip when its name first appears and skips the frames on which it merely goes
        // on, as well as those with no clip. A clip of 30 frames gives one entry; the same clip
        // twice running would also give one.
        if (!owl->playingAnimation.empty() && (played.empty() || played.back() != owl->playingAnimation))
            played.push_back(owl->playingAnimation);
        Frames(1);
    }
    // Two clips were asked for and three are played: the sequence puts the reset first, so that
    // Jump starts from the rest pose.
    EXPECT_EQ(played, (std::vector<std::string>{"Rezet", "Jump", "Wings"}));
    EXPECT_FALSE(owl->IsRateJump());
    // After a sequence the wait before the next idle clip is the quick one.
    EXPECT_FLOAT_EQ(owl->delta, OwlAnimator::QUICK_DELAY);
    // The reset pose: the eyes are open and the owl stands where it was made.
    Engine::Object& figure = *owl->GetObject().FindChild("figure");
    EXPECT_FLOAT_EQ(figure.GetTransform().LocalScale().x, 1);
    EXPECT_FLOAT_EQ(figure.FindChild("head/lids")->GetTransform().LocalScale().y, 0);
}

// A tap in the middle of a sequence resets the owl and it jumps, rather than standing still until the popup goes.
TEST_F(OwlTest, ATapDuringASequenceResetsTheOwlAndItJumps) {
    Seconds(0.5F);
    owl->ShowAnimations({"Jump", "Wings"});
    // Steps to the moment the sequence's own reset is playing, since the tap has to land inside
    // the sequence. The assertion after the loop stops the test if that moment never came within
    // 60 frames.
    for (int frame = 0; frame < 60 && owl->playingAnimation != OwlAnimator::REZET; ++frame)
        Frames(1);
    ASSERT_EQ(owl->playingAnimation, OwlAnimator::REZET);
    Tap("owl-tap");
    std::vector<std::string> played;
    // Runs the full 300 frames without stopping when the hold ends, because the jump may come only
    // after that.
    for (int frame = 0; frame < 5 * 60; ++frame) {
        if (!owl->playingAnimation.empty() && (played.empty() || played.back() != owl->playingAnimation))
            played.push_back(owl->playingAnimation);
        Frames(1);
    }
    EXPECT_FALSE(owl->IsRateJump());
    // Either Jump or Jump2 will do, as both names begin the same way.
    EXPECT_TRUE(std::ranges::any_of(played, [](const std::string& clip) { return clip.starts_with("Jump"); }))
        << "played: " << testing::PrintToString(played);
}

TEST_F(OwlTest, AnOwlThatGoesStopsItsClip) {
    owl->ShowAnimations({"Jump"});
    Seconds(0.3F);
    ASSERT_TRUE(owl->animation->IsPlaying());
    // No frame is run after this call, so the three checks below require the clip, the hold and
    // the clip name to be cleared by the deactivation itself and not by a later update.
    owl->GetObject().SetActive(false);
    EXPECT_FALSE(owl->animation->IsPlaying());
    EXPECT_FALSE(owl->IsRateJump());
    EXPECT_TRUE(owl->playingAnimation.empty());
}

TEST_F(OwlTest, FliesUpToTheWaypointThenLandsAndStops) {
    // A parent that is moved and scaled, as a canvas is: world positions read back a little off.
    Engine::Object& sky = Engine::Object::Create("sky");
    sky.GetTransform().SetLocalPosition({13.7F, -851.3F, 0});
    sky.GetTransform().SetLocalScale({0.351F, 0.351F, 1});
    Engine::Object& bird = Engine::Object::Create("bird", &sky);
    // The cloud gives the bird a sibling to change places with. The bird starts at index 0, before
    // the cloud, and must stay there until it begins to land; at the end it is at index 1, after
    // it.
    Engine::Object::Create("cloud", &sky);
    Engine::Object& waypoint = Engine::Object::Create("waypoint");
    Engine::Object& perch = Engine::Object::Create("perch");
    bird.GetTransform().SetPosition({3.3F, 0.7F, 0});
    waypoint.GetTransform().SetPosition({9.1F, 289.7F, 0});
    perch.GetTransform().SetPosition({60, 177.2F, 0});
    auto& fly = bird.AddBehaviour<BookStore::OwlFly>();
    fly._intermediatePosition = Engine::Handle<Engine::Object>(&waypoint);
    fly._endPosition = Engine::Handle<Engine::Object>(&perch);
    // Units of the sky: 140 world units a second under its scale.
    fly._speed = 400;
    float highest = 0;
    // The behaviour switches itself off when it has landed, which ends the loop. At 400 x 0.351 =
    // 140.4 world units a second, the 289 units up to the waypoint take about 2.1 s and the 123.5
    // or so down to the perch about 0.9 s at a steady speed, well inside the limit of 300 frames.
    for (int frame = 0; frame < 5 * 60 && fly.Enabled(); ++frame) {
        Frames(1);
        highest = std::max(highest, bird.GetTransform().Position().y);
        if (!fly._isLanding) EXPECT_EQ(bird.SiblingIndex(), 0U);
    }
    EXPECT_FALSE(fly.Enabled());
    // The top of the flight is the waypoint's height to within a hundredth: the bird neither turns
    // early nor overshoots.
    EXPECT_NEAR(highest, 289.7F, 0.01F);
    EXPECT_EQ(bird.SiblingIndex(), 1U);
    const glm::vec3 landed = bird.GetTransform().Position();
    // The small margin over the perch's 177.2 allows for positions that read back slightly off
    // through the scaled parent; sideways, two units are allowed.
    EXPECT_LE(landed.y, 177.21F);
    EXPECT_NEAR(landed.x, 60, 2);
    // Ten more frames must leave the bird exactly where it came to rest.
    Frames(10);
    EXPECT_EQ(bird.GetTransform().Position(), landed);
}

// The owl on the shelf, with the store's services about it.
class ShelfOwlTest : public ShelfFixture {
protected:
    // Events of that name, queued or uploaded.
    [[nodiscard]] int Recorded(const std::string& name) {
        // An event waits in the preferences until it is uploaded to the store, so both places are
        // added up. That way the count does not depend on whether an upload has already happened.
        int count = 0;
        for (const auto& event : store.Events())
            count += HashtableExtensions::Get<std::string>(*event, "event", std::string()) == name ? 1 : 0;
        // Held here: a range over the dereferenced temporary would outlive it.
        const DataTree::MapPtr waiting = BookStore::UserPreferences::Instance()->GetSyncEvents();
        for (const auto& [key, event] : *waiting)
            count +=
                HashtableExtensions::Get<std::string>(**event.If<DataTree::MapPtr>(), "event", std::string()) == name
                    ? 1
                    : 0;
        return count;
    }
    [[nodiscard]] int Clicks() { return Recorded(OwlAnimator::CLICK_EVENT); }
};

TEST_F(ShelfOwlTest, StandsOnTheLastRowAndJumpsWhenTapped) {
    Serve({{.key = "fox", .title = "Лиса"}, {.key = "hare", .title = "Заяц"}});
    StartAndWaitForShelf();
    auto* shelf = BookStore::BooksZel::Instance();
    ASSERT_TRUE(shelf && shelf->owl);
    auto* owl = shelf->owl->GetBehaviour<OwlAnimator>();
    ASSERT_NE(owl, nullptr);
    // Gives the owl half a second on the shelf before the first tap.
    Seconds(0.5F);
    Tap("owl-tap");
    // The click is counted at once, with no frame in between, while the jump itself may take up to
    // two seconds to begin.
    EXPECT_EQ(Clicks(), 1);
    ASSERT_TRUE(RunUntil([owl] { return owl->playingAnimation == "Jump" || owl->playingAnimation == "Jump2"; }, 2));
    // Either jump may have been chosen, so its name is kept to compare with after the second tap.
    const std::string jump = owl->playingAnimation;
    // A tap during the jump is counted and changes nothing.
    Tap("owl-tap");
    EXPECT_EQ(Clicks(), 2);
    EXPECT_EQ(owl->playingAnimation, jump);
    EXPECT_TRUE(owl->nextAnimation.empty());
    // A blink follows the jump.
    EXPECT_TRUE(RunUntil([owl] { return owl->playingAnimation == "Blinking"; }, 3));
}

// The rate popup as the services raise it, on the shelf of one book.
class RatePopupTest : public ShelfOwlTest {
protected:
    static constexpr const char* SUPPORT = "help@storyshelf.example";

    // The preparation is done here and not in a constructor because the fatal assertions of
    // GoogleTest need a function that returns void. The books are served before the shelf starts,
    // and the support address is set once the scene has its popup.
    void SetUp() override {
        Serve({{.key = "fox", .title = "Лиса"}});
        StartAndWaitForShelf();
        ASSERT_TRUE(scene.ratePopup);
        scene.ratePopup->supportAddress = SUPPORT;
        Raise();
    }

    // What the services do when a prompt is due.
    void Raise() {
        // The open windows must be the rate popup and nothing else, so Raise is for moments when
        // no other window is open. It also waits for input to come back, so that the caller can
        // tap straight away.
        BookStore::StoreHost::Instance()->onRatePopup.Invoke();
        ASSERT_TRUE(RunUntil([] { return Open() == std::vector<std::string>{"rate-popup"} && InputOn(); }, 2));
    }

    [[nodiscard]] static bool ShelfOwlShown() {
        auto* shelf = BookStore::BooksZel::Instance();
        return shelf && shelf->owl && shelf->owl->ActiveInHierarchy();
    }
    // The views are told apart by the names of their objects; the result is empty while the popup
    // has no current view.
    [[nodiscard]] std::string View() const {
        const auto& view = scene.ratePopup->CurrentView();
        return view ? view->GetObject().Name() : std::string{};
    }
    // Waits for input as well as for the empty window list, so that a following tap or prompt is
    // not lost in a closing animation.
    void WaitUntilClosed() {
        ASSERT_TRUE(RunUntil([] { return Open().empty() && InputOn(); }, 3));
    }
    static std::vector<std::string> Open() { return BookStore::Orv::WindowBase::OpenWindows(); }
};

// SetUp has already opened the popup, so it is closed first and the prompt is then raised again
// under an open alert.
TEST_F(RatePopupTest, WaitsForAnOpenWindowToClose) {
    Tap("rate-close");
    WaitUntilClosed();
    BookStore::Orv::WindowsController::Instance()->alertMeassageLogin->Show("OK", {}, "Войдите", {}, nullptr, nullptr,
                                                                            nullptr);
    BookStore::StoreHost::Instance()->onRatePopup.Invoke();
    // A full second passes with the alert still the only window, which shows that the prompt is
    // held back and not merely slow.
    Seconds(1);
    EXPECT_EQ(Open(), std::vector<std::string>{"alert-login"});
    ASSERT_TRUE(RunUntil([] { return InputOn(); }, 2));
    Tap("alert-ok");
    // Nothing raises the prompt a second time: the popup has to open from the request made while
    // the alert was up.
    EXPECT_TRUE(RunUntil([] { return Open() == std::vector<std::string>{"rate-popup"}; }, 3));
}

TEST_F(RatePopupTest, OpensOnItsQuestionWithTheShelfOwlHidden) {
    EXPECT_EQ(Open(), std::vector<std::string>{"rate-popup"});
    EXPECT_EQ(View(), "rate-ask");
    EXPECT_FALSE(ShelfOwlShown());
    EXPECT_TRUE(Active("rate-owl"));
    // This flag limits the popup owl's idle clips to those of the first phase while the question
    // is asked.
    EXPECT_TRUE(scene.ratePopup->owlAnimator->isFirstRateAnimation);
    EXPECT_TRUE(RunUntil([this] { return Recorded(BookStore::RatePopup::SHOW_EVENT) == 1; }, 2));
    SaveShot("rate-ask");
}

TEST_F(RatePopupTest, AYesLeadsToTheStorePageOnlyThroughTheGate) {
    // A gate of the settings, closed: its receiver is replaced by the rate popup's later on.
    BookStore::BooksZel::Instance()->ShowSettings(true);
    // Two windows are open here, the rate popup and the settings gate above it.
    ASSERT_TRUE(RunUntil([] { return Open().size() == 2 && InputOn(); }, 2));
    Tap("gate-close");
    ASSERT_TRUE(RunUntil([] { return Open().size() == 1 && InputOn(); }, 2));
    Tap("rate-yes");
    EXPECT_EQ(View(), "rate-store");
    EXPECT_TRUE(BookStore::UserPreferences::Instance()->LikeApp());
    EXPECT_TRUE(scene.ratePopup->owlAnimator->isSecondRateAnimation);
    auto* question = Engine::Object::Find("rate-us-text")->GetBehaviour<Engine::UI::Text>();
    EXPECT_EQ(question->GetText(), "Оцените в Google Play?");
    ASSERT_TRUE(RunUntil([] { return InputOn(); }, 2));
    // A closed gate leaves the popup as it was.
    Tap("rate-store-button");
    ASSERT_TRUE(RunUntil([] { return Open().size() == 2 && InputOn(); }, 2));
    EXPECT_EQ(Open().back(), "parent-gate");
    Tap("gate-close");
    ASSERT_TRUE(RunUntil([] { return Open() == std::vector<std::string>{"rate-popup"} && InputOn(); }, 2));
    // Passing the gate is what records the rating, so the count is still zero after a gate that
    // was opened and closed.
    EXPECT_EQ(Recorded(BookStore::RatePopup::RATE_EVENT), 0);
    Tap("rate-store-button");
    PassGate();
    WaitUntilClosed();
    EXPECT_TRUE(ShelfOwlShown());
    EXPECT_TRUE(RunUntil([this] { return Recorded(BookStore::RatePopup::LIKE_EVENT) == 1; }, 2));
    EXPECT_EQ(Recorded(BookStore::RatePopup::RATE_EVENT), 1);
    EXPECT_TRUE(Platform().OpenedUrls().empty()) << "the store page is the flow controller's to open";
    // Gives the earlier settings request time to act if it were still alive. The gate was passed
    // for the rate popup, so the settings panel must not appear.
    Seconds(1);
    EXPECT_FALSE(Active("settings-panel"));
}

TEST_F(RatePopupTest, ANoLeadsToALetterThatLeavesOnlyThroughTheGate) {
    Tap("rate-no");
    EXPECT_EQ(View(), "rate-letter");
    EXPECT_FALSE(BookStore::UserPreferences::Instance()->LikeApp());
    ASSERT_TRUE(RunUntil([] { return InputOn(); }, 2));
    Tap("rate-write");
    ASSERT_TRUE(RunUntil([] { return Open().size() == 2 && InputOn(); }, 2));
    EXPECT_EQ(Open().back(), "parent-gate");
    // With the gate open but not passed, neither the letter's address nor its event may have gone
    // out.
    EXPECT_TRUE(Platform().OpenedUrls().empty());
    EXPECT_EQ(Recorded(BookStore::RatePopup::LETTER_EVENT), 0);
    PassGate();
    WaitUntilClosed();
    ASSERT_EQ(Platform().OpenedUrls().size(), 1U);
    // Only the recipient and the start of the subject are compared, so the wording of the letter
    // can change without touching this test.
    EXPECT_TRUE(Platform().OpenedUrls().front().starts_with(std::string("mailto:") + SUPPORT + "?subject="));
    EXPECT_TRUE(ShelfOwlShown());
    EXPECT_TRUE(RunUntil([this] { return Recorded(BookStore::RatePopup::DISLIKE_EVENT) == 1; }, 2));
    EXPECT_EQ(Recorded(BookStore::RatePopup::LETTER_EVENT), 1);
}

TEST_F(RatePopupTest, EachViewClosesWithItsOwnEvent) {
    struct Road {
        std::vector<std::string> taps;
        std::string event;
    };
    // Each road lists the taps from the first question to the closed popup, then the event
    // expected. The close button reports the view it was pressed on: pressed after a yes it gives
    // the same event as rate-later.
    const std::vector<Road> roads{{{"rate-close"}, "rate_close_ask"},
                                  {{"rate-yes", "rate-later"}, "rate_close_store"},
                                  {{"rate-no", "rate-not-now"}, "rate_close_letter"},
                                  {{"rate-yes", "rate-close"}, "rate_close_store"}};
    // Starts at 1 for the popup that SetUp raised and grows with each Raise, so four roads end at
    // 5.
    int shown = 1;
    for (const Road& road : roads) {
        // Two roads share rate_close_store, so the count is compared with its value before the
        // road: the second of them expects 2, not 1.
        const int before = Recorded(road.event);
        for (const std::string& tap : road.taps) {
            ASSERT_TRUE(RunUntil([] { return InputOn(); }, 2));
            Tap(tap);
        }
        WaitUntilClosed();
        EXPECT_TRUE(ShelfOwlShown()) << road.event;
        EXPECT_TRUE(RunUntil([&] { return Recorded(road.event) == before + 1; }, 2)) << road.event;
        // The popup is raised again after every road, and must start from its first question
        // whatever view it was closed on.
        Raise();
        ++shown;
        EXPECT_EQ(View(), "rate-ask");
    }
    EXPECT_TRUE(Platform().OpenedUrls().empty());
    EXPECT_TRUE(RunUntil([&] { return Recorded(BookStore::RatePopup::SHOW_EVENT) == shown; }, 2));
}

TEST_F(ShelfOwlTest, TheLanguagePopupMarksTheShelfLanguageAndKeepsIt) {
    Serve({{.key = "fox", .title = "Лиса"}});
    StartAndWaitForShelf();
    BookStore::BooksZel::Instance()->ShowSettings(true);
    // The settings lie behind the parent gate, which has to be passed before their panel appears.
    PassGate();
    ASSERT_TRUE(RunUntil([] { return Active("settings-language") && InputOn(); }, 3));
    Seconds(0.5F);
    SaveShot("settings");
    Tap("settings-language");
    ASSERT_TRUE(RunUntil([] { return Active("language-popup") && InputOn(); }, 3));
    // Reads the colours afresh at each call, in the order of the popup's language list, so the
    // same lambda serves before and after the tap.
    const auto marks = [] {
        std::vector<Engine::Color> colours;
        for (const auto& entry :
             Engine::Object::Find("language-popup")->GetBehaviour<BookStore::LanguagePopup>()->languages)
            colours.push_back(entry.img->Color());
        return colours;
    };
    const std::vector<Engine::Color> russian{BookStore::LanguagePopup::CURRENT, BookStore::LanguagePopup::OTHER};
    EXPECT_EQ(marks(), russian);
    // Two attempts are made to change the language, the tap and a direct call to the preferences.
    // Neither may move the mark, and the language must still read as ru with the book on the
    // shelf.
    Tap("language-en");
    BookStore::UserPreferences::Instance()->SetLanguage("en");
    Seconds(0.5F);
    EXPECT_EQ(marks(), russian);
    EXPECT_EQ(BookStore::UserPreferences::Instance()->Language(), "ru");
    EXPECT_TRUE(Active("book-fox"));
    Tap("language-close");
    EXPECT_TRUE(RunUntil([] { return !Active("language-popup"); }, 2));
}

} // namespace
} // namespace Testing
