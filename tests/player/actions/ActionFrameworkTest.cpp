/*
 * Checks how actions read their keys, find their targets and pass control to one another, without
 * playing anything real. Spies are put into the project's reference table by hand, and an exit
 * whose relation names a spy's id ends up as a line in the fixture's journal. The tests compare
 * the journal as a whole list, so order counts as well as content. Calling Start on a spy directly
 * leaves no line, since lines are written on delivery and on halting. The last test uses no spies
 * and lets a scene build its actions from JSON.
 */
#include "BookBuilder.h"
#include "player/PlayerFixture.h"
#include "player/actions/BaseAction.h"
#include "player/actions/GroupAction.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using BookPlayer::Actions::BaseAction;
using Lines = std::vector<std::string>;

namespace {

// Records every in point delivered to it and every halt.
class Spy : public BaseAction {
public:
    explicit Spy(Lines& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    // The line is written before the base handles the point, so whatever the point sets off, such
    // as a halt or a further delivery, comes after it in the journal.
    void InvokeMethod(std::string_view point) override {
        journal_.push_back(name_ + " " + std::string(point));
        BaseAction::InvokeMethod(point);
    }
    // Replaces the base's halt without calling it, so a halt shows up as a line and does nothing
    // else.
    void StopPlaying() override { journal_.push_back(name_ + " halts"); }

private:
    Lines& journal_;
    std::string name_;
};

class ActionFramework : public Testing::PlayerFixture {
protected:
    // Parses the JSON map that Initialize takes. Unreadable JSON fails the test with the parser's
    // message and gives null; JSON that is not a map gives null too.
    DataTree::MapPtr Table(std::string_view json) {
        std::string error;
        auto value = BookBuilder::ReadJson(json, error);
        EXPECT_TRUE(value) << error;
        if (!value) return nullptr;
        const auto* table = value->If<DataTree::MapPtr>();
        return table ? *table : nullptr;
    }

    // A project whose ids 1..3 are nodes and whose actions the test registers itself.
    BookPlayer::Project& Book() {
        return BuildProject(R"({"scenes": [{"id": 100, "type": "scene2d", "actions": [],
            "nodes": [{"id": 1}, {"id": 2}, {"id": 3}]}]})");
    }

    // Sets the owners before Initialize reads the keys, and enters the spy in the table last.
    // Using an id again replaces the table entry, while a holder of the earlier spy keeps that one
    // alive.
    std::shared_ptr<Spy> Register(BookPlayer::Project& project, int id, std::string name, std::string_view json) {
        auto spy = std::make_shared<Spy>(journal, std::move(name));
        spy->id = id;
        spy->project = &project;
        spy->scene = project.scenes[0];
        spy->Initialize(*Table(json));
        // The entry has an action and no object, so the id resolves to an action and not to a
        // node.
        project.references[id] = BookPlayer::ProjectReference{nullptr, spy};
        return spy;
    }

    Lines journal;
};

TEST_F(ActionFramework, CommonKeysAreReadAndTargetsResolveToNodesOnly) {
    BookPlayer::Project& project = Book();
    auto action = Register(project, 10, "a", R"({"relations": [{"action": 11, "in": "Start", "out": "Complete"},
        "not a relation"], "time": 2, "objects": [1, 10, 3, 99], "object": 2})");
    // The relation list is optional. An absent one becomes an empty list here, so the size check
    // reports it.
    const auto relations = action->relations.value_or(std::vector<BookPlayer::Actions::Relation>{});
    ASSERT_EQ(relations.size(), 1U);
    EXPECT_EQ(relations.front().actionId, 11);
    EXPECT_EQ(action->time, 2.0f) << "an integer time counts";
    action->Prepare();
    ASSERT_TRUE(action->targetNode);
    EXPECT_EQ(action->targetNode->id, 2);
    ASSERT_EQ(action->targetNodes.size(), 2U) << "an action id and a missing id are dropped";
    EXPECT_EQ(action->targetNodes[1]->id, 3);

    // A time that is not a number leaves 0, and without an object the target id is -1.
    auto plain = Register(project, 12, "b", R"({"time": "soon"})");
    EXPECT_EQ(plain->time, 0.0f);
    EXPECT_EQ(plain->targetObjectId, -1);
    // Stands in for a kind of action that sets its own default before the keys are read.
    plain->time = 4.0f;
    plain->Initialize(*Table("{}"));
    EXPECT_EQ(plain->time, 4.0f) << "an absent time keeps what a kind set";
    plain->Prepare();
    EXPECT_FALSE(plain->targetNode);
    EXPECT_TRUE(plain->targetNodes.empty());
    EXPECT_FALSE(plain->targetObjectIds);
}

