/*
 * Plays the camera, move, timeline, glow and frame animation actions on real pages and checks both
 * where things end up and which exits fire. A test opens a page whose relations name spies by id,
 * starts an action directly or by a tap, runs a number of frames and then takes the journal, which
 * empties it for the next step. Sixty frames make a second, so 0.5 s is 30 frames, and the tests
 * run a frame or two more before they look for the end. Several cases use runs of no time, empty
 * ranges or missing targets, where a loop could otherwise spin inside one frame.
 */
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "player/actions/ActionsFixture.h"
#include "player/actions/animation/AnimateAction.h"
#include "player/actions/animation/CameraAction.h"
#include "player/actions/animation/TimelineAction.h"
#include "player/book3d/Book.h"
#include "player/book3d/Book3DFixture.h"
#include "player/book3d/CameraControl.h"
#include "player/components/CameraComponent.h"
#include "player/components/FrameAnimationComponent.h"
#include "player/components/GlowMeshComponent.h"
#include "player/components/TimelineComponent.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>

using BookPlayer::Actions::BaseAction;
using BookPlayer::Components::TimelineComponent;
using Testing::Journal;

namespace {

// Writes a relation for each exit and hands it to the spy under the exit's own name, so Exits(900,
// {"Start"}) makes spy 900 record a line ending in Start. Exits left out of the list leave no
// trace in the journal, which matters when a test expects silence.
std::string Exits(int spy, std::initializer_list<const char*> exits) {
    std::string out;
    for (const char* exit : exits)
        out += fmt::format(R"({}{{"action": {}, "in": "{}", "out": "{}"}})", out.empty() ? "" : ", ", spy, exit, exit);
    return out;
}

// A straight path from one point to another, in the scene's space.
std::string Path(int id, glm::vec2 from, glm::vec2 to) {
    return fmt::format(R"({{"id": {}, "name": "path-{}", "components": {{"spline": {{"points": [[{}, {}, 0],
        [{}, {}, 0]], "smooth": 10}}}}}})",
                       id, id, from.x, from.y, to.x, to.y);
}

// Page 1 brings camera node 10 with it, and OpenPage registers spy 900. A test that names further
// spies, such as 901, registers them itself after the page is open.
class AnimationActions : public Testing::ActionsFixture {
protected:
    // Gives the plain base type, which is enough to start and stop an action. Tests that need a
    // member of a certain kind use Action with that type.
    std::shared_ptr<BaseAction> Get(int id) { return Player().project->ReferencedAction(id); }
    glm::vec3 At(int node) { return NodeOf(node).GetTransform().Position(); }
    // Opens a page with the given actions, whose exits name the spy 900.
    void OpenPage(const std::string& actions, const std::string& nodes) {
        // Opening makes the project whose table the spy goes into, so it has to come first.
        Open(Page(1, actions, nodes));
        Watch(900, "spy");
    }
    // A timeline of 4 s that slides node 11 from x 0 to 8, and the controls of a timeline player: play, pause and stop
    // buttons at the top, and a bar (node 44, with its points) at y -8 with its marker 47 on the progress handler 46.
    static std::string TimelineTracks() {
        // The track is keyed by the id of the node it moves, and its keys are ease, second and
        // value. At an even speed x is twice the time, so second 1 shows x 2.
        return R"({"id": 3, "name": "show", "components": {"timeline": {"timeline": {"11":
            {"position.x": [["Power0.easeNone", 0, 0], ["Power0.easeNone", 4, 8]]}}}}})";
    }

    static std::string TimelineControls(std::string_view barPoints) {
        // The points text goes in right after the bar's position, so it must bring its own leading
        // comma or be empty. Play and pause lie on the same spot, so one place on the screen
        // reaches whichever of them is visible. The marker at z -1 lies nearer to the camera at z
        // -10 than the handler at z 1, so it is in front of the bar.
        return fmt::format(
            R"({{"id": 40, "name": "controls", "timeline_controls": true, "nodes": [
            {}, {}, {}, {{"id": 44, "name": "ProgressBar", "position": [0, -8, 0]{}}},
            {{"id": 45, "name": "ProgressStateMask", "nodes": [{}, {}]}}]}})",
            Picture(41, "PlayButton", {-10, 8, 0}, 3), Picture(42, "PauseButton", {-10, 8, 0}, 3),
            Picture(43, "StopButton", {-5, 8, 0}, 3), barPoints,
            Picture(46, "ProgressHandler", {0, -8, 1}, 16, R"("height": 1.5)"),
            Picture(47, "ProgressButton", {-8, -8, -1}, 2));
    }
};

