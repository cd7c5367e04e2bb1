/*
 * Runs transform and fade actions frame by frame and checks both the nodes they change and the
 * exits they fire. The fixtures open a page from JSON entries whose relations lead to spy 900, so
 * starts, turns, repeats, stops and completions arrive as journal lines. Tests start an action,
 * let a counted number of frames pass at 60 a second, then read the node and Take the journal. One
 * test needs no book and checks only how ease names map to ease types.
 */
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "player/actions/ActionsFixture.h"
#include "player/actions/transform/EaseNames.h"
#include "player/actions/transform/HideShowAction.h"
#include "player/actions/transform/TransformAction.h"
#include "player/components/MeshComponent.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>

using BookPlayer::Actions::BaseAction;
using Testing::Journal;

namespace {

// Here "in" is what the spy records and "out" is the exit that leads to it, so an action's
// Complete shows up as "move In", not "move Complete". The brackets are part of the text, and its
// single braces survive because it is put in as a format argument.
constexpr const char* EXITS = R"([{"action": 900, "in": "Start", "out": "Start"},
    {"action": 900, "in": "In", "out": "Complete"}, {"action": 900, "in": "Reverse", "out": "Reverse"},
    {"action": 900, "in": "Repeat", "out": "Repeat"}, {"action": 900, "in": "Stop", "out": "Stop"}])";

class TransformActions : public Testing::ActionsFixture {
protected:
    std::shared_ptr<BaseAction> Get(int id) { return Player().project->ReferencedAction(id); }
    glm::vec3 Local(int node) { return NodeOf(node).GetTransform().LocalPosition(); }

    // One transform entry per string, ids from 600, each on the nodes it names; its exits go to the spy.
    void OpenTransforms(const std::vector<std::string>& entries, const std::string& nodes) {
        // An entry is the inside of a JSON object without braces, type or id. Its place gives the
        // id: the first becomes 600, the second 601, and so on.
        std::string actions;
        for (std::size_t i = 0; i < entries.size(); ++i)
            actions += fmt::format(R"({}{{"type": "Transform", "id": {}, {}, "relations": {}}})", i == 0 ? "" : ", ",
                                   600 + i, entries[i], EXITS);
        Open(Page(1, actions, nodes));
        Watch(900, "move");
    }
};

TEST_F(TransformActions, RotationsRunStraightFromTheStoredAnglesInDegrees) {
    // Targets are given in radians and the node's angles in degrees: 3.1415927 is 180 degrees and
    // 0.17453292 is 10.
    OpenTransforms({R"("objects": [11], "transform_type": "rotation", "target_vector": [0, 0, 3.1415927], "time": 0.5)",
                    R"("objects": [12], "transform_type": "rotation", "target_vector": [0, 0, 0.17453292], "time": 1)"},
                   Picture(11, "half-turn", {0, 0, 0}) + ", " +
                       Picture(12, "back-turn", {6, 0, 0}, 4, R"("rotation": [0, 0, 350])"));
    Get(600)->Start();
    Get(601)->Start();
    Frames(30);
    // Half of the one second has passed, and halfway from 350 to 10 in a straight line is 180; the
    // short way round would be near 0 or 360. The run turns 340 degrees in 60 frames, about 5.7 a
    // frame, so the tolerance of 10 allows for less than two frames.
    EXPECT_NEAR(NodeOf(12).LocalRotation().z, 180.0f, 10.0f) << "350 to 10 turns back through 180";
    Frames(35);
    EXPECT_NEAR(NodeOf(11).LocalRotation().z, 180.0f, 1e-3f);
    EXPECT_NEAR(NodeOf(12).LocalRotation().z, 10.0f, 1e-3f);
    EXPECT_EQ(Take(), (Journal{"move Start", "move Start", "move In", "move In"}));
}

