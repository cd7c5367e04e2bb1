/*
 * Drives tap, screen tap and swipe actions with simulated fingers and checks which exits they
 * fire. A test opens a page written as JSON, whose relations lead from an action's exits to a spy
 * id such as 900, and gives that spy a name. It then starts the action, touches the screen and
 * compares the journal, where a line is the spy's name and the exit. Take hands over the lines
 * gathered since the last Take, so a comparison covers one step.
 */
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Graphics.h"
#include "engine/render/Image.h"
#include "engine/text/TextMesh.h"
#include "player/actions/ActionsFixture.h"
#include "player/actions/input/SwipeAction.h"
#include "player/actions/input/TapAction.h"
#include "player/audio/AudioManager.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using BookPlayer::Actions::BaseAction;
using Testing::Journal;

namespace {

// Writes one relation per exit, joined by commas and without the enclosing brackets, which the
// callers add. An exit keeps its name on the way: Exits(901, {"Up"}) gives {"action": 901, "in":
// "Up", "out": "Up"}.
std::string Exits(int spy, std::initializer_list<const char*> exits) {
    std::string out;
    for (const char* exit : exits)
        out += fmt::format(R"({}{{"action": {}, "in": "{}", "out": "{}"}})", out.empty() ? "" : ", ", spy, exit, exit);
    return out;
}

class TouchActions : public Testing::ActionsFixture {
protected:
    std::shared_ptr<BaseAction> Get(int id) { return Player().project->ReferencedAction(id); }

    // A page with a sound, a plain and a bouncing tap, and the two pictures they listen on.
    void OpenTaps() {
        // Doubled braces are literal ones in a format string, while text put in for {} is not
        // scanned again, so the nested results keep their single braces. Action 400 also lists
        // object 99, which is no picture of this page: the tap has to work with a target missing.
        const std::string description = fmt::format(
            R"({{"pictures": {{"red": {{"color": "#ff0000", "width": 4, "height": 4, "format": "png"}}}},
                "sounds": {{"beep": {{"tone": 440, "seconds": 0.2}}}},
                "project": {{"uuid": "taps", "scenes": [{}]}}}})",
            Page(1,
                 fmt::format(R"({{"type": "TapTween", "id": 400, "objects": [11, 12, 99], "tag": "effects",
                                  "audio": {{"key": "beep"}}, "volume": 0.5, "relations": [{}]}},
                                {{"type": "TapTween", "id": 401, "objects": [13], "animate": true, "time": 0.5,
                                  "scale": [0.5, 2], "relations": [{}]}})",
                             Exits(900, {"MouseDown", "Start", "Complete", "Stop"}),
                             Exits(901, {"MouseDown", "Start", "Complete"})),
                 Picture(11, "left", {-10, 0, 0}, 6) + ", " + Picture(12, "right", {0, 0, 0}, 6) + ", " +
                     Picture(13, "bouncer", {10, 0, 0}, 6)));
        ASSERT_TRUE(Load(Book(description)).completed);
        ASSERT_TRUE(Settle());
        Frames(40);
        Watch(900, "tap");
        Watch(901, "bounce");
    }
};

TEST_F(TouchActions, ATapOnAnyTargetFiresItsExitsAndAFingerThatTravelledIsNoTap) {
    OpenTaps();
    Get(400)->Start();
    Tap(ScreenOf({-10, 0, 0}));
    EXPECT_EQ(Take(), (Journal{"tap MouseDown", "tap Start", "tap Complete"}));
    Tap(ScreenOf({0, 0, 0}));
    EXPECT_EQ(Take(), (Journal{"tap MouseDown", "tap Start", "tap Complete"})) << "the second target";
    const glm::vec2 at = ScreenOf({-10, 0, 0});
    Press(at);
    // The press alone fires MouseDown. Start and Complete wait for the release, and do not come
    // here as the finger lifts too far from where it went down.
    MoveTo(at + glm::vec2(25, 0));
    Release(at + glm::vec2(25, 0));
    EXPECT_EQ(Take(), (Journal{"tap MouseDown"})) << "25 pixels of travel";
    Tap(ScreenOf({10, 0, 0}));
    EXPECT_TRUE(Take().empty()) << "not one of its pictures, and the other tap is not started";
    Get(400)->Stop();
    EXPECT_EQ(Take(), (Journal{"tap Stop"}));
    Tap(ScreenOf({-10, 0, 0}));
    EXPECT_TRUE(Take().empty()) << "stopped, it listens no more";
}

