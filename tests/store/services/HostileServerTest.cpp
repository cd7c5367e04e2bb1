// Replies that a bad or hijacked store server may send: too large, redirected elsewhere, or made to be logged.
#include "StoreFixture.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "foundation/data/HashtableExtensions.h"
#include "store/services/AccountManager.h"
#include "store/services/AssetsManager.h"
#include "store/services/LogOutputHandler.h"
#include "store/services/UserPreferences.h"

#include <algorithm>
#include <gtest/gtest.h>

using BookStore::AccountManager;
using BookStore::AssetsManager;
using DataTree::MapPtr;
using Testing::HttpReply;
using Testing::HttpRequest;

namespace {

namespace fs = std::filesystem;

// Every test starts from an app whose account has finished registering, so the requests it
// provokes come after those of the start. A test then points the account's or the assets' address
// at a route that misbehaves and looks at what came back and at which host was reached.
class HostileServerTest : public Testing::StoreFixture {
protected:
    HostileServerTest() {
        Start();
        bool registered = false;
        Account().Initialize([&](bool) { registered = true; });
        EXPECT_TRUE(RunUntil([&] { return registered; }));
        Frames(1);
    }

    AccountManager& Account() { return *AccountManager::Instance(); }
    AssetsManager& Assets() { return *AssetsManager::Instance(); }

    struct Outcome {
        int replies = 0;
        std::vector<std::string> errors;
        // Ends the wait on a reply or on an error, so a call that fails is seen as soon as one
        // that succeeds.
        [[nodiscard]] bool Done() const { return replies + errors.size() > 0; }
    };
    // One keyed call of the runner to the API under this base address.
    Outcome Call(const std::string& api) {
        // The address stays changed after the call, so each use passes the whole address it needs.
        Account().url = api;
        Outcome outcome;
        // Replies are counted and errors listed rather than flagged, so a comparison with a list
        // of one error fails on no error as well as on a wrong text.
        Account().SendDataRequestToServer(
            {"misc/server_time"}, {}, true, [&](const DataTree::Value&) { ++outcome.replies; },
            [&](const std::string& error) { outcome.errors.push_back(error); });
        EXPECT_TRUE(RunUntil([&] { return outcome.Done(); }));
        return outcome;
    }

    // Either header alone is enough to count as a leak.
    static bool CarriesAKey(const HttpRequest& request) {
        return request.Header("X-AccessKey") || request.Header("X-UserKey");
    }

