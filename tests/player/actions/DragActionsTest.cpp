/*
 * Pulls pictures about with a simulated finger and checks where they end up and which exits their
 * drag fires. A test opens a page, starts a drag action by id, lets a frame pass, pulls in world
 * positions that are turned into screen pixels, and compares the journal. Where an action has a
 * glide time, the journal is read once right after the release and again some frames later, which
 * shows whether an exit waits for the glide. The last fixture uses a 3D book to check that a
 * finger on a draggable figure holds the camera still.
 */
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "player/actions/ActionsFixture.h"
#include "player/actions/input/DragAction.h"
#include "player/actions/input/DragAndDrop.h"
#include "player/book3d/Book3DFixture.h"
#include "player/book3d/CameraControl.h"
#include "player/components/MeshComponent.h"
#include "player/misc/Math.h"
#include "player/model/Node.h"
#include "player/model/Project.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>

using BookPlayer::Actions::BaseAction;
using Testing::Journal;

namespace {

// A whole JSON array, brackets included, so it is spliced in directly after "relations". The
// journal shows the "in" name: a completed drag reads "drag In" and not "drag Complete". Start,
// Abort and Stop keep their names.
constexpr const char* EXITS = R"([{"action": 900, "in": "Start", "out": "Start"},
    {"action": 900, "in": "In", "out": "Complete"}, {"action": 900, "in": "Abort", "out": "Abort"},
    {"action": 900, "in": "Stop", "out": "Stop"}])";

// Fixture for drags on a flat page. The tests name spy 900 "drag", which is the prefix Exits
// expects.
class DragActions : public Testing::ActionsFixture {
protected:
    std::shared_ptr<BaseAction> Get(int id) { return Player().project->ReferencedAction(id); }
    glm::vec3 At(int node) { return NodeOf(node).GetTransform().Position(); }

    // Drags in steps of about two pixels, so that a path can follow.
    void Pull(glm::vec3 from, glm::vec3 to) {
        // Converted before the drag begins, so the finger's path is fixed in pixels and does not
        // depend on how the picture moves.
        const glm::vec2 a = ScreenOf(from);
        const glm::vec2 b = ScreenOf(to);
        // One step for two pixels, but at least 4: a way of 100 pixels takes 50 steps, one of 5
        // pixels takes 4.
        Drag(a, b, std::max(4, static_cast<int>(glm::length(b - a) / 2.0f)));
    }

    // Journal lines without the drag steps.
    Journal Exits() {
        // Works on what Take returns, so the journal is empty afterwards and the step lines it
        // drops are gone too.
        Journal kept;
        for (auto& line : Take()) {
            if (line != "drag OnDrag") kept.push_back(line);
        }
        return kept;
    }

    void OpenDrags() {
        // Action 500 drags pictures 11 and 12 freely; action 501 drags 13 inside the area of node
        // 20, whose upper edge the area test finds at y = 5. Both aim at (8, 0, 0) and report to
        // the same spy, so a journal line does not tell which one fired, and a test starts one of
        // them.
        Open(Page(1,
                  fmt::format(R"({{"type": "Drag", "id": 500, "objects": [11, 12], "target_vector": [8, 0, 0],
                                   "time": 0.25, "relations": {}}},
                                 {{"type": "Drag", "id": 501, "objects": [13], "target_vector": [8, 0, 0],
                                   "area_object_id": 20, "time": 0.25, "relations": {}}})",
                              EXITS, EXITS),
                  R"({"id": 20, "name": "area", "position": [0, 0, 0], "scale": [2, 1, 1],
                      "components": {"tapzone": {}}}, )" +
                      Picture(11, "first", {-8, 0, 0}, 3) + ", " + Picture(12, "second", {-8, 4, 0}, 3) + ", " +
                      Picture(13, "bounded", {-4, -3, 0}, 3)));
        Watch(900, "drag");
    }
};

