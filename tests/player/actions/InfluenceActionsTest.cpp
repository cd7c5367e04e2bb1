/*
 * Builds small pages from JSON, plays touch input on them frame by frame and checks what the
 * influence, camera zone and trigger actions do to nodes, camera and colliders. A spy put in with
 * Watch writes a line to a shared journal when a relation reaches it, and Take hands over the
 * lines and empties the journal, so a check covers what came since the previous Take. The order is
 * therefore page, Watch, Start, input, Frames, then Take. In a relation "out" is the exit of the
 * action that owns it and "in" is the name called on the target, which is the name journaled.
 */
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "player/actions/ActionsFixture.h"
#include "player/actions/input/InfluenceAction.h"
#include "player/actions/input/InfluenceRotator.h"
#include "player/actions/input/TriggerAction.h"
#include "player/components/CameraComponent.h"
#include "player/components/MeshComponent.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

using BookPlayer::Actions::BaseAction;
using Testing::Journal;

namespace {

// The rotator counts in radians a frame while the transforms give degrees: 0.02 for 10 frames is
// 0.2 radians, or about 11.46 degrees.
constexpr float DEGREES_PER_RADIAN = 57.29578f;

class InfluenceActions : public Testing::ActionsFixture {
protected:
    // The base type is enough for Start and Stop; tests that read an action's own fields go
    // through Action with the concrete type.
    std::shared_ptr<BaseAction> Get(int id) { return Player().project->ReferencedAction(id); }
    float Angle(int node) { return NodeOf(node).GetTransform().LocalEulerAngles().z; }
    glm::vec3 At(int node) { return NodeOf(node).GetTransform().Position(); }
};

// Both spin tests share this page. The wheel's Update exit feeds the position tween 600, so the
// cart's place is a function of the wheel's angle and not of the tween's one second.
constexpr const char* SPIN_PAGE = R"(
    {"type": "Transform", "id": 600, "objects": [12], "transform_type": "position", "target_vector": [10, 0, 0],
     "time": 1},
    {"type": "Influence", "id": 610, "influence_type": "spin", "object": 11, "sleep_velocity": 0.02,
     "friction": 0.9, "min_velocity": 0, "max_velocity": 1, "min_for_stop": 0.001,
     "relations": [{"action": 600, "in": "Start", "out": "Update"}, {"action": 900, "in": "Start", "out": "Start"},
                   {"action": 900, "in": "Stop", "out": "Stop"}]})";

TEST_F(InfluenceActions, ASpinTurnsAtItsSleepVelocityAndItsAngleScrubsTheDrivenTweens) {
    Open(Page(1, SPIN_PAGE, Picture(11, "wheel", {0, 0, 0}, 8) + ", " + Picture(12, "cart", {0, -8, 0}, 2)));
    Watch(900, "spin");
    Get(610)->Start();
    Frames(2);
    // Measured as a difference, because the wheel has already turned during the two frames before.
    const float before = Angle(11);
    Frames(10);
    EXPECT_NEAR(Angle(11) - before, 10 * 0.02f * DEGREES_PER_RADIAN, 1e-2f) << "the idle spin never slows";
    // Half a turn covers the tween's whole 10 units, so 18 degrees put the cart at x = 1. This
    // form holds up to 180 degrees.
    EXPECT_NEAR(At(12).x, 10.0f * Angle(11) / 180.0f, 1e-2f) << "the cart follows the angle";
    EXPECT_FALSE(Action<BookPlayer::Actions::BaseAction>(600) == nullptr);

    // A press and a release without a drag stop the wheel.
    Tap(ScreenOf({2, 0, 0}));
    // The journal has not been read since Watch, so this single line covers both the action's
    // start and the tap, and shows that stopping the wheel by a tap reports no Stop.
    EXPECT_EQ(Take(), (Journal{"spin Start"}));
    const float stopped = Angle(11);
    Frames(10);
    EXPECT_EQ(Angle(11), stopped);

    // The wheel stands still now, so an angle set by hand stays, and one frame lets the cart
    // follow. Past 180 degrees the tween runs backwards: 270 counts as 360 - 270 = 90, and 90 /
    // 180 * 10 = 5.
    NodeOf(11).GetTransform().SetLocalEulerAngles({0, 0, 90});
    Frames(1);
    EXPECT_NEAR(At(12).x, 5.0f, 1e-3f) << "90 degrees is half way";
    NodeOf(11).GetTransform().SetLocalEulerAngles({0, 0, 270});
    Frames(1);
    EXPECT_NEAR(At(12).x, 5.0f, 1e-3f) << "and so is 270";
    EXPECT_TRUE(Take().empty());
}

