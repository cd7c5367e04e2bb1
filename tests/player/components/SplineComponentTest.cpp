/*
 * Builds splines from JSON and checks their samples, lengths, headings and nearest-point answers.
 * The queries share one index from 0 to 1, spread over the samples, so with n samples the one
 * numbered k lies at k / n. Lengths are measured along the straight pieces between samples and
 * convert to and from that index. Positions are given in world space, with the node's own position
 * included.
 */
#include "player/components/SplineComponent.h"

#include "engine/core/Object.h"
#include "player/PlayerFixture.h"
#include "player/model/Node.h"
#include "player/model/Project.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using BookPlayer::Components::SplineComponent;

namespace {

// Compares axis by axis, so the tolerance bounds each coordinate and not the distance between the
// points.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class Splines : public Testing::PlayerFixture {
protected:
    // Takes the spline as a whole JSON object, braces included. Each call destroys the project of
    // the one before, so a reference from an earlier call must not be used after the next.
    SplineComponent& Make(const std::string& spline, const char* position = "[0, 0, 0]") {
        if (Player().project) {
            Player().project->GetObject().Destroy();
            Frames(1);
        }
        BookPlayer::Project& project = BuildProject(fmt::format(
            R"({{"scenes": [{{"id": 1, "type": "scene2d", "actions": [], "nodes": [
                {{"id": 2, "position": {}, "components": {{"spline": {}}}}}]}}]}})",
            position, spline));
        // The scene is prepared but not activated: the samples must be ready at this stage.
        project.scenes[0]->PreparePlaying();
        return *project.ReferencedNode(2)->GetObject().GetBehaviour<SplineComponent>();
    }
};

// Left without its outer braces, so a test can append further keys before closing the object.
constexpr const char* CORNER = R"("points": [[0, 0, 0], [10, 0, 0], [10, 10, 0]], "smooth": 2)";

TEST_F(Splines, SamplesPassThroughTheControlPoints) {
    const SplineComponent& open = Make(std::string("{") + CORNER + "}");
    // The count is control points times smooth, plus one: 3 * 2 + 1 = 7, for open and closed paths
    // alike.
    ASSERT_EQ(open.points.size(), 7U);
    ExpectNear(open.points[0], {0, 0, 0});
    // An open path has two stretches for its six steps, three each, so sample 3 is the corner.
    // Closing the path adds a third stretch, which leaves two steps each.
    ExpectNear(open.points[3], {10, 0, 0});
    ExpectNear(open.points[6], {10, 10, 0});
    // Each entry is the distance from a sample to the next one. The last sample has none after it,
    // so its entry is zero and adds nothing to the total.
    EXPECT_FLOAT_EQ(open.length.back(), 0.0f);
    float sum = 0.0f;
    for (const float part : open.length)
        sum += part;
    EXPECT_FLOAT_EQ(open.totalLength, sum);

    const SplineComponent& loop = Make(std::string("{") + CORNER + R"(, "closed": true})");
    ASSERT_EQ(loop.points.size(), 7U);
    // Along s = 3t: samples 2 and 4 are the second and third control points.
    ExpectNear(loop.points[2], {10, 0, 0});
    ExpectNear(loop.points[4], {10, 10, 0});
    ExpectNear(loop.points[6], {0, 0, 0});

    struct Smooth {
        const char* value;
        std::size_t samples;
    };
    // With three points the counts show the limits on smooth: 0 is raised to 1 (3 * 1 + 1 = 4), 80
    // is cut to 50 (3 * 50 + 1 = 151), and 2.5 counts as 2.
    for (const Smooth smooth : {Smooth{"0", 4}, Smooth{"80", 151}, Smooth{"2.5", 7}}) {
        SCOPED_TRACE(smooth.value);
        EXPECT_EQ(
            Make(fmt::format(R"({{"points": [[0,0,0],[1,0,0],[2,0,0]], "smooth": {}}})", smooth.value)).points.size(),
            smooth.samples);
    }
}

TEST_F(Splines, PositionsAndClosestPointsAreInWorldSpace) {
    const SplineComponent& path = Make(std::string("{") + CORNER + "}", "[5, 0, 0]");
    ExpectNear(path.GetPointAt(0.0f), {5, 0, 0});
    // The index runs round: 1 is the first sample.
    ExpectNear(path.GetPointAt(1.0f), {5, 0, 0});
    // 0.999 * 7 = 6.993 lies past the last sample, number 6. The point must stay at the path's end
    // there and not slide back towards the start.
    const glm::vec3 nearEnd = path.GetPointAt(0.999f);
    EXPECT_NEAR(nearEnd.x, 15.0f, 0.1f);
    EXPECT_GT(nearEnd.y, 9.0f);
    ExpectNear(path.GetPointAt(6.0f / 7.0f), {15, 10, 0});

    float index = 0;
    float along = 0;
    float distance = 0;
    const glm::vec3 corner = path.GetPointAt(3.0f / 7.0f);
    ExpectNear(corner, {15, 0, 0});
    // The query point is raised 2 units off the path's plane, so the corner remains the nearest
    // point and the distance is exactly that height.
    ExpectNear(path.GetClosestPoint(corner + glm::vec3(0, 0, 2), index, along, distance), corner, 1e-3f);
    EXPECT_NEAR(distance, 2.0f, 1e-3);
    EXPECT_NEAR(index, 3.0f / 7.0f, 1e-4);
    EXPECT_NEAR(path.IndexToLength(index), along, 1e-3) << "index and length agree";
    ExpectNear(path.GetClosestPoint({15, 10, 0}, index, along, distance), {15, 10, 0}, 1e-3f);
    EXPECT_NEAR(along, path.totalLength, 1e-3);
}