TEST_F(DragActions, APictureDroppedNearItsTargetGlidesThereAndCompletesTheDrag) {
    OpenDrags();
    Get(500)->Start();
    Frames(1);
    // Off by 0.3 on both axes, which is a distance of 0.42. With the miss at 0.6 in the next test
    // this brackets the limit for a hit.
    Pull({-8, 0, 0}, {8.3f, 0.3f, 0});
    EXPECT_EQ(Exits(), (Journal{"drag Start"})) << "0.42 from the target is near enough, but it glides first";
    // Longer than the glide of 0.25 s, after which the picture must stand exactly on the target
    // and not where it was let go.
    Frames(20);
    EXPECT_EQ(Exits(), (Journal{"drag In"}));
    EXPECT_NEAR(At(11).x, 8.0f, 1e-3f);
    EXPECT_NEAR(At(11).y, 0.0f, 1e-3f);
    // Picture 12 was not touched. One hit ends the action for all its pictures and takes the drag
    // behaviour off them.
    EXPECT_FALSE(NodeOf(12).GetObject().GetBehaviour<BookPlayer::DragAndDrop>()) << "the whole drag is over";
    Pull({-8, 4, 0}, {0, 4, 0});
    EXPECT_NEAR(At(12).x, -8.0f, 1e-3f) << "the other picture no longer moves";
    EXPECT_TRUE(Exits().empty());
}

TEST_F(DragActions, AMissedDropGlidesBackBeforeItAborts) {
    OpenDrags();
    Get(500)->Start();
    Frames(1);
    Pull({-8, 4, 0}, {8.6f, 0, 0});
    EXPECT_EQ(Exits(), (Journal{"drag Start"})) << "0.6 from the target is too far";
    // Read before further frames run: the picture is still beyond the target, and the way back is
    // yet to come.
    EXPECT_GT(At(12).x, 8.0f) << "it has not left the finger's place yet";
    Frames(20);
    EXPECT_EQ(Exits(), (Journal{"drag Abort"}));
    EXPECT_NEAR(At(12).x, -8.0f, 1e-3f);
    EXPECT_NEAR(At(12).y, 4.0f, 1e-3f);
    // Starts where the glide put the picture down. This time the drop is 0.2 from the target, and
    // the same action completes without having been started again.
    Pull({-8, 4, 0}, {8, 0.2f, 0});
    Frames(20);
    EXPECT_EQ(Exits(), (Journal{"drag Start", "drag In"})) << "it could be dragged again";
}

TEST_F(DragActions, InsideAnAreaAMissedDropStaysAndLeavingTheAreaEndsTheDrag) {
    OpenDrags();
    Get(501)->Start();
    Frames(1);
    // Ends inside the area but well away from (8, 0), so it is a miss. Unlike the free drag, Abort
    // comes without waiting for frames, because there is no glide back.
    Pull({-4, -3, 0}, {2, -3, 0});
    EXPECT_EQ(Exits(), (Journal{"drag Start", "drag Abort"})) << "at once";
    EXPECT_NEAR(At(13).x, 2.0f, 0.3f) << "where it was dropped";
    Pull({2, -3, 0}, {2, 9.7f, 0});
    EXPECT_EQ(Exits(), (Journal{"drag Start", "drag Abort"}));
    // The finger went on to 9.7, but the picture was stopped at the edge. The journal was read
    // before any further frame, so the abort came from leaving the area and not from a later
    // glide.
    EXPECT_NEAR(At(13).y, 5.0f, 1e-3f) << "the drag ended on the area's edge";
    EXPECT_NEAR(At(13).x, 2.0f, 0.3f);
    Frames(20);
    EXPECT_NEAR(At(13).y, 5.0f, 1e-3f) << "and nothing glides it anywhere";
}

