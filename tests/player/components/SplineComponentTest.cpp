#include "player/components/SplineComponent.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "player/PlayerFixture.h"
#include "player/components/TapZoneComponent.h"
#include "player/model/Node.h"
#include "player/model/Project.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>

using BookPlayer::Components::SplineComponent;

namespace {

constexpr float NEAR = 1e-4f;

class Paths : public Testing::PlayerFixture {
protected:
    // A node at the position with a spline of the given settings.
    const SplineComponent& Spline(const std::string& settings, glm::vec3 at = glm::vec3(0.0f)) {
        BookPlayer::Project& project = BuildProject(fmt::format(
            R"({{"scenes": [{{"id": 1, "type": "scene2d", "actions": [], "nodes": [
                {{"id": 2, "position": [{}, {}, {}], "components": {{"spline": {{{}}}}}}}]}}]}})",
            at.x, at.y, at.z, settings));
        // Nodes take their data's placement when their scene is reset.
        project.scenes[0]->Reset();
        const auto* spline = project.ReferencedNode(2)->GetObject().GetBehaviour<SplineComponent>();
        EXPECT_TRUE(spline);
        return *spline;
    }
};

void ExpectNear(glm::vec3 actual, glm::vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, NEAR) << what;
    EXPECT_NEAR(actual.y, expected.y, NEAR) << what;
    EXPECT_NEAR(actual.z, expected.z, NEAR) << what;
}

constexpr const char* CORNER = R"("points": [[0, 0, 0], [10, 0, 0], [10, 10, 0]], "smooth": 2)";

TEST_F(Paths, AnOpenPathRunsThroughItsControlPointsAndAClosedOneComesBack) {
    const SplineComponent& open = Spline(CORNER);
    ASSERT_EQ(open.points.size(), 7U);
    ExpectNear(open.points[0], {0, 0, 0}, "first");
    ExpectNear(open.points[3], {10, 0, 0}, "middle");
    ExpectNear(open.points[6], {10, 10, 0}, "last");
    EXPECT_EQ(open.length.back(), 0.0f);
    EXPECT_GT(open.totalLength, 19.0f);

    const SplineComponent& closed = Spline(std::string(CORNER) + R"(, "closed": true)");
    ASSERT_EQ(closed.points.size(), 7U);
    ExpectNear(closed.points[6], {0, 0, 0}, "back at the start");
    ExpectNear(closed.points[2], {10, 0, 0}, "s = 3t passes the second point at t = 1/3");
}

TEST_F(Paths, SmoothnessIsClampedAndQueriesFollowTheNode) {
    EXPECT_EQ(Spline(R"("points": [[0, 0, 0], [1, 0, 0]], "smooth": 0)").points.size(), 3U);
    EXPECT_EQ(Spline(R"("points": [[0, 0, 0], [1, 0, 0]], "smooth": 80)").points.size(), 101U);

    const SplineComponent& moved = Spline(CORNER, {5, 0, 0});
    ExpectNear(moved.GetPointAt(0.0f), {5, 0, 0}, "the first sample");
    ExpectNear(moved.GetPointAt(1.0f), {5, 0, 0}, "an index of 1 is the first sample again");
    ExpectNear(moved.GetPointAt(6.0f / 7.0f), {15, 10, 0}, "the last sample, moved with the node");
    EXPECT_GT(moved.GetPointAt(0.999f).y, 9.9f) << "near the end";
    const SplineComponent::ClosestPoint closest = moved.GetClosestPoint({20, 5, 0});
    EXPECT_NEAR(closest.point.x, 15.0f, 0.6f);
    EXPECT_GT(closest.index, 0.5f);
    EXPECT_EQ(moved.LengthToIndex(0.0f), 0.0f);
    EXPECT_EQ(moved.LengthToIndex(moved.totalLength + 1.0f), 1.0f);
    EXPECT_NEAR(moved.IndexToLength(moved.LengthToIndex(7.0f)), 7.0f, 1e-3f);
}

TEST_F(Paths, AHeadingAlongXIsAQuarterTurnOfUpAndTheLastSampleLooksBack) {
    const SplineComponent& straight = Spline(R"("points": [[0, 0, 0], [10, 0, 0]], "smooth": 2)");
    const glm::vec3 up(0, 1, 0);
    ExpectNear(straight.GetRotationAt(0.2f, up) * up, {1, 0, 0}, "along the path");
    ExpectNear(straight.GetRotationAt(4.5f / 5.0f, up) * up, {-1, 0, 0}, "at the last sample, back along it");
}

TEST_F(Paths, ATapZoneIsAnInvisibleBoxThatRaysFindOnlyWhileItIsWanted) {
    BookPlayer::Project& project = BuildProject(R"({"scenes": [{"id": 1, "type": "scene2d", "actions": [], "nodes": [
        {"id": 2, "position": [3, 0, 0], "scale": [2, 1, 1], "components": {"tapzone": {}}}]}]})");
    project.scenes[0]->Reset();
    project.scenes[0]->GetObject().SetActive(true);
    BookPlayer::Node& node = *project.ReferencedNode(2);
    ASSERT_TRUE(node.tapZoneComponent);
    EXPECT_EQ(node.meshComponent.Get(), node.tapZoneComponent.Get());
    EXPECT_FALSE(node.meshComponent->meshRenderer) << "never drawn";
    const Engine::Ray down{{12, 0, -5}, {0, 0, 1}};
    Frames(1);
    EXPECT_FALSE(Engine::Physics::Raycast(down)) << "nobody needs it yet";
    node.meshComponent->SetColliderReferenceCount(1);
    Frames(1);
    EXPECT_TRUE(Engine::Physics::Raycast(down)) << "10 units wide, scaled by 2, around x = 3";
    EXPECT_TRUE(Engine::Physics::Raycast({{12, 0, 5}, {0, 0, -1}})) << "from behind too";
    EXPECT_FALSE(Engine::Physics::Raycast({{14, 0, -5}, {0, 0, 1}}));
}

} // namespace
