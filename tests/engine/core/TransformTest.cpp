/*
 * Pins down the engine's transform hierarchy and math helpers with poses small enough to work out
 * by hand. Objects are created inside the fixture's engine, moved, turned, scaled or reparented
 * through their transforms, and the resulting world pose is read back and compared within a
 * tolerance. Several tests read a pose before changing it, so that a cached value left stale would
 * show up in the next comparison. Order therefore matters inside a test: a later expectation
 * builds on the local poses left by earlier steps. The last test needs no engine and covers the
 * scalar rules.
 */
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <gtest/gtest.h>

using Engine::Object;
namespace Math = Engine::Math;

namespace {

class Transforms : public Testing::EngineFixture {};

// The tolerance is absolute and applies to each component by itself. Angles that went through a
// quaternion and back are compared with the looser 1e-2, since they are in degrees and pick up
// more rounding.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(Transforms, EulerAnglesApplyZThenXThenYAndReadBackIn0To360) {
    // Left-handed, y up: a positive turn about y takes +z towards +x.
    ExpectNear(Math::FromEuler({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
    ExpectNear(Math::FromEuler({90, 0, 0}) * glm::vec3(0, 1, 0), {0, 0, 1});
    ExpectNear(Math::FromEuler({0, 0, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});
    // z acts first: x turned by z=90 to +y, then by x=90 to +z.
    ExpectNear(Math::FromEuler({90, 0, 90}) * glm::vec3(1, 0, 0), {0, 0, 1});

    // Angles outside the range come back wrapped by a full turn: -10 reads as 350, 370 as 10 and
    // -90 as 270. The x angles stay well inside 90 degrees either way, because beyond that the
    // decomposition picks another triple for the same rotation.
    const glm::vec3 cases[] = {{10, 20, 30}, {-10, 0, 0}, {0, 370, 0}, {45, 200, 300}, {0, 0, -90}};
    const glm::vec3 expected[] = {{10, 20, 30}, {350, 0, 0}, {0, 10, 0}, {45, 200, 300}, {0, 0, 270}};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        ExpectNear(Math::ToEuler(Math::FromEuler(cases[i])), expected[i], 1e-2f);
}

TEST_F(Transforms, WorldPoseComposesWithParentsAndSurvivesReparenting) {
    Object& parent = Object::Create("parent");
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    parent.GetTransform().SetLocalEulerAngles({0, 0, 90});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    Object& child = Object::Create("child", &parent);
    child.GetTransform().SetLocalPosition({1, 0, 0});
    // Scale acts first, then rotation, then translation: (1, 0, 0) doubles to (2, 0, 0), turns
    // about z to (0, 2, 0) and moves by the parent's 10 to (10, 2, 0).
    ExpectNear(child.GetTransform().Position(), {10, 2, 0});

    // Detaching this way keeps the world pose, so the local values are rewritten: the position
    // becomes (10, 2, 0) and the scale 2.
    child.SetParent(nullptr);
    ExpectNear(child.GetTransform().Position(), {10, 2, 0});
    ExpectNear(child.GetTransform().LossyScale(), {2, 2, 2});
    // Passing false keeps the local values instead and lets the world pose jump. Local (10, 2, 0)
    // doubles to (20, 4, 0), turns to (-4, 20, 0) and shifts by 10 to (6, 20, 0).
    child.SetParent(&parent, false);
    ExpectNear(child.GetTransform().Position(), {10 - 4, 20, 0});
}

TEST_F(Transforms, AnglesReadBackAsSetWhileTheRotationIsTheirs) {
    Engine::Transform& transform = Object::Create("turned").GetTransform();
    // Past 90 degrees about x, the decomposition alone would give (80, 180, 180): the same turn, other angles.
    transform.SetLocalEulerAngles({100, 0, -30});
    ExpectNear(transform.LocalEulerAngles(), {100, 0, 330});
    // Adding to the angles just read must work as a plain increment, giving (105, 0, 330). The
    // result is compared through a turned vector, which does not depend on how the angles are
    // written.
    transform.SetLocalEulerAngles(transform.LocalEulerAngles() + glm::vec3(5, 0, 0));
    ExpectNear(transform.LocalRotation() * glm::vec3(0, 1, 0), Math::FromEuler({105, 0, 330}) * glm::vec3(0, 1, 0));
    // A rotation set directly replaces the remembered angles, so the next read has to fall back on
    // the decomposition.
    transform.SetLocalRotation(Math::FromEuler({100, 0, 0}));
    ExpectNear(transform.LocalEulerAngles(), {80, 180, 180}, 1e-2f);
}

TEST_F(Transforms, ChangedMarkFollowsAncestors) {
    Object& parent = Object::Create("parent");
    Object& child = Object::Create("child", &parent);
    Object& grandchild = Object::Create("grandchild", &child);
    for (Object* object : {&parent, &child, &grandchild})
        object->GetTransform().SetHasChanged(false);
    (void)grandchild.GetTransform().Position();
    // The grandchild's position was read just before, so its world pose has already been worked
    // out once and has to be refreshed after this move.
    parent.GetTransform().SetLocalPosition({0, 1, 0});
    EXPECT_TRUE(child.GetTransform().HasChanged());
    EXPECT_TRUE(grandchild.GetTransform().HasChanged());
    ExpectNear(grandchild.GetTransform().Position(), {0, 1, 0});
    // Clears the mark on the grandchild alone. The child in between is still marked from the first
    // move, and a new change to it must nevertheless reach the grandchild.
    grandchild.GetTransform().SetHasChanged(false);
    child.GetTransform().SetLocalPosition({1, 0, 0});
    EXPECT_TRUE(grandchild.GetTransform().HasChanged());
    ExpectNear(grandchild.GetTransform().Position(), {1, 1, 0});
}

TEST_F(Transforms, AFlattenedParentStillTakesPointsIntoItsPlane) {
    Object& flat = Object::Create("flat");
    flat.GetTransform().SetPosition({1, 2, 3});
    flat.GetTransform().SetLocalEulerAngles({0, 0, 90});
    // One, two and then all three axes are flattened. With (2, 2, 0) the point (1, 1, 1) scales to
    // (2, 2, 0), turns to (-2, 2, 0) and lands on (-1, 4, 3); its local z is lost on the way.
    for (const glm::vec3 scale : {glm::vec3(2, 2, 0), glm::vec3(0, 2, 2), glm::vec3(0, 0, 2), glm::vec3(0)}) {
        SCOPED_TRACE(testing::Message() << scale.x << " " << scale.y << " " << scale.z);
        flat.GetTransform().SetLocalScale(scale);
        const glm::vec3 local =
            flat.GetTransform().InverseTransformPoint(flat.GetTransform().TransformPoint({1, 1, 1}));
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_TRUE(std::isfinite(local[axis]));
            // A flattened axis cannot give its coordinate back, so there the result must merely be
            // finite. The axes with a scale must return the original 1.
            if (scale[axis] != 0) EXPECT_NEAR(local[axis], 1.0f, 1e-4f) << "axis " << axis;
        }
        // A child placed anywhere the flat parent reaches stays there.
        const glm::vec3 reached = flat.GetTransform().TransformPoint({1, 1, 1});
        Object& child = Object::Create("child", &flat);
        child.GetTransform().SetPosition(reached);
        EXPECT_LT(glm::distance(child.GetTransform().Position(), reached), 1e-4f);
    }
}

TEST_F(Transforms, AWorldStampMovesWithAnyAncestorAndOnlyThen) {
    Object& root = Object::Create("root");
    Object& parent = Object::Create("parent", &root);
    Object& leaf = Object::Create("leaf", &parent);
    Object& aside = Object::Create("aside");
    const Engine::Transform& pose = leaf.GetTransform();
    ExpectNear(pose.Position(), {0, 0, 0});
    auto stamp = pose.WorldStamp();
    aside.GetTransform().SetLocalPosition({5, 0, 0});
    EXPECT_EQ(pose.WorldStamp(), stamp) << "a change elsewhere";

    // Each change above rises the stamp, and the cached world matrix follows, whether or not the matrices between
    // were read after it.
    float moved = 0;
    // Every mover adds 1 to x, so the leaf goes from 1 to 5 whichever ancestor moved. The parent
    // is read back in its own rounds alone; in the root's rounds the leaf is read while the matrix
    // between them has not been asked for.
    for (Object* mover : {&root, &parent, &leaf, &parent, &root}) {
        mover->GetTransform().SetLocalPosition(mover->GetTransform().LocalPosition() + glm::vec3(1, 0, 0));
        EXPECT_GT(pose.WorldStamp(), stamp) << mover->Name();
        stamp = pose.WorldStamp();
        if (mover == &parent)
            ExpectNear(parent.GetTransform().Position(), {moved + 1 - leaf.GetTransform().LocalPosition().x, 0, 0});
        ExpectNear(pose.Position(), {++moved, 0, 0});
    }
    // The leaf is not below this object yet, so moving it leaves the leaf at 5.
    aside.GetTransform().SetLocalPosition({1, 0, 0});
    aside.GetTransform().SetLocalPosition({5, 0, 0});
    ExpectNear(pose.Position(), {5, 0, 0});
    // Moved under another parent, keeping its local pose.
    leaf.SetParent(&aside, false);
    EXPECT_GT(pose.WorldStamp(), stamp);
    // The new parent stands at 5 and the leaf kept its local 1.
    ExpectNear(pose.Position(), {6, 0, 0});
    // The old root no longer affects the leaf. The parent, still below the root, goes to 2 + 2 * 2
    // = 6.
    root.GetTransform().SetLocalScale({2, 2, 2});
    ExpectNear(pose.Position(), {6, 0, 0});
    ExpectNear(parent.GetTransform().Position(), {6, 0, 0});
}

TEST(MathRules, RoundingSignLerpClampAndConversions) {
    // Halves go to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2.
    EXPECT_EQ(Math::RoundToInt(0.5f), 0);
    EXPECT_EQ(Math::RoundToInt(1.5f), 2);
    EXPECT_EQ(Math::RoundToInt(2.5f), 2);
    EXPECT_EQ(Math::RoundToInt(-0.5f), 0);
    EXPECT_EQ(Math::Sign(0.0f), 1.0f);
    EXPECT_EQ(Math::Sign(-2.0f), -1.0f);
    EXPECT_EQ(Math::Lerp(0, 10, 1.5f), 10.0f);
    EXPECT_EQ(Math::Lerp(0, 10, -1.0f), 0.0f);
    // Values beyond the int range stop at its limits and NaN becomes 0; a plain cast would be
    // undefined behaviour for all three inputs.
    EXPECT_EQ(Math::ToInt(1e20), INT32_MAX);
    EXPECT_EQ(Math::ToInt(-1e20), INT32_MIN);
    EXPECT_EQ(Math::ToInt(std::nan("")), 0);
    // The limits are crossed on purpose. A value below min returns min without being held to max,
    // so 0 gives 3; 5 passes the min test and is then cut to 1.
    EXPECT_EQ(Math::Clamp(5.0f, 3.0f, 1.0f), 1.0f); // min first, then max
    EXPECT_EQ(Math::Clamp(0.0f, 3.0f, 1.0f), 3.0f);
}

} // namespace