TEST_F(AnimationActions, ACameraGlidesAndZoomsToItsTargetThenCompletes) {
    OpenPage(fmt::format(R"({{"type": "Camera", "id": 600, "object": 10, "target_vector": [4, 2, -10], "target_zoom": 2,
        "target_rotation": [0, 0, 30], "time": 0.5, "relations": [{}]}},
        {{"type": "Camera", "id": 601, "object": 10, "target_vector": [-3, 0, -10], "target_zoom": 0.5,
        "relations": [{}]}})",
                         Exits(900, {"Start", "Complete", "Stop"}), Exits(901, {"Start", "Complete"})),
             Picture(11, "anything", {0, 0, 0}));
    Watch(901, "jump");
    auto& camera = *NodeOf(10).cameraComponent;
    // Taken before anything moves, because the target zoom is a factor of the camera's original
    // size: both the 2 and the later 0.5 are measured against this value and not against each
    // other.
    const float size = camera.renderCamera->OrthographicSize();
    Get(600)->Start();
    EXPECT_EQ(Take(), (Journal{"spy Start"}));
    // 15 of the 30 frames: x goes from 0 to 4 and the zoom from 1 to 2, so half way they are 2 and
    // 1.5.
    Frames(15);
    EXPECT_NEAR(At(10).x, 2.0f, 0.3f) << "half way in half the time";
    EXPECT_NEAR(camera.Zoom(), 1.5f, 0.1f);
    Frames(17);
    EXPECT_EQ(Take(), (Journal{"spy Complete"}));
    EXPECT_NEAR(glm::length(At(10) - glm::vec3(4, 2, -10)), 0.0f, 1e-4f);
    EXPECT_NEAR(camera.renderCamera->OrthographicSize(), size * 2.0f, 1e-3f);
    EXPECT_NEAR(NodeOf(10).GetTransform().LocalEulerAngles().z, 0.0f, 1e-4f) << "a flat camera does not turn";

    // With no time it is there at once, and done inside its start.
    Get(601)->Start();
    EXPECT_EQ(Take(), (Journal{"jump Start", "jump Complete"}));
    EXPECT_NEAR(glm::length(At(10) - glm::vec3(-3, 0, -10)), 0.0f, 1e-4f);
    EXPECT_NEAR(camera.renderCamera->OrthographicSize(), size * 0.5f, 1e-3f);

    // A new start takes over from where the camera is; the first run ends without a word.
    Get(600)->Start();
    Frames(10);
    Get(600)->Start();
    // 32 frames cover a full run counted from the second start. The first run would have ended 20
    // frames in, yet a single Complete arrives, and no Stop although the spy listens for it.
    Frames(32);
    EXPECT_EQ(Take(), (Journal{"spy Start", "spy Start", "spy Complete"}));
    Get(600)->Start();
    Frames(5);
    Get(600)->Stop();
    // Long enough for the stopped run to have reached its end, so the missing Complete shows that
    // it was really dropped.
    Frames(40);
    EXPECT_EQ(Take(), (Journal{"spy Start", "spy Stop"}));
}

