/*
 * Sends batches through AccountManager::SendDataRequestToServer to a loopback store and checks
 * what the callbacks received and what the server logged. Each of these tests sets the address
 * first, starts a call with the callbacks of an Outcome, steps frames until one has fired, and
 * then reads the counts, the reply or the decoded POST bodies. The remaining tests start no engine
 * and call the static email check and the static error formatter directly.
 */
#include "StoreFixture.h"
#include "engine/core/Object.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/codecs/BOR.h"
#include "store/services/AccountManager.h"
#include "store/services/UserPreferences.h"

#include <algorithm>
#include <gtest/gtest.h>

using BookStore::AccountManager;
using BookStore::UserPreferences;
using DataTree::ListPtr;
using DataTree::Map;
using DataTree::MapPtr;
using DataTree::Value;

namespace {

class RequestRunnerTest : public Testing::StoreFixture {
protected:
    // gtest builds a new fixture for each test, so each one begins with a fresh engine, fresh
    // services and an empty server log. The checks that count ids from 1 rely on this.
    RequestRunnerTest() { Start(); }

    AccountManager& Account() { return *AccountManager::Instance(); }
    UserPreferences& User() { return *UserPreferences::Instance(); }

    // The batches that reached the API, decoded.
    std::vector<ListPtr> Batches() const {
        std::vector<ListPtr> batches;
        // Requests() returns a copy, which the loop keeps alive to its end, so the span over a
        // request's body stays valid while it is decoded.
        for (const auto& request : server.Requests()) {
            if (request.method != "POST") continue;
            const auto bytes = std::span(reinterpret_cast<const uint8_t*>(request.body.data()), request.body.size());
            const DataTree::Decoded decoded = BOR::Decode(bytes);
            const auto* list = decoded.value.If<ListPtr>();
            // A body that does not decode to a list leaves a null entry, so the number of batches
            // still equals the number of POST requests.
            batches.push_back(list ? *list : nullptr);
        }
        return batches;
    }

    // The batch must be non-null and the element at the index must be a map, as neither is checked
    // here. The result refers into the batch, which has to outlive it.
    static const Map& Call(const ListPtr& batch, std::size_t index) { return **batch->at(index).If<MapPtr>(); }

