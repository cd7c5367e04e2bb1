/*
 * Plays timelines of two kinds, keyframe tracks that drive the properties of nodes and vector
 * animations that pose meshes frame by frame, and checks what the nodes look like afterwards. Both
 * are driven by the same component: SetTime shows a moment at once, while Play advances with the
 * frames and calls back when it ends. Activating the scene already shows time 0, so nodes may have
 * moved before a test does anything. Expected values follow from the small data sets written out
 * in each test.
 */
#include "player/components/TimelineComponent.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Mesh.h"
#include "player/PlayerFixture.h"
#include "player/assets/AssetsManager.h"
#include "player/components/MeshComponent.h"
#include "player/components/SwfData.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"

#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>

using BookPlayer::Components::TimelineComponent;

namespace {

class Timelines : public Testing::PlayerFixture {
protected:
    // A shown scene of the given type whose node 9 carries a timeline of these tracks.
    TimelineComponent& Show(const std::string& tracks, const std::string& nodes, const char* type = "scene2d") {
        // The tracks go inside braces that the format string supplies, so they are passed as bare
        // key and value pairs. Nodes need ids other than 9.
        BookPlayer::Project& project = BuildProject(fmt::format(
            R"({{"scenes": [{{"id": 1, "type": "{}", "actions": [], "nodes": [{},
                {{"id": 9, "components": {{"timeline": {{"timeline": {{{}}}}}}}}}]}}]}})",
            type, nodes, tracks));
        // Kept for Of and NodeOf, which look nodes up through it. It is valid until the project is
        // destroyed, and the next Show replaces it.
        scene = project.scenes[0].Get();
        scene->PreparePlaying();
        // Must follow PreparePlaying. Enabling the timeline applies its time 0 to the nodes.
        scene->GetObject().SetActive(true);
        return *project.ReferencedNode(9)->GetObject().GetBehaviour<TimelineComponent>();
    }
    Engine::Transform& Of(int id) { return scene->project->ReferencedNode(id)->GetTransform(); }
    BookPlayer::Node& NodeOf(int id) { return *scene->project->ReferencedNode(id); }

    BookPlayer::Scene* scene = nullptr;
};