TEST_F(AnimationActions, AMoveRunsItsPathsThereAndBackOrRoundWithoutEverSpinningInPlace) {
    // Three moves: 610 goes over two paths and back, 611 loops with a missing id between its
    // paths, and 612 has a missing id and a picture where paths should be. Without a time, a run
    // of 611 or 612 takes none.
    OpenPage(fmt::format(R"({{"type": "Move", "id": 610, "object": 11, "objects": [20, 21], "time": 0.25,
        "pingpong": true, "relations": [{}]}},
        {{"type": "Move", "id": 611, "object": 12, "objects": [20, 99, 21], "loop": true, "local": true,
        "relations": [{}]}},
        {{"type": "Move", "id": 612, "object": 12, "objects": [99, 11], "loop": true, "relations": [{}]}})",
                         Exits(900, {"Start", "Complete"}), Exits(901, {"Start", "Complete"}),
                         Exits(902, {"Start", "Complete"})),
             Picture(11, "walker", {0, 0, 0}) + ", " + Picture(12, "runner", {0, 0, 0}) + ", " +
                 Path(20, {-8, 0}, {0, 0}) + ", " + Path(21, {0, 0}, {0, 8}));
    Watch(901, "runner");
    Watch(902, "lost");
    // Each path takes its 15 frames, and the next one begins at the frame after.
    Get(610)->Start();
    Frames(16);
    EXPECT_NEAR(glm::length(At(11) - glm::vec3(0, 0, 0)), 0.0f, 0.6f) << "the first path forward";
    Frames(16);
    EXPECT_NEAR(glm::length(At(11) - glm::vec3(0, 8, 0)), 0.0f, 0.6f) << "the second forward";
    // Half of the 15 frames back along the second path, from y 8 to 0, hence about y 4 with a wide
    // tolerance.
    Frames(8);
    EXPECT_NEAR(At(11).y, 4.0f, 1.2f) << "the second back";
    Frames(8);
    EXPECT_NEAR(glm::length(At(11) - glm::vec3(0, 0, 0)), 0.0f, 0.6f);
    EXPECT_EQ(Take(), (Journal{"spy Start"}));
    // Four legs of about 16 frames make 64, and this brings the total to 66. Complete comes after
    // the last leg back and not at the turn.
    Frames(18);
    EXPECT_NEAR(glm::length(At(11) - glm::vec3(-8, 0, 0)), 0.0f, 1e-3f) << "the first back, to the start";
    EXPECT_EQ(Take(), (Journal{"spy Complete"}));

    // Laps of no time, round and round: one lap a frame, turned along each path (rightwards, then up).
    Get(611)->Start();
    EXPECT_EQ(Take(), (Journal{"runner Start"}));
    // Each lap runs both paths to the end, so the node is found at the end of the second one
    // whichever lap it is in.
    Frames(3);
    EXPECT_NEAR(glm::length(At(12) - glm::vec3(0, 8, 0)), 0.0f, 0.1f);
    // A node that heads straight up has no turn, so zero here means that it follows the second
    // path and not the first, which runs to the right.
    EXPECT_NEAR(NodeOf(12).LocalRotation().z, 0.0f, 0.5f) << "heading up the second path";
    Get(611)->Stop();
    // Paths without a spline: nothing to play, and the loop gives up rather than spin.
    Get(612)->Start();
    Frames(3);
    // The journal was last emptied right after the runner's start, so this also shows that neither
    // its laps nor its stop sent a Complete.
    EXPECT_EQ(Take(), (Journal{"lost Start"})) << "a stop fires nothing of a move's own";
}

TEST_F(AnimationActions, ATimelinePlaysItsRangeForwardAtItsSpeedAndOneActionPlaysANodeAtATime) {
    // One unit a second, so the slider's x can be read as the timeline's time.
    const std::string tracks = R"({"id": 3, "name": "show", "components": {"timeline": {"timeline": {"11":
        {"position.x": [["Power0.easeNone", 0, 0], ["Power0.easeNone", 10, 10]]}}}}})";
    OpenPage(fmt::format(R"({{"type": "TimeLine", "id": 620, "object": 3, "from": 5, "to": 2, "speed": 2,
        "relations": [{}]}},
        {{"type": "TimeLine", "id": 621, "object": 3, "from": 8, "to": 9, "relations": [{}]}},
        {{"type": "TimeLine", "id": 622, "object": 11, "relations": [{}]}})",
                         Exits(900, {"Start", "Complete", "Stop"}), Exits(901, {"Start", "Complete"}),
                         Exits(902, {"Start", "Complete"})),
             tracks + ", " + Picture(11, "slider", {0, 0, 0}));
    Watch(901, "other");
    Watch(902, "empty");
    Get(620)->Start();
    EXPECT_NEAR(At(11).x, 2.0f, 1e-4f) << "seconds 2 to 5, forward";
    // 45 frames are 0.75 s, at twice the speed 1.5 s of the timeline, so from second 2 it stands
    // at 3.5.
    Frames(45);
    EXPECT_NEAR(At(11).x, 3.5f, 0.1f) << "0.75 s at twice the speed";
    Frames(47);
    EXPECT_NEAR(At(11).x, 5.0f, 1e-4f) << "(5 - 2) / 2 = 1.5 s";
    EXPECT_EQ(Take(), (Journal{"spy Start", "spy Complete"}));

    Get(620)->Start();
    Frames(10);
    // Both actions play node 3, so the second start takes the timeline away from the first. Its
    // range of one second is over within the 70 frames, and the first never sends its Complete or
    // Stop.
    Get(621)->Start();
    Frames(70);
    EXPECT_EQ(Take(), (Journal{"spy Start", "other Start", "other Complete"})) << "the first is halted in silence";
    EXPECT_NEAR(At(11).x, 9.0f, 1e-4f);
    // A node without a timeline: it starts, and nothing more.
    Get(622)->Start();
    Frames(10);
    EXPECT_EQ(Take(), (Journal{"empty Start"}));
}

