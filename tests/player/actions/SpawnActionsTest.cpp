/*
 * Loads small pages written as JSON into the player, starts their spawning and reparenting
 * actions, and checks what ends up in the scene. Actions are fetched by id and started directly,
 * or driven by simulated touches, then frames are advanced so tweens, sounds and removals can take
 * effect. Results are read from the spawned-child lists on nodes, the lists the actions keep, the
 * global tween slots, audio voices and rendered pixels. Signals between actions are observed
 * through a watched id, 900, whose received inputs collect in a journal that is emptied on
 * reading, so the order of starts and reads matters.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/Renderer.h"
#include "foundation/tween/Tweens.h"
#include "player/actions/ActionsFixture.h"
#include "player/actions/animation/AnimateAction.h"
#include "player/actions/animation/TimelineAction.h"
#include "player/actions/spawn/InstantiateAction.h"
#include "player/actions/spawn/InstantiateGroupAction.h"
#include "player/components/AudioComponent.h"
#include "player/components/FrameAnimationComponent.h"
#include "player/components/MeshComponent.h"
#include "player/components/ParticlesComponent.h"
#include "player/components/TimelineComponent.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using BookPlayer::Actions::AnimateAction;
using BookPlayer::Actions::BaseAction;
using BookPlayer::Actions::InstantiateAction;
using BookPlayer::Actions::InstantiateGroupAction;
using BookPlayer::Actions::TimelineAction;
using Testing::Journal;

namespace {

// Supplies page loading, lookups and counting for the tests below. The counting helpers skip empty
// slots and things already on their way out, so a result of 0 means nothing live remains, not that
// the underlying list is empty.
class SpawnActions : public Testing::ActionsFixture {
protected:
    // The pages declare no action 900; relations aimed at it are recorded as "spy " plus the
    // relation's "in" name. For example {"action": 900, "in": "Moving", "out": "Start"} is
    // journalled as "spy Moving", not "spy Start".
    void OpenPage(const std::string& actions, const std::string& nodes) {
        Open(Page(1, actions, nodes));
        Watch(900, "spy");
    }
    // Returns the base type, so tests that need members such as Instantiate, groups or objects
    // cast the result down themselves.
    std::shared_ptr<BaseAction> Get(int id) { return Player().project->ReferencedAction(id); }
    // The scene is itself a possible parent: copies made without a "parent" in the data are
    // counted under it.
    BookPlayer::Scene& Page1() { return SceneOf(1); }
    // How many a list that may not exist yet holds.
    template <typename T>
    static std::size_t Count(const std::optional<std::vector<T>>& list) {
        // An absent list and an empty one both give 0. A test that cares about the difference has
        // to check has_value as well.
        return list ? list->size() : 0U;
    }
    static int RunningTweens() {
        int count = 0;
        // GetTweens reports through count how many slots to look at. A slot in that range may be
        // null, or hold a tween already flagged to stop, and neither counts as running.
        const auto& slots = Tween::GetTweens(count);
        int running = 0;
        for (int i = 0; i < count; ++i)
            running += slots[static_cast<std::size_t>(i)] && !slots[static_cast<std::size_t>(i)]->stop ? 1 : 0;
        return running;
    }
    // Live nodes spawned under the object.
    static int Spawned(const BookPlayer::BaseBehaviour& under) {
        // An object marked for destruction can still be in the list, so it is filtered out along
        // with empty entries. A copy therefore counts as gone as soon as it is marked.
        int live = 0;
        for (const auto& copy : under.instantiatedChildren)
            live += copy && !copy->GetObject().IsDestroying() ? 1 : 0;
        return live;
    }
};

TEST_F(SpawnActions, AFingerMakesACopyThatFollowsItAndGoesWhenItLifts) {
    // Action 701 turns touches into spawner inputs: down sends Return, move sends Update, up sends
    // Destroy. Action 702 targets node 11, which 700 uses as its template, so its autostart must
    // not spin the template itself but has to take effect on the copy. Its target of 6.2831853 is
    // one full turn in radians.
    OpenPage(R"({"type": "Instantiate", "id": 700, "object": 11, "unique": true, "autostart": true},
                {"type": "ScreenTap", "id": 701, "autostart": true, "relations": [
                    {"action": 700, "in": "Return", "out": "MouseDown"},
                    {"action": 700, "in": "Update", "out": "MouseMove"},
                    {"action": 700, "in": "Destroy", "out": "MouseUp"},
                    {"action": 900, "in": "MouseMove", "out": "MouseMove"}]},
                {"type": "Transform", "id": 702, "autostart": true, "objects": [11], "transform_type": "rotation",
                 "target_vector": [0, 0, 6.2831853], "time": 1, "loop": true})",
             Picture(11, "star", {0, 0, 0}, 3));
    BookPlayer::Node& star = NodeOf(11);
    EXPECT_FALSE(star.Visible()) << "only a template";
    EXPECT_FALSE(Tween::IsRunning(TweenTarget(&star.GetTransform()), "")) << "its own spin did not start";

    // Taken before the touch, so it holds whatever the page runs by itself. Comparing against it
    // at the end exposes any tween the copy leaves behind, whatever the starting number was.
    const int tweensBefore = RunningTweens();
    Press({40, 60});
    Frames(2);
    ASSERT_EQ(Spawned(Page1()), 1);
    BookPlayer::Node& copy = *Page1().instantiatedChildren.front()->AsNode();
    EXPECT_TRUE(copy.Visible());
    ASSERT_TRUE(copy.meshComponent && copy.meshComponent->meshRenderer) << "a mesh of its own";
    // Positions are in world units while touches are in pixels, so the position goes through
    // ScreenOf before comparing, with one pixel of tolerance.
    const glm::vec3 at = copy.GetTransform().Position();
    EXPECT_NEAR(ScreenOf(at).x, 40.0f, 1.0f);
    // The spin loops, so the angle returns to its start after a full turn. Ten frames are far
    // fewer than the 60 that a turn of one second takes at 60 frames a second, so a changed angle
    // is a reliable sign of motion.
    const float angle = copy.LocalRotation().z;
    Frames(10);
    EXPECT_NE(copy.LocalRotation().z, angle) << "the copy spins with its own copy of the template's action";
    MoveTo({100, 60});
    Frames(2);
    EXPECT_NEAR(ScreenOf(copy.GetTransform().Position()).x, 100.0f, 1.0f) << "follows the finger";
    EXPECT_FALSE(Take().empty()) << "MouseMove while a copy is held";
    // Lifting sends Destroy to the spawner. The two frames afterwards let the removal go through
    // before the counts are read.
    Release({100, 60});
    Frames(2);
    EXPECT_EQ(Spawned(Page1()), 0) << "gone as the finger lifts";
    EXPECT_EQ(RunningTweens(), tweensBefore) << "its looping spin went with it";
}

TEST_F(SpawnActions, TenCopiesLiveAtOnceAndAResetTakesThemAll) {
    // There is no autostart here, so the test decides when the spawner starts and can show that
    // Instantiate returns null until then.
    OpenPage(R"({"type": "Instantiate", "id": 700, "object": 11, "parent": 12})",
             Picture(11, "star", {0, 0, 0}, 2) + ", " + Picture(12, "sky", {5, 0, 1}, 2));
    auto spawner = std::dynamic_pointer_cast<InstantiateAction>(Get(700));
    EXPECT_FALSE(spawner->Instantiate({0, 0, 0})) << "not before its start";
    spawner->Start();
    InstantiateAction::InstantiatedObject* first = spawner->Instantiate({-5, 0, 0});
    ASSERT_TRUE(first);
    // The raw pointer in first must not be used once its copy is removed. The handle can still be
    // asked afterwards, and it turns false when the object is gone.
    const Engine::Handle<Engine::Object> firstObject(&first->GetObject());
    // With the copy at x = -5 this makes eleven calls. The list holds ten, so the last call pushes
    // out the oldest and the copies at x = 0 to 9 remain.
    for (int i = 0; i < 10; ++i)
        spawner->Instantiate({static_cast<float>(i), 0, 0});
    Frames(2);
    EXPECT_FALSE(firstObject) << "the eleventh took the first away";
    // The copies are tracked twice, in the action's own list and among the spawned children of
    // node 12. Both have to agree here, and both have to be emptied by the reset.
    EXPECT_EQ(Count(spawner->objects), 10U);
    EXPECT_EQ(Spawned(NodeOf(12)), 10) << "under the parent the data names";
    Player().ResetScene();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Spawned(NodeOf(12)), 0);
    // The reset clears the list but keeps it in existence. Count alone could not show that, since
    // it gives 0 in either case.
    EXPECT_TRUE(spawner->objects.has_value());
    EXPECT_EQ(Count(spawner->objects), 0U);
}

TEST_F(SpawnActions, GroupsLiveForTheirDelayOrUntilTheirCopyDestroysItself) {
    // Component 800 is the graph that group 700 copies: its ComponentIn passes Start on to a move
    // of node 11. Component 810 is wired back to its own group: its Start output sends Destroy to
    // 710, so that group is told to go while it is still starting.
    OpenPage(R"({"type": "Component", "id": 800, "actions": [
                    {"type": "ComponentIn", "id": 801, "relations": [{"action": 802, "in": "Start", "out": "Start"}]},
                    {"type": "Transform", "id": 802, "objects": [11], "transform_type": "position",
                     "target_vector": [0, 5, 0], "time": 10, "is_offset": true, "relations": [
                        {"action": 900, "in": "Moving", "out": "Start"}]}]},
                {"type": "InstantiateGroup", "id": 700, "action": 800, "delay": 2, "relations": [
                    {"action": 900, "in": "Start", "out": "Start"}, {"action": 900, "in": "Complete", "out": "Complete"}]},
                {"type": "Component", "id": 810, "relations": [{"action": 710, "in": "Destroy", "out": "Start"}],
                 "actions": [{"type": "DragPath", "id": 811, "object": 12, "objects": [12]},
                             {"type": "CustomComplete", "id": 812, "objects": [12]}]},
                {"type": "InstantiateGroup", "id": 710, "action": 810})",
             Picture(11, "ball", {-6, 0, 0}, 2) + ", " + Picture(12, "box", {6, 0, 0}, 2));
    log.Expect("Not Implemented: CustomCompleteAction");
    auto group = std::dynamic_pointer_cast<InstantiateGroupAction>(Get(700));
    group->Start();
    // The order shows that the copied graph runs inside the group's Start: "Moving" arrives before
    // the group reports its own Start. Complete follows at once, waiting neither for the delay of
    // 2 nor for the move of 10.
    EXPECT_EQ(Take(), (Journal{"spy Moving", "spy Start", "spy Complete"})) << "the copy runs the copied graph";
    ASSERT_EQ(Spawned(Page1()), 1) << "beside the original";
    // Spaces the two groups 60 frames apart so that they expire at different moments.
    Frames(60);
    group->Start();
    // Drops what the second start recorded.
    Take();
    ASSERT_EQ(Count(group->groups), 2U);
    // value_or returns a new vector, kept alive by the reference. It is a snapshot: it does not
    // shrink when the group drops an entry, which is why the later checks count group->groups
    // again.
    const auto& listed =
        group->groups.value_or(std::vector<std::shared_ptr<InstantiateGroupAction::InstantiateGroup>>{});
    const BookPlayer::Node* first = listed.empty() ? nullptr : listed.front()->nodes.front().Get();
    ASSERT_TRUE(first);
    EXPECT_GT(first->GetTransform().Position().y, 0.1f) << "the copied move drives the copied node";
    EXPECT_EQ(NodeOf(11).GetTransform().Position().y, 0.0f) << "not the original";
    // At 60 frames a second a delay of 2 is 120 frames. The first group is now 60 + 65 = 125
    // frames old and has expired; the second is 65 frames old and stays. Another 60 frames bring
    // the second to 125 as well.
    Frames(65);
    EXPECT_EQ(Count(group->groups), 1U) << "the first one's time is up, and it is no longer listed";
    Frames(60);
    EXPECT_EQ(Count(group->groups), 0U);

    auto selfDestroying = std::dynamic_pointer_cast<InstantiateGroupAction>(Get(710));
    selfDestroying->Start();
    // Checked before any frame runs: Destroy arrives during Start, so the group must already be
    // findable at that point and must not be listed again afterwards. The copied nodes are given
    // two frames to disappear.
    EXPECT_EQ(Count(selfDestroying->groups), 0U) << "a copy that destroys itself as it starts is found";
    Frames(2);
    EXPECT_EQ(Spawned(Page1()), 0);
}

TEST_F(SpawnActions, AGroupCopiesItsAnimationsWhileItsTimelineKeepsPlayingTheOriginals) {
    // Three nodes are involved: 11 is animated directly by the component, 12 carries the timeline,
    // and 13 is touched by an action nested in that timeline. Just the first one is expected to be
    // duplicated.
    OpenPage(R"({"type": "Component", "id": 800, "actions": [
                    {"type": "Animate", "id": 801, "object": 11, "objects": [11], "loop": true, "from": 0, "to": 3},
                    {"type": "TimeLine", "id": 802, "object": 12, "actions": [
                        {"type": "HideShow", "id": 803, "object": 13, "objects": [13]}]}]},
                {"type": "InstantiateGroup", "id": 700, "action": 800})",
             Picture(11, "ball", {-6, 0, 0}, 2) + ", " + Picture(12, "show", {6, 0, 0}, 2) + ", " +
                 Picture(13, "box", {0, 6, 0}, 2));
    auto group = std::dynamic_pointer_cast<InstantiateGroupAction>(Get(700));
    group->Start();
    const auto listed =
        group->groups.value_or(std::vector<std::shared_ptr<InstantiateGroupAction::InstantiateGroup>>{});
    ASSERT_EQ(listed.size(), 1U);
    const auto& made = listed.front();
    ASSERT_EQ(made->nodes.size(), 1U) << "only the animated node: nothing under the timeline is copied";
    const BookPlayer::Node* ball = made->nodes.front().Get();
    ASSERT_TRUE(ball);
    EXPECT_NE(ball, &NodeOf(11));

    std::shared_ptr<AnimateAction> animate;
    std::shared_ptr<TimelineAction> timeline;
    // Picks the copies out by type, so the test does not depend on the order in which the group
    // lists them.
    for (const auto& copy : made->actions) {
        if (auto asAnimate = std::dynamic_pointer_cast<AnimateAction>(copy)) animate = asAnimate;
        if (auto asTimeline = std::dynamic_pointer_cast<TimelineAction>(copy)) timeline = asTimeline;
    }
    ASSERT_TRUE(animate && timeline) << "both kinds are copied";
    EXPECT_EQ(animate->targetNode.Get(), ball) << "the animation plays the copy";
    EXPECT_TRUE(animate->loop) << "with the source's settings";
    // The timeline action is a copy, yet it and its nested action still point at the page's own
    // nodes. This is the opposite of the Animate copy, whose target was switched to the new node.
    EXPECT_EQ(timeline->targetNode.Get(), &NodeOf(12)) << "the timeline plays the original";
    ASSERT_EQ(timeline->actions.size(), 1U);
    EXPECT_EQ(timeline->actions.front()->targetNode.Get(), &NodeOf(13));
}

TEST_F(SpawnActions, CopiesOfAFrameAnimationKeepItsFramesAndPlayThemToTheEnd) {
    // Frame numbers in the data count from 1, while CurrentFrame counts from 0. "to": 4 thus ends
    // at CurrentFrame 3, which explains the + 1 in the checks below.
    OpenPage(R"({"type": "Component", "id": 800, "actions": [
                    {"type": "ComponentIn", "id": 801, "relations": [{"action": 802, "in": "Start", "out": "Start"}]},
                    {"type": "Animate", "id": 802, "object": 11, "from": 1, "to": 4, "time": 0.1, "relations": [
                        {"action": 900, "in": "Complete", "out": "Complete"}]}]},
                {"type": "InstantiateGroup", "id": 700, "action": 800},
                {"type": "Instantiate", "id": 710, "object": 11})",
             FlipBook(11, "flip", {-12, -6, 0}));
    auto group = std::dynamic_pointer_cast<InstantiateGroupAction>(Get(700));
    group->Start();
    const auto listed =
        group->groups.value_or(std::vector<std::shared_ptr<InstantiateGroupAction::InstantiateGroup>>{});
    ASSERT_EQ(listed.size(), 1U);
    BookPlayer::Node* grouped = listed.front()->nodes.front().Get();
    ASSERT_TRUE(grouped && grouped->frameAnimationComponent);
    EXPECT_EQ(grouped->frameAnimationComponent->TotalFrames(), 10);
    Frames(30);
    EXPECT_EQ(Take(), (Journal{"spy Complete"})) << "the copied animation ran its frames to the end";
    EXPECT_EQ(grouped->frameAnimationComponent->CurrentFrame() + 1, 4);
    EXPECT_EQ(NodeOf(11).frameAnimationComponent->CurrentFrame() + 1, 1) << "the original stood still";

    // The second way to copy the same node: a plain Instantiate, with no animation attached, so
    // the copy stays on whichever frame it is given.
    auto spawner = std::dynamic_pointer_cast<InstantiateAction>(Get(710));
    spawner->Start();
    auto* copy = spawner->Instantiate({4, -6, 0});
    ASSERT_TRUE(copy && copy->node->frameAnimationComponent);
    BookPlayer::Components::FrameAnimationComponent& frames = *copy->node->frameAnimationComponent;
    EXPECT_EQ(frames.TotalFrames(), 10);
    EXPECT_EQ(frames.CurrentFrame(), 0) << "it starts on the template's first frame";
    // Frame 1 is one unit wide and blue, frame 4 four units wide and red.
    const auto seenAt = [this](glm::vec3 world, Engine::Color32 expected) {
        // A frame has to be rendered first, otherwise the picture read back would not yet show a
        // frame set just before.
        Frames(1);
        const auto shown = Runtime().GetGraphics()->ReadFrame();
        const glm::vec2 pixel = ScreenOf(world);
        return shown ? Testing::PixelNear(*shown, static_cast<int>(pixel.x), static_cast<int>(pixel.y), expected)
                     : ::testing::AssertionFailure() << "no frame";
    };
    // The copy stands at x = 4 and its picture extends to the right. Frame 1 covers 4 to 5, so 4.5
    // is blue and 7 is background; frame 4 covers 4 to 8, so 7 turns red.
    EXPECT_TRUE(seenAt({4.5f, -5, 0}, Testing::BLUE));
    EXPECT_TRUE(seenAt({7, -5, 0}, Testing::BLACK));
    // Index 3 is the frame that the data would call 4.
    frames.SetCurrentFrame(3);
    EXPECT_TRUE(seenAt({7, -5, 0}, Testing::RED)) << "the copy shows the frame it is set to";
}

TEST_F(SpawnActions, CopiesKeepTheirSoundsAndTheirActionsRunAndPauseWithThePage) {
    // Node 14 has a sound and a timeline but no picture, 16 combines particles with a sound, and
    // 17 is a picture whose child 18 holds the sound. Each shape is copied below to see that the
    // components survive.
    const std::string page = Page(1, R"({"type": "Component", "id": 800, "actions": [
                    {"type": "ComponentIn", "id": 801, "relations": [{"action": 802, "in": "Start", "out": "Start"}]},
                    {"type": "Audio", "id": 802, "object": 14, "relations": [
                        {"action": 900, "in": "Complete", "out": "Complete"}]}]},
                {"type": "InstantiateGroup", "id": 700, "action": 800},
                {"type": "Instantiate", "id": 710, "object": 16},
                {"type": "Instantiate", "id": 711, "object": 17})",
                                  R"({"id": 14, "name": "speaker", "position": [0, 0, 0],
                                      "components": {"audio": {"key": "beep"}, "timeline": {"timeline": {"17":
                                          {"position.x": [["Power0.easeNone", 0, 0], ["Power0.easeNone", 4, 8]]}}}}},
                                     {"id": 16, "name": "sparks", "position": [0, -8, 0], "components": {
                                      "particles": {"rate": 20, "life_time": [0.5, 0.5]}, "audio": {"key": "beep"}}}, )" +
                                      Picture(17, "card", {6, 0, 0}, 2, R"("nodes": [{"id": 18, "name": "voice",
                                          "components": {"audio": {"key": "beep"}}}])"));
    // The page needs a "sounds" entry in the book, so the book is put together here instead of
    // through OpenPage, and settling and watching are done by hand. Doubled braces are literal
    // ones for fmt; the page goes in as an argument, so its own braces need no doubling.
    ASSERT_TRUE(Load(Book(fmt::format(
                         R"({{"pictures": {{"red": {{"color": "#ff0000", "width": 4, "height": 4, "format": "png"}}}},
                             "sounds": {{"beep": {{"tone": 440, "seconds": 0.5}}}},
                             "project": {{"uuid": "spawned-sounds", "scenes": [{}]}}}})",
                         page)))
                    .completed);
    ASSERT_TRUE(Settle());
    Watch(900, "spy");
    // True when the node has an audio component with a source and a clip loaded. It says nothing
    // about whether the sound is playing.
    const auto heard = [](const BookPlayer::Node* node) {
        const auto* sound = node ? node->audioComponent.Get() : nullptr;
        return sound && sound->audioSource && sound->audioSource->Voice().Clip();
    };

    auto group = std::dynamic_pointer_cast<InstantiateGroupAction>(Get(700));
    group->Start();
    const auto listed =
        group->groups.value_or(std::vector<std::shared_ptr<InstantiateGroupAction::InstantiateGroup>>{});
    ASSERT_EQ(listed.size(), 1U);
    const BookPlayer::Node* speaker = listed.front()->nodes.front().Get();
    ASSERT_TRUE(speaker && speaker != &NodeOf(14));
    ASSERT_TRUE(heard(speaker)) << "the copy has a sound of its own, with its clip";
    const auto* tracks = speaker->GetObject().GetBehaviour<BookPlayer::Components::TimelineComponent>();
    ASSERT_TRUE(tracks);
    EXPECT_EQ(tracks->timelines.value_or(std::vector<BookPlayer::Components::TimelineComponent::Timeline>{}).size(), 1U)
        << "and its timeline, tracks and all";
    // Refers into the copied speaker's audio source, so it is valid only while that copy exists.
    const auto& voice = speaker->audioComponent->audioSource->Voice();
    EXPECT_TRUE(voice.IsPlaying()) << "the copied sound action plays the copy";
    EXPECT_FALSE(NodeOf(14).audioComponent->audioSource->Voice().IsPlaying());
    // Six frames are about 0.1 seconds of a 0.5 second sound at 60 frames a second. The pause then
    // lasts 60 frames, longer than the whole sound, so a time still below 0.2 and an empty journal
    // show that it was held and did not simply run out.
    Frames(6);
    Page1().SetIsPaused(true);
    Frames(60);
    EXPECT_FALSE(voice.IsPlaying()) << "held while a popup covers the page";
    EXPECT_LT(voice.Time(), 0.2);
    EXPECT_TRUE(Take().empty());
    Page1().SetIsPaused(false);
    EXPECT_TRUE(voice.IsPlaying());
    // Roughly 0.4 seconds of sound are left, so the limit of 2 seconds leaves ample room for
    // Complete to arrive.
    EXPECT_TRUE(RunUntil([&] { return !journal.empty(); }, 2.0));
    EXPECT_EQ(Take(), Journal{"spy Complete"}) << "the copied action saw its sound end";

    auto sparks = std::dynamic_pointer_cast<InstantiateAction>(Get(710));
    sparks->Start();
    const auto* emitted = sparks->Instantiate({0, -8, 0});
    ASSERT_TRUE(emitted);
    EXPECT_TRUE(emitted->node->particlesComponent) << "an emitter";
    EXPECT_TRUE(heard(emitted->node.Get())) << "a particles template keeps its other components";

    auto cards = std::dynamic_pointer_cast<InstantiateAction>(Get(711));
    cards->Start();
    const auto* card = cards->Instantiate({6, 0, 0});
    ASSERT_TRUE(card && card->node->meshComponent);
    // The template's own child is found under children, since it belongs to the copied subtree;
    // instantiatedChildren is for the roots of copies.
    ASSERT_EQ(card->node->children.size(), 1U);
    EXPECT_TRUE(heard(card->node->children.front()->AsNode())) << "a template's children keep theirs";
}

TEST_F(SpawnActions, SetParentMovesKeepingThePlaceAndRefusesALoop) {
    // Actions 700 and 701 are mirror images: once 700 has put 11 under 12, running 701 would close
    // a loop. Action 703 names a new parent but no "object", so the test has to supply the node to
    // move.
    OpenPage(R"({"type": "SetParent", "id": 700, "object": 11, "object2": 12, "relations": [
                    {"action": 900, "in": "Start", "out": "Start"}, {"action": 900, "in": "Complete", "out": "Complete"}]},
                {"type": "SetParent", "id": 701, "object": 12, "object2": 11, "relations": [
                    {"action": 900, "in": "Complete", "out": "Complete"}]},
                {"type": "Instantiate", "id": 702, "object": 11},
                {"type": "SetParent", "id": 703, "object2": 12})",
             Picture(11, "ball", {-6, 0, 0}, 2) + ", " + Picture(12, "box", {6, 3, 0}, 2, R"("scale": [2, 2, 1])"));
    BookPlayer::Node& ball = NodeOf(11);
    BookPlayer::Node& box = NodeOf(12);
    Get(700)->Start();
    EXPECT_EQ(Take(), (Journal{"spy Start", "spy Complete"}));
    EXPECT_EQ(ball.parent.Get(), &box);
    EXPECT_EQ(box.children.size(), 1U);
    EXPECT_EQ(Page1().children.size(), 2U) << "camera and box are left";
    EXPECT_NEAR(ball.GetTransform().Position().x, -6.0f, 1e-4f) << "where it stood";
    // Starting it again when the parent is already right still reports both Start and Complete, so
    // actions chained to it go on.
    Get(700)->Start();
    EXPECT_EQ(Take(), (Journal{"spy Start", "spy Complete"})) << "already there: nothing moves";

    // The refusal is logged, and Complete is sent all the same. No "spy Start" is expected because
    // 701 has no relation for it.
    log.Expect("SetParent 701 refused");
    Get(701)->Start();
    EXPECT_EQ(Take(), Journal{"spy Complete"});
    EXPECT_EQ(box.parent.Get(), &Page1()) << "not under its own child";

    // A spawned node is found among the spawned nodes of its parent and stays spawned under the new one.
    auto spawner = std::dynamic_pointer_cast<InstantiateAction>(Get(702));
    spawner->Start();
    auto* copy = spawner->Instantiate({0, 0, 0});
    ASSERT_TRUE(copy);
    BookPlayer::Node& spawned = *copy->node;
    auto mover = Get(703);
    // Stands in for the "object" that 703 lacks; a spawned copy has no entry in the page data to
    // refer to.
    mover->targetNode = &spawned;
    mover->Start();
    EXPECT_EQ(spawned.parent.Get(), &box);
    // The copy moves from the page's spawned list to the box's spawned list. The ordinary children
    // of the box stay at one, the ball that 700 put there.
    EXPECT_EQ(Spawned(box), 1);
    EXPECT_EQ(box.children.size(), 1U);
}

} // namespace
