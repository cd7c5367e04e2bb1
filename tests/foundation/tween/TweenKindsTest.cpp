/*
 * Pins down what the concrete tween types compute: plain values, moves, scales, rotations, and the
 * helpers that store and reuse tweens. Tests either run a tween through engine frames of 1/60 s
 * after Start, or set its progress by hand, so a chosen point of the curve can be checked exactly.
 * The first route covers delay, frame stepping and the last applied value; the second covers
 * easing, angle fixing and snapping. Callbacks write into locals captured by reference, so those
 * locals have to outlive the frames that run the tween.
 */
#include "engine/animation/AnimationClip.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "foundation/tween/Tweens.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using Engine::Object;

namespace {

class TweenKinds : public Testing::EngineFixture {};

TEST_F(TweenKinds, AValueWithNoRangeRisesLinearlyFromZeroToOne) {
    std::vector<float> values;
    // The arguments are the duration and the delay, in seconds. 70 frames outlast the one second,
    // which needs 60.
    Tween::Value(1.0f, 0.0f)->OnUpdate([&](float value) { values.push_back(value); })->Start();
    Frames(70);
    ASSERT_GT(values.size(), 50U);
    EXPECT_FLOAT_EQ(values.front(), 0.0f);
    EXPECT_FLOAT_EQ(values.back(), 1.0f);
    // The value applied on beginning is applied again by the first frame, which then advances.
    EXPECT_FLOAT_EQ(values[1], 0.0f);
    // The loop starts at 2 because the first two values are equal, and leaves out the last step,
    // which may be shorter when it lands on the end.
    for (std::size_t i = 2; i + 1 < values.size(); ++i)
        EXPECT_NEAR(values[i] - values[i - 1], 1.0f / 60.0f, 1e-4f) << "step " << i;
}

TEST_F(TweenKinds, AnAnimationCurveShapesTheProgress) {
    // The curve peaks at 2, so the applied value leaves the 0 to 1 range. Between keys it is
    // linear: at 0.9 it is 2 * (1 - 0.9) / 0.5 = 0.4.
    Engine::AnimationCurve tent{{{0.0f, 0.0f}, {0.5f, 2.0f}, {1.0f, 0.0f}}};
    float applied = -1.0f;
    auto tween = Tween::Value(1.0f, 0.0f)->OnUpdate([&](float value) { applied = value; });
    tween->Ease(tent);
    tent.keys.clear(); // the tween holds a copy
    // Only the first element names std::pair; the type of the list is deduced from it and the
    // braced elements convert to it.
    for (const auto [progress, value] : {std::pair{0.0f, 0.0f}, {0.25f, 1.0f}, {0.5f, 2.0f}, {0.9f, 0.4f}}) {
        // The tween was never started: SetProgress alone applies the value and runs the callback.
        tween->SetProgress(progress);
        EXPECT_FLOAT_EQ(applied, value) << "at " << progress;
    }
}

TEST_F(TweenKinds, AMoveLeavesTheAxesItWasNotGivenToOtherCode) {
    Object& object = Object::Create("o");
    auto tween = Tween::Move(&object, 0.5f, 0.0f)->ToY(4.0f)->Ease(Tween::EaseType::linear)->Start();
    // Writes x before each frame, as other code would. The tween may write only y, or the x just
    // set would be lost. 40 frames cover the 30 that 0.5 s takes.
    for (int frame = 0; frame < 40; ++frame) {
        glm::vec3 position = object.GetTransform().LocalPosition();
        position.x = static_cast<float>(frame);
        object.GetTransform().SetLocalPosition(position);
        Frames(1);
        EXPECT_FLOAT_EQ(object.GetTransform().LocalPosition().x, static_cast<float>(frame));
    }
    EXPECT_FLOAT_EQ(object.GetTransform().LocalPosition().y, 4.0f);
    EXPECT_TRUE(tween->stop);
}

TEST_F(TweenKinds, AnAnchoredMoveDrivesTheRectsAnchoredPositionAndRetargetsOnOneAxis) {
    // Anchored at the parent's left edge, the anchored position and the local position differ by half its width.
    Object& parent = Object::Create("parent");
    // With a width of 200 the two positions differ by 100, so the anchored x of 20 at the end is a
    // local x of 20 - 100 = -80.
    Engine::UI::RectTransform::Of(parent).SetSizeDelta({200.0f, 100.0f});
    Object& child = Object::Create("child", &parent);
    auto& rect = Engine::UI::RectTransform::Of(child);
    rect.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    rect.SetAnchoredPosition({5.0f, 7.0f});
    auto first = Tween::Move(&child, 0.5f, 0.0f)->ToX(50.0f)->Anchored()->Ease(Tween::EaseType::linear)->Start();
    Frames(10);
    // Starts a third of the way through the first move. Its 15 frames fit in the 20 below, and y
    // keeps its 7 because neither move was given that axis.
    auto second = Tween::Move(&child, 0.25f, 0.0f)->ToX(20.0f)->Anchored()->Ease(Tween::EaseType::linear)->Start();
    EXPECT_TRUE(first->stop) << "the newer move on the same axis takes over";
    Frames(20);
    EXPECT_FLOAT_EQ(rect.AnchoredPosition().x, 20.0f);
    EXPECT_FLOAT_EQ(rect.AnchoredPosition().y, 7.0f);
    EXPECT_FLOAT_EQ(child.GetTransform().LocalPosition().x, -80.0f);
}

TEST_F(TweenKinds, WorldMoveAndScaleReachTheirEnds) {
    Object& parent = Object::Create("parent");
    parent.GetTransform().SetLocalPosition({10.0f, 0.0f, 0.0f});
    parent.GetTransform().SetLocalScale(glm::vec3(2.0f));
    Object& child = Object::Create("child", &parent);
    // Global makes the target a world position. Under a parent at x = 10 with scale 2, world x = 1
    // means local x = (1 - 10) / 2 = -4.5, so a move that wrote local values would miss.
    Tween::Move(&child, 0.2f, 0.0f)->To(glm::vec3(1.0f, 2.0f, 3.0f))->Global()->Start();
    Tween::Scale(&child, 0.2f, 0.1f)->From(0.0f, 0.0f, 0.0f)->To(glm::vec3(3.0f))->Start();
    // The longer of the two tweens, scale, needs 0.1 s of delay and 0.2 s of running, 18 frames in
    // all.
    Frames(40);
    const glm::vec3 world = child.GetTransform().Position();
    EXPECT_NEAR(world.x, 1.0f, 1e-4f);
    EXPECT_NEAR(world.y, 2.0f, 1e-4f);
    EXPECT_NEAR(world.z, 3.0f, 1e-4f);
    EXPECT_NEAR(child.GetTransform().LocalScale().x, 3.0f, 1e-5f);
}

// Starting and at once stopping a tween lets Init capture its values; SetProgress then scrubs it by hand.
template <typename Kind>
void Scrub(const std::shared_ptr<Kind>& tween, float progress) {
    // Callers pass tweens with no delay; with one, the start values would be taken only once the
    // delay is over.
    tween->Start();
    tween->Stop();
    tween->SetProgress(progress);
}

TEST_F(TweenKinds, RotationTakesTheShortWayUnlessFixingIsOff) {
    Object& object = Object::Create("o");
    // From 350 to 10 the short way is 20 degrees through zero. The start becomes 350 - 360 = -10,
    // so halfway is 0 and not 180.
    auto shortWay = Tween::Rotate(&object, 1.0f, 0.0f)->FromZ(350.0f)->ToZ(10.0f)->Ease(Tween::EaseType::linear);
    Scrub(std::static_pointer_cast<Tween::TweenRotate>(shortWay), 0.5f);
    auto fixed = std::static_pointer_cast<Tween::TweenRotate>(shortWay);
    EXPECT_FLOAT_EQ(fixed->start.z, -10.0f);
    EXPECT_NEAR(fixed->valueVector3.z, 0.0f, 1e-4f);

    auto longWay = Tween::Rotate(&object, 1.0f, 0.0f)->DisableAngleFixing();
    longWay->FromZ(350.0f)->ToZ(10.0f)->Ease(Tween::EaseType::linear);
    Scrub(longWay, 0.5f);
    EXPECT_NEAR(longWay->valueVector3.z, 180.0f, 1e-4f);
    EXPECT_NEAR(object.GetTransform().LocalEulerAngles().z, 180.0f, 1e-3f);

    // The larger angle is the one lowered by a full turn, here the end: 350 becomes -10 and the
    // start stays. Both are changed in place.
    float s = 10.0f;
    float e = 350.0f;
    Tween::TweenRotate::FixAngles(s, e);
    EXPECT_FLOAT_EQ(s, 10.0f);
    EXPECT_FLOAT_EQ(e, -10.0f);
}

// Halfway the raw position is (2.5, 3.5, -2.5), which must become (2, 4, -2). Rounding halves away
// from zero would give (3, 4, -3).
TEST_F(TweenKinds, SnapRoundsHalvesToEven) {
    Object& object = Object::Create("o");
    auto move = Tween::Move(&object, 1.0f, 0.0f);
    move->Snap();
    move->From(0.0f, 0.0f, 0.0f)->To(5.0f, 7.0f, -5.0f)->Ease(Tween::EaseType::linear);
    Scrub(move, 0.5f);
    const glm::vec3 position = object.GetTransform().LocalPosition();
    EXPECT_FLOAT_EQ(position.x, 2.0f);
    EXPECT_FLOAT_EQ(position.y, 4.0f);
    EXPECT_FLOAT_EQ(position.z, -2.0f);
}

TEST_F(TweenKinds, EaseOutBackOvershootsAndSettlesOnTheEnd) {
    Object& object = Object::Create("o");
    float highest = 0.0f;
    Tween::Move(&object, 1.0f, 0.0f)->ToX(1.0f)->Ease(Tween::EaseType::easeOutBack)->Start();
    // The peak lies inside the run, at about 58% of the time, so the position is sampled after
    // every frame. This curve tops out at about 1.1 times the distance, then comes back to exactly
    // 1.
    for (int frame = 0; frame < 70; ++frame) {
        Frames(1);
        highest = std::max(highest, object.GetTransform().LocalPosition().x);
    }
    EXPECT_NEAR(highest, 1.1f, 0.005f);
    EXPECT_FLOAT_EQ(object.GetTransform().LocalPosition().x, 1.0f);
}

// The object sits one unit to the right of the pivot (1, 0, 0). A quarter turn about z takes the
// offset (1, 0, 0) to (0, 1, 0), giving (1, 1, 0), and the object's own rotation turns by the same
// 90 degrees.
TEST_F(TweenKinds, AroundTurnsAboutAWorldPointAndAxis) {
    Object& object = Object::Create("o");
    object.GetTransform().SetPosition({2.0f, 0.0f, 0.0f});
    auto turn = Tween::Rotate(&object, 1.0f, 0.0f)->Around({1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 90.0f);
    turn->Ease(Tween::EaseType::linear);
    turn->SetProgress(1.0f);
    const glm::vec3 position = object.GetTransform().Position();
    EXPECT_NEAR(position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(position.y, 1.0f, 1e-5f);
    EXPECT_NEAR(object.GetTransform().EulerAngles().z, 90.0f, 1e-3f);
}

TEST_F(TweenKinds, ValueCallbacksSeeTheVectorAndTheStartValuesComeFromTheBeginning) {
    Object& object = Object::Create("o");
    object.GetTransform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    glm::vec3 seen{0.0f};
    auto move = Tween::Move(&object, 0.1f, 0.5f)->ToX(3.0f);
    move->OnUpdate([&](glm::vec3 value) { seen = value; });
    move->Start();
    Frames(10);
    // Moved by other code during the delay: the tween starts from where the object is when it begins.
    object.GetTransform().SetLocalPosition({2.0f, 0.0f, 0.0f});
    // 20 of these frames finish the 30-frame delay and 6 more run the move, so the end is reached.
    Frames(40);
    EXPECT_FLOAT_EQ(std::static_pointer_cast<Tween::TweenMove>(move)->start.x, 2.0f);
    EXPECT_FLOAT_EQ(seen.x, 3.0f);
}

} // namespace

namespace {

TEST_F(TweenKinds, PoolsHandBackWhatWasPutAndRefuseWhenFull) {
    // The limit of 2 counts for each tween type separately, and each type's stack is last in,
    // first out.
    Tween::Pool<> pool(2);
    const auto value = Tween::Value(1.0f, 0.0f);
    const auto scale = Tween::Scale({}, 1.0f, 0.0f);
    EXPECT_TRUE(pool.Put(value));
    EXPECT_TRUE(pool.Put(scale)) << "another type, another stack";
    EXPECT_TRUE(pool.Put(Tween::Value(1.0f, 0.0f)));
    EXPECT_FALSE(pool.Put(Tween::Value(1.0f, 0.0f))) << "two values fill their stack";
    int created = 0;
    // Counts its calls, to show that the pool creates a tween only when the stack has none left.
    const auto make = [&] {
        ++created;
        return Tween::Value(2.0f, 0.0f);
    };
    EXPECT_NE(pool.Get<Tween::TweenValue>(make), value) << "the last one put back first";
    EXPECT_EQ(pool.Get<Tween::TweenValue>(make), value);
    EXPECT_EQ(created, 0);
    EXPECT_NE(pool.Get<Tween::TweenValue>(make), nullptr);
    EXPECT_EQ(created, 1) << "an empty stack creates";
    // No factory is needed here, as the scale put in earlier is still on its stack.
    EXPECT_EQ(pool.Get<Tween::TweenScale>(nullptr), scale);

    // A pool bound to one type needs no type argument on Get. After value is taken out the stack
    // is empty, so the second Get returns a fresh tween, known by its duration of 2.
    Tween::Pool<Tween::TweenValue> values(1);
    EXPECT_TRUE(values.Put(value));
    EXPECT_FALSE(values.Put(Tween::Value(1.0f, 0.0f)));
    EXPECT_EQ(values.Get(make), value);
    EXPECT_EQ(values.Get(make)->time, 2.0f);
}

// The array's size is its capacity and count is the number in use, so only the first count
// elements mean anything. An empty array grows to 1, and then 2, 4 and 8.
TEST_F(TweenKinds, AddToArrayDoublesAFullArray) {
    std::vector<int> array;
    int count = 0;
    std::vector<std::size_t> sizes;
    for (int i = 0; i < 5; ++i) {
        Tween::Base::AddToArray(array, count, i * 10);
        sizes.push_back(array.size());
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1, 2, 4, 4, 8}));
    EXPECT_EQ(count, 5);
    EXPECT_EQ(std::vector<int>(array.begin(), array.begin() + count), (std::vector<int>{0, 10, 20, 30, 40}));
}

} // namespace
