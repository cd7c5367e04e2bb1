/*
 * Runs a Network against servers on the loopback interface and checks a transfer over its whole
 * life: moving without polls, reporting progress, ending well or by abort, stall, low rate or
 * broken reply, and being let go midway. The fixture holds a server with a large and a small
 * reply; a test arms a fault with FailReply, sends, and polls until the request is done. A reply
 * that runs its course is completed by a poll, while Abort marks the request done at once and
 * leaves its listeners to the next poll. A stalled reply stays held until ReleaseStalls. The last
 * test takes the same path from a coroutine, with the runtime's steps in place of the polls.
 */
#include "engine/net/Network.h"

#include "engine/core/Object.h"
#include "engine/net/WebRequest.h"
#include "support/EngineFixture.h"
#include "support/LogWatch.h"
#include "support/LoopbackServer.h"
#include "support/PollNetwork.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <optional>

using Engine::Network;
using Engine::NetworkSettings;
using Engine::WebRequest;
using Testing::Fault;
using Testing::HttpReply;
using Testing::HttpRequest;
using Testing::LoopbackServer;

namespace {

// 4194304 bytes. The size has to stay even: the book is built from two halves, and a stalled
// transfer is expected to stop at exactly 2097152.
constexpr std::size_t BOOK_SIZE = 4 * 1024 * 1024;
// Appears as "0.3 s" in the error text that the stall test looks for, so the two change together.
constexpr std::chrono::milliseconds SHORT_STALL{300};

// Tests look for a fragment of an error text, so the wording around it can change without breaking
// them.
bool Mentions(const std::string& text, std::string_view fragment) {
    return text.find(fragment) != std::string::npos;
}

// A server with one large reply, and a network that gives up on a stalled transfer quickly.
class NetworkTest : public ::testing::Test {
protected:
    NetworkTest() {
        server.Route("GET", "/book",
                     [this](const HttpRequest&) { return HttpReply{200, book, "application/zip", {}}; });
        server.Route("GET", "/small", [](const HttpRequest&) { return HttpReply{200, "small", "text/plain", {}}; });
    }
    // Runs before any member is destroyed, so a reply still held in a stall is let go while server
    // and network exist, also when a failed ASSERT ended the test early.
    ~NetworkTest() override { server.ReleaseStalls(); }

    // True means done, not succeeded: callers check Succeeded or the status themselves. The
    // network is a parameter because several tests build their own.
    bool Run(Network& on, const std::shared_ptr<WebRequest>& request) {
        request->Send(on);
        return Testing::PollUntil(on, [&] { return request->IsDone(); });
    }

    // Sends a request for the book into a stall after half of it, and polls until that half has arrived; to the
    // file when one is given.
    std::shared_ptr<WebRequest> StartStalledBook(const std::filesystem::path& file = {}) {
        // The count starts at this call, so 1 means the next reply. It has to be armed before the
        // request is sent.
        server.FailReply(1, Fault::Stall);
        auto request = WebRequest::Get(server.Url("/book"));
        if (!file.empty()) request->WriteToFile(file, false);
        request->Send(network);
        // EXPECT, since an ASSERT cannot be used in a function that returns a value. The count can
        // be compared exactly because the stall holds it at 2097152.
        EXPECT_TRUE(Testing::PollUntil(network, [&] { return request->DownloadProgress().bytes == BOOK_SIZE / 2; }));
        return request;
    }