// A keyframe holds an ease, a time and a value, and its ease governs the stretch that starts
// there. So node 2 moves evenly from 0 to 10 between 1 and 2, holds 10 under "None" until it jumps
// to 20 at 3, then eases back to 10 at 4.
TEST_F(Timelines, TracksFollowTheirKeyframesAndEases) {
    TimelineComponent& timeline = Show(R"(
        "2": {"position.x": [["Power0.easeNone", 1, 0], ["None", 2, 10], ["Back.easeOut", 3, 20],
                             ["Power0.easeNone", 4, 10]],
              "rotation.z": [["Power0.easeNone", 0, 0], ["Power0.easeNone", 1, 3.1415927]]},
        "3": {"scale.y": [["Power1.easeIn", 0, 0], ["Power0.easeNone", 1, 1]],
              "scale.x": [["Power2.easeIn", 0, 0], ["Power0.easeNone", 1, 1]],
              "_opacity": [["Power0.easeNone", 0, 1], ["Power0.easeNone", 1, 0]],
              "colour.r": [["Power0.easeNone", 9, 1]]},
        "4": {"position.y": [["Power0.easeNone", 1], "late", ["Power0.easeNone", 0, 5]]},
        "5": {"rotation.x": [["Power0.easeNone", 0, 0], ["Power0.easeNone", 1, 2]],
              "rotation.y": [["Power0.easeNone", 0, 0.5]]},
        "node": {"position.x": [["Power0.easeNone", 0, 99]]})",
                                       R"({"id": 2, "position": [7, 0, 0]}, {"id": 3}, {"id": 4}, {"id": 5})");
    EXPECT_TRUE(timeline.HasData());
    EXPECT_FALSE(timeline.IsSWF());
    // The 9 comes from the single keyframe of "colour.r", the latest time in the data.
    EXPECT_FLOAT_EQ(timeline.TotalTime(), 9.0f) << "a property that animates nothing still counts";
    // Two tracks for node 2, four for node 3, one for node 4 and two for node 5 make nine.
    EXPECT_EQ(timeline.timelines ? timeline.timelines->size() : 0U, 9U)
        << "the key that is not a node id makes no track";
    EXPECT_FLOAT_EQ(Of(2).LocalPosition().x, 7.0f) << "before its first keyframe a node keeps its place";

    struct Step {
        float time;
        float x;
    };
    // Forward, then back again: the cursor finds its keyframe either way.
    const Step steps[] = {{1.5f, 5}, {2.99f, 10}, {3.0f, 20}, {5.0f, 10}, {1.5f, 5}, {0.5f, 5}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.time);
        timeline.SetTime(step.time);
        EXPECT_NEAR(Of(2).LocalPosition().x, step.x, 1e-4);
    }
    // This ease normally swings past its target before settling. Sampling 21 moments from 3 to 4
    // checks that the value stays between the two keyframes' 20 and 10.
    for (int step = 0; step <= 20; ++step) {
        const float t = 3.0f + static_cast<float>(step) / 20.0f;
        timeline.SetTime(t);
        const float x = Of(2).LocalPosition().x;
        EXPECT_TRUE(x >= 10.0f - 1e-4f && x <= 20.0f + 1e-4f) << "Back.easeOut overshot to " << x << " at " << t;
    }

    timeline.SetTime(0.5f);
    // Halfway through, the square of 0.5 is 0.25 and the cube is 0.125.
    EXPECT_NEAR(Of(3).LocalScale().y, 0.25f, 1e-5) << "Power1 is quadratic";
    EXPECT_NEAR(Of(3).LocalScale().x, 0.125f, 1e-5) << "Power2 is cubic";
    EXPECT_NEAR(NodeOf(3).Opacity(), 0.5f, 1e-5);
    EXPECT_NEAR(Of(4).LocalPosition().y, 5.0f, 1e-5) << "the short keyframes are skipped, the good one kept";
    timeline.SetTime(1.0f);
    EXPECT_NEAR(Of(2).LocalEulerAngles().z, 180.0f, 1e-3) << "radians in the data, degrees on the node";
    // Two tracks on one rotation, one past 90 degrees about x: each keeps the other's angle as it set it.
    const glm::quat expected = Engine::Math::FromEuler({2 * 57.29578f, 0.5f * 57.29578f, 0});
    EXPECT_NEAR(std::abs(glm::dot(Of(5).LocalRotation(), expected)), 1.0f, 1e-5);
}

TEST_F(Timelines, ACamerasDepthIsAnimatedOnlyIn3DScenes) {
    const std::string tracks = R"("2": {"position.z": [["Power0.easeNone", 0, -5], ["Power0.easeNone", 1, -25]]})";
    const std::string camera = R"({"id": 2, "position": [0, 0, -10], "components": {"camera": {}}})";
    for (const char* type : {"scene2d", "scene3d"}) {
        SCOPED_TRACE(type);
        TimelineComponent& timeline = Show(tracks, camera, type);
        timeline.SetTime(1.0f);
        // The track asks for -25 at time 1. In a 2D scene the camera keeps the -10 it was placed
        // at.
        EXPECT_FLOAT_EQ(Of(2).LocalPosition().z, std::string(type) == "scene3d" ? -25.0f : -10.0f);
        Player().project->GetObject().Destroy();
        Frames(1);
    }
}