// A vector animation of `frames` frames at `rate` a second on node 3, its first placed instance drawn by node 4,
// which moves one unit right per frame.
class VectorTimelines : public AnimationActions {
protected:
    // Builds its own book, because the animation lives in a data section that the shared
    // description does not have. The node named 12 carries the same number as the character it
    // draws.
    void OpenAnimation(int frames, int rate, const std::string& actions) {
        std::string entries;
        for (int i = 0; i < frames; ++i)
            entries += fmt::format(R"({}{{"translateX": {}}})", i == 0 ? "" : ", ", i == 0 ? 0 : 50);
        const std::string swf = fmt::format(R"({{"frames": {}, "frameRate": {}, "maxDepth": 1, "characters": [
            {{"id": 12, "width": 50, "height": 50, "timelines": [[{}]]}}]}})",
                                            frames, rate, entries);
        const auto built = Book(fmt::format(R"({{
            "pictures": {{"red": {{"color": "#ff0000", "width": 4, "height": 4, "format": "png"}}}},
            "data": {{"anim": {{"format": "borlzf", "value": {}}}}},
            "project": {{"uuid": "anim", "scenes": [{}]}}}})",
                                            swf,
                                            Page(1, actions,
                                                 R"({"id": 3, "components": {"timeline": {"swf": "anim"}}, "nodes": [
                {"id": 4, "name": "12", "picture": "red", "width": 2, "height": 2}]})")));
        ASSERT_TRUE(Load(built).completed);
        ASSERT_TRUE(Settle());
        Frames(40);
        // Registered last, since loading makes the project that holds the table.
        Watch(900, "spy");
    }
    // Counted from 0, so an animation of 24 frames ends at 23.
    int Shown() { return NodeOf(3).GetObject().GetBehaviour<TimelineComponent>()->CurrentFrame(); }
};

TEST_F(VectorTimelines, AWholeAnimationPlaysEveryFrameInItsTimeOverItsSpeed) {
    OpenAnimation(24, 12,
                  fmt::format(R"({{"type": "TimeLine", "id": 630, "object": 3, "speed": 2, "relations": [{}]}},
                      {{"type": "TimeLine", "id": 631, "object": 3, "from": 20, "to": 4, "relations": [{}]}})",
                              Exits(900, {"Start", "Complete"}), Exits(901, {"Start", "Complete"})));
    Watch(901, "back");
    Get(630)->Start();
    EXPECT_EQ(Shown(), 0);
    Frames(30);
    // 30 frames are half a second, which at 12 frames a second and twice the speed is 12 frames of
    // the animation. One either way is allowed for rounding.
    EXPECT_NEAR(Shown(), 12, 1);
    Frames(32);
    EXPECT_EQ(Shown(), 23);
    EXPECT_EQ(Take(), (Journal{"spy Start", "spy Complete"})) << "(24 / 12) / 2 = 1 s";
    Get(631)->Start();
    EXPECT_EQ(Shown(), 20);
    // Without a speed it runs at 12 frames a second, so after 40 frames, or two thirds of a
    // second, about 8 of the 16 steps down to 4 are done. A track timeline plays such a range
    // forward instead.
    Frames(40);
    EXPECT_LT(Shown(), 20) << "later to earlier plays backwards";
}

TEST_F(VectorTimelines, AnAnimationWithoutAFrameRatePlaysNothing) {
    // With a rate of 0 the animation has no length in time. The loop is switched on so that the
    // test would also notice laps that start over and over.
    OpenAnimation(8, 0,
                  fmt::format(R"({{"type": "TimeLine", "id": 630, "object": 3, "loop": true, "relations": [{}]}})",
                              Exits(900, {"Start", "Complete"})));
    Get(630)->Start();
    Frames(10);
    EXPECT_EQ(Take(), (Journal{"spy Start"}));
    // The action must not count itself as playing when there was nothing to play.
    EXPECT_FALSE(Action<BookPlayer::Actions::TimelineAction>(630)->isPlaying);
}

