/*
 * Follows metric events from the moment they are queued, through restarts and offline spells, to
 * the batches the test server receives. Events wait in the user preferences, each under its own
 * key, and leave the queue when an upload gets an HTTP success. Uploading needs both a user key
 * and a server address, which account initialization provides, so tests that look at the queue
 * alone never register. The fixture runs one frame at the start, and the "open" event this queues
 * is part of the expected lists and counts.
 */
#include "StoreFixture.h"
#include "engine/render/GlContext.h"
#include "foundation/data/HashtableExtensions.h"
#include "store/services/AccountManager.h"
#include "store/services/MetricEvents.h"
#include "store/services/UserPreferences.h"
#include "store/services/structure/Book.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <thread>

using BookStore::AccountManager;
using BookStore::UserPreferences;
using DataTree::MapPtr;

namespace {

std::string Name(const DataTree::Map& event) {
    return HashtableExtensions::Get<std::string>(event, "event", std::string());
}

class EventsTest : public Testing::StoreFixture {
protected:
    EventsTest() {
        Start();
        Frames(1); // the device reports its first resume
    }

    UserPreferences& User() { return *UserPreferences::Instance(); }

    // Initialization ends some frames later, so this waits for its callback, which writes to a
    // local variable. The function returns void because ASSERT_TRUE needs that.
    void Register() {
        bool done = false;
        AccountManager::Instance()->Initialize([&](bool) { done = true; });
        ASSERT_TRUE(RunUntil([&] { return done; }));
    }

