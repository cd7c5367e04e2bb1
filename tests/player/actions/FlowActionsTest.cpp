/*
 * Starts flow actions by id and compares what they pass on with the journal of named spies. Most
 * tests open a small page whose relations lead to spy actions with ids from 900, give those spies
 * names, start or stop the action under test, and take the journal, which empties it for the next
 * step. Timers and components need frames to pass; the other actions are mostly expected to answer
 * inside the call that started them. Log lines that an action is due to write are announced with
 * log.Expect before the call that causes them. Small listener and popup classes stand in where an
 * action reaches beyond other actions.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "player/actions/ActionsFixture.h"
#include "player/actions/flow/CounterAction.h"
#include "player/actions/flow/CustomCompleteAction.h"
#include "player/actions/flow/DispatcherAction.h"
#include "player/actions/flow/RandomAction.h"
#include "player/components/FrameAnimationComponent.h"
#include "player/components/TesselPrefab.h"
#include "player/popups/BasePopup.h"

#include <algorithm>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using BookPlayer::Actions::BaseAction;
using Testing::Journal;

namespace {

// Relations from each exit to the same in point of the spy.
std::string ExitsTo(int spy, std::initializer_list<const char*> exits) {
    // Returns the relations without the brackets round them. The comma is set by whether `out` is
    // still empty, so none leads the list.
    std::string out;
    for (const char* exit : exits)
        out += fmt::format(R"({}{{"action": {}, "in": "{}", "out": "{}"}})", out.empty() ? "" : ", ", spy, exit, exit);
    return out;
}

// Shared base of the tests below. Get gives the plain action; a test that reads members of a
// certain type uses Action with that type instead.
class FlowActions : public Testing::ActionsFixture {
protected:
    std::shared_ptr<BaseAction> Get(int id) { return Player().project->ReferencedAction(id); }
};

TEST_F(FlowActions, ASequenceDeliversOneRelationPerStartAndLoopsOnlyWhenAsked) {
    // Each relation enters its spy by a different point, so the journal shows which one was
    // delivered. The names x, y and z on the way out have no part in the choice: the order in the
    // list decides.
    const std::string three = R"([{"action": 901, "in": "Start", "out": "x"}, {"action": 902, "in": "In", "out": "y"},
                                  {"action": 903, "in": "Stop", "out": "z"}])";
    Open(Page(1, fmt::format(R"({{"type": "Sequence", "id": 100, "relations": {}}},
        {{"type": "Sequence", "id": 101, "loop": true, "relations": {}}},
        {{"type": "Sequence", "id": 102}})",
                             three, three)));
    Watch(901, "a");
    Watch(902, "b");
    Watch(903, "c");
    // One start more than there are relations: the fourth tells an ended sequence from a looping
    // one.
    for (int i = 0; i < 4; ++i)
        Get(100)->Start();
    EXPECT_EQ(Take(), (Journal{"a Start", "b In", "c Stop"})) << "nothing after the last";
    for (int i = 0; i < 4; ++i)
        Get(101)->Start();
    EXPECT_EQ(Take(), (Journal{"a Start", "b In", "c Stop", "a Start"}));
    Get(100)->ResetAction();
    Get(100)->Start();
    EXPECT_EQ(Take(), (Journal{"a Start"})) << "a reset begins again at the first";
    // A sequence without relations has nothing to deliver, and starting it must simply do nothing.
    Get(102)->Start();
    EXPECT_TRUE(Take().empty());
}

// Both actions start themselves again from within their own start, which would recurse without
// end. The limit breaks this off and logs it, and the test passes by returning at all.
TEST_F(FlowActions, SequencesAndRandomsAimedAtThemselvesStopAtTheCycleLimit) {
    Open(Page(1, R"({"type": "Sequence", "id": 100, "loop": true,
                     "relations": [{"action": 100, "in": "Start", "out": "again"}]},
                    {"type": "Random", "id": 101, "relations": [{"action": 101, "in": "Start", "out": "Random"}]})"));
    for (const int id : {100, 101}) {
        // A frame between the two, so that the starts of one action are not in the same frame as
        // those of the next.
        Frames(1);
        // Announced first, because the line is written while Start is still running.
        log.Expect("Actions cycling detected");
        Get(id)->Start();
    }
    Frames(1);
}

TEST_F(FlowActions, AUniqueRandomTakesEachRelationOncePerPassAndNeverRepeatsAcrossPasses) {
    // Action 110 has three relations that leave by "Random" and one that leaves by "Start"; the
    // draw is among the three. Action 111 has none by "Random", and 112 draws freely from two.
    Open(Page(1, R"({"type": "Random", "id": 110, "unique": true, "relations": [
                        {"action": 901, "in": "In", "out": "Random"}, {"action": 902, "in": "In", "out": "Random"},
                        {"action": 903, "in": "In", "out": "Random"}, {"action": 904, "in": "In", "out": "Start"}]},
                    {"type": "Random", "id": 111, "relations": [{"action": 904, "in": "In", "out": "Start"},
                        {"action": 901, "in": "In", "out": "Other"}]},
                    {"type": "Random", "id": 112, "relations": [
                        {"action": 901, "in": "In", "out": "Random"}, {"action": 902, "in": "In", "out": "Random"}]})"));
    Watch(901, "a");
    Watch(902, "b");
    Watch(903, "c");
    Watch(904, "started");
    std::vector<std::string> picks;
    for (int i = 0; i < 30; ++i) {
        // Taken after every start, so that a pick is known to belong to its start: one line for
        // the fixed Start relation and one for the draw.
        Get(110)->Start();
        const Journal lines = Take();
        ASSERT_EQ(lines.size(), 2U);
        EXPECT_EQ(lines[0], "started In") << "the start fires first";
        picks.push_back(lines[1]);
    }
    // Thirty picks make ten passes of three. A set of three different names means that no relation
    // came twice within its pass.
    for (std::size_t pass = 0; pass < picks.size(); pass += 3) {
        const std::set<std::string> once(picks.begin() + static_cast<long>(pass),
                                         picks.begin() + static_cast<long>(pass + 3));
        EXPECT_EQ(once.size(), 3U) << "pass " << pass / 3;
    }
    // Inside a pass the picks differ already, so two equal neighbours could only meet where one
    // pass ends and the next begins, for example at picks 2 and 3.
    EXPECT_EQ(std::ranges::adjacent_find(picks), picks.end()) << "a pass began with the one before's last";

    Get(111)->Start();
    EXPECT_EQ(Take(), (Journal{"started In"})) << "no relation leaves by \"Random\"";
    std::set<std::string> seen;
    // No single draw can be predicted, so the test gathers many. With two equally likely
    // relations, 40 draws miss one of them with a chance of about one in 5 * 10^11.
    for (int i = 0; i < 40; ++i) {
        Get(112)->Start();
        for (const auto& line : Take())
            seen.insert(line);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"a In", "b In"})) << "any of them, at random";
    // Three and not four: the relation leaving by "Start" is not among those drawn from. If the
    // list has not been built, value_or gives an empty one and the check fails without reading an
    // empty optional.
    EXPECT_EQ(Action<BookPlayer::Actions::RandomAction>(110)
                  ->randomRelations.value_or(std::vector<BookPlayer::Actions::Relation>{})
                  .size(),
              3U);
}

TEST_F(FlowActions, ConditionsCompareCountersAndNodeProperties) {
    // Each condition's exits go to the spy under the same names.
    struct Case {
        // Spliced into the condition's JSON as members, and printed when the row fails.
        const char* keys;
        Journal expected;
    };
    // The distance row is a 3-4-5 triangle: (2, 3) to (5, 7) gives 5. "position" expects z with
    // its sign turned, so -4 matches the node placed at 4, and with a radius of 0.5 an x that is
    // 0.3 off still matches. The scale row matches although z is 9 against 1. Rotation is set as
    // 90 degrees and compared in radians. A row with an empty list names something that cannot be
    // compared, such as node 77 or a counter that is a picture, and yields Start alone.
    const std::vector<Case> cases{
        {R"("object": 11, "property": "localPositionX", "float_value": 2)", {"Equal"}},
        {R"("object": 11, "property": "localPositionY", "float_value": 5)", {"Not_Equal", "Less"}},
        {R"("object": 11, "property": "worldPositionZ", "float_value": 1)", {"Not_Equal", "Greater"}},
        {R"("object": 11, "property": "distance", "object2": 12, "float_value": 5)", {"Equal"}},
        {R"("object": 11, "property": "distance", "object2": 77, "float_value": 5)", {}},
        {R"("object": 11, "property": "position", "vector_value": [2, 3, -4])", {"Equal"}},
        {R"("object": 11, "property": "position", "vector_value": [2, 3, 4])", {"Not_Equal"}},
        {R"("object": 11, "property": "position", "vector_value": [2.3, 3, -4], "radius": 0.5)", {"Equal"}},
        {R"("object": 11, "property": "scale", "vector_value": [2, 3, 9])", {"Equal"}},
        {R"("object": 11, "property": "rotation", "vector_value": [0, 0, 1.5707964])", {"Equal"}},
        {R"("object": 11, "property": "visible")", {"Equal"}},
        {R"("object": 13, "property": "visible")", {"Not_Equal"}},
        {R"("object": 14, "property": "currentFrame", "int_value": 3)", {"Equal"}},
        {R"("object": 14, "property": "currentFrame", "int_value": 5)", {"Not_Equal", "Less"}},
        {R"("object": 14, "property": "currentFrame", "int_value": 2)", {"Not_Equal", "Greater"}},
        {R"("object": 11, "property": "currentFrame", "int_value": 0)", {}},
        {R"("object": 15, "property": "visible")", {"Equal"}},
        {R"("object": 16, "property": "visible")", {"Not_Equal"}},
        {R"("counter": 120, "int_value": 2)", {"Equal"}},
        {R"("counter": 120, "int_value": 3)", {"Not_Equal", "Less"}},
        {R"("counter": 120, "int_value": 1)", {"Not_Equal", "Greater"}},
        {R"("counter": 11, "int_value": 1)", {}},
        {R"("property": "localPositionX")", {}},
    };
    // The counter comes first so that each condition can be appended with a leading comma. Row i
    // gets the id 200 + i, and the loop at the end finds it by the same sum.
    std::string actions = R"({"type": "Counter", "id": 120})";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        actions += fmt::format(R"(, {{"type": "Condition", "id": {}, {}, "relations": [{}]}})", 200 + i, cases[i].keys,
                               ExitsTo(900, {"Start", "Equal", "Not_Equal", "Less", "Greater"}));
    }
    Open(Page(1, actions,
              Picture(11, "measured", {2, 3, 4}, 4, R"("rotation": [0, 0, 90], "scale": [2, 3, 1])") + ", " +
                  Picture(12, "other", {5, 7, 4}) + ", " + Picture(13, "hidden", {0, 0, 0}, 4, R"("visible": false)") +
                  ", " + FlipBook(14, "flip") +
                  R"(, {"id": 15, "name": "sparks", "components": {"particles": {"rate": 1}}},
                  {"id": 16, "name": "hidden sparks", "visible": false, "components": {"particles": {"rate": 1}}})"));
    Watch(900, "condition");
    // The component counts frames from 0, the book from 1: this shows frame 3.
    NodeOf(14).frameAnimationComponent->SetCurrentFrame(2);
    // Two starts bring the counter to 2, the value that the counter rows lie at, below and above.
    Get(120)->Start();
    Get(120)->Start();
    Take();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Get(static_cast<int>(200 + i))->Start();
        // Start comes before the result in all rows, those without a result included, so it is
        // added here and not repeated in the table.
        Journal expected{"condition Start"};
        for (const auto& exit : cases[i].expected)
            expected.push_back("condition " + exit);
        // The row's keys are printed because the loop gives no other hint of which condition
        // failed.
        EXPECT_EQ(Take(), expected) << cases[i].keys;
    }
}

TEST_F(FlowActions, AnUnknownConditionPropertyIsAnErrorAfterTheStart) {
    Open(Page(1,
              fmt::format(R"({{"type": "Condition", "id": 200, "object": 11, "property": "colour",
                                  "relations": [{}]}})",
                          ExitsTo(900, {"Start", "Equal", "Not_Equal"})),
              Picture(11, "measured", {0, 0, 0})));
    Watch(900, "condition");
    // The property is looked up when the condition runs, not when the page loads, so the error is
    // expected from here on.
    log.Expect("Unknown condition property: colour");
    Get(200)->Start();
    // The Start exit has fired before the property is found to be unknown; neither Equal nor
    // Not_Equal may follow.
    EXPECT_EQ(Take(), (Journal{"condition Start"}));
}

TEST_F(FlowActions, CountersCountStartsAndDecrementsAndResetWithoutCompleting) {
    Open(Page(1, fmt::format(R"({{"type": "Counter", "id": 120, "relations": [{}]}})",
                             ExitsTo(900, {"Start", "Complete", "Reset"}))));
    Watch(900, "counter");
    const auto counter = Action<BookPlayer::Actions::CounterAction>(120);
    for (int i = 0; i < 3; ++i)
        counter->Start();
    counter->InvokeMethod("Decrement");
    EXPECT_EQ(counter->Value(), 2);
    // Three starts give three pairs of Start and Complete. The seventh line is from Decrement,
    // which completes without a Start.
    EXPECT_EQ(Take(), (Journal{"counter Start", "counter Complete", "counter Start", "counter Complete",
                               "counter Start", "counter Complete", "counter Complete"}));
    // Sets the value to zero and leaves by Reset; a Complete here would set off whatever is linked
    // to the count.
    counter->InvokeMethod("Reset");
    EXPECT_EQ(counter->Value(), 0);
    EXPECT_EQ(Take(), (Journal{"counter Reset"}));
    counter->InvokeMethod("Decrement");
    EXPECT_EQ(counter->Value(), -1) << "below zero too";
}

TEST_F(FlowActions, ATimerStartsOverWhenStartedAgainAndStandsStillWhileItsSceneIsPaused) {
    Open(Page(1,
              R"({"type": "Timer", "id": 140, "time": 1, "relations": [{"action": 900, "in": "In", "out": "Complete"}]},
                    {"type": "Timer", "id": 141, "relations": [{"action": 900, "in": "Stop", "out": "Complete"}]})"));
    Watch(900, "timer");
    Get(140)->Start();
    // Less than the timer's second. Together with the next 50 frames it is more than a second
    // since the first start but less than one since the second, so a timer that had kept its first
    // start would show up as In.
    Frames(30);
    Get(140)->Start();
    Frames(50);
    EXPECT_TRUE(Take().empty()) << "begun again by the second start";
    // Now 70 frames since the second start, which is enough.
    Frames(20);
    EXPECT_EQ(Take(), (Journal{"timer In"}));
    // Another full run's worth of frames, in which neither the replaced first start nor a repeat
    // may fire.
    Frames(90);
    EXPECT_TRUE(Take().empty()) << "once";

    Get(141)->Start();
    EXPECT_EQ(Take(), (Journal{"timer Stop"})) << "no time: done inside the start";

    SceneOf(1).SetIsPaused(true);
    Get(140)->Start();
    // Twice as long as the timer needs, and the scene is paused for all of it.
    Frames(120);
    EXPECT_TRUE(Take().empty()) << "started while the scene was paused";
    SceneOf(1).SetIsPaused(false);
    // The time spent paused does not count, so after the pause the timer still needs its whole
    // second.
    Frames(70);
    EXPECT_EQ(Take(), (Journal{"timer In"}));

    Get(140)->Start();
    // Stopped in the same frame as it was started, so the wait has to be called off before it has
    // run at all.
    Get(140)->Stop();
    Frames(90);
    EXPECT_TRUE(Take().empty()) << "a stopped timer never completes";
}

TEST_F(FlowActions, SendersReachListeningDispatchersAndTunnelsPassStraightThrough) {
    // 152 names both dispatchers, 153 only 151. Dispatcher 154 sits under an auto-started sequence, which never
    // starts its children: it listens from the moment its scene is shown all the same.
    Open(Page(1, R"({"type": "Dispatcher", "id": 150, "autostart": true,
                     "relations": [{"action": 900, "in": "In", "out": "Out"}]},
                    {"type": "Dispatcher", "id": 151, "relations": [{"action": 901, "in": "In", "out": "Out"}]},
                    {"type": "Sender", "id": 152, "dispatchers": [150, 151, 153],
                     "relations": [{"action": 902, "in": "In", "out": "Start"}]},
                    {"type": "Sender", "id": 153, "dispatcher": 151},
                    {"type": "Sequence", "id": 155, "autostart": true, "actions": [
                        {"type": "Dispatcher", "id": 154, "autostart": true,
                         "relations": [{"action": 903, "in": "In", "out": "Out"}]}]},
                    {"type": "Sender", "id": 156, "dispatcher": 154},
                    {"type": "Tunnel", "id": 157, "relations": [{"action": 904, "in": "Start", "out": "Start"},
                                                               {"action": 904, "in": "Stop", "out": "Complete"}]})"));
    Watch(900, "d150");
    Watch(901, "d151");
    Watch(902, "sender");
    Watch(903, "d154");
    Watch(904, "tunnel");
    // The sender's own Start relation goes first and the dispatchers follow. Dispatcher 150 is
    // listening because it starts with the page, while 151 waits for its start below.
    Get(152)->Start();
    EXPECT_EQ(Take(), (Journal{"sender In", "d150 In"})) << "151 is not listening; 153 is no dispatcher";
    // Starting a dispatcher makes it listen and fires nothing by itself, as the next journal
    // shows.
    Get(151)->Start();
    // Entering by "In" sends just as Start does.
    Get(153)->InvokeMethod("In");
    EXPECT_EQ(Take(), (Journal{"d151 In"}));
    // After the stop the same sender reaches 150 alone again, as it did at the beginning.
    Get(151)->Stop();
    Get(152)->Start();
    EXPECT_EQ(Take(), (Journal{"sender In", "d150 In"}));
    Get(156)->Start();
    EXPECT_EQ(Take(), (Journal{"d154 In"}));
    EXPECT_FALSE(Action<BookPlayer::Actions::DispatcherAction>(151)->active);
    // Start and Complete both leave within the one call, in that order, with no frame between
    // them.
    Get(157)->Start();
    EXPECT_EQ(Take(), (Journal{"tunnel Start", "tunnel Stop"}));
}

// Answers the message "Glow" with its argument; any other name reaches nothing.
class GlowListener : public Engine::Behaviour {
public:
    // Keeps a reference and no copy, so the test can read the vector directly. No message may
    // reach the listener once that vector is gone.
    explicit GlowListener(std::vector<std::string>& heard) : heard_(heard) {}
    // Registers the handler under its name when the behaviour awakes. The argument arrives as a
    // view, and emplace_back copies it into a string of its own.
    void Awake() override {
        ReceiveMessage("Glow", [this](std::string_view argument) { heard_.emplace_back(argument); });
    }

private:
    std::vector<std::string>& heard_;
};

TEST_F(FlowActions, MessagesReachOnlyTheHandlersRegisteredForTheirName) {
    // Action 160 is the full case. 161 leaves out the object, 162 names a method without a
    // handler, and 163 has no method. Only 160 has a relation, which is why the journal holds a
    // single line.
    Open(Page(1, R"({"type": "SendMessage", "id": 160, "object": 11, "method": "Glow", "argument": "gold",
                     "relations": [{"action": 900, "in": "In", "out": "Complete"}]},
                    {"type": "SendMessage", "id": 161, "method": "Glow", "argument": "silver"},
                    {"type": "SendMessage", "id": 162, "object": 11, "method": "Destroy"},
                    {"type": "SendMessage", "id": 163, "object": 11})",
              Picture(11, "lamp", {0, 0, 0})));
    Watch(900, "sent");
    std::vector<std::string> atNode;
    std::vector<std::string> atPlayer;
    // The two listeners write to separate vectors, so a message that went to the wrong object
    // would be seen in the other one.
    NodeOf(11).GetObject().AddBehaviour<GlowListener>(atNode);
    Player().GetObject().AddBehaviour<GlowListener>(atPlayer);
    for (const int id : {160, 161, 162, 163})
        Get(id)->Start();
    Frames(1);
    EXPECT_EQ(atNode, (std::vector<std::string>{"gold"}));
    EXPECT_EQ(atPlayer, (std::vector<std::string>{"silver"})) << "no target: the player's object";
    EXPECT_EQ(Take(), (Journal{"sent In"}));
    // "Destroy" is treated as a message name like any other, so the node it was sent to must still
    // be there.
    EXPECT_TRUE(Player().project->ReferencedNode(11)) << "a name no handler registered does nothing";
}

TEST_F(FlowActions, AMessageToANodeThatShowsAnObjectTemplateReachesTheObjectItMade) {
    std::vector<std::string> atTemplate;
    // Registered before the page is opened, because its nodes ask for their templates while they
    // are built. The library knows the template by its full path, the page by the last part,
    // "lamp".
    BookPlayer::TesselPrefabLibrary::Register("BookPlayer/TesselPrefabs/lamp",
                                              [&atTemplate](Engine::Object& parent) -> Engine::Object& {
                                                  Engine::Object& lamp = Engine::Object::Create("lamp", &parent);
                                                  lamp.AddBehaviour<GlowListener>(atTemplate);
                                                  return lamp;
                                              });
    Open(Page(1, R"({"type": "SendMessage", "id": 160, "object": 11, "method": "Glow", "argument": "gold",
                     "relations": [{"action": 900, "in": "In", "out": "Complete"}]},
                    {"type": "SendMessage", "id": 161, "object": 12, "method": "Glow", "argument": "silver",
                     "relations": [{"action": 900, "in": "In", "out": "Complete"}]})",
              R"({"id": 11, "name": "lamp-stand", "components": {"tessel_prefab": {"path": "lamp"}}},
                 {"id": 12, "name": "empty-stand", "components": {"tessel_prefab": {"path": "nothing"}}})"));
    Watch(900, "sent");
    std::vector<std::string> atNode;
    // Both nodes' own objects listen into one vector, so a message delivered to either node
    // instead of to its template's object would show there.
    NodeOf(11).GetObject().AddBehaviour<GlowListener>(atNode);
    NodeOf(12).GetObject().AddBehaviour<GlowListener>(atNode);
    Get(160)->Start();
    Get(161)->Start();
    Frames(1);
    EXPECT_EQ(atTemplate, (std::vector<std::string>{"gold"}));
    EXPECT_TRUE(atNode.empty()) << "not the node's own object, whether or not its template made one";
    // The second stand names a template that is not registered. Its message reaches nobody, yet
    // the action completes like the first.
    EXPECT_EQ(Take(), (Journal{"sent In", "sent In"})) << "both complete";
}

TEST_F(FlowActions, TheHostCallsTheActiveReceiversOfThePageThenOfTheHud) {
    // Each receiver is reset as its scene starts playing, and says so on the warning level, as it does when stopped.
    log.Expect("Action with method hud set disable Resetd!");
    log.Expect("Action with method hello set disable Resetd!");
    log.Expect("Action with method hello set disable Resetd!");
    log.Expect("Action with method hud set active!");
    log.Expect("Action with method hello set active!");
    Open(Page(1, R"({"type": "ReceiverMessage", "id": 170, "method": "hello",
                     "relations": [{"action": 900, "in": "In", "out": "Complete"}]})") +
         ", " +
         Page(2, R"({"type": "ReceiverMessage", "id": 171, "method": "hud", "autostart": true,
                     "relations": [{"action": 901, "in": "In", "out": "Complete"}]},
                    {"type": "ReceiverMessage", "id": 172, "method": "hello", "autostart": true,
                     "relations": [{"action": 901, "in": "In", "out": "Complete"}]})",
              "", "hud"));
    Watch(900, "page");
    Watch(901, "hud");
    // The name must match in full: "hud2" does not reach the receiver for "hud", and false tells
    // the host that nobody answered.
    EXPECT_FALSE(Player().CallMethod("hud2"));
    EXPECT_TRUE(Player().CallMethod("hello")) << "the HUD answers while the page's receiver is inactive";
    EXPECT_EQ(Take(), (Journal{"hud In"}));
    log.Expect("Action with method hello set active!");
    Get(170)->Start();
    // Now receivers on both scenes are active for "hello". The page answers and the HUD does not,
    // so the journal has one line for this call.
    EXPECT_TRUE(Player().CallMethod("hello"));
    EXPECT_TRUE(Player().CallMethod("hud"));
    EXPECT_EQ(Take(), (Journal{"page In", "hud In"}));
    log.Expect("Action with method hello set disabled! Stop");
    log.Expect("Action with method hud set disabled! Stop");
    Get(170)->Stop();
    Get(171)->Stop();
    // The HUD's receiver for "hello" is still active, but it does not answer to "hud".
    EXPECT_FALSE(Player().CallMethod("hud"));
}

TEST_F(FlowActions, AComponentRunsItsEntriesAndCompletesThroughItsExits) {
    // The chain inside component 180: the entry 181 starts timer 182, the timer starts the exit
    // 183, and the exit completes the component. The exit also has a relation of its own to spy
    // 901.
    const std::string inside =
        R"({"type": "ComponentIn", "id": 181, "relations": [{"action": 182, "in": "Start", "out": "Start"}]},
        {"type": "Timer", "id": 182, "time": 1, "relations": [{"action": 183, "in": "Start", "out": "Complete"}]},
        {"type": "ComponentOut", "id": 183, "relations": [{"action": 901, "in": "In", "out": "Start"}]})";
    // Component 185 has no entry, so the test reaches its timer and exit by id. Its
    // "stop_on_complete" is the difference under test.
    Open(Page(1, fmt::format(R"({{"type": "Component", "id": 180, "relations": [{}], "actions": [{}]}},
        {{"type": "Component", "id": 185, "stop_on_complete": true, "relations": [{}], "actions": [
            {{"type": "Timer", "id": 186, "time": 1, "relations": [{{"action": 902, "in": "In", "out": "Complete"}}]}},
            {{"type": "ComponentOut", "id": 187}}]}})",
                             ExitsTo(900, {"Start", "Complete", "Stop"}), inside, ExitsTo(903, {"Complete"}))));
    Watch(900, "component");
    Watch(901, "out");
    Watch(902, "timer");
    Watch(903, "second");
    Get(180)->Start();
    EXPECT_EQ(Take(), (Journal{"component Start"})) << "the entry's relations start the timer inside";
    Frames(70);
    // The order matters: the exit fires its own relations first, and only then does the component
    // around it complete.
    EXPECT_EQ(Take(), (Journal{"out In", "component Complete"}));

    // Started a second time after it has completed, and stopped at once while the timer inside is
    // waiting.
    Get(180)->Start();
    Get(180)->Stop();
    Frames(90);
    EXPECT_EQ(Take(), (Journal{"component Start", "component Stop"})) << "stopping halts what runs inside";

    // Starts the inner timer directly and then completes the component through its exit before the
    // timer is done. A timer still running would add "timer In" during the 90 frames.
    Get(186)->Start();
    Get(187)->InvokeMethod("Complete");
    Frames(90);
    EXPECT_EQ(Take(), (Journal{"second Complete"})) << "completed, it halted its timer";
}

// A mini-game that wins whenever the test says so.
class Winning : public BookPlayer::Popups::BasePopup {
public:
    using BasePopup::PopupComplete;
};

// While a custom completion is active, a win in its popup goes to the action's Complete exit and
// the popup stays. Once it is stopped, the same win closes the popup as usual.
TEST_F(FlowActions, AnActiveCustomCompletionTakesThePopupsWinAndKeepsItOpen) {
    Open(Page(1, "") + ", " +
         Page(3,
              R"({"type": "CustomComplete", "id": 195, "relations": [{"action": 900, "in": "In", "out": "Complete"}]})",
              "", "popup"));
    Watch(900, "custom");
    Player().ShowPopup(&SceneOf(3));
    ASSERT_TRUE(Settle());
    // The game is added by hand, so its scene has to be set by hand too, before it can report a
    // win.
    auto& game = SceneOf(3).GetObject().AddBehaviour<Winning>();
    game.scene = &SceneOf(3);
    const auto custom = Action<BookPlayer::Actions::CustomCompleteAction>(195);
    custom->Start();
    game.PopupComplete();
    EXPECT_EQ(Take(), (Journal{"custom In"}));
    EXPECT_TRUE(custom->isActive) << "completing leaves it active";
    // Closing a popup may take some frames, so the page settles before the popup is checked; the
    // same is done after the second win.
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Player().GetCurrentPopup(), &SceneOf(3));
    custom->Stop();
    EXPECT_FALSE(custom->isActive);
    // The same game wins again; what has changed since the first time is that the action was
    // stopped.
    game.PopupComplete();
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Player().GetCurrentPopup()) << "without an active one the win closes the popup";
    EXPECT_TRUE(Take().empty());
}

TEST_F(FlowActions, CheckDirectionReportsHowItsTargetMovedSinceTheLastStart) {
    Open(Page(1,
              fmt::format(R"({{"type": "CheckDirection", "id": 190, "object": 11, "relations": [{}]}})",
                          ExitsTo(900, {"Right", "Left", "Up", "Down", "None", "Start"})),
              Picture(11, "mover", {0, 0, 0})));
    Watch(900, "dir");
    const auto check = Get(190);
    Engine::Transform& moved = NodeOf(11).GetTransform();
    // There is no earlier position to compare with, so not even Start is fired.
    check->Start();
    EXPECT_TRUE(Take().empty()) << "the first start only takes note";
    // A move along both axes reports both, the horizontal one first, and Start comes after the
    // directions.
    moved.SetLocalPosition({1, 2, 0});
    check->Start();
    EXPECT_EQ(Take(), (Journal{"dir Right", "dir Up", "dir Start"}));
    // Compared with the position at the last start, not the very first one: the node has not moved
    // since then, so the answer is None.
    check->Start();
    EXPECT_EQ(Take(), (Journal{"dir None", "dir Start"}));
    // Two to the left, the same height and five in depth: depth has no exit and changes nothing in
    // the answer.
    moved.SetLocalPosition({-1, 2, 5});
    check->Start();
    EXPECT_EQ(Take(), (Journal{"dir Left", "dir Start"}));
    // Stopping forgets the noted position. The move to (3, 3) would otherwise count as Right and
    // Up at the next start.
    check->Stop();
    moved.SetLocalPosition({3, 3, 0});
    check->Start();
    EXPECT_TRUE(Take().empty()) << "after a stop it takes note again";
}

} // namespace