TEST_F(AnimationActions, ATimelinePlayerPlaysPausesStopsAndSeeksByItsMarker) {
    const std::string tracks = TimelineTracks();
    const std::string controls = TimelineControls(R"(, "points": [[-8, 0, 0], [8, 0, 0]])");
    // The slider sits at y 4, between the buttons at y 8 and the bar at y -8, so that the taps do
    // not land on it.
    OpenPage(R"({"type": "TimeLinePlayer", "id": 640, "object": 3, "autostart": true})",
             tracks + ", " + Picture(11, "slider", {0, 4, 0}) + ", " + controls);
    EXPECT_TRUE(NodeOf(41).Visible());
    EXPECT_FALSE(NodeOf(42).Visible()) << "the pause button waits for a play";
    Tap(ScreenOf({-10, 8, 0}));
    EXPECT_FALSE(NodeOf(41).Visible());
    EXPECT_TRUE(NodeOf(42).Visible());
    // 60 frames are one second of the timeline's four, and a quarter of the 16 units of bar is 4.
    Frames(60);
    EXPECT_NEAR(At(47).x, -8.0f + 4.0f, 0.5f) << "a quarter of the bar after a quarter of the time";
    // The same spot as before, which now belongs to the pause button because the play button is
    // hidden.
    Tap(ScreenOf({-10, 8, 0}));
    const float paused = At(11).x;
    Frames(30);
    EXPECT_EQ(At(11).x, paused);
    EXPECT_TRUE(NodeOf(41).Visible());

    // Dragged past the end, the marker stays on it, with the time at the end.
    Drag(ScreenOf(At(47)), ScreenOf({14, -8, 0}), 10);
    // The pointer ends at x 14, beyond the bar's last point at 8. The place is limited first, so
    // that marker, time and slider agree on the end.
    EXPECT_NEAR(At(47).x, 8.0f, 1e-3f);
    EXPECT_NEAR(NodeOf(3).GetObject().GetBehaviour<TimelineComponent>()->CurrentTime(), 4.0f, 1e-3f);
    EXPECT_NEAR(At(11).x, 8.0f, 1e-3f);
    // A tap on the bar seeks there.
    Tap(ScreenOf({0, -8, 0}));
    // The middle of the bar is half of the 4 s. The tolerance leaves room for the pixel the tap
    // falls on and for a frame or two.
    EXPECT_NEAR(NodeOf(3).GetObject().GetBehaviour<TimelineComponent>()->CurrentTime(), 2.0f, 0.3f);
    Tap(ScreenOf({-5, 8, 0}));
    EXPECT_NEAR(At(47).x, -8.0f, 1e-3f) << "stopped: back to the start";
    EXPECT_EQ(NodeOf(3).GetObject().GetBehaviour<TimelineComponent>()->CurrentTime(), 0.0f);
}

TEST_F(AnimationActions, ATimelinePlayerTakesTheEndsOfItsBarFromATypedArrayOfPointsToo) {
    // No autostart here: the points are put into the bar's data after loading, and the player has
    // to be started after that to read them.
    OpenPage(R"({"type": "TimeLinePlayer", "id": 640, "object": 3})",
             TimelineTracks() + ", " + Picture(11, "slider", {0, 4, 0}) + ", " + TimelineControls(""));
    // Binary books carry the points as one typed array rather than a list of vectors.
    NodeOf(44).data->Set("points", DataTree::MakeArray<glm::vec3>({{-4, 0, 0}, {4, 0, 0}}));
    Get(640)->Start();
    Tap(ScreenOf({-10, 8, 0}));
    // The bar is 8 units long this time, from -4 to 4, so a quarter of the time moves the marker
    // by 2.
    Frames(60);
    EXPECT_NEAR(At(47).x, -4.0f + 2.0f, 0.5f) << "a quarter of the bar after a quarter of the time";
    // The points are relative to the bar's node at y -8, so their own y of 0 keeps the marker on
    // the bar.
    EXPECT_NEAR(At(47).y, -8.0f, 1e-3f);
}

// A glow mesh of 12 units round the middle of the page.
std::string GlowNode(int id) {
    return fmt::format(R"({{"id": {}, "name": "glow", "components": {{"glow_mesh": {{"materials": [{{"key": "red"}}],
        "vertices": [[-6,-6,0],[-6,6,0],[6,6,0],[6,-6,0]], "uv0": [[0,0],[0,1],[1,1],[1,0]],
        "indices": [[0,1,2,0,2,3]]}}}}}})",
                       id);
}

class GlowActions : public AnimationActions {
protected:
    // Reads a value from the first of the mesh's cloned materials, the ones the glow animates. The
    // clones are optional, and when there are none the test fails and gets -1 instead of reading
    // from an empty list.
    float Glow(const char* name) {
        auto* glow = dynamic_cast<BookPlayer::Components::GlowMeshComponent*>(NodeOf(30).meshComponent.Get());
        const auto* clones = glow ? &glow->MaterialsClone() : nullptr;
        EXPECT_TRUE(clones && clones->has_value() && !(*clones)->empty());
        if (!clones || !clones->has_value() || (*clones)->empty()) return -1.0f;
        return (*clones)->front()->GetFloat(name);
    }
    // Red of the pixel at the page's middle, or -1 when no frame can be read. It runs a frame
    // first, so a glow that is playing moves on by one frame with each call.
    int RedAtTheMiddle() {
        Frames(1);
        const auto frame = Runtime().GetGraphics()->ReadFrame();
        const glm::vec2 middle = ScreenOf({0, 0, 0});
        return frame ? frame->Pixel(static_cast<int>(middle.x), static_cast<int>(middle.y)).r : -1;
    }
};