    // The names of the queued events, in the order they were queued.
    std::vector<std::string> Queued() {
        std::vector<std::string> names;
        // If gives a pointer to the map pointer held in the value, hence the two dereferences. It
        // would be null for an entry that is no map.
        for (const auto& [key, event] : User().prefsToSync())
            names.push_back(Name(**event.If<MapPtr>()));
        return names;
    }
    // A multiset keeps duplicates, so an event sent twice has a count of 2 and does not pass for
    // one that arrived once.
    std::multiset<std::string> Uploaded() const {
        std::multiset<std::string> names;
        for (const auto& event : store.Events())
            names.insert(Name(*event));
        return names;
    }
    std::size_t BulkCalls() const {
        return static_cast<std::size_t>(
            std::ranges::count_if(store.Calls(), [](const auto& call) { return call.method == "events/bulk"; }));
    }
};

TEST_F(EventsTest, AnEventCarriesItsTimeAndUserAndOnlyTheKeysItWasGiven) {
    // Empty strings and a null map stand for values that were not given; their keys must be absent
    // from the event, not present and empty.
    User().SetEvent("book/open", "", "", nullptr);
    User().SetEvent("book/click", "bear", "forest", Testing::MapOf({{"page", 3}}));
    std::vector<MapPtr> events;
    for (const auto& [key, event] : User().prefsToSync()) {
        EXPECT_EQ(key.String()->size(), 36U) << "a GUID per event";
        events.push_back(*event.If<MapPtr>());
    }
    ASSERT_EQ(events.size(), 3U) << "the first resume of the run queued open";
    EXPECT_EQ(Name(*events[0]), "open");
    EXPECT_FALSE(events[1]->Contains("book"));
    EXPECT_FALSE(events[1]->Contains("params"));
    // The fallback "?" tells a missing key from an empty one: userID is there but empty until the
    // user is registered.
    EXPECT_EQ(HashtableExtensions::Get<std::string>(*events[1], "userID", std::string("?")), "") << "not registered";
    EXPECT_EQ(HashtableExtensions::Get<std::int32_t>(*events[1], "timestamp", 0), UserPreferences::UnixTimeNow());
    EXPECT_EQ(HashtableExtensions::Get<std::string>(*events[2], "collection", std::string()), "forest");
    EXPECT_TRUE(events[2]->Contains("params"));
}

TEST_F(EventsTest, PauseResumeAndQuitAreQueuedAfterTheOpeningOne) {
    Platform().Inject(Engine::SystemEvent{Engine::SystemEvent::Kind::Pause});
    Frames(1);
    Platform().Inject(Engine::SystemEvent{Engine::SystemEvent::Kind::Resume});
    Frames(1);
    EXPECT_EQ(Queued(), (std::vector<std::string>{"open", "pause", "resume"}));
    Restart();
    Frames(1);
    // The restart adds "close" for the run that ends and "open" for the new one. The earlier names
    // are still in front, so the queue is saved and loaded in order.
    EXPECT_EQ(Queued(), (std::vector<std::string>{"open", "pause", "resume", "close", "open"}));
}

TEST_F(EventsTest, ALargeQueueDrainsInBatchesOf901) {
    // Queued before registering, so nothing can be sent until the queue holds all 999 and the
    // opening event.
    for (int i = 0; i < 999; ++i)
        User().SendEvent("page");
    Register();
    ASSERT_TRUE(RunUntil([&] { return Queued().empty(); }));
    std::vector<std::size_t> sizes;
    for (const auto& call : store.Calls()) {
        if (call.method != "events/bulk") continue;
        sizes.push_back(HashtableExtensions::Get<DataTree::ListPtr>(*call.params, "events", nullptr)->size());
        EXPECT_EQ(HashtableExtensions::Get<std::string>(*call.params, "store", std::string()), STORE_NAME);
    }
    // Later events may cause further batches, so only the first two are fixed: 901, then the 99
    // left of 1000.
    ASSERT_GE(sizes.size(), 2U);
    EXPECT_EQ(sizes[0], 901U);
    EXPECT_EQ(sizes[1], 1000U - 901U) << "the 999 and the opening event";
    EXPECT_EQ(Uploaded().count("page"), 999U);
}

TEST_F(EventsTest, SavedEventsSurviveARestartAndAnOfflineSpellAndArriveOnce) {
    Register();
    ASSERT_TRUE(RunUntil([&] { return Queued().empty(); }));
    Platform().SetReachable(false);
    User().SendEvent("offline/one");
    User().SendEvent("offline/two");
    // Gives the uploader 1200 frames to try, so that a count of 0 really shows it held back.
    Frames(60 * 20);
    EXPECT_EQ(Uploaded().count("offline/one"), 0U);
    Restart();
    // Reachability is switched off again for the new run, before its first frame could upload the
    // saved events.
    Platform().SetReachable(false);
    Frames(60 * 5);
    User().SendEvent("offline/three");
    Platform().SetReachable(true);
    AccountManager::Instance()->Initialize();
    ASSERT_TRUE(RunUntil([&] { return Queued().empty(); }));
    const auto uploaded = Uploaded();
    // A count of 1 rules out both loss and repetition. "close" was queued by the restart itself
    // while offline, so it tests the save on quitting.
    for (const char* name : {"offline/one", "offline/two", "offline/three", "close"})
        EXPECT_EQ(uploaded.count(name), 1U) << name;
}

TEST_F(EventsTest, WithoutAnAddressTheUploaderWaitsInsteadOfBatchingTheSameEventsAgain) {
    Register();
    ASSERT_TRUE(RunUntil([&] { return Queued().empty(); }));
    // The key of the earlier run is kept, but there is no address until Initialize: nothing may go out, and
    // nothing may pile up to go out twice later.
    Restart();
    // Taken after the restart, so the uploads of the first run do not count against the second.
    const std::size_t before = BulkCalls();
    User().SendEvent("early");
    Frames(60 * 40);
    EXPECT_EQ(BulkCalls(), before);
    AccountManager::Instance()->Initialize();
    ASSERT_TRUE(RunUntil([&] { return Queued().empty(); }));
    // Runs on after the queue is empty, so that a second copy still on its way would arrive and
    // raise the count.
    Frames(60 * 5);
    EXPECT_EQ(Uploaded().count("early"), 1U);
}

TEST_F(EventsTest, AnyHttpSuccessTakesTheBatchEvenAnErrorReply) {
    Register();
    ASSERT_TRUE(RunUntil([&] { return Queued().empty(); }));
    User().SetUserKey("0123456789abcdef0123456789abcdef"); // a key the server does not know
    User().SendEvent("refused");
    // The queue empties on the HTTP status alone; the content of the reply is not considered. An
    // event the server rejects this way is not sent again.
    ASSERT_TRUE(RunUntil([&] { return Queued().empty(); }));
    EXPECT_EQ(Uploaded().count("refused"), 0U) << "the server did not take it, yet it left the queue";
}

TEST_F(EventsTest, MilestonesAreQueuedOncePerInstall) {
    // The first start queues one event, the second queues two (second start, and second start in
    // the day), and the third none. A click is queued each time, with "click_first" before it only
    // once, and the device information goes out once.
    auto& metrics = User().metricEvents();
    metrics.StartBookStore();
    metrics.StartBookStore();
    metrics.StartBookStore();
    BookStore::Structure::Book bear;
    bear.key = "bear";
    metrics.BookClick(bear);
    metrics.BookClick(bear);
    metrics.SendDeviceInfo();
    metrics.SendDeviceInfo();
    EXPECT_EQ(Queued(),
              (std::vector<std::string>{"open", "app/first_start", "app/second_start", "app/second_start_in_day",
                                        "book/click_first", "book/click", "book/click", "SystemInfo"}));
}

TEST_F(EventsTest, TheDeviceInformationTellsWhatTheSystemKnowsAndLeavesOutWhatItDoesNot) {
    User().metricEvents().SendDeviceInfo();
    MapPtr params;
    // The opening event is in the queue too, so the right one is picked by name. params stays null
    // if it was never queued.
    for (const auto& [key, event] : User().prefsToSync())
        if (Name(**event.If<MapPtr>()) == "SystemInfo")
            params = HashtableExtensions::Get<MapPtr>(**event.If<MapPtr>(), "params", MapPtr());
    ASSERT_TRUE(params);
    // A missing key reads as an empty string, so a value that was left out fails the comparisons
    // with the real names below.
    const auto text = [&params](const char* key) { return HashtableExtensions::Get<std::string>(*params, key, ""); };
    const Engine::GlContext* gl = Engine::GlContext::Current();
    ASSERT_NE(gl, nullptr);
    EXPECT_EQ(text("graphicsDeviceName"), gl->RendererName());
    EXPECT_EQ(text("graphicsDeviceVendor"), gl->VendorName());
    EXPECT_NE(text("graphicsDeviceVersion").find("OpenGL ES"), std::string::npos) << text("graphicsDeviceVersion");
    EXPECT_EQ(text("deviceType"), "Handheld");
    // hardware_concurrency may return 0 when the number is unknown, so comparing with it alone
    // would accept a count of 0.
    EXPECT_GE(HashtableExtensions::Get<std::int32_t>(*params, "processorCount", 0), 1);
    EXPECT_EQ(HashtableExtensions::Get<std::int32_t>(*params, "processorCount", 0),
              static_cast<std::int32_t>(std::thread::hardware_concurrency()));
    for (const char* unknown : {"graphicsDeviceID", "graphicsDeviceVendorID", "graphicsMemorySize"})
        EXPECT_FALSE(params->Contains(unknown)) << unknown << " is not known on this device and must not be made up";
}

TEST_F(EventsTest, ASecondStartOnALaterDayIsNoSecondStartInTheDay) {
    User().metricEvents().StartBookStore();
    // Moves the clock on by 86400 seconds. The second start still counts as the second, but no
    // longer falls on the day of the first.
    Platform().SetUnixTime(Platform().UnixTime() + 24 * 3600);
    User().metricEvents().StartBookStore();
    const auto names = Queued();
    EXPECT_EQ(std::ranges::count(names, "app/second_start"), 1);
    EXPECT_EQ(std::ranges::count(names, "app/second_start_in_day"), 0);
}

} // namespace