TEST_F(InfluenceActions, AFlickSpinsOnWithFrictionUntilItStopsAndHaltingTakesTheRotatorAway) {
    Open(Page(1, SPIN_PAGE, Picture(11, "wheel", {0, 0, 0}, 8) + ", " + Picture(12, "cart", {0, -8, 0}, 2)));
    Watch(900, "spin");
    Get(610)->Start();
    Frames(1);
    // A quarter turn against the clock, from the right to the top.
    Press(ScreenOf({3, 0, 0}));
    // Twelve steps of 7.5 degrees along a circle of radius 3 around the wheel's centre; 1.5707964
    // is a quarter turn in radians.
    for (int step = 1; step <= 12; ++step) {
        const float turned = static_cast<float>(step) / 12.0f * 1.5707964f;
        MoveTo(ScreenOf({3 * std::cos(turned), 3 * std::sin(turned), 0}));
    }
    // Read before the release, so that none of the free spin counts as following the finger.
    const float released = Angle(11);
    Release(ScreenOf({0, 3, 0}));
    // The drag begins once the finger has moved 10 pixels; from there the wheel turns as far as the finger does.
    EXPECT_GT(released, 30.0f) << "the wheel followed the finger";
    // At the 120 / 29 pixels a unit of the camera zone test, 10 pixels are about 2.4 units, a
    // chord of some 47 degrees at radius 3. That leaves the wheel roughly 40 of the 90 degrees.
    EXPECT_LT(released, 95.0f);
    const auto* spinner = NodeOf(11).GetObject().GetBehaviour<BookPlayer::InfluenceRotator>();
    ASSERT_TRUE(spinner);
    // The bound is the page's min_for_stop: a wheel released above it goes on spinning.
    EXPECT_GT(spinner->angularVelocity, 0.001f) << "flicked";
    Frames(3);
    EXPECT_GT(Angle(11), released) << "spinning on the same way";
    Frames(200);
    EXPECT_EQ(Take(), (Journal{"spin Start", "spin Stop"}));
    // Exactly zero, not the sleep velocity of 0.02: the idle spin does not come back after a flick
    // has run out.
    EXPECT_EQ(spinner->angularVelocity, 0.0f);

    // With the clock stopped a frame lasts no time: the finger still turns the wheel, and its velocity stays finite.
    Engine::Time::SetTimeScale(0.0f);
    Press(ScreenOf({3, 0, 0}));
    for (const glm::vec3 at : {glm::vec3(2, 2, 0), glm::vec3(0, 3, 0), glm::vec3(-2, 2, 0)})
        MoveTo(ScreenOf(at));
    EXPECT_TRUE(std::isfinite(spinner->angularVelocity));
    Release(ScreenOf({-2, 2, 0}));
    // The time scale is global, so it has to be put back before later frames and tests count on
    // the clock. The checks in between are EXPECTs, which do not return early.
    Engine::Time::SetTimeScale(1.0f);
    Take();

    Get(610)->Stop();
    Frames(1);
    // Looked up afresh, since the spinner pointer must not be used once the action has stopped.
    EXPECT_FALSE(NodeOf(11).GetObject().GetBehaviour<BookPlayer::InfluenceRotator>());
    // The count tells how many users still need the node's collider; a stopped action has to give
    // its share back.
    EXPECT_EQ(NodeOf(11).meshComponent->ColliderReferenceCount(), 0);
}