TEST_F(GlowActions, ATapLightsTheGlowWhichRunsItsValuesAndGoesOutAtTheEnd) {
    // The glow has no autostart. The tap action sends its MouseDown to the glow's Start, so this
    // test covers the way from the pointer to the material.
    OpenPage(fmt::format(R"({{"type": "TapTween", "id": 660, "objects": [30], "autostart": true,
        "relations": [{{"action": 650, "in": "Start", "out": "MouseDown"}}]}},
        {{"type": "Glow", "id": 650, "object": 30, "size": [1, 1], "center": [0, 0], "power": [0, 5000],
        "opacity": [0, 1], "time": 0.5, "relations": [{}]}})",
                         Exits(900, {"Start", "Complete", "Stop"})),
             GlowNode(30));
    EXPECT_LT(RedAtTheMiddle(), 30) << "at rest the glow shows nothing";
    Tap(ScreenOf({0, 0, 0}));
    EXPECT_EQ(Take(), (Journal{"spy Start"}));
    // The tap itself took two frames, of which the glow has run since the press, so these 14 bring
    // it to about half of its 30.
    Frames(14);
    EXPECT_NEAR(Glow("_Opacity"), 0.5f, 0.06f);
    // The power is limited before the run, so 0 to 5000 runs as 0 to 1000 and stands at 500 half
    // way. Limiting the running value instead would already give 1000 here.
    EXPECT_NEAR(Glow("_Pow"), 500.0f, 60.0f) << "a power of 5000 counts as 1000";
    EXPECT_NEAR(Glow("_Center"), 0.0f, 1e-6f);
    Frames(16);
    EXPECT_EQ(Take(), (Journal{"spy Complete"}));
    EXPECT_FLOAT_EQ(Glow("_Size"), BookPlayer::Components::GlowMeshComponent::HIDDEN_SIZE) << "out at the end";
}

TEST_F(GlowActions, ALoopingGlowRestsBetweenRunsAndALapOfNoTimeComesOnceAFrame) {
    OpenPage(fmt::format(R"({{"type": "Glow", "id": 650, "object": 30, "size": [1, 1], "center": [0, 0],
        "power": [1, 1], "opacity": [0.2, 1], "time": 0.25, "loop": true, "interval": 1, "relations": [{}]}},
        {{"type": "Glow", "id": 651, "object": 30, "size": [1, 1], "power": [1, 1], "opacity": [0, 1],
        "ping_pong": true, "time": 0.25, "relations": [{}]}},
        {{"type": "Glow", "id": 652, "object": 30, "size": [1, 2], "power": [1, 1], "loop": true}})",
                         Exits(900, {"Start", "Complete"}), Exits(901, {"Start", "Complete"})),
             GlowNode(30));
    Watch(901, "pingpong");
    Action<BaseAction>(650)->Start();
    // The run takes 15 frames, so these 20 reach into the rest that follows it.
    Frames(20);
    EXPECT_FLOAT_EQ(Glow("_Opacity"), 1.0f) << "the run is over";
    const int lit = RedAtTheMiddle();
    EXPECT_GT(lit, 200);
    Frames(40);
    EXPECT_FLOAT_EQ(Glow("_Opacity"), 1.0f) << "it rests at the run's end for the interval";
    // Run and interval together take about 75 frames, and with the frame that reads the pixel this
    // makes 81. The second run is then some 6 frames old, with an opacity near 0.5.
    Frames(20);
    EXPECT_LT(Glow("_Opacity"), 0.6f) << "then runs again from the start";
    // Two runs began, but the spy hears a single Start and no Complete: a loop's laps are silent.
    EXPECT_EQ(Take(), (Journal{"spy Start"}));
    Action<BaseAction>(650)->Stop();
    EXPECT_FLOAT_EQ(Glow("_Size"), BookPlayer::Components::GlowMeshComponent::HIDDEN_SIZE) << "a stop puts it out";

    // A second start begins the run again.
    Action<BaseAction>(651)->Start();
    Frames(10);
    const float before = Glow("_Opacity");
    Action<BaseAction>(651)->Start();
    Frames(1);
    EXPECT_LT(Glow("_Opacity"), before);
    Frames(16);
    EXPECT_GT(Glow("_Opacity"), 0.9f) << "there";
    // The rest of the way back. Complete comes after the return and not at the turn, and once
    // although there were two starts.
    Frames(16);
    EXPECT_EQ(Take(), (Journal{"pingpong Start", "pingpong Start", "pingpong Complete"})) << "and back, then done";

    // It has no time, so each lap ends where it begins and the size stands at its last value, 2.
    Action<BaseAction>(652)->Start();
    Frames(5);
    EXPECT_FLOAT_EQ(Glow("_Size"), 2.0f) << "laps of no time, one a frame";
    Action<BaseAction>(652)->Stop();
    EXPECT_FLOAT_EQ(Glow("_Size"), BookPlayer::Components::GlowMeshComponent::HIDDEN_SIZE);
}