TEST_F(Splines, TiesGoToTheEarlierSegment) {
    // Without a smooth value there is one step per point, 2 * 1 + 1 = 3 samples, at x = 0, 1 and
    // 2.
    const SplineComponent& line = Make(R"({"points": [[0, 0, 0], [2, 0, 0]]})");
    ASSERT_EQ(line.points.size(), 3U);
    float index = 0;
    float along = 0;
    float distance = 0;
    // Exactly above the middle sample: the end of segment 0 and the start of segment 1 are equally near.
    line.GetClosestPoint({1, 1, 0}, index, along, distance);
    EXPECT_NEAR(index, 1.0f / 3.0f, 1e-5);
    EXPECT_NEAR(along, 1.0f, 1e-5);
    EXPECT_NEAR(distance, 1.0f, 1e-5);
}

TEST_F(Splines, LengthsAndIndicesConvert) {
    const SplineComponent& path = Make(std::string("{") + CORNER + "}");
    EXPECT_FLOAT_EQ(path.LengthToIndex(0.0f), 0.0f);
    // Lengths past the end are held at index 1, which stands for the full length in these two
    // conversions. GetPointAt differs: it takes 1 round to the first sample.
    EXPECT_FLOAT_EQ(path.LengthToIndex(path.totalLength + 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(path.IndexToLength(1.0f), path.totalLength);
    for (const float len : {0.5f, 7.0f, 13.0f}) {
        SCOPED_TRACE(len);
        EXPECT_NEAR(path.IndexToLength(path.LengthToIndex(len)), len, 1e-3);
    }
}

TEST_F(Splines, HeadingsTurnTheGivenDirectionOntoThePath) {
    const SplineComponent& line = Make(R"({"points": [[0, 0, 0], [4, 0, 0]], "smooth": 2})");
    // The rotation is tested by what it does to the given direction, which must end up along the
    // path, here from y to x.
    ExpectNear(line.GetRotationAt(0.0f, {0, 1, 0}) * glm::vec3(0, 1, 0), {1, 0, 0});
    // At the last sample the heading points back.
    ExpectNear(line.GetRotationAt(0.999f, {0, 1, 0}) * glm::vec3(0, 1, 0), {-1, 0, 0});
}

TEST_F(Splines, RepeatedOrMissingPointsAnswerWithoutDividingByZero) {
    // One point with smooth 3 gives four samples in one place, so every piece has length zero and
    // any division by a length needs a guard.
    const SplineComponent& still = Make(R"({"points": [[1, 2, 3]], "smooth": 3})");
    EXPECT_EQ(still.points.size(), 4U);
    EXPECT_FLOAT_EQ(still.totalLength, 0.0f);
    float index = 0;
    float along = 0;
    float distance = 0;
    ExpectNear(still.GetClosestPoint({1, 2, 5}, index, along, distance), {1, 2, 3});
    EXPECT_FLOAT_EQ(distance, 2.0f);
    EXPECT_TRUE(std::isfinite(index));
    EXPECT_TRUE(std::isfinite(still.LengthToIndex(0.0f)));
    ExpectNear(still.GetPointAt(0.4f), {1, 2, 3});

    // A closed path of two points runs out and back over the same line.
    const SplineComponent& closed = Make(R"({"points": [[0, 0, 0], [4, 0, 0]], "closed": true})");
    closed.GetClosestPoint({0, 1, 0}, index, along, distance);
    EXPECT_TRUE(std::isfinite(index) && std::isfinite(along));

    const SplineComponent& none = Make(R"({"smooth": 4})");
    EXPECT_TRUE(none.points.empty());
    ExpectNear(none.GetPointAt(0.5f), {0, 0, 0});
    none.GetClosestPoint({1, 1, 1}, index, along, distance);
    // With no samples the largest float stands for "nothing found", so any real distance compares
    // as nearer.
    EXPECT_EQ(distance, std::numeric_limits<float>::max());
    EXPECT_FLOAT_EQ(none.LengthToIndex(3.0f), 1.0f);
}

} // namespace