    Testing::LogWatch watch;
    // Declared before the server, whose handler reads it: members are destroyed in reverse order,
    // so the book outlives the server. The halves differ so that a comparison notices one that is
    // lost, repeated or swapped.
    const std::string book = std::string(BOOK_SIZE / 2, 'x') + std::string(BOOK_SIZE / 2, 'y');
    LoopbackServer server;
    // Sixty seconds lets a reply that a test holds in a stall outlast the checks made meanwhile.
    // Tests about time-outs put in shorter limits with SetSettings.
    Network network{NetworkSettings{{}, std::chrono::seconds(60)}};
};

// The bytes move while the main thread is busy elsewhere and never polls: a frame's work does not hold a download
// back, and its completion still comes only from a Poll, on the main thread.
TEST_F(NetworkTest, ATransferMovesWithoutPollsAndEndsAtTheNextPoll) {
    auto request = WebRequest::Get(server.Url("/book"));
    request->Send(network);
    // Poll must stay out of this loop, as it could complete the request and spoil the check that
    // it is not done yet. The 2000 rounds, each asking for a wait of 10 ms, or about 20 s, keep a
    // stuck transfer from hanging the test.
    for (int i = 0; i < 2000 && network.InFlight() == 1 && request->DownloadProgress().bytes < BOOK_SIZE; ++i)
        network.Wait(std::chrono::milliseconds(10));
    EXPECT_EQ(request->DownloadProgress().bytes, BOOK_SIZE);
    EXPECT_FALSE(request->IsDone());

    int raised = 0;
    // Added after the last byte has arrived but before the first poll, and still heard, because
    // the completion has not been raised yet.
    request->Completed().Add([&](WebRequest&) { ++raised; });
    ASSERT_TRUE(Testing::PollUntil(network, [&] { return request->IsDone(); }));
    EXPECT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(request->Text(), book);
    EXPECT_EQ(raised, 1);
}

TEST_F(NetworkTest, ProgressIsReportedMidTransfer) {
    auto request = StartStalledBook();
    // Read while the stall holds the transfer: 2097152 of 4194304 bytes gives 0.5, and the total
    // is known before the body has ended.
    const auto progress = request->DownloadProgress();
    EXPECT_EQ(progress.total, BOOK_SIZE);
    EXPECT_FLOAT_EQ(progress.Fraction(), 0.5f);
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(network.InFlight(), 1U);

    server.ReleaseStalls();
    ASSERT_TRUE(Testing::PollUntil(network, [&] { return request->IsDone(); }));
    EXPECT_TRUE(request->Succeeded()) << request->Error();
    EXPECT_EQ(request->Text(), book);
    EXPECT_FLOAT_EQ(request->DownloadProgress().Fraction(), 1.0f);
    EXPECT_EQ(network.InFlight(), 0U);

    auto upload = WebRequest::Post(server.Url("/small"), book, "application/octet-stream");
    // Run is true here although the status is 404, as an error status also ends a request.
    ASSERT_TRUE(Run(network, upload));
    EXPECT_EQ(upload->StatusCode(), 404); // no POST route; the body still went up
    EXPECT_EQ(upload->UploadProgress().bytes, BOOK_SIZE);
    EXPECT_EQ(upload->UploadProgress().total, BOOK_SIZE);
}

TEST_F(NetworkTest, PumpingMovesATransferToItsEndAndLeavesTheCompletionToPoll) {
    auto request = WebRequest::Get(server.Url("/book"));
    int completions = 0;
    // Declared after the request and the counter, so it is destroyed before both.
    const Engine::Connection counted(request->Completed(), [&](WebRequest&) { ++completions; });
    request->Send(network);
    // Nothing here relies on one call moving the whole body: the loop goes on until the byte count
    // is full, with a new deadline 5 s ahead in each round.
    for (int i = 0; i < 1000 && request->DownloadProgress().bytes < BOOK_SIZE; ++i)
        network.PumpUntil(std::chrono::steady_clock::now() + std::chrono::seconds(5));
    EXPECT_EQ(request->DownloadProgress().bytes, BOOK_SIZE) << "the whole body moved without a poll";
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(completions, 0);
    ASSERT_TRUE(Testing::PollUntil(network, [&] { return request->IsDone(); }));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(request->Text(), book);
}

TEST_F(NetworkTest, AbortEndsATransferAtOnceAndCompletesOnce) {
    auto request = StartStalledBook();
    int completions = 0;
    request->Completed().Add([&](WebRequest&) { ++completions; });
    // Abort works in two steps: the done state, the error text and the in-flight count change
    // inside the call, while the listeners wait for a poll.
    request->Abort();
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Error(), "aborted");
    EXPECT_EQ(network.InFlight(), 0U);
    EXPECT_EQ(completions, 0);
    network.Poll();
    // The second poll shows that the completion is not raised again.
    network.Poll();
    EXPECT_EQ(completions, 1);
    // Aborting a request that is already done queues no further completion.
    request->Abort();
    network.Poll();
    EXPECT_EQ(completions, 1);
}

