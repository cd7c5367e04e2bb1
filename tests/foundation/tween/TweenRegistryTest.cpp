/*
 * Pins down the life of a tween in the registry: when it enters, advances, stops and leaves, and
 * in which order its callbacks run. Start registers a tween, each engine frame walks the registry,
 * and a stopped tween keeps its slot until a later update removes it, so many tests look both
 * before and after one more frame. Callbacks that stop, restart or start tweens in the middle of
 * that walk get cases of their own. A TweenJournal records callback names in order; its Events
 * leave out the update lines, whose number depends on the frames. Tests that need long frames or
 * the end of an engine build a SteppedEngine instead of using the fixture.
 */
#include "TweenJournal.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/HeadlessPlatform.h"
#include "foundation/tween/Tweens.h"
#include "support/EngineFixture.h"
#include "support/LogWatch.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using Engine::Object;
using Lines = std::vector<std::string>;
using Testing::RegisteredCount;
using Testing::TweenJournal;

namespace {

class TweenRegistry : public Testing::EngineFixture {};

// An engine whose frames last a chosen time, for the cases that depend on long frames.
class SteppedEngine {
public:
    // The step is in seconds. The platform is opened before the runtime takes it over; from then
    // on the runtime owns it.
    explicit SteppedEngine(double frameStep) {
        Engine::HeadlessPlatform::Settings settings;
        settings.screenSize = {16, 16};
        settings.frameStep = frameStep;
        auto platform = std::make_unique<Engine::HeadlessPlatform>(settings);
        platform->Open();
        runtime_ = std::make_unique<Engine::Runtime>(std::move(platform));
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            runtime_->Step();
    }
    // Destroys the runtime before the object itself goes, so that a test can look at what is left.
    // Frames must not be called afterwards, as it needs the runtime.
    void Quit() { runtime_.reset(); }

private:
    std::unique_ptr<Engine::Runtime> runtime_;
};

// A target that is no engine object, as actions and popups are.
struct Action {
    int id = 0;
};

// With neither duration nor delay the whole life runs inside Start: the end value 5 is applied and
// the callbacks fire before Start returns. The slot is still counted until the next frame clears
// it.
TEST_F(TweenRegistry, ZeroDurationCompletesInsideStartAndLeavesAtTheNextUpdate) {
    TweenJournal journal;
    float applied = 0.0f;
    auto tween = Tween::Value(0.0f, 0.0f)->From(2.0f)->To(5.0f);
    tween->OnUpdate([&](float value) { applied = value; });
    journal.Watch(*tween);
    tween->Start();
    EXPECT_EQ(journal.lines, (Lines{"start", "update", "final", "stop", "complete", "final"}));
    EXPECT_FLOAT_EQ(applied, 5.0f);
    EXPECT_TRUE(tween->stop);
    EXPECT_EQ(RegisteredCount(), 1);
    Frames(1);
    EXPECT_EQ(RegisteredCount(), 0);
    EXPECT_FALSE(tween->IsRegistered());
}

TEST_F(TweenRegistry, NaturalEndRunsFinalStopCompleteAndFinalAgain) {
    TweenJournal journal;
    auto tween = Tween::Value(0.05f, 0.0f);
    journal.Watch(*tween);
    tween->Start();
    Frames(10);
    // Final runs twice on a natural end: once with the stop and once after complete.
    EXPECT_EQ(journal.Events(), (Lines{"start", "final", "stop", "complete", "final"}));
    // Every step applies before its callbacks, the last one included: nothing is updated after the end.
    ASSERT_GE(journal.lines.size(), 6U);
    // The last four lines are final, stop, complete and final, so the fifth from the end is the
    // last update. The smallest valid journal is start, one update and those four, hence the size
    // check.
    EXPECT_EQ(journal.lines[journal.lines.size() - 5], "update");
    EXPECT_TRUE(tween->stop);
}

TEST(TweenFrames, DelayBeginsWithNoElapsedTimeAndRealTimeIsCapped) {
    Testing::LogWatch log;
    {
        // Delay is kept as negative running time: it starts at -0.3 and reads -0.1 after a frame
        // of 0.2 s. The second frame would bring it to 0.1, but the tween begins at exactly 0.
        SteppedEngine engine(0.2);
        int startedAt = 0;
        int frame = 0;
        auto delayed = Tween::Value(1.0f, 0.3f)->OnStart([&] { startedAt = frame; })->Start();
        // Raised before the frame runs, so the start callback records the number of the frame it
        // fires in.
        ++frame;
        engine.Frames(1);
        EXPECT_EQ(startedAt, 0);
        EXPECT_FLOAT_EQ(delayed->runningTime, -0.1f);
        ++frame;
        engine.Frames(1);
        // The overshoot of 0.1 s is dropped.
        EXPECT_EQ(startedAt, 2);
        EXPECT_FLOAT_EQ(delayed->runningTime, 0.0f);
        EXPECT_FLOAT_EQ(delayed->percentage, 0.0f);
    }
    {
        // Of one 0.5 s frame a real-time tween takes at most 0.1 s, while an ordinary one takes it
        // whole.
        SteppedEngine engine(0.5);
        auto real = Tween::Value(10.0f, 0.0f)->RealTime()->Start();
        auto scaled = Tween::Value(10.0f, 0.0f)->Start();
        engine.Frames(1);
        EXPECT_FLOAT_EQ(real->runningTime, 0.1f);
        EXPECT_FLOAT_EQ(scaled->runningTime, 0.5f);
    }
}

// Both functions start their tween on the object they are given. pauseOlder pauses the older one
// before the newer starts, and olderStops is the outcome expected.
struct ConflictCase {
    const char* name;
    std::function<std::shared_ptr<Tween::Base>(Object&)> older;
    std::function<std::shared_ptr<Tween::Base>(Object&)> newer;
    bool pauseOlder;
    bool olderStops;
};

TEST_F(TweenRegistry, ANewerVectorTweenStopsAnOlderOneOfItsClassOnACommonAxis) {
    const auto moveX = [](Object& o) { return Tween::Move(&o, 1.0f, 0.0f)->ToX(3.0f)->Start(); };
    const auto moveY = [](Object& o) { return Tween::Move(&o, 1.0f, 0.0f)->ToY(3.0f)->Start(); };
    // Given only start values, on x and y. It still clashes with a move to y, so axes named by
    // From count as much as those named by To.
    const auto moveFromXy = [](Object& o) { return Tween::Move(&o, 1.0f, 0.0f)->From(1.0f, 1.0f)->Start(); };
    const auto scaleX = [](Object& o) { return Tween::Scale(&o, 1.0f, 0.0f)->ToX(3.0f)->Start(); };
    const std::vector<ConflictCase> cases{
        {"same axis", moveX, moveX, false, true},    {"start and end on one axis", moveFromXy, moveY, false, true},
        {"other axis", moveX, moveY, false, false},  {"other class", moveX, scaleX, false, false},
        {"older paused", moveX, moveX, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Object& object = Object::Create(c.name);
        TweenJournal journal;
        auto older = c.older(object);
        // Watched after it has started, so the journal holds no start event and an undisturbed
        // tween leaves it empty.
        journal.Watch(*older, "older");
        if (c.pauseOlder) older->Pause();
        Frames(1);
        auto newer = c.newer(object);
        // Checked without a frame in between: the takeover happens inside the newer tween's Start.
        // The older one gets final and stop but no complete.
        EXPECT_EQ(older->stop, c.olderStops);
        EXPECT_FALSE(newer->stop);
        EXPECT_EQ(journal.Events(), c.olderStops ? (Lines{"older.final", "older.stop"}) : Lines{});
        // Ends the case's tweens while the journal they report to still exists; it goes at the end
        // of each pass.
        Tween::Stop(&object);
    }
}

TEST_F(TweenRegistry, StopByTargetAndTagMatchesIdentityAndTags) {
    Object& object = Object::Create("o");
    Action action;
    Action other;
    auto untagged = Tween::Move(&object, 1.0f, 0.0f)->ToX(1.0f)->Start();
    auto x = Tween::Value(1.0f, 0.0f)->Tags({"x"})->Start(&object);
    // The tag "x2" is there to show that tags match whole: stopping "x" must not reach it.
    auto y = Tween::Value(1.0f, 0.0f)->Tags({"y", "x2"})->Start(&object);
    auto timer = Tween::Delay(1.0f, nullptr)->Tags({"y"})->Start(&action);

    Tween::Stop(&object, "x");
    EXPECT_TRUE(x->stop);
    EXPECT_FALSE(untagged->stop);
    EXPECT_FALSE(y->stop);

    // The two actions hold equal data, so a match by value would stop the timer. A target matches
    // by identity, and null matches no target here.
    Tween::Stop(&other);
    Tween::Stop(nullptr);
    EXPECT_FALSE(timer->stop);

    // Stopping by a list of tags looks across targets: one of the tweens hit belongs to the
    // object, the other to the action.
    const std::vector<std::string> tags{"y"};
    Tween::Stop(tags);
    EXPECT_TRUE(y->stop);
    EXPECT_TRUE(timer->stop);
    EXPECT_FALSE(untagged->stop);

    // Without a tag the target alone decides, so the untagged tween goes too.
    Tween::Stop(&object, std::nullopt);
    EXPECT_TRUE(untagged->stop);
}

TEST_F(TweenRegistry, TheHundredAndFirstTweenDoublesTheRegistry) {
    std::vector<std::shared_ptr<Tween::Base>> held;
    held.reserve(101);
    for (int i = 0; i < 100; ++i)
        held.push_back(Tween::Value(1.0f, 0.0f)->Start());
    int count = 0;
    // The returned array is the registry's whole storage, free slots included; count receives the
    // number in use. It doubles from 100 to 200 and does not shrink again once the tweens have
    // left.
    EXPECT_EQ(Tween::GetTweens(count).size(), 100U);
    held.push_back(Tween::Value(1.0f, 0.0f)->Start());
    EXPECT_EQ(Tween::GetTweens(count).size(), 200U);
    EXPECT_EQ(count, 101);
    Tween::StopAll();
    Frames(1);
    EXPECT_EQ(RegisteredCount(), 0);
    EXPECT_EQ(Tween::GetTweens(count).size(), 200U);
}

TEST_F(TweenRegistry, FinishTakesTheTurnOfAPingPongAndCompletesAPlainTween) {
    TweenJournal journal;
    auto pingPong = Tween::Value(1.0f, 0.0f)->PingPong()->Start();
    journal.Watch(*pingPong, "pp");
    float value = 0.0f;
    auto plain = Tween::Value(1.0f, 0.0f)->From(0.0f)->To(4.0f);
    plain->OnUpdate([&](float v) { value = v; });
    journal.Watch(*plain, "plain");
    plain->Start();
    Frames(10);
    // Drops the plain tween's start event, so that only what Finish causes is compared.
    journal.lines.clear();

    // The ping-pong reports reverse, final and stop, but no complete. The plain tween ends as it
    // would by itself and has its end value 4 applied.
    pingPong->Finish();
    plain->Finish();
    EXPECT_EQ(journal.Events(), (Lines{"pp.reverse", "pp.final", "pp.stop", "plain.final", "plain.stop",
                                       "plain.complete", "plain.final"}));
    EXPECT_FLOAT_EQ(value, 4.0f);
}

TEST_F(TweenRegistry, StopRunsItsCallbacksOnceEvenWhenTheyStopAgain) {
    Object& object = Object::Create("o");
    TweenJournal journal;
    auto tween = Tween::Move(&object, 1.0f, 0.0f)->ToX(1.0f)->Start();
    // The callbacks capture a raw pointer: a shared one stored inside the tween's own callback
    // would keep the tween alive for good.
    Tween::Base* raw = tween.get();
    tween->OnFinal([&] {
        journal.lines.emplace_back("final");
        raw->Stop();
    });
    // Stops by target and finishes by pointer, both from inside the stop that is under way.
    // Neither may run the callbacks a second time or recurse.
    tween->OnStop([&] {
        journal.lines.emplace_back("stop");
        Tween::Stop(&object);
        raw->Finish();
    });
    Tween::Stop(&object);
    EXPECT_EQ(journal.lines, (Lines{"final", "stop"}));
}

TEST_F(TweenRegistry, ARestartedTweenKeepsOneSlotAndAdvancesOncePerFrame) {
    int updates = 0;
    auto tween = Tween::Value(10.0f, 0.0f)->OnUpdate([&] { ++updates; })->Start();
    Frames(1);
    // Stopped but not yet removed, the tween still has its slot, and Start must take that one
    // again. A second slot would advance it twice a frame.
    tween->Stop();
    tween->Start();
    EXPECT_EQ(RegisteredCount(), 1);

    // Stopped and restarted from a later tween's callback, after the walk has passed it.
    Tween::Base* raw = tween.get();
    // Limits the restart to the first pass, so the two frames after it show whether a stray slot
    // was left behind.
    bool restart = true;
    auto later = Tween::Value(10.0f, 0.0f)
                     ->OnUpdate([&] {
                         if (!restart) return;
                         restart = false;
                         raw->Stop();
                         raw->Start();
                     })
                     ->Start();
    for (int frame = 0; frame < 3; ++frame) {
        updates = 0;
        Frames(1);
        // Start does not run this parameterless callback for a tween that has a duration, so the
        // count stays at 1 even in the frame of the restart.
        EXPECT_EQ(updates, 1);
        EXPECT_EQ(RegisteredCount(), 2);
    }
}

TEST_F(TweenRegistry, ACallbackMayRestartItsOwnTween) {
    TweenJournal journal;
    auto tween = Tween::Value(0.05f, 0.0f);
    Tween::Base* raw = tween.get();
    int restarts = 0;
    tween->OnStart(journal.Note("start"));
    // Restarts on the first completion only. The tween is still being ended at that point, so the
    // new run must survive what follows the callback, including the last final.
    tween->OnComplete([&] {
        journal.lines.emplace_back("complete");
        if (restarts++ == 0) raw->Start();
    });
    tween->Start();
    // Each run takes about 3 frames, so 20 are enough for both. The registry may never hold the
    // tween twice.
    for (int frame = 0; frame < 20; ++frame) {
        Frames(1);
        EXPECT_LE(RegisteredCount(), 1);
    }
    EXPECT_EQ(journal.lines, (Lines{"start", "complete", "start", "complete"}));
    EXPECT_TRUE(tween->stop);

    // Restarted from its own stop callback: it runs on.
    Object& object = Object::Create("o");
    auto looping = Tween::Move(&object, 1.0f, 0.0f)->ToX(1.0f);
    Tween::Base* loopingRaw = looping.get();
    // Start called here undoes the stop in progress, so after Tween::Stop returns the tween is
    // running and holds a single slot.
    looping->OnStop([&] { loopingRaw->Start(); });
    looping->Start();
    Tween::Stop(&object);
    EXPECT_FALSE(looping->stop);
    EXPECT_EQ(RegisteredCount(), 1);
}

// A tween added while the registry is being walked is left out of that walk. It would otherwise
// lose part of its time in the very frame it was created.
TEST_F(TweenRegistry, ATweenStartedDuringTheUpdateFirstAdvancesNextFrame) {
    int laterUpdates = 0;
    std::shared_ptr<Tween::Base> later;
    auto first = Tween::Value(1.0f, 0.0f)
                     ->OnUpdate([&] {
                         if (!later) later = Tween::Value(1.0f, 0.0f)->OnUpdate([&] { ++laterUpdates; })->Start();
                     })
                     ->Start();
    Frames(1);
    EXPECT_TRUE(later);
    EXPECT_EQ(laterUpdates, 0);
    Frames(1);
    EXPECT_EQ(laterUpdates, 1);
}

TEST_F(TweenRegistry, IsRunningByTransformSeesTheTweenStoppedThisFrame) {
    struct Mover : Engine::Behaviour {};
    Object& object = Object::Create("o");
    // The tween's target is the behaviour. IsRunning given the object finds it all the same,
    // whereas Stop compares the target itself and so misses it.
    auto& mover = object.AddBehaviour<Mover>();
    auto tween = Tween::Move(&mover, 1.0f, 0.0f)->ToX(1.0f)->Tags({"x"})->Start();
    const std::vector<std::string> tags{"x"};
    EXPECT_TRUE(Tween::IsRunning(&object, std::nullopt));
    EXPECT_TRUE(Tween::IsRunning(&object, "x"));
    EXPECT_FALSE(Tween::IsRunning(&object, "y"));
    EXPECT_TRUE(Tween::IsRunning(tags));
    // The behaviour is the target, not its object.
    Tween::Stop(&object);
    EXPECT_FALSE(tween->stop);

    // The two queries differ until the next frame: the one by object still sees the stopped tween
    // in its slot, while the one by tags leaves it out at once.
    Tween::Stop(&mover);
    EXPECT_TRUE(Tween::IsRunning(&object, "x"));
    EXPECT_FALSE(Tween::IsRunning(tags));
    Frames(1);
    EXPECT_FALSE(Tween::IsRunning(&object, "x"));
}

TEST_F(TweenRegistry, PausingFreezesADelayAndATimer) {
    bool fired = false;
    auto timer = Tween::Delay(0.1f, [&] { fired = true; })->Start();
    auto delayed = Tween::Value(1.0f, 0.1f)->Start();
    // The 0.1 s wait takes 6 frames. With 2 before the pause and 2 after it, 4 have counted and
    // nothing may fire; the 10 that follow complete it. Had the 30 paused frames counted, the
    // timer would have fired long before.
    Frames(2);
    timer->Pause();
    Tween::Pause(nullptr);
    delayed->Pause();
    const float waited = delayed->runningTime;
    Frames(30);
    EXPECT_FALSE(fired);
    EXPECT_FLOAT_EQ(delayed->runningTime, waited);
    timer->Unpause();
    delayed->Unpause();
    Frames(2);
    EXPECT_FALSE(fired);
    Frames(10);
    EXPECT_TRUE(fired);
    EXPECT_GE(delayed->runningTime, 0.0f);
}

TEST_F(TweenRegistry, ATweenOnADestroyedObjectLogsAndRunsToItsEnd) {
    struct Kind {
        const char* line;
        std::function<std::shared_ptr<Tween::Base>(Object&)> make;
    };
    // Each kind logs a line of its own. The log gathers lines from all the passes, so counting by
    // exact text keeps the kinds apart.
    const std::vector<Kind> kinds{
        {"target is null on TweenMove", [](Object& o) { return Tween::Move(&o, 0.1f, 0.0f)->ToX(2.0f)->Start(); }},
        {"target is null on TweenRotate", [](Object& o) { return Tween::Rotate(&o, 0.1f, 0.0f)->ToZ(90.0f)->Start(); }},
        {"target is null on TweenScale", [](Object& o) { return Tween::Scale(&o, 0.1f, 0.0f)->ToX(2.0f)->Start(); }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.line);
        Object& object = Object::Create("doomed");
        TweenJournal journal;
        auto tween = kind.make(object);
        journal.Watch(*tween);
        // Two of the tween's 6 frames pass before its target goes. It then logs through the rest
        // of its run and still ends with the full set of callbacks.
        Frames(2);
        object.Destroy();
        Frames(20);
        EXPECT_EQ(journal.Events(), (Lines{"final", "stop", "complete", "final"}));
        int gone = 0;
        for (const auto& line : log.Lines())
            gone += line.text == kind.line ? 1 : 0;
        EXPECT_GT(gone, 3);
        // A destroyed target matches nothing any more.
        EXPECT_FALSE(Tween::IsRunning(tween->target, std::nullopt));
    }
}

TEST_F(TweenRegistry, TheHostLivesInThePersistentSceneAcrossUnloads) {
    // Registers a scene whose only content is one root object. Loading is asked for first and
    // checked after a frame.
    Runtime().Scenes().Register("Page", [](Engine::Scene&) { Object::Create("page-root"); });
    Runtime().Scenes().Load("Page");
    Frames(1);
    ASSERT_EQ(Runtime().Scenes().Active().Name(), "Page");
    Object* root = Object::Find("page-root");
    ASSERT_NE(root, nullptr);
    auto tween = Tween::Value(1.0f, 0.0f)->Start(root);
    Object* host = Object::Find("Tween");
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetScene().Name(), Engine::SceneManager::PERSISTENT_NAME);

    // The tween's target is lost with the scene, yet the tween goes on, since its host lives in
    // the persistent scene. A host inside Page would have gone with it.
    Runtime().Scenes().Unload("Page");
    Frames(2);
    EXPECT_FALSE(tween->stop);
    EXPECT_GT(tween->runningTime, 0.0f);
}

TEST(TweenEngineLife, TheRegistryGoesWithTheEngineAndComesBackWithTheNext) {
    Testing::LogWatch log;
    std::shared_ptr<Tween::Base> first;
    {
        SteppedEngine engine(1.0 / 60.0);
        // Looping, so it cannot end by itself before the engine quits.
        first = Tween::Value(1.0f, 0.0f)->Loop()->Start();
        engine.Frames(2);
        EXPECT_EQ(RegisteredCount(), 1);
        engine.Quit();
        // Dropped without callbacks; it reads as stopped and no registry is left.
        EXPECT_TRUE(first->stop);
        EXPECT_EQ(TweenHost::Current(), nullptr);
        EXPECT_EQ(RegisteredCount(), 0);
    }
    // Created after the first engine's block has closed. Its registry starts at the initial
    // capacity and holds only the new tween, so nothing carries over.
    SteppedEngine engine(1.0 / 60.0);
    int updates = 0;
    auto second = Tween::Value(1.0f, 0.0f)->OnUpdate([&] { ++updates; })->Start();
    engine.Frames(3);
    EXPECT_EQ(updates, 3);
    int count = 0;
    EXPECT_EQ(Tween::GetTweens(count).size(), Tween::InitialCapacity);
    EXPECT_EQ(count, 1);
    // Only the test's own pointer is left, so the old registry has let go of the tween.
    EXPECT_EQ(first.use_count(), 1);
}

} // namespace
