/*
 * Runs coroutines owned by behaviours and checks when they resume, how they nest, and that their
 * frames are destroyed when the owner goes, the routine stops or a signal can no longer fire.
 * Steps are recorded with the frame number, and a counter held inside a routine shows whether its
 * frame still exists. Signals link callback-based operations to co_await, so the later tests cover
 * callbacks that come early, late, twice or not at all.
 */
#include "engine/core/Object.h"
#include "engine/core/Signal.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using Engine::Behaviour;
using Engine::Object;
using Engine::Routine;

namespace {

class Routines : public Testing::EngineFixture {};

struct Host : Behaviour {
    std::vector<std::string> steps;

    Routine Child(std::string name) {
        steps.push_back(name + " begins");
        co_await Engine::NextFrame{};
        steps.push_back(name + " ends");
    }

    Routine Story() {
        steps.push_back("start");
        co_await Engine::NextFrame{};
        steps.push_back("frame " + std::to_string(Engine::Time::FrameCount()));
        co_await Engine::Seconds{0.1f};
        steps.push_back("after 0.1 s at frame " + std::to_string(Engine::Time::FrameCount()));
        // The child begins within frame 7 and ends in frame 8. The caller goes on in that same
        // frame, so its wait for the end of the frame also finishes in frame 8.
        co_await Child("child");
        steps.push_back("after child");
        co_await Engine::EndOfFrame{};
        steps.push_back("end of frame " + std::to_string(Engine::Time::FrameCount()));
    }
};

TEST_F(Routines, StepsFollowFramesTimeNestedRoutinesAndTheEndOfFrame) {
    auto& host = Object::Create("host").AddBehaviour<Host>();
    host.StartRoutine(host.Story());
    // StartRoutine runs the body up to its first wait before it returns.
    EXPECT_EQ(host.steps, (std::vector<std::string>{"start"}));
    Frames(12);
    // 0.1 s is six frames of 1/60 s after frame 1; the child takes one frame more.
    EXPECT_EQ(host.steps, (std::vector<std::string>{"start", "frame 1", "after 0.1 s at frame 7", "child begins",
                                                    "child ends", "after child", "end of frame 8"}));
}

// Counts live coroutine frames: as a local of a routine it is destroyed with the frame, even when
// the routine is cut off at a wait. Copying is deleted because a copy would lower the count
// without having raised it.
struct Counter {
    int* alive;
    explicit Counter(int* alive) : alive(alive) { ++*alive; }
    Counter(const Counter&) = delete;
    ~Counter() { --*alive; }
};

// Two nested routines that do not finish by themselves, each holding a counter. The outside
// pointer must be set before Outer starts, since the counter writes through it at once.
struct Waiter : Behaviour {
    int alive = 0;
    int* outside = nullptr;
    Routine Inner() {
        Counter counter(outside);
        for (;;)
            co_await Engine::NextFrame{};
    }
    Routine Outer() {
        Counter counter(outside);
        co_await Inner();
    }
};

TEST_F(Routines, DestroyingOrDisablingTheOwnerDestroysNestedFrames) {
    int alive = 0;
    auto& waiter = Object::Create("w").AddBehaviour<Waiter>();
    waiter.outside = &alive;
    waiter.StartRoutine(waiter.Outer());
    Frames(2);
    // One counter for Outer and one for the Inner it awaits.
    EXPECT_EQ(alive, 2);
    waiter.SetEnabled(false);
    // Disabling destroys both frames inside the call, with no engine frame in between; destroying
    // the object below takes one.
    EXPECT_EQ(alive, 0);

    waiter.SetEnabled(true);
    waiter.StartRoutine(waiter.Outer());
    waiter.GetObject().Destroy();
    Frames(1);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(Runtime().Routines().Count(), 0U);
}

struct SceneSwitcher : Behaviour {
    bool done = false;
    Routine Switch() {
        auto& scenes = Engine::Runtime::Current().Scenes();
        co_await scenes.Load("next");
        // The unload is awaited from a routine that belongs to the scene being unloaded, so the
        // engine destroys this coroutine while it is suspended here.
        co_await scenes.UnloadIfLoaded(GetObject().GetScene().Name());
        done = true; // never reached: unloading our scene destroys us with the routine
    }
};

TEST_F(Routines, RoutineMayAwaitSceneLoadsAndUnloadItsOwnScene) {
    Runtime().Scenes().Register("first", [](Engine::Scene&) {
        auto& switcher = Object::Create("switcher").AddBehaviour<SceneSwitcher>();
        // Started while the scene is still being built, so the load of the next scene is requested
        // from inside this one's builder.
        switcher.StartRoutine(switcher.Switch());
    });
    Runtime().Scenes().Register("next", [](Engine::Scene&) { Object::Create("arrived"); });
    Runtime().Scenes().Load("first");
    Frames(5);
    EXPECT_FALSE(Runtime().Scenes().IsLoaded("first"));
    EXPECT_NE(Object::Find("arrived"), nullptr);
}

struct Stopper : Behaviour {
    Engine::RoutineId id;
    int ticks = 0;
    Routine Tick() {
        for (;;) {
            ++ticks;
            // Stopping does not cut the body short: it runs on to the wait below and is not
            // resumed. The first tick happens inside StartRoutine, before the id is assigned, but
            // the stop waits for the third tick, when the id is known.
            if (ticks == 3) StopRoutine(id);
            co_await Engine::NextFrame{};
        }
    }
};

TEST_F(Routines, RoutineMayStopItself) {
    auto& stopper = Object::Create("s").AddBehaviour<Stopper>();
    stopper.id = stopper.StartRoutine(stopper.Tick());
    Frames(6);
    EXPECT_EQ(stopper.ticks, 3);
    EXPECT_FALSE(Runtime().Routines().IsRunning(stopper.id));
}

// An operation that completes through a callback: at once, when told to, or never.
struct Operation {
    std::function<void(std::string)> done;
    bool completeAtOnce = false;
    std::string result = "read";
    void Start(std::function<void(std::string)> callback) {
        if (completeAtOnce) {
            callback(result);
        } else {
            done = std::move(callback);
        }
    }
};

// Waits for the operation in a nested routine, so that a signal has to resume or end Step and
// Story together. Both pointers must be set before Story starts.
struct Awaiter : Behaviour {
    Operation* operation = nullptr;
    std::vector<std::string> steps;
    int* alive = nullptr;