TEST_F(TouchActions, ABouncingPictureTakesNoTapUntilItsBounceHasGoneOutAndBack) {
    OpenTaps();
    Get(401)->Start();
    Engine::Transform& bouncer = NodeOf(13).GetTransform();
    Tap(ScreenOf({10, 0, 0}));
    EXPECT_EQ(Take(), (Journal{"bounce MouseDown", "bounce Start"}));
    // At 60 frames a second 13 frames are about 0.22 s of the entry's 0.5 s: the scale has left 1
    // for its target of 0.5 by 2, and the bounce still runs when the next tap comes.
    Frames(13);
    EXPECT_LT(bouncer.LocalScale().x, 0.9f) << "on its way to half the width";
    EXPECT_GT(bouncer.LocalScale().y, 1.1f);
    Tap(ScreenOf({10, 0, 0}));
    EXPECT_EQ(Take(), (Journal{"bounce MouseDown"})) << "the press is heard, the tap is not";
    // With the 13 frames before, just over a second has passed, enough for the way out and back.
    // Complete waits for that, while the plain tap completes at once.
    Frames(50);
    EXPECT_EQ(Take(), (Journal{"bounce Complete"}));
    EXPECT_EQ(bouncer.LocalScale(), glm::vec3(1.0f)) << "back at rest";
    Tap(ScreenOf({10, 0, 0}));
    EXPECT_EQ(Take(), (Journal{"bounce MouseDown", "bounce Start"}));
    Frames(10);
    Player().ResetScene();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(NodeOf(13).GetTransform().LocalScale(), glm::vec3(1.0f)) << "the page's stop ends the bounce at rest";
}

TEST_F(TouchActions, ATapPlaysItsSoundWhileItsTagIsOnAndMutesItWhileThePageIsCovered) {
    OpenTaps();
    const auto tap = Action<BookPlayer::Actions::TapAction>(400);
    ASSERT_TRUE(tap->audioClip) << "registered with the page's assets";
    tap->Start();
    Tap(ScreenOf({-10, 0, 0}));
    ASSERT_TRUE(tap->audioSource);
    EXPECT_TRUE(tap->audioSource->IsPlaying());
    EXPECT_TRUE(tap->audioIsPlaying);
    EXPECT_FLOAT_EQ(tap->audioSource->Voice().Volume(), 0.5f);
    SceneOf(1).SetIsPaused(true);
    EXPECT_TRUE(tap->audioSource->Voice().Muted());
    SceneOf(1).SetIsPaused(false);
    EXPECT_FALSE(tap->audioSource->Voice().Muted());
    Player().audioManager->Set("effects", false);
    EXPECT_TRUE(tap->audioSource->Voice().Muted()) << "its tag went off while it played";
    // The beep lasts 0.2 s, or 12 frames, so 20 frames see it out; the flag clears although the
    // sound was muted.
    Frames(20);
    EXPECT_FALSE(tap->audioIsPlaying);
    // Stopped by hand, so that a playing source after the next tap could only mean that this tap
    // started it.
    tap->audioSource->Stop();
    Take();
    Tap(ScreenOf({-10, 0, 0}));
    EXPECT_FALSE(tap->audioSource->IsPlaying()) << "its tag is off";
    EXPECT_EQ(Take(), (Journal{"tap MouseDown", "tap Start", "tap Complete"}));
    // The address is taken while the source still exists and is only printed in the message below;
    // the object is not touched after the reset.
    Engine::Object* sound = &tap->audioSource->GetObject();
    tap->ResetAction();
    Frames(1);
    EXPECT_FALSE(tap->audioSource);
    EXPECT_TRUE(tap->tempObjects.empty());
    EXPECT_EQ(Engine::Object::Find("audio"), nullptr) << "its sound object went with it " << sound;
}