TEST_F(DragActions, AHaltedDragCompletesNothingAndLetsItsPicturesGo) {
    OpenDrags();
    const auto drag = Get(500);
    // Lengthens the glide so that the stop after 10 frames falls well inside it. The 90 frames
    // that follow would be enough for the full second to run out and show a late In.
    drag->time = 1.0f;
    drag->Start();
    Frames(1);
    Pull({-8, 0, 0}, {8, 0, 0});
    Frames(10);
    drag->Stop();
    Frames(90);
    EXPECT_EQ(Exits(), (Journal{"drag Start", "drag Stop"})) << "the glide of the drop was halted too";
    // Zero for the dropped picture and for the one left alone: stopping has to give back the hold
    // on both colliders.
    EXPECT_EQ(NodeOf(11).meshComponent->ColliderReferenceCount(), 0) << "nothing holds its collider";
    EXPECT_EQ(NodeOf(12).meshComponent->ColliderReferenceCount(), 0);
    EXPECT_FALSE(NodeOf(11).GetObject().GetBehaviour<BookPlayer::DragAndDrop>());
}

TEST_F(DragActions, PickingUpAFadingPictureStopsItsMovesButTheFadeRunsToItsEnd) {
    // Three actions work on picture 11 at once: the drag, a fade of one second, and a growth to
    // twice the size over four seconds. Picking the picture up must end the growth and leave the
    // fade alone.
    Open(Page(1,
              fmt::format(R"({{"type": "Drag", "id": 500, "objects": [11], "target_vector": [8, 0, 0],
                                 "time": 0.25, "relations": {}}},
                               {{"type": "HideShow", "id": 510, "action_type": "hide", "time": 1, "objects": [11],
                                 "relations": [{{"action": 900, "in": "Faded", "out": "Complete"}}]}},
                               {{"type": "Transform", "id": 520, "objects": [11], "transform_type": "scale",
                                 "target_vector": [2, 2, 1], "time": 4}})",
                          EXITS),
              Picture(11, "fading", {-8, 0, 0}, 3)));
    Watch(900, "drag");
    Get(500)->Start();
    Get(510)->Start();
    Get(520)->Start();
    Frames(6);
    // Noted just before the finger comes, as the mark for the last check.
    const float scale = NodeOf(11).GetTransform().LocalScale().x;
    EXPECT_GT(scale, 1.0f) << "growing when the finger comes";
    Pull({-8, 0, 0}, {0, 0, 0});
    // Long enough for the one-second fade to finish, and time in which a growth still running
    // would move the scale further from the noted value.
    Frames(70);
    const Journal seen = Exits();
    EXPECT_EQ(seen.front(), "drag Start");
    // Counted and not compared as a whole journal, because the drag's own exits are mixed in and
    // their order is not the point here.
    EXPECT_EQ(std::ranges::count(seen, "drag Faded"), 1) << "the fade was left to finish";
    EXPECT_FALSE(NodeOf(11).Visible());
    EXPECT_EQ(NodeOf(11).Opacity(), 0.0f);
    EXPECT_NEAR(NodeOf(11).GetTransform().LocalScale().x, scale, 0.05f) << "the growth stopped at the pick-up";
}

TEST_F(DragActions, DropsAreJudgedInTheBookPlaneAndAStartOnTheTargetStaysFinite) {
    Open(Page(1,
              fmt::format(R"({{"type": "Drag", "id": 500, "objects": [11], "target_vector": [-8, 0, 0],
                                  "relations": {}}})",
                          EXITS),
              Picture(11, "on-target", {-8, 0, 0}, 3)));
    Watch(900, "drag");
    const auto drag = Action<BookPlayer::Actions::DragAction>(500);
    // Asked before the action has started: the answer depends on the position alone. The accepted
    // point next is 0.42 away, the refused one 0.6.
    EXPECT_TRUE(drag->IsValidDropPosition({-8, 0, 5})) << "depth does not count in a 2D scene";
    EXPECT_TRUE(drag->IsValidDropPosition({-7.7f, 0.3f, 0}));
    EXPECT_FALSE(drag->IsValidDropPosition({-7.4f, 0, 0}));
    drag->Start();
    Frames(1);
    const glm::vec2 centre = ScreenOf({-8, 0, 0});
    // The picture already stands on its target, so the way from start to target has length zero.
    // Dividing by it would give values that are not numbers, which the finite check below would
    // catch.
    Press(centre);
    MoveTo(centre + glm::vec2(20, 0));
    MoveTo(centre + glm::vec2(20, 10));
    const glm::vec3 held = At(11);
    EXPECT_TRUE(std::isfinite(held.x) && std::isfinite(held.y) && std::isfinite(held.z));
    // The drag still follows the finger to the right, so staying finite was not achieved by
    // standing still.
    EXPECT_GT(held.x, -4.0f);
    MoveTo(centre);
    Release(centre);
    // This action has no "time", and In is there without a wait for frames after the release.
    EXPECT_EQ(Exits(), (Journal{"drag Start", "drag In"}));
    EXPECT_NEAR(At(11).x, -8.0f, 1e-3f);
}