    Routine Step() {
        // The signal lives in this routine's frame, while its callback is handed to the operation
        // and may outlast it.
        Engine::Signal<std::string> read;
        operation->Start(read.Callback());
        steps.push_back("started");
        const std::string result = co_await read;
        steps.push_back(result + " at frame " + std::to_string(Engine::Time::FrameCount()));
    }
    Routine Story() {
        Counter counter(alive);
        co_await Step();
        co_await Engine::EndOfFrame{};
        steps.push_back("end of frame " + std::to_string(Engine::Time::FrameCount()));
    }
};

// Calls the kept callback from its update in the frame chosen, and notes that the call has returned.
struct Completer : Behaviour {
    Operation* operation = nullptr;
    std::vector<std::string>* steps = nullptr;
    std::uint64_t frame = 0;
    void Update() override {
        // The operation keeps its callback after use, so the frame check is what limits this to a
        // single call.
        if (Engine::Time::FrameCount() != frame || !operation->done) return;
        operation->done("read");
        steps->push_back("callback returned");
    }
};

Awaiter& Await(Operation& operation, int& alive) {
    auto& host = Object::Create("host").AddBehaviour<Awaiter>();
    host.operation = &operation;
    host.alive = &alive;
    return host;
}

TEST_F(Routines, SignalGoesOnWhereTheCallbackRunsOrAtOnceWhenItRanFirst) {
    int alive = 0;
    Operation operation;
    auto& host = Await(operation, alive);
    auto& completer = host.GetObject().AddBehaviour<Completer>();
    completer.operation = &operation;
    completer.steps = &host.steps;
    completer.frame = 3;
    host.StartRoutine(host.Story());
    EXPECT_EQ(host.steps, (std::vector<std::string>{"started"}));
    Frames(5);
    // Resumed inside the callback, in the nested routine that waits, before the caller of the callback goes on.
    EXPECT_EQ(host.steps,
              (std::vector<std::string>{"started", "read at frame 3", "callback returned", "end of frame 3"}));
    // Step and Story have both finished, and with them the counter held by Story.
    EXPECT_EQ(alive, 0);

    host.steps.clear();
    // A fresh operation drops the callback left from the first run before the immediate case
    // begins.
    operation = Operation{};
    operation.completeAtOnce = true;
    operation.result = "cached";
    host.StartRoutine(host.Story());
    // Fired before the await: no wait at all.
    EXPECT_EQ(host.steps, (std::vector<std::string>{"started", "cached at frame 5"}));
    Frames(1);
    EXPECT_EQ(host.steps.back(), "end of frame 6");
    EXPECT_EQ(Runtime().Routines().Count(), 0U);
}

TEST_F(Routines, SignalThatNeverFiresDiesWithTheOwnerAndItsLateCallbackDoesNothing) {
    int alive = 0;
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "owner destroyed" : "owner disabled");
        Operation operation;
        auto& host = Await(operation, alive);
        host.StartRoutine(host.Story());
        Frames(3);
        // Story holds the one counter; Step has none. The pair also counts as a single running
        // routine, since Step is awaited and was not started by itself.
        EXPECT_EQ(alive, 1);
        EXPECT_EQ(Runtime().Routines().Count(), 1U);
        if (destroy) {
            host.GetObject().Destroy();
        } else {
            host.SetEnabled(false);
        }
        Frames(1);
        EXPECT_EQ(alive, 0);
        EXPECT_EQ(Runtime().Routines().Count(), 0U);
        // The operation finishes after the routine has gone: nothing runs, nothing is touched.
        operation.done("late");
        // After destruction the host reference dangles, so the steps can be read just in the
        // disabled case.
        if (!destroy) EXPECT_EQ(host.steps, (std::vector<std::string>{"started"}));
        Frames(1);
    }
}