TEST_F(Timelines, PlayRunsToTheEndAndPutsTheNodesBack) {
    TimelineComponent& timeline = Show(R"("2": {"position.x": [["Power0.easeNone", 0, 0], ["Power0.easeNone", 1, 10]],
                      "_opacity": [["Power0.easeNone", 0, 1], ["Power0.easeNone", 1, 0.2]]})",
                                       R"({"id": 2, "position": [3, 0, 0]})");
    // Enabling showed time 0.
    EXPECT_FLOAT_EQ(Of(2).LocalPosition().x, 0.0f);
    // Differs from both the node's place in the data and the track's values, so the later check
    // can tell which position was put back.
    Of(2).SetLocalPosition({4, 1, 0});
    int completions = 0;
    timeline.Play(0.0f, [&] { ++completions; });
    EXPECT_TRUE(timeline.IsPlaying());
    Frames(30);
    // Thirty frames are half a second at 60 a second, half of the way to 10. The tolerance of 0.5
    // allows for three frames.
    EXPECT_NEAR(Of(2).LocalPosition().x, 5.0f, 0.5f);
    ASSERT_TRUE(RunUntil([&] { return completions > 0; }, 2.0));
    EXPECT_FALSE(timeline.IsPlaying());
    // The whole position returns, including the y that no track touches, and the opacity goes back
    // to 1 from the track's final 0.2.
    EXPECT_EQ(Of(2).LocalPosition(), glm::vec3(4, 1, 0)) << "back where Play found it";
    EXPECT_FLOAT_EQ(NodeOf(2).Opacity(), 1.0f);

    timeline.Play(0.25f, [&] { ++completions; });
    Frames(15);
    timeline.Pause();
    const float paused = Of(2).LocalPosition().x;
    // A start at 0.25 plus 15 frames, a quarter of a second, gives 0.5.
    EXPECT_NEAR(timeline.CurrentTime(), 0.5f, 0.05f);
    Frames(60);
    EXPECT_FLOAT_EQ(Of(2).LocalPosition().x, paused) << "a pause leaves the node where it is";
    // Resume brings its own callback. The count stands at 1 and must reach exactly 2: the callback
    // given to the paused play is dropped.
    timeline.Resume([&] { ++completions; });
    ASSERT_TRUE(RunUntil([&] { return completions == 2; }, 2.0)) << "only the resumed play completes";

    // The tracks last one second, so 7 is out of range. A null callback is accepted.
    timeline.Play(7.0f, nullptr);
    EXPECT_FLOAT_EQ(timeline.CurrentTime(), 0.0f) << "a start beyond the end starts at the beginning";
    timeline.Stop();
    EXPECT_FALSE(timeline.IsPlaying());
    EXPECT_FLOAT_EQ(timeline.CurrentTime(), 0.0f);
}

TEST_F(Timelines, APlayStartedByTheLastOnesCompletionKeepsPlaying) {
    TimelineComponent& timeline =
        Show(R"("2": {"position.x": [["Power0.easeNone", 0, 0], ["Power0.easeNone", 0.5, 10]]})", R"({"id": 2})");
    int rounds = 0;
    // A named std::function is needed because the callback passes itself to Play again. It is
    // captured by reference and so has to outlive the plays.
    std::function<void()> again = [&] {
        if (++rounds < 3) timeline.Play(0.0f, again);
    };
    timeline.Play(0.0f, again);
    ASSERT_TRUE(RunUntil([&] { return rounds == 1; }, 2.0));
    // The second Play was called from inside the first one's completion. The ending play must
    // therefore clear its own state before calling back, or it would wipe out the one just
    // started.
    EXPECT_TRUE(timeline.IsPlaying()) << "the second play is not forgotten when the first one ends";
    ASSERT_TRUE(RunUntil([&] { return rounds == 3; }, 3.0));
    EXPECT_FALSE(timeline.IsPlaying());
}