// The tap replaces the tween's target and the speed replaces its time: 6 units at max_velocity 2
// take 3 seconds, not the 5 written in the page.
TEST_F(InfluenceActions, AMoveTapSendsTheDrivenNodeThereFacingTheWayItGoes) {
    Open(Page(1, R"({"type": "Transform", "id": 621, "objects": [14], "transform_type": "position",
                     "target_vector": [0, 0, 0], "time": 5},
                    {"type": "Influence", "id": 620, "influence_type": "move", "object": 13, "max_velocity": 2,
                     "relations": [{"action": 621, "in": "Start", "out": "Update"},
                                   {"action": 900, "in": "In", "out": "Start"}]})",
              Picture(13, "ground", {0, 0, 0}, 28) + ", " + Picture(14, "walker", {-6, 0, 0}, 2)));
    Watch(900, "move");
    Get(620)->Start();
    Tap(ScreenOf({0, 0, 0}));
    EXPECT_EQ(Take(), (Journal{"move In"}));
    EXPECT_NEAR(NodeOf(14).GetTransform().LocalEulerAngles().y, 180.0f, 1e-3f) << "it goes right";
    // At 60 frames a second 88 frames are about 1.47 s, so the walker has gone 2.9 of its 6 units.
    // The 95 after them bring the total just past 3 s.
    Frames(88);
    EXPECT_NEAR(At(14).x, -3.0f, 0.2f) << "2 units a second";
    Frames(95);
    EXPECT_NEAR(At(14).x, 0.0f, 1e-3f) << "there after 3 seconds";
    Tap(ScreenOf({-4, 5, 0}));
    EXPECT_NEAR(NodeOf(14).GetTransform().LocalEulerAngles().y, 0.0f, 1e-3f) << "it goes left";
    // From (0, 0) to (-4, 5) is about 6.4 units, or 3.2 s, which 200 frames just cover.
    Frames(200);
    EXPECT_NEAR(At(14).x, -4.0f, 1e-3f);
    EXPECT_NEAR(At(14).y, 5.0f, 1e-3f);
    // With y banned the tap at (2, -6) moves the walker along x alone, from -4 to 2, and it keeps
    // the y of 5 from the tap before.
    Action<BookPlayer::Actions::InfluenceAction>(620)->banY = true;
    Tap(ScreenOf({2, -6, 0}));
    Frames(200);
    EXPECT_NEAR(At(14).x, 2.0f, 1e-3f);
    EXPECT_NEAR(At(14).y, 5.0f, 1e-3f) << "its y is banned";
    Get(620)->Stop();
    Tap(ScreenOf({0, 0, 0}));
    // The two lines belong to the taps at (-4, 5) and (2, -6); the tap after Stop adds none.
    EXPECT_EQ(Take(), (Journal{"move In", "move In"})) << "not after the stop";
}