// The bytes of a download whose folder goes away mid-transfer reach no file that can be found again.
TEST_F(NetworkTest, ADownloadWhoseFolderGoesMidTransferFails) {
    const Testing::TempFolder temp;
    const auto folder = temp.Path() / "books";
    std::filesystem::create_directories(folder);
    auto request = StartStalledBook(folder / "book.zip");
    // The stall holds the transfer at half while the folder goes, so the removal cannot race with
    // the end of the download. The server then sends the rest in full, and the request must fail
    // all the same.
    std::filesystem::remove_all(folder);
    server.ReleaseStalls();
    ASSERT_TRUE(Testing::PollUntil(network, [&] { return request->IsDone(); }));
    EXPECT_FALSE(request->Succeeded());
    EXPECT_TRUE(Mentions(request->Error(), "could not write")) << request->Error();
}

TEST_F(NetworkTest, SilentServerFailsAfterTheStallTimeOut) {
    network.SetSettings(NetworkSettings{{}, SHORT_STALL});
    // Mid-body, and before any byte of the reply (a size query).
    for (const bool head : {false, true}) {
        // One call breaks one reply, so each round arms its own fault and the request after the
        // loop meets a whole reply.
        server.FailReply(1, Fault::Stall);
        auto request = head ? WebRequest::Head(server.Url("/book")) : WebRequest::Get(server.Url("/book"));
        ASSERT_TRUE(Run(network, request));
        EXPECT_FALSE(request->Succeeded());
        EXPECT_TRUE(Mentions(request->Error(), "no progress for 0.3 s")) << request->Error();
        EXPECT_EQ(network.InFlight(), 0U);
    }
    // The network goes on serving after a time-out.
    network.SetSettings(NetworkSettings{{}, std::chrono::seconds(60)});
    auto again = WebRequest::Get(server.Url("/small"));
    ASSERT_TRUE(Run(network, again));
    EXPECT_TRUE(again->Succeeded()) << again->Error();
}

TEST_F(NetworkTest, ATransferUnderTheLowestRateForAWholeWindowFailsThoughItNeverStops) {
    // The network's clock moves a second at every poll; the trickle sends a byte every few milliseconds, so the
    // transfer is never quiet for the stall limit.
    double now = 0.0;
    // The lambda reads the local by reference, so raising or resetting the variable moves the
    // network's time without any real waiting.
    network.SetClock([&] { return now; });
    // 1024 bytes a second over a 30 s window comes to 30720 bytes. The stall limit of 10 s is
    // shorter than the window, so the low-rate error can appear only if the trickled bytes keep
    // putting the stall off.
    network.SetSettings(NetworkSettings{{}, std::chrono::seconds(10), {1024, std::chrono::seconds(30)}});
    // Run cannot serve here: time moves only because this condition adds a second whenever
    // PollUntil asks it.
    auto runOnClock = [&](const std::shared_ptr<WebRequest>& request) {
        request->Send(network);
        return Testing::PollUntil(network, [&] {
            now += 1.0;
            return request->IsDone();
        });
    };
    server.FailReply(1, Fault::Trickle);
    auto trickled = WebRequest::Get(server.Url("/book"));
    ASSERT_TRUE(runOnClock(trickled));
    EXPECT_FALSE(trickled->Succeeded());
    EXPECT_TRUE(Mentions(trickled->Error(), "under 1024 bytes a second for 30.0 s")) << trickled->Error();
    // One check of the condition is one second, so the failure may not come before the 30 s window
    // is over and has three more checks in which to show.
    EXPECT_GE(now, 30.0);
    EXPECT_LE(now, 33.0);
    EXPECT_GT(trickled->DownloadProgress().bytes, 0U) << "it was moving all along";
    server.ReleaseStalls();

    // At a sound pace the same clock lets the whole book through.
    now = 0.0;
    auto sound = WebRequest::Get(server.Url("/book"));
    ASSERT_TRUE(runOnClock(sound));
    EXPECT_TRUE(sound->Succeeded()) << sound->Error();
    EXPECT_EQ(sound->Body().size(), BOOK_SIZE);
}