TEST_F(TransformActions, PingPongComesBackAndLoopsRepeatUntilStopped) {
    OpenTransforms({R"("objects": [11], "transform_type": "position", "target_vector": [4, 0, 0], "time": 0.25,
                       "ping_pong": true)",
                    R"("objects": [12], "transform_type": "scale", "target_vector": [2, 2, 1], "time": 0.25,
                       "loop": true, "reset_on_stop": true)"},
                   Picture(11, "there-and-back", {0, 0, 0}) + ", " + Picture(12, "pulse", {6, 0, 0}));
    Get(600)->Start();
    // One way takes 0.25 s, or 15 frames. After 20 the run has turned but is not back; after 40 it
    // has passed the 30 of the round trip, and only then completes.
    Frames(20);
    EXPECT_EQ(Take(), (Journal{"move Start", "move Reverse"}));
    Frames(20);
    EXPECT_EQ(Take(), (Journal{"move In"}));
    EXPECT_NEAR(Local(11).x, 0.0f, 1e-4f) << "back at its start";

    Get(601)->Start();
    Frames(50);
    Journal lines = Take();
    EXPECT_EQ(lines.front(), "move Start");
    EXPECT_GE(std::ranges::count(lines, std::string("move Repeat")), 2);
    EXPECT_EQ(std::ranges::count(lines, std::string("move In")), 0) << "a loop never completes";
    // Now 57 frames have run: three passes of 15 and about 12 frames of the next. The scale is
    // well away from 1, so the stop has something to put back.
    Frames(7);
    EXPECT_GT(NodeOf(12).GetTransform().LocalScale().x, 1.2f);
    Get(601)->Stop();
    EXPECT_EQ(NodeOf(12).GetTransform().LocalScale(), glm::vec3(1.0f)) << "put back as it stopped";
    Take();
    Frames(20);
    EXPECT_EQ(NodeOf(12).GetTransform().LocalScale(), glm::vec3(1.0f));
}

TEST_F(TransformActions, ARunIgnoresStartsWhilePlayingAndOffsetsAddUp) {
    // The entries are an offset on two nodes, a move without a time, an unknown property and a
    // move without objects. The offset adds 1 per run: node 11 goes from -4 to -3 and then to -2.
    OpenTransforms({R"("objects": [11, 12], "transform_type": "position", "target_vector": [1, 0, 0], "time": 0.25,
                       "is_offset": true)",
                    R"("objects": [13], "transform_type": "position", "target_vector": [3, 3, 0])",
                    R"("objects": [13], "transform_type": "colour", "target_vector": [3, 3, 0], "time": 1)",
                    R"("transform_type": "position", "target_vector": [3, 3, 0])"},
                   Picture(11, "one", {-4, 0, 0}) + ", " + Picture(12, "two", {4, 2, 0}) + ", " +
                       Picture(13, "jumper", {0, -5, 0}));
    Get(600)->Start();
    Frames(5);
    // Falls within the 15 frames of the first run. Had it counted, there would be a second Start
    // line or a further unit of travel.
    Get(600)->Start();
    Frames(15);
    EXPECT_EQ(Take(), (Journal{"move Start", "move In"})) << "the second start did nothing";
    EXPECT_NEAR(Local(11).x, -3.0f, 1e-4f);
    EXPECT_NEAR(Local(12).x, 5.0f, 1e-4f);
    Get(600)->Start();
    Frames(20);
    EXPECT_NEAR(Local(11).x, -2.0f, 1e-4f) << "one more unit from where it stood";

    Take();
    Get(601)->Start();
    EXPECT_EQ(Take(), (Journal{"move Start", "move In"})) << "no time: done within the start";
    EXPECT_EQ(Local(13), glm::vec3(3, 3, 0));
    Get(602)->Start();
    EXPECT_EQ(Take(), (Journal{"move Start", "move In"})) << "an unknown property animates nothing";
    Get(603)->Start();
    EXPECT_TRUE(Take().empty()) << "no targets: not even a start";
}