TEST_F(ActionFramework, RelationsDeliverExitPointsToInPointsByExactName) {
    BookPlayer::Project& project = Book();
    // Four relations hang on the Start exit. Three reach action 11, with the points passed on as
    // written, even the empty one; the fourth names node 1. The Complete relation must stay quiet
    // until Complete is called.
    auto source = Register(project, 10, "source", R"({"relations": [
        {"action": 11, "in": "Start", "out": "Start"}, {"action": 11, "in": "start", "out": "Start"},
        {"action": 11, "in": "", "out": "Start"}, {"action": 1, "in": "Start", "out": "Start"},
        {"action": 11, "in": "Off", "out": "Complete"}]})");
    // The target is registered after the source that names it, so the id has to be looked up when
    // the exit fires and not when the relations are read.
    auto target = Register(project, 11, "target", "{}");
    source->Start();
    EXPECT_EQ(journal, (Lines{"target Start", "target start", "target "})) << "a node id delivers nothing";
    journal.clear();
    source->Complete();
    // The source halts before its exit fires; "Off" stops the target, which halts too.
    EXPECT_EQ(journal, (Lines{"source halts", "target Off", "target halts"}));
    EXPECT_TRUE(source->HasRelation("Complete"));
    EXPECT_FALSE(source->HasRelation("complete"));
}

TEST_F(ActionFramework, ACycleStopsAfterAThousandDeliveriesInAFrameAndWorksAgainInTheNext) {
    BookPlayer::Project& project = Book();
    auto a = Register(project, 10, "a", R"({"relations": [{"action": 11, "in": "Start", "out": "Start"}]})");
    auto b = Register(project, 11, "b", R"({"relations": [{"action": 10, "in": "Start", "out": "Start"}]})");
    log.Expect("Actions cycling detected");
    Frames(1);
    a->Start();
    // The direct Start is no delivery, so the journal opens with b and then alternates until the
    // thousandth line.
    EXPECT_EQ(journal.size(), 1000U);
    journal.clear();
    // The count belongs to the frame: the next frame delivers again, and the loop is cut again.
    log.Expect("Actions cycling detected");
    Frames(1);
    b->Start();
    EXPECT_EQ(journal.size(), 1000U);
    // Here b is started directly, so the first delivery goes to a.
    EXPECT_EQ(journal.front(), "a Start");
}

TEST_F(ActionFramework, OnlyGroupsAutoStartTheirChildren) {
    BookPlayer::Project& project = Book();
    auto group = std::make_shared<BookPlayer::Actions::GroupAction>();
    auto plain = std::make_shared<BaseAction>();
    for (const auto& parent : {std::static_pointer_cast<BaseAction>(group), plain}) {
        // Both children take id 20 and the second replaces the first in the table, but each parent
        // holds its own child, so both can still be started.
        auto child = Register(project, 20, parent == plain ? "under plain" : "under group",
                              R"({"relations": [{"action": 21, "in": "In", "out": "Start"}]})");
        child->autoStart = true;
        parent->actions.push_back(child);
    }
    Register(project, 21, "watcher", "{}");
    group->AutoStart();
    plain->AutoStart();
    // Both children would send the same line, so a single line means that one of the two was
    // started.
    EXPECT_EQ(journal, (Lines{"watcher In"}));
}

TEST_F(ActionFramework, TheSceneBuildsItsGraphThroughTheRegistry) {
    BookPlayer::Project& project = BuildProject(R"({"scenes": [{"id": 1, "type": "scene2d", "actions": [
        {"type": "Group", "id": 5, "autostart": true, "actions": [{"type": "Video", "id": 6}, {"type": "group"}]},
        {"type": "Sparkle", "id": 7}, 3]}]})");
    const BookPlayer::Scene& scene = *project.scenes[0];
    ASSERT_EQ(scene.actions.size(), 1U);
    EXPECT_EQ(scene.actions[0]->id, 5);
    EXPECT_TRUE(scene.actions[0]->autoStart);
    // The nested lower-case group is dropped, which leaves the video as the only child.
    ASSERT_EQ(scene.actions[0]->actions.size(), 1U);
    EXPECT_EQ(scene.actions[0]->actions[0]->id, 6);
    EXPECT_EQ(scene.actions[0]->actions[0]->parent.lock(), scene.actions[0]);
    // Counts nested actions too: the group and the video inside it.
    EXPECT_EQ(scene.allSceneActions.size(), 2U);
    EXPECT_EQ(project.ReferencedAction(5), scene.actions[0]);
    EXPECT_EQ(project.ReferencedAction(6), scene.actions[0]->actions[0]);
    EXPECT_FALSE(project.ReferencedAction(7));
    int notFound = 0;
    bool numberNamed = false;
    for (const auto& line : log.Lines()) {
        notFound += line.text.starts_with("Action not found: ") ? 1 : 0;
        numberNamed = numberNamed || line.text == "Action not found: 3";
    }
    EXPECT_EQ(notFound, 3) << "the lower-case group, the unknown kind and the number";
    EXPECT_TRUE(numberNamed) << "an entry that is not a map is named by its JSON";
}

} // namespace