// A vector animation: one character of id 12 placed twice and a second character of id 12, 48 frames at 24 a
// second, drawn by meshes named after the timelines.
class VectorAnimations : public Testing::PlayerFixture {
protected:
    std::filesystem::path AnimationBook(const char* frameRate = "24") {
        // One entry per frame for the first instance, with a mask, a fractional depth and a
        // non-map among them. This text is passed as an argument, so its braces are single, unlike
        // those in the format strings around it.
        const std::string entries = R"([{"translateX": 50, "depth": 2, "colorMulti": "#ff000080"},
            {"translateX": 100, "clipDepth": 1}, {"depth": 3.7}, "gap", {"translateY": -50}])";
        const std::string swf = fmt::format(R"({{"frames": 48, "frameRate": {}, "maxDepth": 1, "characters": [
            {{"id": 12, "width": 100, "height": 50, "pivotX": 25, "timelines": [{}, [{{"translateX": 5}}]]}},
            {{"id": 12, "timelines": [[]]}}, "broken"]}})",
                                            frameRate, entries);
        const auto mesh = [](const char* name, int id) {
            return fmt::format(R"({{"id": {}, "name": "{}", "picture": "red", "width": 2, "height": 2}})", id, name);
        };
        // Nodes 4, 5 and 6 carry the names the three timelines will get, and node 7 repeats the
        // first name.
        return Book(fmt::format(R"({{
            "pictures": {{"red": {{"color": "#ff0000", "width": 4, "height": 4, "format": "png"}}}},
            "data": {{"anim": {{"format": "borlzf", "value": {}}}}},
            "project": {{"uuid": "anim", "scenes": [{{"id": 1, "type": "scene2d", "actions": [], "nodes": [
                {{"id": 2, "position": [0, 0, -10], "components": {{"camera": {{}}}}}},
                {{"id": 3, "components": {{"timeline": {{"swf": "anim"}}}}, "nodes": [{}, {}, {}, {}]}}]}}]}}}})",
                                swf, mesh("12", 4), mesh("12_1", 5), mesh("12_2", 6), mesh("12", 7)));
    }
    TimelineComponent& Timeline() {
        return *Player().project->ReferencedNode(3)->GetObject().GetBehaviour<TimelineComponent>();
    }
    BookPlayer::Components::MeshComponent& Mesh(int id) { return *Player().project->ReferencedNode(id)->meshComponent; }
};