TEST_F(TransformActions, ALaterTransformOfTheSamePropertyTakesOverAndAGoneTargetKeepsItPlaying) {
    OpenTransforms({R"("objects": [11], "transform_type": "position", "target_vector": [5, 0, 0], "time": 1)",
                    R"("objects": [11], "transform_type": "position", "target_vector": [-5, 0, 0], "time": 0.25)",
                    R"("objects": [12], "transform_type": "position", "target_vector": [5, 0, 0], "time": 0.25)"},
                   Picture(11, "contested", {0, 0, 0}) + ", " + Picture(12, "doomed", {0, 4, 0}));
    Get(600)->Start();
    // The first run is 10 of its 60 frames in, heading for 5, when the second claims the position.
    // Its Stop exit is wired, so the missing line shows that being taken over fires neither Stop
    // nor Complete.
    Frames(10);
    Get(601)->Start();
    Frames(30);
    EXPECT_NEAR(Local(11).x, -5.0f, 1e-4f);
    EXPECT_EQ(Take(), (Journal{"move Start", "move Start", "move In"})) << "the first run was stopped, not completed";

    NodeOf(12).GetObject().Destroy();
    // The frame lets the destruction take effect before the start. The 30 frames after it are
    // twice the run's 0.25 s, yet no completion comes.
    Frames(1);
    const auto doomed = Action<BookPlayer::Actions::TransformAction>(602);
    doomed->Start();
    Frames(30);
    EXPECT_EQ(Take(), (Journal{"move Start"}));
    EXPECT_TRUE(doomed->playing) << "until it is stopped";
    doomed->Stop();
    EXPECT_FALSE(doomed->playing);
}

TEST(EaseNames, TypesAndFunctionsNameTheMembers) {
    struct Case {
        const char* type;
        const char* function;
        Tween::EaseType ease;
    };
    // The number after Power is one less than the degree of the curve: Power1 is quadratic, Power2
    // cubic, Power4 quintic. Type and function must both be known, or the result is linear:
    // easeNone overrides Power3, and easeSideways overrides Expo.
    const Case cases[] = {
        {"easeOut", "Power2", Tween::EaseType::easeOutCubic}, {"easeInOut", "Sine", Tween::EaseType::easeInOutSine},
        {"easeIn", "Power1", Tween::EaseType::easeInQuad},    {"easeIn", "Bounce", Tween::EaseType::easeInBounce},
        {"easeOut", "Power4", Tween::EaseType::easeOutQuint}, {"easeNone", "Power3", Tween::EaseType::linear},
        {"easeInOut", "Power0", Tween::EaseType::linear},     {"easeIn", "Elastic", Tween::EaseType::linear},
        {"easeSideways", "Expo", Tween::EaseType::linear},
    };
    for (const Case& entry : cases) {
        DataTree::Map data;
        data.Set("ease_type", std::string(entry.type));
        data.Set("ease_function", std::string(entry.function));
        EXPECT_EQ(BookPlayer::Actions::EaseFromEntry(data), entry.ease) << entry.type << " " << entry.function;
    }
    EXPECT_EQ(BookPlayer::Actions::EaseFromEntry(DataTree::Map{}), Tween::EaseType::linear);
}

class HideShowActions : public Testing::ActionsFixture {
protected:
    std::shared_ptr<BookPlayer::Actions::HideShowAction> Get(int id) {
        return Action<BookPlayer::Actions::HideShowAction>(id);
    }
    float Opacity(int node) { return NodeOf(node).Opacity(); }
};