class AnimateActions : public AnimationActions {
protected:
    // The component counts frames from 0, while the actions' from and to count from 1. Shown and
    // Show convert, so the tests can use the numbers in the JSON.
    int Shown() { return NodeOf(30).frameAnimationComponent->CurrentFrame() + 1; }
    void Show(int number) { NodeOf(30).frameAnimationComponent->SetCurrentFrame(number - 1); }
};

TEST_F(AnimateActions, ARangeIsSteppedThroughFrameByFrameOnceOrThereAndBack) {
    OpenPage(fmt::format(R"({{"type": "TapTween", "id": 660, "objects": [30], "autostart": true,
        "relations": [{{"action": 670, "in": "Start", "out": "MouseDown"}}]}},
        {{"type": "Animate", "id": 670, "object": 30, "from": 3, "to": 6, "time": 0.1, "relations": [{}]}},
        {{"type": "Animate", "id": 671, "object": 30, "from": 3, "to": 6, "time": 0.1, "pingpong": true,
        "relations": [{}]}},
        {{"type": "Animate", "id": 672, "object": 30, "from": 4, "to": 2, "random": true, "relations": [{}]}})",
                         Exits(900, {"Start", "Complete", "Stop"}), Exits(901, {"Start", "Complete"}),
                         Exits(902, {"Start", "Complete"})),
             FlipBook(30, "flip"));
    Watch(901, "pingpong");
    Watch(902, "random");
    // Frames grow from the node's position to the right and up, and the narrowest is 1 wide and 2
    // high. Half a unit right and one up therefore hits the quad whichever frame is showing.
    Tap(ScreenOf(NodeOf(30).GetTransform().Position() + glm::vec3(0.5f, 1, 0)));
    std::vector<int> seen{Shown()};
    // Looks after every frame and notes changes only, so a skipped or repeated animation frame
    // would show in the list. Four frames of 0.1 s take 24 of these 25.
    for (int frame = 0; frame < 25; ++frame) {
        Frames(1);
        if (seen.back() != Shown()) seen.push_back(Shown());
    }
    EXPECT_EQ(seen, (std::vector<int>{3, 4, 5, 6})) << "0.1 s a frame";
    EXPECT_EQ(Take(), (Journal{"spy Start", "spy Complete"}));

    Action<BaseAction>(671)->Start();
    seen = {Shown()};
    // There and back shows seven pictures of 6 frames each, 42 in all. The turning frame, 6, is
    // shown once.
    for (int frame = 0; frame < 45; ++frame) {
        Frames(1);
        if (seen.back() != Shown()) seen.push_back(Shown());
    }
    EXPECT_EQ(seen, (std::vector<int>{3, 4, 5, 6, 5, 4, 3}));
    EXPECT_EQ(Take(), (Journal{"pingpong Start", "pingpong Complete"}));

    // A range written backwards is the same range.
    for (int draw = 0; draw < 20; ++draw) {
        Action<BaseAction>(672)->Start();
        EXPECT_GE(Shown(), 2);
        EXPECT_LE(Shown(), 4);
    }
    EXPECT_EQ(Take().size(), 40U) << "each draw starts and completes at once";
    Action<BaseAction>(670)->Start();
    Frames(5);
    Action<BaseAction>(670)->Stop();
    // Five frames into the range it still shows 3, so the 1 comes from the stop: it goes back to
    // the first frame of the animation and not of the range.
    EXPECT_EQ(Shown(), 1) << "a stop shows the first frame";
}