TEST_F(NetworkTest, ARequestToldNotToFollowRedirectsEndsAtTheRedirect) {
    // A second server stands for another host; the list of requests it received shows whether the
    // body was passed on.
    LoopbackServer elsewhere;
    elsewhere.Route("POST", "/taken", [](const HttpRequest&) { return HttpReply{200, "taken", "text/plain", {}}; });
    // A 307 asks for the same method and body at the new place, so following it carries the POST
    // body along.
    server.Route("POST", "/moved", [&](const HttpRequest&) {
        return HttpReply{307, "", "text/plain", {{"Location", elsewhere.Url("/taken")}}};
    });
    // The refusing round has to come first: the second server's request count adds up over the
    // rounds, and after a followed redirect it could no longer be 0.
    for (const bool follow : {false, true}) {
        auto request = WebRequest::Post(server.Url("/moved"), "password=secret", "text/plain");
        request->SetFollowRedirects(follow);
        ASSERT_TRUE(Run(network, request));
        EXPECT_EQ(request->Succeeded(), follow) << request->Error();
        EXPECT_EQ(request->StatusCode(), follow ? 200 : 307);
        EXPECT_EQ(elsewhere.Requests().size(), follow ? 1U : 0U) << "the body reached the other host";
    }
}

TEST_F(NetworkTest, BrokenRepliesFailWithAnErrorText) {
    LoopbackServer secure(LoopbackServer::Security::Https);
    secure.Route("GET", "/book", [this](const HttpRequest&) { return HttpReply{200, book, "application/zip", {}}; });
    // The HTTPS server's own bundle is needed here, as a network without it refuses the
    // certificate and every request would fail for the wrong reason.
    Network trusting(NetworkSettings{secure.CaBundle(), std::chrono::seconds(60)});
    for (const auto security : {LoopbackServer::Security::Http, LoopbackServer::Security::Https}) {
        auto& target = security == LoopbackServer::Security::Http ? server : secure;
        auto& net = security == LoopbackServer::Security::Http ? network : trusting;
        for (const Fault fault : {Fault::Drop, Fault::CutShort}) {
            // The second of three replies breaks; its neighbours are whole.
            target.FailReply(2, fault);
            // The first request shows that the route works, the third that a broken reply does not
            // spoil the one after it on the same network.
            for (int i = 1; i <= 3; ++i) {
                auto request = WebRequest::Get(target.Url("/book"));
                ASSERT_TRUE(Run(net, request));
                const bool broken = i == 2;
                EXPECT_EQ(request->Succeeded(), !broken)
                    << i << " fault " << static_cast<int>(fault) << " https "
                    << (security == LoopbackServer::Security::Https) << request->Error();
                EXPECT_EQ(request->Error().empty(), !broken) << i;
                if (!broken) EXPECT_EQ(request->Body().size(), BOOK_SIZE);
            }
        }
        // Altered bytes in the right number are no transport failure: the request succeeds with
        // 4194304 bytes, and only comparing the content tells. This holds over HTTPS too, so a
        // caller that cares about the content has to check it itself.
        target.FailReply(1, Fault::Corrupt);
        auto corrupt = WebRequest::Get(target.Url("/book"));
        ASSERT_TRUE(Run(net, corrupt));
        EXPECT_TRUE(corrupt->Succeeded()) << corrupt->Error();
        EXPECT_EQ(corrupt->Body().size(), BOOK_SIZE);
        EXPECT_NE(corrupt->Text(), book);
    }
}

TEST_F(NetworkTest, RefusedConnectionFails) {
    std::string url;
    {
        // The server dies at the end of this block, which leaves a well-formed URL that nothing
        // answers.
        LoopbackServer gone;
        url = gone.Url("/small");
    }
    auto request = WebRequest::Get(url);
    ASSERT_TRUE(Run(network, request));
    EXPECT_FALSE(request->Succeeded());
    EXPECT_TRUE(Mentions(request->Error(), "connect")) << request->Error();
}

