/*
 * Exercises listener lists that change while they are being invoked, connections whose lifetime
 * differs from their event's, and log lines written on another thread. Listeners append to local
 * state captured by reference, so the recorded calls show who ran and in which invoke.
 */
#include "engine/core/Event.h"

#include "engine/core/Log.h"
#include "support/LogWatch.h"

#include <gtest/gtest.h>
#include <optional>
#include <thread>

using Engine::Connection;
using Engine::Event;

TEST(Event, ListenersChangedDuringInvokeTakeEffectAfterIt) {
    Event<int> event;
    std::vector<std::string> calls;
    Event<int>::Id second = 0;
    event.Add([&](int value) {
        calls.push_back("first " + std::to_string(value));
        // The id is read through a reference when the listener runs, by which time the second Add
        // has set it. Removed before its turn, the second listener is skipped within the same
        // invoke.
        event.Remove(second);
        event.Add([&](int v) { calls.push_back("late " + std::to_string(v)); });
    });
    second = event.Add([&](int) { calls.push_back("second"); });

    event.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));
    event.Invoke(2);
    // The second invoke adds another late listener, but the one added during the first is the one
    // that runs.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "first 2", "late 2"}));
}

TEST(Event, ListenerMayRemoveItselfWhileRunning) {
    Event<> event;
    int calls = 0;
    Event<>::Id self = 0;
    self = event.Add([&, captured = std::make_shared<int>(7)] {
        event.Remove(self);
        calls += *captured; // the capture must still be alive here
    });
    event.Invoke();
    event.Invoke();
    EXPECT_EQ(calls, 7);
    EXPECT_EQ(event.Count(), 0U);
}

TEST(Event, ConnectionOutlivingItsEventIsHarmless) {
    std::optional<Connection> connection;
    int calls = 0;
    {
        Event<> event;
        connection.emplace(event, [&] { ++calls; });
        event.Invoke();
        EXPECT_EQ(event.Count(), 1U);
    }
    connection->Disconnect();
    EXPECT_EQ(calls, 1);

    Event<> event;
    {
        Connection scoped(event, [&] { ++calls; });
    }
    event.Invoke();
    EXPECT_EQ(calls, 1);
}

TEST(Log, LinesFromOtherThreadsArriveOnFlush) {
    Engine::Log::SetEchoLevel(Engine::LogType::Exception);
    Testing::LogWatch watch;
    watch.Expect("from a worker");
    std::thread([] { Engine::Log::Warning("from a worker"); }).join();
    // The worker's line is held back even though its thread has been joined; the flush on this
    // thread delivers it.
    EXPECT_TRUE(watch.Lines().empty());
    Engine::Log::Flush();
    ASSERT_EQ(watch.Lines().size(), 1U);
    EXPECT_EQ(watch.Lines()[0].type, Engine::LogType::Warning);
}