TEST_F(DragActions, APathDragFollowsThePathToItsVeryEndAndWithOffsetNeverBack) {
    const std::string path = R"({"id": 30, "name": "path", "components": {"spline": {
        "points": [[-10, -5, 0], [-3.3, -4.1, 0], [3.7, -5.9, 0], [10, -5, 0]], "smooth": 7}}})";
    // Both riders begin at (0, 6), away from the path, so finding one at (-10, -5) shows that its
    // start put it there. They share path and spy but run one after the other.
    Open(Page(1,
              fmt::format(R"({{"type": "DragPath", "id": 510, "object": 30, "objects": [14], "min_distance": 4,
                                  "relations": {}}},
                                {{"type": "DragPath", "id": 511, "object": 30, "objects": [15], "min_distance": 4,
                                  "offset": true, "speed": 3, "relations": {}}})",
                          EXITS, EXITS),
              path + ", " + Picture(14, "rider", {0, 6, 0}, 2) + ", " + Picture(15, "slow", {0, 6, 0}, 2)));
    Watch(900, "drag");
    Get(510)->Start();
    Frames(2);
    EXPECT_NEAR(At(14).x, -10.0f, 1e-3f) << "put at the start of its path";
    EXPECT_NEAR(At(14).y, -5.0f, 1e-3f);
    // The finger ends beyond the last point (10, -5). The rider must be held at that end and not
    // wrap round to the first point.
    Pull({-10, -5, 0}, {12, -4, 0});
    EXPECT_NEAR(At(14).x, 10.0f, 0.05f) << "at the very end, not back at the start";
    EXPECT_NEAR(At(14).y, -5.0f, 0.05f);
    EXPECT_EQ(Exits(), (Journal{"drag Start"})) << "letting go fires nothing";
    Pull({10, -5, 0}, {0, -5, 0});
    EXPECT_NEAR(At(14).x, 0.0f, 0.5f) << "without offset the finger may pull it back";
    // Stopped before the second drag begins, so that the pull below moves rider 15 alone.
    Get(510)->Stop();

    Get(511)->Start();
    Frames(2);
    Pull({-10, -5, 0}, {0, -5, 0});
    // With offset and speed the rider trails the finger, so the check asks for clear progress from
    // -10 and not for arrival at 0.
    EXPECT_GT(At(15).x, -4.0f) << "it eased after the finger";
    const float reached = At(15).x;
    // Taken up where the rider really is, as it did not get as far as the finger, and pulled six
    // units back.
    Pull({reached, -5, 0}, {reached - 6, -5, 0});
    EXPECT_GE(At(15).x, reached - 1e-3f) << "never backwards";
    Take();
}

// With t as the share of the way along the segment, x = 14 gives 1.4 and is held at 1, x = -2
// gives -0.2 and is held at 0, and x = 4 gives 0.4. The last case has both ends on one point,
// where t cannot be computed, and expects that point.
TEST(ClosestPointToLine, ClampsToTheSegment) {
    using BookPlayer::Misc::Math::FindClosestPointToLine;
    EXPECT_EQ(FindClosestPointToLine({0, 0, 0}, {10, 0, 0}, {14, 3, 0}), glm::vec3(10, 0, 0));
    EXPECT_EQ(FindClosestPointToLine({0, 0, 0}, {10, 0, 0}, {-2, 3, 0}), glm::vec3(0, 0, 0));
    EXPECT_EQ(FindClosestPointToLine({0, 0, 0}, {10, 0, 0}, {4, 3, 0}), glm::vec3(4, 0, 0));
    EXPECT_EQ(FindClosestPointToLine({1, 1, 1}, {1, 1, 1}, {4, 3, 0}), glm::vec3(1, 1, 1));
}