TEST_F(NetworkTest, CertificatesAreCheckedAgainstTheTrustedAuthorities) {
    LoopbackServer secure(LoopbackServer::Security::Https);
    LoopbackServer other(LoopbackServer::Security::Https);
    secure.Route("GET", "/small", [](const HttpRequest&) { return HttpReply{200, "secret", "text/plain", {}}; });
    struct Case {
        std::filesystem::path bundle;
        bool succeeds;
    };
    // No bundle, another server's bundle, and the right one: the middle case shows that naming a
    // valid bundle is not enough if it does not vouch for this server.
    for (const auto& c : {Case{{}, false}, Case{other.CaBundle(), false}, Case{secure.CaBundle(), true}}) {
        // A new network for each case, so that nothing set up under one bundle carries over to the
        // next.
        Network net(NetworkSettings{c.bundle, std::chrono::seconds(60)});
        auto request = WebRequest::Get(secure.Url("/small"));
        ASSERT_TRUE(Run(net, request));
        EXPECT_EQ(request->Succeeded(), c.succeeds) << c.bundle << ": " << request->Error();
        // A refused certificate must also leave no reply text behind.
        EXPECT_EQ(request->Text(), c.succeeds ? "secret" : "");
        if (!c.succeeds) EXPECT_TRUE(Mentions(request->Error(), "certificate")) << request->Error();
    }
}

TEST_F(NetworkTest, RequestDroppedMidFlightIsCleanedUp) {
    auto request = StartStalledBook();
    int completions = 0;
    request->Completed().Add([&](WebRequest&) { ++completions; });
    // The network does not keep an unfinished request alive: dropping the last reference ends the
    // transfer at once, without a poll.
    request.reset();
    EXPECT_EQ(network.InFlight(), 0U);
    server.ReleaseStalls();
    auto next = WebRequest::Get(server.Url("/small"));
    // Running another request polls the network, which gives a leftover completion of the dropped
    // one its chance to be heard before the count is checked.
    ASSERT_TRUE(Run(network, next));
    EXPECT_TRUE(next->Succeeded()) << next->Error();
    EXPECT_EQ(completions, 0);

    // An owner may also let go of its request, and of others, from a completion listener.
    struct Owner {
        std::shared_ptr<WebRequest> first, second;
    } owner{WebRequest::Get(server.Url("/small")), WebRequest::Get(server.Url("/small"))};
    int heard = 0;
    for (auto* held : {&owner.first, &owner.second}) {
        (*held)->Completed().Add([&](WebRequest& done) {
            ++heard;
            // Whichever request completes first drops both, so the other is destroyed before its
            // own listener can run. That is why exactly one is heard.
            owner.first.reset();
            owner.second.reset();
            EXPECT_TRUE(done.Succeeded()); // still alive for the listener
        });
        (*held)->Send(network);
    }
    ASSERT_TRUE(Testing::PollUntil(network, [&] { return heard > 0; }));
    // One more poll, in case the other completion was still waiting.
    network.Poll();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(network.InFlight(), 0U);
}

// An owner may abort or let go of a request right after sending it, before the transfer thread has taken it up.
TEST_F(NetworkTest, RequestsAbortedOrDroppedRightAfterSendingLeaveTheEngine) {
    for (int i = 0; i < 6000; ++i) {
        auto request = WebRequest::Get(server.Url("/small"));
        request->Send(network);
        // Even rounds abort, odd ones only let the request go at the end of the round. No poll
        // runs in the loop, so the in-flight count has to reach 0 through these two alone.
        if (i % 2 == 0) request->Abort();
    }
    EXPECT_EQ(network.InFlight(), 0U);
    auto next = WebRequest::Get(server.Url("/small"));
    ASSERT_TRUE(Run(network, next));
    EXPECT_TRUE(next->Succeeded()) << next->Error();
}