TEST_F(AnimateActions, ASequenceStepsOneFrameAStartAndLoopsOfNoTimeNeverSpin) {
    // Comes from the last action, which loops with neither a time nor an interval. It is announced
    // before the page opens.
    log.Expect("Invalid timing for animate action");
    OpenPage(R"({"type": "Animate", "id": 680, "object": 30, "from": 1, "to": 3, "sequence": true},
        {"type": "Animate", "id": 681, "object": 30, "from": 1, "to": 3, "sequence": true, "loop": true},
        {"type": "Animate", "id": 682, "object": 30, "from": 1, "to": 3, "sequence": true, "pingpong": true},
        {"type": "Animate", "id": 683, "object": 30, "from": 5, "to": 5, "time": 0.1, "loop": true},
        {"type": "Animate", "id": 684, "object": 30, "from": 2, "to": 3, "loop": true, "interval": 0})",
             FlipBook(30, "flip"));
    // Starts the action several times with no frame in between, so a step has to be made inside
    // Start itself.
    const auto steps = [&](int action, int count) {
        std::vector<int> shown;
        for (int i = 0; i < count; ++i) {
            Action<BaseAction>(action)->Start();
            shown.push_back(Shown());
        }
        return shown;
    };
    Show(1);
    // From frame 1 the steps lead to 2 and 3, and further starts stay at the end of the range.
    EXPECT_EQ(steps(680, 4), (std::vector<int>{2, 3, 3, 3}));
    Show(1);
    // With a loop, the step after 3 begins again at 1.
    EXPECT_EQ(steps(681, 5), (std::vector<int>{2, 3, 1, 2, 3}));
    Show(1);
    // With pingpong it turns at 3, walks back and stays at 1 without setting out again.
    EXPECT_EQ(steps(682, 5), (std::vector<int>{2, 3, 2, 1, 1}));
    Show(5);
    // This action had reached its end above, yet it begins again: the step is worked out from the
    // frame that the node shows.
    EXPECT_EQ(steps(680, 1), (std::vector<int>{1})) << "outside the range, it begins at its first frame";

    // A lap of one frame takes no time: it comes round once a frame, and a stop ends it.
    Action<BaseAction>(683)->Start();
    Frames(10);
    EXPECT_EQ(Shown(), 5);
    Action<BaseAction>(683)->Stop();
    // No time and no interval: one run, then the complaint, and no more.
    Action<BaseAction>(684)->Start();
    Frames(3);
    // The range is 2 to 3, and the frames that were run make no further laps.
    EXPECT_EQ(Shown(), 2);
}

class BookCameraActions : public Testing::Book3DFixture {};

TEST_F(BookCameraActions, ACameraMoveOfABookPageHoldsTheBooksCameraStillUntilItEnds) {
    // Camera node 20 belongs to this page and is moved like a node of a flat page, while what the
    // reader sees goes through the book's own camera.
    const std::string page = fmt::format(R"({{"id": 2, "type": "scene3d", "name": "page-1", "left_page": "left1",
        "right_page": "right1", "actions": [{{"type": "Camera", "id": 600, "object": 20, "target_vector": [0, 40, -40],
        "target_rotation": [-30, 0, 0], "time": 0.5}}], "nodes": [
        {{"id": 20, "position": [0, 30, -60], "components": {{"camera": {{"projection": "perspective"}}}}}}]}})");
    Open(Description({ReadPage(1, 0), page}, 2));
    Player().SwitchToPage(1);
    ASSERT_TRUE(SettleBook());
    FlipBook::CameraControl& control = Camera();
    // A count that must be back at 0 whenever no camera action runs. A start raises it by one, and
    // both ways out, the end and the stop, must lower it again.
    ASSERT_EQ(control.cameraMoving, 0);
    auto camera = std::dynamic_pointer_cast<BookPlayer::Actions::CameraAction>(Player().project->ReferencedAction(600));
    ASSERT_TRUE(camera);
    camera->Start();
    EXPECT_EQ(control.cameraMoving, 1) << "tilt and hand are off";
    // The tween exists only if there is a turn to play; the flat page's camera in the first test
    // keeps its angle.
    EXPECT_TRUE(camera->rotateTween) << "a perspective camera of the book turns as well";
    // The move takes 30 frames, so these 35 carry it past its end.
    Frames(35);
    EXPECT_EQ(control.cameraMoving, 0);
    EXPECT_NEAR(glm::length(control.targetPosition - Player().project->ReferencedNode(20)->GetTransform().Position()),
                0.0f, 1e-3f)
        << "the book's camera goes where the node went";
    // The second run is cut off after 5 of its 30 frames, so here the count is lowered by the stop
    // and not by the end.
    camera->Start();
    Frames(5);
    camera->Stop();
    EXPECT_EQ(control.cameraMoving, 0) << "a stop gives the camera back too";
}

} // namespace