class BookPageDrags : public Testing::Book3DFixture {};

// While a behaviour under the finger holds the figure, it adds to the camera's freeze count, and
// the view may tilt by hand again when the count is back at 0. The test checks both ways of giving
// a hold back: releasing the finger and stopping the action.
TEST_F(BookPageDrags, AFingerOnADraggedOrSpunFigureMovesTheFigureAndNotTheBooksCamera) {
    // A pop-up figure that both drags and spins.
    const std::string popUp = R"({"id": 2, "type": "scene3d", "name": "page-1", "left_page": "left1",
        "right_page": "right1", "actions": [
        {"type": "Drag", "id": 500, "objects": [20], "autostart": true, "target_vector": [0, 0, 0]},
        {"type": "Influence", "id": 510, "influence_type": "spin", "object": 20, "autostart": true}],
        "nodes": [{"id": 20, "position": [-8, 12, -3], "picture": "left1", "width": 12, "height": 18}]})";
    Open(Description({ReadPage(1, 0), popUp, ReadPage(3, 2)}, 3));
    Player().NextPage();
    ASSERT_TRUE(SettleBook());
    FlipBook::CameraControl& camera = Camera();
    // Fatal on purpose: in a view that does not tilt, the unchanged rotation further down would
    // prove nothing.
    ASSERT_EQ(camera.GetCameraView(), FlipBook::CameraView::Front) << "where a finger tilts the view";
    const BookPlayer::Node& figure = *Player().project->ReferencedNode(20);
    // Three units left of the figure's middle in its own space, so the point stays on the figure
    // however it stands in the book.
    const glm::vec2 on = ScreenOf(figure.GetTransform().TransformPoint({-3.0f, 0.0f, 0.0f}));
    const glm::vec2 off{96.0f, 20.0f};
    const glm::vec2 sideways{30.0f, 0.0f};
    // Eight equal steps after the press, the last one exactly at the goal; for 30 pixels they are
    // 3.75 apart.
    const auto slide = [this](glm::vec2 from, glm::vec2 by) {
        for (int step = 1; step <= 8; ++step)
            Move(from + (by * (static_cast<float>(step) / 8.0f)));
    };

    Press(on);
    EXPECT_EQ(camera.freezeMoveByHand, 2) << "one hold for each behaviour under the finger";
    slide(on, sideways);
    EXPECT_EQ(camera.cameraTargetRotation, glm::vec3(0.0f)) << "the view stays still";
    Release(on + sideways);
    EXPECT_EQ(camera.freezeMoveByHand, 0);

    Press(off);
    EXPECT_EQ(camera.freezeMoveByHand, 0);
    slide(off, -sideways);
    EXPECT_NE(camera.cameraTargetRotation, glm::vec3(0.0f)) << "the same drag off the figure tilts the view";
    Release(off - sideways);

    // Worked out again from the figure's transform, because the first slide dragged and spun it
    // and `on` may no longer lie on it.
    Press(ScreenOf(figure.GetTransform().TransformPoint({-3.0f, 0.0f, 0.0f})));
    ASSERT_EQ(camera.freezeMoveByHand, 2);
    Player().project->ReferencedAction(500)->Stop();
    Player().project->ReferencedAction(510)->Stop();
    // The finger is still down here, so the holds can have gone only through the two stops.
    Frames(1);
    EXPECT_EQ(camera.freezeMoveByHand, 0) << "a hold goes with its behaviour";
    Release(on);
}

} // namespace