TEST_F(TouchActions, ATapsTextFloatsAwayFromTheEdgesAndFades) {
    Open(Page(1, R"({"type": "TapTween", "id": 402, "objects": [14], "text": "Yay", "text_size": 10,
                     "text_color": "#00ff00", "stroke_size": 5, "stroke_color": "#0000ff"})",
              Picture(14, "meadow", {0, 0, 0}, 40)));
    ASSERT_FALSE(Player().fonts.empty()) << "the player carries fonts";
    const auto tap = Action<BookPlayer::Actions::TapAction>(402);
    tap->Start();
    struct Case {
        glm::vec3 at;
        const char* where;
    };
    // The points differ by the edge they are near. Each pass must see its text out, because the
    // next pass looks for its own text under the same name.
    for (const Case& tapped : {Case{{0, -6, 0}, "low in the middle"}, Case{{0, 13, 0}, "at the top"},
                               Case{{18, 0, 0}, "at the right edge"}}) {
        Tap(ScreenOf(tapped.at));
        const Engine::Object* floating = Engine::Object::Find("tap-text-meadow");
        ASSERT_TRUE(floating) << tapped.where;
        const auto* text = floating->GetBehaviour<Engine::TextMesh>();
        ASSERT_TRUE(text);
        EXPECT_EQ(text->GetText(), "Yay");
        EXPECT_EQ(text->FontSize(), 15) << "one and a half times the book's size in a 2D scene";
        std::vector<Engine::TextMesh*> outlines;
        floating->GetBehavioursInChildren(outlines, true);
        EXPECT_EQ(outlines.size(), 9U) << "the text and eight outline copies";
        const glm::vec3 start = floating->GetTransform().Position();
        Frames(45);
        const glm::vec3 flown = floating->GetTransform().Position() - start;
        EXPECT_GT(floating->GetTransform().LocalScale().x, 1.9f) << tapped.where;
        // Only the check that fits the tapped point applies: -6 is below 0 and calls for upward
        // flight, 13 is above 10 and calls for downward, and the point at x 18 has y 0, so it is
        // checked sideways only.
        if (tapped.at.y < 0) EXPECT_GT(flown.y, 1.0f) << "it flies up " << tapped.where;
        if (tapped.at.y > 10) EXPECT_LT(flown.y, -1.0f) << "it flies down " << tapped.where;
        if (tapped.at.x > 10) EXPECT_LT(flown.x, -1.0f) << "it flies inwards " << tapped.where;
        // The green text is on the red page.
        const auto frame = Runtime().GetGraphics()->ReadFrame();
        ASSERT_TRUE(frame);
        const glm::vec2 around = ScreenOf(floating->GetTransform().Position());
        int green = 0;
        for (int y = -12; y <= 12; ++y) {
            for (int x = -20; x <= 20; ++x) {
                const int px = static_cast<int>(around.x) + x;
                const int py = static_cast<int>(around.y) + y;
                // Near an edge part of the 41 by 25 pixel window lies outside the frame, and must
                // be skipped before Pixel is asked.
                if (px < 0 || py < 0 || px >= frame->Width() || py >= frame->Height()) continue;
                const auto pixel = frame->Pixel(px, py);
                // The limits leave room for blended and fading letters, while the red page and the
                // blue outline have no green of their own and do not count.
                green += pixel.g > 150 && pixel.r < 100 ? 1 : 0;
            }
        }
        EXPECT_GT(green, 3) << "the text is drawn " << tapped.where;
        Frames(80);
        EXPECT_FALSE(Engine::Object::Find("tap-text-meadow")) << "faded out and gone";
        EXPECT_TRUE(tap->tempObjects.empty());
    }
}

