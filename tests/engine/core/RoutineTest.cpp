#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <string>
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
        co_await Child("child");
        steps.push_back("after child");
        co_await Engine::EndOfFrame{};
        steps.push_back("end of frame " + std::to_string(Engine::Time::FrameCount()));
    }
};

TEST_F(Routines, StepsFollowFramesTimeNestedRoutinesAndTheEndOfFrame) {
    auto& host = Object::Create("host").AddBehaviour<Host>();
    host.StartRoutine(host.Story());
    EXPECT_EQ(host.steps, (std::vector<std::string>{"start"}));
    Frames(12);
    // 0.1 s is six frames of 1/60 s after frame 1; the child takes one frame more.
    EXPECT_EQ(host.steps, (std::vector<std::string>{"start", "frame 1", "after 0.1 s at frame 7", "child begins",
                                                    "child ends", "after child", "end of frame 8"}));
}

struct Counter {
    int* alive;
    explicit Counter(int* alive) : alive(alive) { ++*alive; }
    Counter(const Counter&) = delete;
    ~Counter() { --*alive; }
};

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
    EXPECT_EQ(alive, 2);
    waiter.SetEnabled(false);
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
        co_await scenes.UnloadIfLoaded(GetObject().GetScene().Name());
        done = true; // never reached: unloading our scene destroys us with the routine
    }
};

TEST_F(Routines, RoutineMayAwaitSceneLoadsAndUnloadItsOwnScene) {
    Runtime().Scenes().Register("first", [](Engine::Scene&) {
        auto& switcher = Object::Create("switcher").AddBehaviour<SceneSwitcher>();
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

} // namespace