TEST_F(InfluenceActions, ACameraZonePansTheCameraInsideItsBoundsAfterTapsToo) {
    Open(Page(1, R"({"type": "CameraZone", "id": 630, "object": 30,
                     "relations": [{"action": 900, "in": "In", "out": "Start"}]},
                    {"type": "CameraZone", "id": 631, "object": 31,
                     "relations": [{"action": 900, "in": "Stop", "out": "Start"}]})",
              R"({"id": 30, "name": "zone", "scale": [6, 4, 1], "components": {"tapzone": {}}}, )" +
                  Picture(31, "no-zone", {100, 100, 0}, 2)));
    Watch(900, "zone");
    // Both zones report their Start exit to one spy under different names, so "zone Stop" here
    // means that 631 has started, not that it stopped.
    Get(631)->Start();
    EXPECT_EQ(Take(), (Journal{"zone Stop"})) << "a target without a tap zone only starts";
    Get(630)->Start();
    EXPECT_EQ(Take(), (Journal{"zone In"}));
    const Engine::Camera& camera = *SceneOf(1).sceneCamera->renderCamera;
    // The view is 29 units high on 120 pixels, about 4.14 pixels a unit, so a drag of 40 pixels
    // moves the camera some 9.67 units the other way.
    const float pixelsPerUnit = 120.0f / 29.0f;
    Drag({60, 60}, {100, 60}, 8);
    EXPECT_NEAR(camera.GetTransform().Position().x, -40.0f / pixelsPerUnit, 0.05f) << "dragged right: left";
    Tap({80, 60});
    // A second full drag would reach -19.3, but the bound is 30 - 19.33 = 10.67, so the camera
    // halts at about -10.67.
    Drag({60, 60}, {100, 60}, 8);
    // 30 units of zone either side, less the view's half width of 29 * 4 / 3 / 2.
    EXPECT_NEAR(camera.GetTransform().Position().x, -(30.0f - 29.0f * 160.0f / 120.0f / 2.0f), 0.05f)
        << "stopped where the view's edge meets the zone's, and a tap in between did not hold it up";
    EXPECT_NEAR(camera.GetTransform().Position().y, 0.0f, 0.05f);
    Get(630)->Stop();
    const glm::vec3 kept = camera.GetTransform().Position();
    // Dragged back towards the middle, where the bounds would let the camera move, so standing
    // still can only come from the stop.
    Drag({100, 60}, {60, 60}, 8);
    EXPECT_EQ(camera.GetTransform().Position(), kept) << "stopped";
    EXPECT_EQ(NodeOf(30).meshComponent->ColliderReferenceCount(), 0);
}

TEST_F(InfluenceActions, ATriggerFiresForEveryTimeItsObjectsNameANodeThatCrossesIt) {
    Open(Page(1, R"({"type": "Trigger", "id": 640, "object": 40, "objects": [41, 41, 42],
                     "relations": [{"action": 900, "in": "In", "out": "Enter"}, {"action": 900, "in": "Off", "out": "Exit"}]},
                    {"type": "Trigger", "id": 641, "object": 40,
                     "relations": [{"action": 901, "in": "In", "out": "Start"}]},
                    {"type": "Drag", "id": 642, "objects": [41], "target_vector": [50, 50, 0]})",
              Picture(40, "pond", {0, 0, 0}, 4) + ", " + Picture(41, "duck", {-10, 0, 0}, 2) + ", " +
                  Picture(42, "frog", {10, 0, 0}, 2)));
    Watch(900, "pond");
    Watch(901, "empty");
    // Without "objects" the trigger still reports its start but stays inactive.
    Get(641)->Start();
    EXPECT_EQ(Take(), (Journal{"empty In"}));
    EXPECT_FALSE(Action<BookPlayer::Actions::TriggerAction>(641)->isActive) << "no watched nodes";
    Get(640)->Start();
    Get(642)->Start();
    Frames(2);
    EXPECT_TRUE(Take().empty());
    Press(ScreenOf({-10, 0, 0}));
    for (int step = 1; step <= 10; ++step)
        MoveTo(ScreenOf({-10.0f + static_cast<float>(step), 0, 0}));
    // Crossings are looked for after a couple of frames, not straight after the move.
    Frames(2);
    EXPECT_EQ(Take(), (Journal{"pond In", "pond In"})) << "named twice, it enters twice";
    // The path now runs 5 units above the pond's centre, which takes the duck out of it.
    for (int step = 1; step <= 10; ++step)
        MoveTo(ScreenOf({static_cast<float>(step), 5, 0}));
    Release(ScreenOf({10, 5, 0}));
    Frames(2);
    EXPECT_EQ(Take(), (Journal{"pond Off", "pond Off"}));
    Get(640)->Stop();
    // Set straight into the pond without a drag; a trigger still at work would report it.
    NodeOf(41).GetTransform().SetPosition({0, 0, 0});
    Frames(3);
    EXPECT_TRUE(Take().empty()) << "stopped";
    // The duck is left out here because the drag action 642 on it is still running.
    EXPECT_EQ(NodeOf(40).meshComponent->ColliderReferenceCount(), 0);
    EXPECT_EQ(NodeOf(42).meshComponent->ColliderReferenceCount(), 0);
}

} // namespace