TEST_F(TouchActions, ScreenTapsHearEveryFingerButTheHudsWhileActive) {
    // Page 2 is a HUD whose button has no relations, so its tap leaves no line. MouseMove is wired
    // on page 1, so its absence after the drag below shows that this move did not fire it.
    Open(Page(1, fmt::format(R"({{"type": "ScreenTap", "id": 410, "relations": [{}]}})",
                             Exits(900, {"Start", "MouseDown", "MouseUp", "MouseMove"}))) +
         ", " +
         Page(2, R"({"type": "TapTween", "id": 411, "objects": [21], "autostart": true})",
              Picture(21, "hud-button", {-15, 10, 0}, 4), "hud"));
    Watch(900, "screen");
    Tap({30, 30});
    EXPECT_TRUE(Take().empty()) << "not started";
    Get(410)->Start();
    Press({30, 30});
    MoveTo({60, 40});
    Release({60, 40});
    EXPECT_EQ(Take(), (Journal{"screen Start", "screen MouseDown", "screen MouseUp"}));
    Tap(ScreenOf({-15, 10, 0}));
    EXPECT_TRUE(Take().empty()) << "a press on the HUD";
    // The finger is down when the action stops, and its release is no longer heard. No Stop line
    // is due, as that exit is not wired here.
    Press({100, 80});
    Get(410)->Stop();
    Release({100, 80});
    EXPECT_EQ(Take(), (Journal{"screen MouseDown"})) << "stopped before the finger lifted";
}

TEST_F(TouchActions, AQuickLongSwipeFiresItsDirectionOnceAndASlowOrShortOneNothing) {
    Open(Page(1, fmt::format(R"({{"type": "Swipe", "id": 420, "relations": [{}]}},
                                {{"type": "Swipe", "id": 421, "relations": [{}]}})",
                             Exits(900, {"Up", "Down", "Left", "Right"}), Exits(901, {"Up"}))));
    Watch(900, "swipe");
    Watch(901, "other");
    const auto swipe = Action<BookPlayer::Actions::SwipeAction>(420);
    const auto other = Action<BookPlayer::Actions::SwipeAction>(421);
    swipe->Start();
    Drag({40, 60}, {100, 60}, 30);
    EXPECT_EQ(Take(), (Journal{"swipe Right"})) << "60 pixels in half a second";
    EXPECT_FALSE(swipe->IsActive());
    Drag({100, 60}, {40, 60}, 30);
    EXPECT_TRUE(Take().empty()) << "it must be started again";

    struct Case {
        glm::vec2 from, to;
        int frames;
        Journal expected;
    };
    // The y axis points up, and the even diagonal of 40 by 40, about 57 pixels, counts as
    // vertical. The fourth row covers 60 pixels in 72 frames, 1.2 s, and is too slow. The last
    // covers 22 pixels in 10 frames, faster than the first row's 60 in 30, but is too short.
    const Case cases[] = {
        {{100, 60}, {40, 60}, 30, {"swipe Left"}},
        {{40, 40}, {80, 80}, 20, {"swipe Up"}},
        {{80, 80}, {40, 40}, 20, {"swipe Down"}},
        {{40, 60}, {100, 60}, 72, {}},
        {{40, 60}, {62, 60}, 10, {}},
    };
    for (const Case& swiped : cases) {
        swipe->Start();
        Drag(swiped.from, swiped.to, swiped.frames);
        EXPECT_EQ(Take(), swiped.expected) << swiped.frames << " frames to " << swiped.to.x << ", " << swiped.to.y;
    }

    swipe->Start();
    other->Start();
    EXPECT_FALSE(swipe->IsActive()) << "one swipe of a page listens at a time";
    Drag({40, 60}, {100, 60}, 20);
    EXPECT_TRUE(Take().empty()) << "no relation leaves by \"Right\"";
    // A direction without a relation does not use the swipe up: it goes on listening, and the
    // upward drag then fires it.
    EXPECT_TRUE(other->IsActive());
    Drag({40, 40}, {40, 100}, 20);
    EXPECT_EQ(Take(), (Journal{"other Up"}));
}

} // namespace