TEST_F(VectorAnimations, FramesPlaceHideAndStackTheirInstances) {
    ASSERT_TRUE(Load(AnimationBook()).completed);
    TimelineComponent& timeline = Timeline();
    ASSERT_TRUE(timeline.IsSWF());
    const auto& data = *timeline.swfData;
    // Two timelines from the first character and one from the second; the text entry adds none.
    ASSERT_EQ(data.timelines.size(), 3U) << "a character that is not a map has no timelines";
    EXPECT_EQ(data.timelines[0].name, "12");
    EXPECT_EQ(data.timelines[1].name, "12_1");
    EXPECT_EQ(data.timelines[2].name, "12_2") << "the count runs over the whole file";
    EXPECT_EQ(data.minDepth, 0) << "the second instance stays at depth 0";
    // The file states a maxDepth of 1, but the value kept is the one found in the frames.
    EXPECT_EQ(data.maxDepth, 3) << "a float depth of 3.7 reads as 3";
    // 48 frames at 24 a second.
    EXPECT_FLOAT_EQ(timeline.TotalTime(), 2.0f);
    EXPECT_EQ(timeline.FramesCount(), 48);
    EXPECT_EQ(timeline.CurrentFrame(), -1) << "enabling shows frame 0, and forgets it";

    auto& first = Mesh(4);
    timeline.SetTime(0.0f);
    EXPECT_TRUE(first.Visible());
    // In this book 50 units of the file make one unit of the scene, on both axes.
    EXPECT_FLOAT_EQ(first.GetTransform().LocalPosition().x, 1.0f);
    // Depth 2 plus the parent's index, less the smallest depth of 0, plus 1. Subtracting the
    // smallest depth places the lowest instance just above its parent.
    EXPECT_EQ(first.hierarchyIndexOverride, 2 + first.hieraryIndexParent - 0 + 1);
    // The last two digits of the colour, hexadecimal 80, are the alpha: 128.
    EXPECT_EQ(first.GetMesh()->Colors().front().a, 128) << "the colour multiplier is applied to the vertices";

    struct Shown {
        int frame;
        bool visible;
        float x;
        float y;
    };
    // A given value replaces the earlier one, and fields left out carry over. translateX goes from
    // 50 to 100, so frame 2 stands at 100 / 50 = 2 and not 3, and frame 4 changes y while x stays
    // at 2.
    const Shown shown[] = {
        {1, false, 0, 0}, // a mask entry hides the instance...
        {2, true, 2, 0},  // ...yet moves the running state on
        {3, false, 0, 0}, // not a map: hidden, nothing changes
        {4, true, 2, -1}, // deltas build on what came before
        {5, false, 0, 0}, // past the end of its list
    };
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.frame);
        timeline.SetFrame(s.frame);
        EXPECT_EQ(timeline.CurrentFrame(), s.frame);
        EXPECT_EQ(first.Visible(), s.visible);
        if (!s.visible) continue;
        EXPECT_FLOAT_EQ(first.GetTransform().LocalPosition().x, s.x);
        EXPECT_FLOAT_EQ(first.GetTransform().LocalPosition().y, s.y);
    }
    timeline.SetTime(2.0f);
    // Time 2 would be frame 48, one past the end, so it is held at the last frame, 47. Negative
    // times are held at frame 0.
    EXPECT_EQ(timeline.CurrentFrame(), 47);
    timeline.SetTime(-1.0f);
    EXPECT_EQ(timeline.CurrentFrame(), 0);

    // The same frame again is not applied again, until a reset forgets what was shown.
    first.GetTransform().SetLocalPosition({9, 9, 9});
    // The hand-set 9 shows whether the frame was applied: it stays while frame 0 counts as already
    // shown, and gives way to 1 after Reset.
    timeline.SetFrame(0);
    EXPECT_FLOAT_EQ(first.GetTransform().LocalPosition().x, 9.0f);
    timeline.Reset();
    timeline.SetFrame(0);
    EXPECT_FLOAT_EQ(first.GetTransform().LocalPosition().x, 1.0f);
    EXPECT_TRUE(Mesh(7).Visible()) << "a second node of a taken name is not bound";
}

TEST_F(VectorAnimations, TheSameDataDeliveredAgainKeepsItsMeshes) {
    ASSERT_TRUE(Load(AnimationBook()).completed);
    TimelineComponent& timeline = Timeline();
    // The address is compared, not the content: the same object must still be in use after the
    // second delivery, as the bindings to the meshes go with it.
    const auto* before = timeline.swfData.get();
    bool loaded = false;
    Player().assetsManager->Load(std::set<std::string, std::less<>>{"anim"}, [&] { loaded = true; });
    ASSERT_TRUE(RunUntil([&] { return loaded; }));
    EXPECT_EQ(timeline.swfData.get(), before);
    timeline.SetFrame(4);
    EXPECT_FLOAT_EQ(Mesh(4).GetTransform().LocalPosition().y, -1.0f) << "still bound";
}

TEST_F(VectorAnimations, AnAnimationWithoutAFrameRateHasNoLength) {
    // A rate of zero would divide by zero when frames are turned into seconds. The length is then
    // 0 and every time maps to frame 0.
    ASSERT_TRUE(Load(AnimationBook("0")).completed);
    TimelineComponent& timeline = Timeline();
    EXPECT_FLOAT_EQ(timeline.TotalTime(), 0.0f);
    timeline.SetTime(5.0f);
    EXPECT_EQ(timeline.CurrentFrame(), 0);
    EXPECT_TRUE(std::isfinite(Mesh(4).GetTransform().LocalPosition().x));
    bool done = false;
    timeline.Play(0.0f, [&] { done = true; });
    // No frame runs between Play and this check, so the callback must be called from within Play
    // itself.
    EXPECT_TRUE(done) << "a play of no length ends at once";
}

} // namespace