TEST_F(HideShowActions, FadesHideShowAndToggleAndCompleteOnceAllHaveEnded) {
    Open(Page(1,
              fmt::format(R"({{"type": "HideShow", "id": 700, "action_type": "hide", "time": 0.25,
                                  "objects": [11, 12], "relations": {}}},
                                {{"type": "HideShow", "id": 701, "action_type": "hideAndShow", "time": 0.25,
                                  "objects": [12, 13], "relations": {}}},
                                {{"type": "HideShow", "id": 702, "action_type": "show", "time": 0.25,
                                  "objects": [13]}})",
                          EXITS, EXITS),
              Picture(11, "one", {-6, 0, 0}) + ", " + Picture(12, "two", {0, 0, 0}) + ", " +
                  Picture(13, "hidden", {6, 0, 0}, 4, R"("visible": false)")));
    Watch(900, "fade");
    Get(700)->Start();
    // Eight of the fade's 15 frames leave an opacity near 0.47, in the middle of the limits below.
    Frames(8);
    EXPECT_GT(Opacity(11), 0.2f);
    EXPECT_LT(Opacity(11), 0.8f);
    EXPECT_TRUE(NodeOf(11).Visible()) << "hidden only once faded out";
    Frames(10);
    EXPECT_EQ(Take(), (Journal{"fade Start", "fade In"}));
    EXPECT_FALSE(NodeOf(11).Visible());
    EXPECT_EQ(Opacity(12), 0.0f);

    // Set up by hand so that hideAndShow must choose per node: 12 is visible at 0.6 and goes out,
    // 13 is hidden and comes in, both within one run.
    NodeOf(12).SetVisible(true);
    NodeOf(12).SetOpacity(0.6f);
    Get(701)->Start();
    EXPECT_TRUE(NodeOf(13).Visible()) << "a hidden node is shown at once, from nothing";
    EXPECT_EQ(Opacity(13), 0.0f);
    Frames(18);
    EXPECT_FALSE(NodeOf(12).Visible()) << "0.6 is above half: it went out";
    EXPECT_EQ(Opacity(13), 1.0f);
    EXPECT_EQ(Take(), (Journal{"fade Start", "fade In"}));

    Get(701)->Stop();
    EXPECT_TRUE(Take().empty()) << "not fading: a stop fires nothing";
    Get(700)->Start();
    Frames(3);
    Get(700)->Stop();
    Frames(20);
    EXPECT_EQ(Take(), (Journal{"fade Start", "fade Stop"}));
    EXPECT_GT(Opacity(13), 0.0f) << "not one of its nodes";
}

TEST_F(HideShowActions, AFadeOfNoTimeTakesAFrameAndCompletesWhateverItsTargetsBecame) {
    // No entry has a time or an action type, and the nodes end up hidden, so hiding is the
    // default. Actions 700 and 703 differ only in that the second sits inside a component.
    Open(Page(1,
              fmt::format(R"({{"type": "HideShow", "id": 700, "autostart": true, "objects": [11]}},
                                {{"type": "HideShow", "id": 701, "objects": [12, 13], "relations": {}}},
                                {{"type": "Component", "id": 702, "actions": [
                                    {{"type": "HideShow", "id": 703, "autostart": true, "objects": [14]}}]}})",
                          EXITS),
              Picture(11, "hidden-at-once", {-6, 0, 0}) + ", " + Picture(12, "gone", {0, 0, 0}) + ", " +
                  Picture(13, "stays", {6, 0, 0}) + ", " + Picture(14, "inside", {0, 6, 0})));
    Watch(900, "fade");
    EXPECT_FALSE(NodeOf(11).Visible());
    EXPECT_TRUE(NodeOf(14).Visible()) << "not inside a component";
    EXPECT_FLOAT_EQ(Get(700)->time, BookPlayer::Actions::HideShowAction::SHORTEST_FADE) << "its start set a frame";
    // Shown again by hand to make the effect of Awake visible. Awake hides at once only while the
    // entry has no time, and the start has since stored the shortest fade there.
    NodeOf(11).SetVisible(true);
    Get(700)->Awake();
    EXPECT_TRUE(NodeOf(11).Visible()) << "with a time, a showing no longer hides it at once";

    NodeOf(12).GetObject().Destroy();
    Frames(1);
    Get(701)->Start();
    // Unlike a transform without a time, which completes within its start, this fade still needs a
    // frame, so only Start is in the journal yet.
    EXPECT_EQ(Take(), (Journal{"fade Start"}));
    Frames(3);
    EXPECT_EQ(Take(), (Journal{"fade In"})) << "the gone node does not hold it up";
    EXPECT_FALSE(NodeOf(13).Visible());
}

} // namespace