TEST_F(NetworkTest, NetworkDiesWithTransfersInFlightAndComesBack) {
    std::shared_ptr<WebRequest> survivor;
    int completions = 0;
    {
        // Declared inside the block so that it dies before the request, which the test goes on
        // holding.
        Network first;
        server.FailReply(1, Fault::Stall);
        survivor = WebRequest::Get(server.Url("/book"));
        survivor->Completed().Add([&](WebRequest&) { ++completions; });
        survivor->Send(first);
        // Waits for the first bytes, so that the transfer is truly under way when the network is
        // destroyed.
        ASSERT_TRUE(Testing::PollUntil(first, [&] { return survivor->DownloadProgress().bytes > 0; }));
    }
    // Destroying the network ends its requests as Abort does, but no poll follows, so the listener
    // is never called.
    EXPECT_TRUE(survivor->IsDone());
    EXPECT_EQ(survivor->Error(), "aborted");
    // The request's network is gone by now; aborting it again must do nothing.
    survivor->Abort();
    EXPECT_EQ(completions, 0);
    server.ReleaseStalls();

    // Twice, so that a network is also built after another one has served a request and been
    // destroyed.
    for (int round = 0; round < 2; ++round) {
        Network again;
        auto request = WebRequest::Get(server.Url("/small"));
        ASSERT_TRUE(Run(again, request));
        EXPECT_TRUE(request->Succeeded()) << request->Error();
    }
    // Letting go of a request must also work long after its network has died.
    survivor.reset();
}

TEST_F(NetworkTest, ListenersMayRetryOrShutTheNetworkDown) {
    // Optional, so that a listener can destroy the network by resetting it.
    std::optional<Network> owned(std::in_place);
    server.FailReply(1, Fault::Drop);
    auto first = WebRequest::Get(server.Url("/small"));
    std::shared_ptr<WebRequest> retry;
    first->Completed().Add([&](WebRequest& done) {
        EXPECT_FALSE(done.Succeeded());
        // Kept in a variable outside the listener, because a request dropped in flight is ended
        // and its completion never heard.
        retry = WebRequest::Get(done.Url());
        retry->Completed().Add([&](WebRequest& again) {
            EXPECT_TRUE(again.Succeeded()) << again.Error();
            // Destroys the network from within its own Poll, which is still running further up the
            // stack.
            owned.reset(); // the app quits from a completion
        });
        retry->Send(*owned);
    });
    first->Send(*owned);
    // Written out instead of using PollUntil, since the network may be gone when Poll returns and
    // has to be checked for before it is touched again.
    for (int i = 0; i < 2000 && owned; ++i) {
        owned->Poll();
        if (owned) owned->Wait(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(owned.has_value());
    ASSERT_TRUE(retry);
    // The reply stays readable after the network that fetched it is gone.
    EXPECT_EQ(retry->Text(), "small");
}

TEST_F(NetworkTest, SecondSendIsRefused) {
    // The refusal shows in the log; the finished request keeps its first result and nothing goes
    // into flight.
    watch.Expect("sent twice");
    auto request = WebRequest::Get(server.Url("/small"));
    ASSERT_TRUE(Run(network, request));
    request->Send(network);
    EXPECT_EQ(network.InFlight(), 0U);
    EXPECT_TRUE(request->Succeeded());
}

} // namespace

namespace {

struct Fetcher : Engine::Behaviour {
    std::string url;
    std::string text;
    // The request is a local of the coroutine, whose frame keeps it alive while the routine is
    // suspended.
    Engine::Routine Fetch() {
        auto request = Engine::WebRequest::Get(url);
        request->Send(Engine::Runtime::Current().Net());
        co_await request;
        // Copied into the behaviour because the request, and its body with it, goes away when the
        // routine ends.
        text = std::string(request->Text());
    }
};

// Uses the network of the runtime, so the test steps frames and never polls by itself.
class RuntimeNetwork : public Testing::EngineFixture {};

TEST_F(RuntimeNetwork, RoutineAwaitsARequestThatTheRuntimePolls) {
    LoopbackServer server;
    server.Route("GET", "/hello", [](const HttpRequest&) { return HttpReply{200, "hello"}; });
    auto& fetcher = Engine::Object::Create("fetcher").AddBehaviour<Fetcher>();
    fetcher.url = server.Url("/hello");
    fetcher.StartRoutine(fetcher.Fetch());
    // Ends once the routine has stored its text; 600 frames bound the wait if it never does.
    for (int frame = 0; frame < 600 && fetcher.text.empty(); ++frame)
        Runtime().Step();
    EXPECT_EQ(fetcher.text, "hello");
}

} // namespace