    // Sets the address (as the flow controller's Initialize does) without registering.
    void SetAddress() { Account().url = server.Url() + AccountManager::API_PATH; }
};

// The callbacks capture this object's address, so an Outcome must stay in place until its call has
// ended. Counts instead of flags let a test notice a callback that fires twice.
struct Outcome {
    int replies = 0;
    int errors = 0;
    Value reply;
    std::string error;
    AccountManager::OnReply OnReply() {
        return [this](const Value& value) {
            ++replies;
            reply = value;
        };
    }
    AccountManager::OnError OnError() {
        return [this](const std::string& text) {
            ++errors;
            error = text;
        };
    }
    // True after either callback, so a wait also ends when the call fails; the two counts then
    // tell which way it went.
    [[nodiscard]] bool Done() const { return replies + errors > 0; }
};

TEST_F(RequestRunnerTest, ABatchOfOneCallTravelsAsAListOfOneMapAndIsAnsweredByAMap) {
    SetAddress();
    Outcome outcome;
    Account().SendDataRequestToServer({"user/mobile_register"}, {}, false, outcome.OnReply(), outcome.OnError());
    ASSERT_TRUE(RunUntil([&] { return outcome.Done(); }));
    EXPECT_EQ(outcome.replies, 1);
    EXPECT_EQ(outcome.errors, 0);
    ASSERT_TRUE(outcome.reply.Is<MapPtr>());
    EXPECT_TRUE((*outcome.reply.If<MapPtr>())->Contains("result"));

    const auto batches = Batches();
    ASSERT_EQ(batches.size(), 1U);
    ASSERT_TRUE(batches[0] && batches[0]->size() == 1);
    const Map& call = Call(batches[0], 0);
    // The size pins the call to exactly the four entries checked below: params, jsonrpc, id and
    // method. Empty parameters still travel, as an empty map.
    EXPECT_EQ(call.Size(), 4U);
    EXPECT_TRUE(HashtableExtensions::Get<MapPtr>(call, "params", nullptr)->Empty());
    EXPECT_EQ(HashtableExtensions::Get<std::string>(call, "jsonrpc", std::string()), "2.0");
    EXPECT_EQ(HashtableExtensions::Get<int32_t>(call, "id", 0), 1);
    EXPECT_EQ(HashtableExtensions::Get<std::string>(call, "method", std::string()), "user/mobile_register");

    const auto request = server.Requests().back();
    // Header() gives an optional, so a header that was not sent compares unequal and fails the
    // check.
    EXPECT_EQ(request.Header("X-AccessKey"), ACCESS_KEY);
    EXPECT_EQ(request.Header("X-Accept-Language"), "ru");
    EXPECT_FALSE(request.Header("X-UserKey")) << "an unkeyed call sends no user key";
}

TEST_F(RequestRunnerTest, CallsOfABatchAndOfBatchesStartedTogetherTakeConsecutiveIds) {
    SetAddress();
    Outcome first;
    Outcome second;
    // Both batches start before any frame is stepped, so the second takes its id while the first
    // is still under way.
    Account().SendDataRequestToServer({"rateus/history", "rateus/history", "rateus/history"}, {}, false,
                                      first.OnReply());
    Account().SendDataRequestToServer({"rateus/history"}, {}, false, second.OnReply());
    ASSERT_TRUE(RunUntil([&] { return first.Done() && second.Done(); }));
    const auto* list = first.reply.If<ListPtr>();
    ASSERT_TRUE(list && *list && (*list)->size() == 3) << "a longer batch is answered by a list";
    std::vector<int32_t> ids;
    for (const auto& batch : Batches())
        for (std::size_t i = 0; i < batch->size(); ++i)
            ids.push_back(HashtableExtensions::Get<int32_t>(Call(batch, i), "id", 0));
    // The batches travel on separate connections and may be logged in either order. The ids may
    // arrive as 4, 1, 2, 3, and sorting makes both orders compare alike.
    std::ranges::sort(ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST_F(RequestRunnerTest, AKeyedCallWaitsForTheUserKeyAndCarriesIt) {
    SetAddress();
    Outcome outcome;
    Account().SendDataRequestToServer({"misc/server_time"}, {}, true, outcome.OnReply(), outcome.OnError());
    // Gives a request that was wrongly sent without a key some frames in which to reach the server
    // and show up in its log.
    Frames(30);
    EXPECT_FALSE(outcome.Done());
    EXPECT_TRUE(Batches().empty()) << "nothing goes out without a key";

    Outcome registered;
    // This call asks for no key, so it passes the one that is still waiting and fetches the key
    // that one needs.
    Account().SendDataRequestToServer({"user/mobile_register"}, {}, false, registered.OnReply());
    ASSERT_TRUE(RunUntil([&] { return registered.Done(); }));
    const auto result = HashtableExtensions::Get<MapPtr>(**registered.reply.If<MapPtr>(), "result", nullptr);
    const std::string key = HashtableExtensions::Get<std::string>(*result, "user_key", std::string());
    // Storing the key is all that sets the waiting call going; the test does not send it again.
    User().SetUserKey(key);
    ASSERT_TRUE(RunUntil([&] { return outcome.Done(); }));
    EXPECT_EQ(outcome.replies, 1);
    EXPECT_EQ(server.Requests().back().Header("X-UserKey"), key);
}

TEST_F(RequestRunnerTest, OfflineFailsAtOnceAndASilentServerFailsAfterTheTimeout) {
    SetAddress();
    Platform().SetReachable(false);
    Outcome offline;
    Account().SendDataRequestToServer({"rateus/history"}, {}, false, offline.OnReply(), offline.OnError());
    // No frame has been stepped since the send, so the error callback must have run inside the
    // call itself.
    EXPECT_EQ(offline.errors, 1) << "in the same frame";
    EXPECT_EQ(offline.error, AccountManager::CONNECTION_ERROR);
    EXPECT_TRUE(server.Requests().empty());

    Platform().SetReachable(true);
    Account().timeout = 0.5f;
    // The offline call never reached the server, so the next request to arrive is the one that
    // stalls. Its handler stays parked until the fixture's destructor releases it.
    server.FailReply(1, Testing::Fault::Stall);
    Outcome silent;
    Account().SendDataRequestToServer({"rateus/history"}, {}, false, silent.OnReply(), silent.OnError());
    ASSERT_TRUE(RunUntil([&] { return silent.Done(); }, 600));
    EXPECT_EQ(silent.errors, 1);
    EXPECT_EQ(silent.replies, 0);
    EXPECT_EQ(silent.error, AccountManager::CONNECTION_ERROR);
}

TEST_F(RequestRunnerTest, AnHttpErrorFailsAndABodyThatDoesNotDecodeIsHandedOnAsNothing) {
    SetAddress();
    Account().mobile_access_key = "wrong";
    Outcome refused;
    Account().SendDataRequestToServer({"rateus/history"}, {}, false, refused.OnReply(), refused.OnError());
    ASSERT_TRUE(RunUntil([&] { return refused.Done(); }));
    EXPECT_EQ(refused.errors, 1);

    Account().mobile_access_key = ACCESS_KEY;
    // The address set below lacks the .bor ending that this route has, because the call appends
    // it.
    server.Route("POST", "/garbage.bor", [](const Testing::HttpRequest&) {
        return Testing::HttpReply{200, "\x05\xff\xff", "application/octet-stream", {}, {}};
    });
    Account().url = server.Url("/garbage");
    Outcome corrupt;
    Account().SendDataRequestToServer({"rateus/history"}, {}, false, corrupt.OnReply(), corrupt.OnError());
    ASSERT_TRUE(RunUntil([&] { return corrupt.Done(); }));
    // Undecodable bytes under status 200 still count as a reply: OnReply runs with a null value
    // and OnError does not.
    EXPECT_EQ(corrupt.replies, 1);
    EXPECT_TRUE(corrupt.reply.IsNull());
}

TEST(EmailAddress, AcceptsTheStoresAddressesAndRejectsTheRest) {
    struct Case {
        const char* address;
        bool valid;
    };
    // The numeric hosts pin the limit of an address part, as 255 passes and 256 fails. The row
    // ending in a line break catches an end anchor that would also match just before a final
    // newline.
    const Case cases[] = {
        {"a@tales.ru", true},
        {"mary.ann-smith@mail.tales.com", true},
        {"ab@tales.info", true},
        {"маша@tales.ru", true},
        {"x_y@tales.ru", true},
        {"a@b.ru", false},         // the label before the top level has one character
        {"a@tales.museum", false}, // a top level of five letters
        {"a@192.168.0.255", true},
        {"a@192.168.0.256", false},
        {"a@tales", false},
        {"@tales.ru", false},
        {"", false},
        {"1@tales.ru", false}, // a one-character local part must be a letter
        {"a..b@tales.ru", false},
        {"a@@tales.ru", false},
        {"a@tales.ru\n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AccountManager::IsValidEmail(c.address), c.valid) << c.address;
    EXPECT_FALSE(AccountManager::IsValidEmail(std::nullopt));
}

TEST(EmailAddress, TakesLinearTimeOnInputThatMakesBacktrackingPatternsExplode) {
    // Runs of word characters and dots without an "@" end make a backtracking matcher try every split.
    std::string hostile;
    // Builds 40,000 characters that could all begin an address; the exclamation mark added
    // afterwards rules out a match. No time is measured, so a matcher that explodes shows up as a
    // test that does not finish.
    for (int i = 0; i < 20000; ++i)
        hostile += "a.";
    hostile += "!";
    EXPECT_FALSE(AccountManager::IsValidEmail(hostile));
    EXPECT_FALSE(AccountManager::IsValidEmail(std::string(50000, 'a') + "@" + std::string(50000, 'a')));
}

TEST(ParseErrorHash, JoinsTheKnownFieldsInTheirOrder) {
    using Testing::MapOf;
    // A null map, an empty map and a map with only unknown fields all give an empty text.
    EXPECT_EQ(AccountManager::ParseErrorHash(nullptr), "");
    EXPECT_EQ(AccountManager::ParseErrorHash(std::make_shared<Map>()), "");
    EXPECT_EQ(AccountManager::ParseErrorHash(MapOf({{"other", "x"}})), "");
    // In a list the first element is a format and the next fills its placeholder: "at least %s
    // chars" with 6 becomes "at least 6 chars", after the field's name.
    EXPECT_EQ(AccountManager::ParseErrorHash(MapOf({{"password", DataTree::MakeList({"at least %s chars", 6})}})),
              "password at least 6 chars");
    // The email part comes first although message was put in first. The message carries no field
    // name, and nothing separates the two parts.
    EXPECT_EQ(AccountManager::ParseErrorHash(MapOf({{"message", "Bad."}, {"email", "taken"}})), "email takenBad.");
    EXPECT_EQ(AccountManager::ParseErrorHash(MapOf({{"message", "Only this"}})), "Only this");
    // The number adds no text after "locale ", and the list of one element leaves just the name
    // "login" on the next line.
    EXPECT_EQ(AccountManager::ParseErrorHash(MapOf({{"login", DataTree::MakeList({"x"})}, {"locale", 5}})),
              "locale \nlogin");
}

} // namespace
