/*
 * Runs the animation player on a small tree, a root with an "arm" child that has a "hand" child,
 * and checks the pose it leaves behind. The first test evaluates a bare curve; the others share a
 * fixture that registers two clips before each test. From there control goes through Play, which
 * poses the tree at once, and Frames, which steps the game clock at 60 frames a second. Expected
 * values come from straight lines between keys, with tolerances of about one frame's movement.
 */
#include "engine/animation/Animation.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace Testing {
namespace {

using Engine::AnimatedProperty;

TEST(AnimationCurveTest, JoinsKeysByLinesAndHoldsTheEnds) {
    // Two keys share time 1.5, which makes a jump: the later one wins at that instant, giving 10,
    // and the line then falls to 0, so time 2 gives 5. On the rising part, time 1 lies halfway
    // from 2 to 4 and gives 3.
    const Engine::AnimationCurve curve{.keys = {{0.5F, 2}, {1.5F, 4}, {1.5F, 10}, {2.5F, 0}}};
    struct Case {
        float time;
        float value;
    };
    for (const Case& c :
         {Case{-1, 2}, Case{0.5F, 2}, Case{1, 3}, Case{1.5F, 10}, Case{2, 5}, Case{2.5F, 0}, Case{9, 0}})
        EXPECT_FLOAT_EQ(curve.Evaluate(c.time), c.value) << c.time;
    // A curve with no keys evaluates to 0.
    EXPECT_FLOAT_EQ(Engine::AnimationCurve{}.Evaluate(1), 0);
    EXPECT_FLOAT_EQ(curve.Length(), 2.5F);
}

class AnimationTest : public EngineFixture {
protected:
    AnimationTest() {
        // Track paths are relative to the player's own object, and a track without a path drives
        // that object itself. No "gone" child is ever created, so that track has no target.
        player.AddClip(
            {.name = "wave",
             .tracks = {{.path = "arm", .property = AnimatedProperty::RotationZ, .curve = {.keys = {{0, 0}, {1, 90}}}},
                        {.path = "arm/hand",
                         .property = AnimatedProperty::PositionY,
                         .curve = {.keys = {{0, 10}, {0.5F, 30}}}},
                        {.path = "arm/gone", .property = AnimatedProperty::ScaleX, .curve = {.keys = {{0, 1}, {2, 3}}}},
                        {.property = AnimatedProperty::ScaleY, .curve = {.keys = {{0, 1}, {1, 2}}}}}});
        player.AddClip(
            {.name = "still", .tracks = {{.property = AnimatedProperty::PositionX, .curve = {.keys = {{0, 7}}}}}});
    }

    // The order of these members matters: each reference is made from one above it, and they are
    // ready before the constructor body adds the clips.
    Engine::Object& root = Engine::Object::Create("owl");
    Engine::Animation& player = root.AddBehaviour<Engine::Animation>();
    Engine::Transform& arm = Engine::Object::Create("arm", &root).GetTransform();
    Engine::UI::RectTransform& hand = Engine::UI::RectTransform::Of(Engine::Object::Create("hand", &arm.Owner()));
};

TEST_F(AnimationTest, PlaysAClipFromItsStartToItsEndOnTheGameClock) {
    EXPECT_FALSE(player.Play("jump"));
    EXPECT_FALSE(player.IsPlaying());
    ASSERT_TRUE(player.Play("wave"));
    // Sampled at once: the first keys hold.
    EXPECT_FLOAT_EQ(hand.AnchoredPosition().y, 10);
    EXPECT_TRUE(player.IsPlaying("wave"));
    Frames(30); // half a second
    // The arm turns 90 degrees in one second, so half a second gives 45; one frame is 1.5 degrees,
    // within the tolerance.
    EXPECT_NEAR(arm.LocalEulerAngles().z, 45, 2);
    EXPECT_NEAR(hand.AnchoredPosition().y, 30, 0.01F);
    EXPECT_NEAR(root.GetTransform().LocalScale().y, 1.5F, 0.02F);
    // The track of the missing child lasts two seconds: the clip does too, and ends on its last keys.
    Frames(60);
    EXPECT_TRUE(player.IsPlaying());
    // Together with the 90 frames before, this makes 121, one frame past the clip's two seconds.
    Frames(31);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FLOAT_EQ(arm.LocalEulerAngles().z, 90);
    EXPECT_FLOAT_EQ(root.GetTransform().LocalScale().y, 2);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AnimationTest, AnotherClipOrAStopTakesOverWhereThePoseIs) {
    player.Play("wave");
    Frames(30);
    // The "still" clip has no track for the arm, so the arm must keep this angle after the switch.
    const float angle = arm.LocalEulerAngles().z;
    // A clip of no length sets its pose and is over at once.
    EXPECT_TRUE(player.Play("still"));
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FLOAT_EQ(root.GetTransform().LocalPosition().x, 7);
    Frames(10);
    EXPECT_FLOAT_EQ(arm.LocalEulerAngles().z, angle);

    player.Play("wave");
    player.Stop();
    Frames(10);
    // Playing again posed the arm at its first key, 0, and stopping leaves it there rather than
    // restoring the earlier angle.
    EXPECT_FLOAT_EQ(arm.LocalEulerAngles().z, 0);
    player.Play("wave");
    // Switching the object off ends the clip, and switching it on again does not resume it.
    root.SetActive(false);
    root.SetActive(true);
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(AnimationTest, ATargetThatGoesMidClipIsSkipped) {
    player.Play("wave");
    Frames(5);
    root.FindChild("arm")->Destroy();
    Frames(30);
    EXPECT_TRUE(player.IsPlaying());
    // The root's own track goes on: 35 frames into a one-second rise from 1 to 2 is about 1.58.
    EXPECT_GT(root.GetTransform().LocalScale().y, 1.5F);
}

} // namespace
} // namespace Testing