    // A second server with its own list of requests, so that a request which strayed to another
    // host can be told from one that stayed.
    Testing::LoopbackServer elsewhere;
};

// The body is one byte over MAX_REPLY, the smallest size that is past the limit, under a status of
// 200.
TEST_F(HostileServerTest, AnApiReplyLargerThanAnyRealOneFailsAsAConnectionError) {
    server.Route("POST", "/big/api/bookstore\\.bor", [](const HttpRequest&) {
        return HttpReply{200, std::string(AccountManager::MAX_REPLY + 1, 'r'), "application/octet-stream", {}, {}};
    });
    const Outcome outcome = Call(server.Url("/big") + AccountManager::API_PATH);
    EXPECT_EQ(outcome.replies, 0);
    EXPECT_EQ(outcome.errors, std::vector<std::string>{AccountManager::CONNECTION_ERROR});
}

TEST_F(HostileServerTest, AnApiCallFollowsNoRedirectAndItsKeysAndBodyStayWithTheApi) {
    // Answers a POST to any path with 200, so a redirect followed with its method and body would
    // find a willing host and leave a trace there.
    elsewhere.Route("POST", "/.*", [](const HttpRequest&) { return HttpReply{200, "", "text/plain", {}, {}}; });
    // In HTTP, 307 and 308 ask the client to repeat the method and body, while 301, 302 and 303
    // often turn a POST into a GET, so both kinds are tried.
    for (const int status : {301, 302, 303, 307, 308}) {
        // Each status has its own path, so the routes of earlier rounds do not answer for it.
        // `status` is captured by value because the handler stays registered after the round's
        // variable is gone.
        server.Route(
            "POST", "/moved" + std::to_string(status) + "/api/bookstore\\.bor", [&, status](const HttpRequest&) {
                return HttpReply{status, "", "text/plain", {{"Location", elsewhere.Url("/api/bookstore.bor")}}, {}};
            });
        const Outcome outcome = Call(server.Url("/moved" + std::to_string(status)) + AccountManager::API_PATH);
        EXPECT_EQ(outcome.replies, 0) << status;
        EXPECT_EQ(outcome.errors, std::vector<std::string>{AccountManager::CONNECTION_ERROR}) << status;
    }
    EXPECT_TRUE(elsewhere.Requests().empty()) << "nothing reached the other host";
}

TEST_F(HostileServerTest, ARedirectedDownloadOrPictureReachesTheOtherHostWithoutKeys) {
    WriteArchive("bear", {{"out.data", "o"}, {"page.txt", "bear"}});
    {
        Engine::Image image(4, 4, 4);
        const auto png = image.EncodePng();
        storeFolder.Write("covers/ru/bear.png", std::string(png.begin(), png.end()));
    }
    elsewhere.ServeFolder("/tales/", storeFolder.Path());
    // The rest of the path is carried over: a GET of /moved/covers/ru/bear.png is sent on to
    // /tales/covers/ru/bear.png on the other host, which serves the same folder.
    server.Route("GET", "/moved/(.*)", [&](const HttpRequest& request) {
        return HttpReply{302, "", "text/plain", {{"Location", elsewhere.Url("/tales/" + request.matches[1])}}, {}};
    });
    Assets().url = server.Url("/moved");

    bool pictured = false;
    Assets().Load("/covers/ru/bear.png", 1, [&](const std::shared_ptr<Engine::Texture>&) { pictured = true; });
    ASSERT_TRUE(RunUntil([&] { return pictured; }));

    const auto bear = Testing::BookOf("bear");
    bool done = false;
    bool succeeded = false;
    AssetsManager::Cancel cancel;
    // All three endings set `done`, so a failed or cancelled download ends the wait too;
    // `succeeded` tells them apart.
    Assets().DownloadBook(
        bear, "/books/bear/", {}, [&](const BookStore::Structure::BookPtr&) { done = succeeded = true; },
        [&](const BookStore::Structure::BookPtr&, AssetsManager::Error) { done = true; },
        [&](const BookStore::Structure::BookPtr&) { done = true; }, cancel);
    ASSERT_TRUE(RunUntil([&] { return done; }));
    EXPECT_TRUE(succeeded);
    EXPECT_TRUE(Assets().IsBookDownloaded(bear));

    const auto reached = elsewhere.Requests();
    EXPECT_GE(reached.size(), 4U) << "the picture, the size, the probe and a chunk";
    EXPECT_TRUE(std::ranges::none_of(reached, CarriesAKey));
    // This server also takes requests from the start of the app, so only those under the
    // redirecting path are held to the rule.
    EXPECT_TRUE(std::ranges::none_of(server.Requests(), [](const HttpRequest& request) {
        return request.path.starts_with("/moved/") && CarriesAKey(request);
    }));
}

TEST_F(HostileServerTest, LoggedAndForwardedLinesAreCutToAFixedLength) {
    const std::string reply = "Error: " + std::string(1'000'000, 'x');
    log.Expect("Error: xxx");
    Engine::Log::Error(reply);
    ASSERT_FALSE(log.Lines().empty());
    const std::string& logged = log.Lines().back().text;
    // The note about the cut counts towards the limit: the line with its ending is no longer than
    // MAX_LINE.
    EXPECT_LE(logged.size(), Engine::Log::MAX_LINE);
    EXPECT_TRUE(logged.starts_with("Error: xxx"));
    EXPECT_TRUE(logged.ends_with("bytes cut]")) << "the cut shows";

    // Handed to the forwarder whole, not through the log.
    LogOutputHandler::instance()->HandleLog(reply, std::string(1'000'000, 's'), Engine::LogType::Error);
    ASSERT_TRUE(RunUntil([&] { return store.DebugLines().size() >= 2; }));
    for (const MapPtr& line : store.DebugLines()) {
        const auto params = HashtableExtensions::Get<MapPtr>(*line, "params", nullptr);
        ASSERT_TRUE(params);
        // Message and stack are measured separately, since each was handed over at about a million
        // bytes.
        EXPECT_LE(HashtableExtensions::Get<std::string>(*params, "Message", std::string()).size(),
                  Engine::Log::MAX_LINE);
        EXPECT_LE(HashtableExtensions::Get<std::string>(*params, "Stack", std::string()).size(), Engine::Log::MAX_LINE);
    }

    // A cut never splits a character.
    std::string russian(100, 'a');
    // Makes 100 bytes of one-byte letters and 100 bytes of two-byte ones. A plain cut at 151 bytes
    // would keep 100 + 51 and end in the middle of a letter.
    for (int i = 0; i < 50; ++i)
        russian += "\xD1\x8F";
    const std::string cut = Engine::Log::Cut(russian, 151);
    EXPECT_LE(cut.size(), 151U);
    // Neither letter of the text contains " [", so the last one found begins the note and all
    // before it is kept text.
    const std::string kept = cut.substr(0, cut.rfind(" ["));
    // The cut has to fall among the two-byte letters for the parity to mean anything, and the
    // unsigned subtraction below must not wrap round.
    ASSERT_GT(kept.size(), 100U);
    EXPECT_EQ((kept.size() - 100) % 2, 0U) << "whole characters only";
}

} // namespace