TEST_F(Routines, SignalWhoseCallbackIsDroppedEndsTheRoutine) {
    int alive = 0;
    Operation operation;
    auto& host = Await(operation, alive);
    host.StartRoutine(host.Story());
    Frames(2);
    EXPECT_EQ(alive, 1);
    // As a chain of callbacks ends when its next link is dropped.
    operation.done = nullptr;
    Frames(1);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(host.steps, (std::vector<std::string>{"started"}));
    EXPECT_EQ(Runtime().Routines().Count(), 0U);
}

// Fires one signal twice before awaiting it, then awaits a signal that has no callback. The kept
// copy lets the test call back after the routine has ended.
struct Twice : Behaviour {
    std::vector<std::string> steps;
    std::function<void()> kept;
    Routine Story() {
        Engine::Signal<> first;
        auto callback = first.Callback();
        kept = callback;
        co_await Engine::NextFrame{};
        callback();
        // The signal has already fired, so this call adds nothing, and the await below goes on at
        // once with \"first\" recorded a single time.
        callback();
        co_await first;
        steps.push_back("first");
        Engine::Signal<> never;
        co_await never; // no callback was ever taken: nothing could fire it
        steps.push_back("never reached");
    }
};

TEST_F(Routines, SignalFiresOnceAndOneAwaitedWithoutCallbackEndsTheRoutine) {
    auto& host = Object::Create("host").AddBehaviour<Twice>();
    host.StartRoutine(host.Story());
    Frames(3);
    // The routine and its signal are gone by now; the late call must leave the steps as they were.
    host.kept();
    EXPECT_EQ(host.steps, (std::vector<std::string>{"first"}));
    EXPECT_EQ(Runtime().Routines().Count(), 0U);
}

} // namespace
