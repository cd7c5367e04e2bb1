/*
 * Runs the account service against a local store server and checks registration, sign-in,
 * sign-out, the state batch, log forwarding and the rating prompt. The calls answer through
 * callbacks, so a test starts one, steps frames with RunUntil until the callback has filled an
 * optional, and then compares the stored user and the calls the server saw. Where a test needs an
 * odd reply, it registers with the normal server first and then turns the account to a fake
 * address. The last test checks the comparison of versions by itself, without a server.
 */
#include "StoreFixture.h"
#include "engine/platform/AtomicFile.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/codecs/BOR.h"
#include "foundation/prefs/Prefs.h"
#include "store/services/AccountManager.h"
#include "store/services/LogOutputHandler.h"
#include "store/services/StoreHost.h"
#include "store/services/UserPreferences.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <mutex>

using BookStore::AccountManager;
using BookStore::UserPreferences;
using DataTree::List;
using DataTree::ListPtr;
using DataTree::Map;
using DataTree::MapPtr;
using DataTree::Value;
using Testing::MapOf;

namespace {

class AccountTest : public Testing::StoreFixture {
protected:
    // The services are started before a test body runs, since the accessors below dereference
    // their instances.
    AccountTest() { Start(); }

    AccountManager& Account() { return *AccountManager::Instance(); }
    UserPreferences& User() { return *UserPreferences::Instance(); }

    // The API methods called so far, the uploader's event batches left out.
    std::vector<std::string> Methods() const {
        // The uploader sends its batches at times of its own, which would upset the comparisons of
        // call order.
        std::vector<std::string> methods;
        for (const auto& call : store.Calls())
            if (call.method != "events/bulk") methods.push_back(call.method);
        return methods;
    }

    // Answers API calls at another address with what the test makes of each batch: one response map per call, or
    // the whole reply when `whole` is set.
    struct FakeApi {
        // Held while a reply is made, so the callbacks handle one request at a time.
        std::mutex mutex;
        std::function<Value(const Map& call)> answer;
        std::function<Value(const List& batch)> whole;
    };
    std::shared_ptr<FakeApi> UseFakeApi() {
        auto fake = std::make_shared<FakeApi>();
        // The handler holds its own share of the fake, so the state stays alive as long as the
        // route does.
        server.Route("POST", "/fake\\.bor", [fake](const Testing::HttpRequest& request) {
            const auto bytes = std::span(reinterpret_cast<const uint8_t*>(request.body.data()), request.body.size());
            const DataTree::Decoded decoded = BOR::Decode(bytes);
            const List& batch = **decoded.value.If<ListPtr>();
            std::scoped_lock lock(fake->mutex);
            Value reply;
            // A reply for the whole batch goes first; the answers per call are not asked for then.
            if (fake->whole) {
                reply = fake->whole(batch);
            } else {
                auto responses = std::make_shared<List>();
                for (const auto& call : batch)
                    responses->push_back(fake->answer(**call.If<MapPtr>()));
                // A batch of one call is answered with a bare map, a longer one with a list in the
                // order of its calls.
                reply = responses->size() == 1 ? responses->front() : Value(responses);
            }
            const auto encoded = BOR::Encode(reply);
            return Testing::HttpReply{
                200, std::string(encoded.begin(), encoded.end()), "application/octet-stream", {}, {}};
        });
        // From here on the account's calls go to the fake, so a test that needs a registered
        // device calls Register before this.
        Account().url = server.Url("/fake");
        return fake;
    }

    static Value Response(const Map& call, Value result) {
        // The call's id is echoed in the response, which ties it to its call within a batch. A
        // call without an id gets 0.
        return Value(MapOf({{"id", HashtableExtensions::Get<int32_t>(call, "id", 0)}, {"result", std::move(result)}}));
    }
    static Value Failure(const Map& call, MapPtr error) {
        return Value(MapOf({{"id", HashtableExtensions::Get<int32_t>(call, "id", 0)}, {"error", std::move(error)}}));
    }

    // Registers the device through Initialize and waits for the whole start-up to answer.
    void Register() {
        bool done = false;
        // The success flag is ignored; the wait ends on any answer, so a test that depends on the
        // key has to look at it.
        Account().Initialize([&](bool) { done = true; });
        ASSERT_TRUE(RunUntil([&] { return done; }));
    }
};

TEST_F(AccountTest, InitializeRegistersTheDeviceThenFetchesItsStateAndTheAppVersions) {
    // The optional keeps "not answered yet" apart from "answered with false".
    std::optional<bool> success;
    Account().Initialize([&](bool ok) { success = ok; });
    // Both conditions are needed: the callback must have run, and all five calls must be on record
    // before their order is compared.
    ASSERT_TRUE(RunUntil([&] { return success.has_value() && Methods().size() >= 5; }));
    EXPECT_TRUE(Testing::Held(success));
    EXPECT_EQ(Methods(), (std::vector<std::string>{"user/mobile_register", "book/all", "misc/server_time",
                                                   "misc/versions", "user/get_versions"}));
    const std::string key = User().userKey();
    ASSERT_EQ(key.size(), 32U);
    // The user's id is the server's number, an "@" and the first two characters of the key, so a
    // key that begins with "ab" gives "1001@ab".
    EXPECT_EQ(User().UserID(), "1001@" + key.substr(0, 2));
    const auto calls = store.Calls();
    const auto books = std::ranges::find_if(calls, [](const auto& call) { return call.method == "book/all"; });
    ASSERT_NE(books, calls.end());
    const DataTree::Value* stamp = books->params->Find("timestamp");
    ASSERT_NE(stamp, nullptr);
    EXPECT_TRUE(stamp->Is<double>()) << "the catalogue state call sends a double";
    // The default of -1 tells a missing or wrongly typed stamp from the 0 that is expected on a
    // first start.
    EXPECT_EQ(HashtableExtensions::Get<double>(*books->params, "timestamp", -1.0), 0.0);

    // A registered device goes straight to the state call.
    std::optional<bool> again;
    Account().Initialize([&](bool ok) { again = ok; });
    ASSERT_TRUE(RunUntil([&] { return again.has_value(); }));
    // Index 5 is the sixth call, the first one after the five of the registration.
    EXPECT_EQ(Methods()[5], "book/all");
    EXPECT_EQ(std::ranges::count(Methods(), "user/mobile_register"), 1);
}

TEST_F(AccountTest, AnOfflineUnregisteredDeviceCompletesWithFalseAndRegistersOnceOnline) {
    Platform().SetReachable(false);
    std::optional<bool> success;
    Account().Initialize([&](bool ok) { success = ok; });
    // No frame has run since the call, so the callback must have come from inside Initialize.
    ASSERT_TRUE(success.has_value()) << "completes at once";
    EXPECT_FALSE(Testing::Held(success));
    // A second request while offline must not lead to a second registration once the network is
    // back, which the count at the end checks.
    Account().Initialize([](bool) {});
    // A stretch of frames without a network gives a retry the chance to show up too early.
    Frames(120);
    EXPECT_TRUE(store.Calls().empty());

    Platform().SetReachable(true);
    ASSERT_TRUE(RunUntil([&] { return !User().userKey().empty(); }));
    ASSERT_TRUE(RunUntil([&] { return Methods().size() >= 5; }));
    EXPECT_EQ(std::ranges::count(Methods(), "user/mobile_register"), 1) << "one retry, however often it was asked";
}

TEST_F(AccountTest, AFailedRegistrationCompletesWithFalseAndIsRetried) {
    // One reply is dropped, so the first registration fails and the retry meets a working server.
    server.FailReply(1, Testing::Fault::Drop);
    std::optional<bool> success;
    Account().Initialize([&](bool ok) { success = ok; });
    ASSERT_TRUE(RunUntil([&] { return success.has_value(); }));
    EXPECT_FALSE(Testing::Held(success));
    EXPECT_TRUE(User().userKey().empty());
    // The wait has a limit of its own, 480, because the key comes only with a later retry.
    ASSERT_TRUE(RunUntil([&] { return !User().userKey().empty(); }, 60 * 8));
}

TEST_F(AccountTest, AReplyWithoutAUsableKeyKeepsTheKeyTheDeviceHolds) {
    Register();
    const std::string key = User().userKey();
    auto fake = UseFakeApi();
    // The reply names a user but carries no key. It must count as a connection error and leave the
    // stored key and the signed-in state alone.
    fake->answer = [](const Map& call) { return Response(call, Value(MapOf({{"user_id", 7}}))); };
    std::optional<std::pair<std::string, bool>> result;
    Account().SignIn("a@tales.ru", "secret1", [&](const std::string& text, bool ok) { result.emplace(text, ok); });
    ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
    EXPECT_EQ(Testing::Held(result), std::make_pair(std::string(AccountManager::CONNECTION_ERROR), false));
    EXPECT_EQ(User().userKey(), key);
    EXPECT_FALSE(User().isSignedIn());
}

TEST_F(AccountTest, AKillAfterTheFirstWriteOfARegistrationLeavesTheKeyWithItsUser) {
    bool done = false;
    Account().Initialize([&](bool) { done = true; });
    // From the first file that the reply's handling replaces on, nothing reaches the disk any more, as if the app
    // were killed right after it.
    bool killed = false;
    const Engine::AtomicFile::FaultInjection kill([&killed](Engine::AtomicFile::Step step) {
        if (killed) return std::make_error_code(std::errc::io_error);
        // The flag is tested before it is set, so the first Rename itself still succeeds. For
        // example, the steps before it return no error, the Rename returns none either but sets
        // the flag, and whatever step follows fails with an I/O error.
        killed = step == Engine::AtomicFile::Step::Rename;
        return std::error_code();
    });
    // Later saves fail on purpose and may log this, which must not fail the test.
    log.Allow("cannot save");
    ASSERT_TRUE(RunUntil([&] { return done; }));
    ASSERT_TRUE(killed);
    // The stored record is compared with the user in memory. Key and id have to arrive with the
    // same file replacement, or a kill between two writes would leave the new key with an old or
    // empty id.
    const MapPtr onDisk = Prefs::Load<MapPtr>(UserPreferences::STORE_USER);
    ASSERT_NE(onDisk, nullptr);
    EXPECT_EQ(HashtableExtensions::Get<std::string>(*onDisk, "user_key", std::string()), User().userKey());
    EXPECT_EQ(HashtableExtensions::Get<std::string>(*onDisk, "user_id", std::string()), User().UserID());
    EXPECT_FALSE(User().UserID().empty());
}

TEST_F(AccountTest, SignInAndSignUpReportTheServersErrorsEachTheirWay) {
    Register();
    auto fake = UseFakeApi();
    // One server error and the texts that sign-in and sign-up make of it. With a data map both
    // give its field and value, as in "password wrong_password"; with a bare code sign-in gives
    // the number as text and sign-up gives an empty text.
    struct Case {
        MapPtr error;
        std::string signIn;
        std::string signUp;
    };
    const std::vector<Case> cases = {
        {MapOf({{"code", -32602}, {"data", MapOf({{"password", "wrong_password"}})}}), "password wrong_password",
         "password wrong_password"},
        {MapOf({{"code", AccountManager::ERROR_NEEDS_AUTHORISATION}}), "-32005", ""},
    };
    for (const auto& c : cases) {
        // The case is captured by reference, and both answers are awaited before the loop moves on
        // to the next one.
        fake->answer = [&c](const Map& call) { return Failure(call, c.error); };
        std::optional<std::pair<std::string, bool>> in;
        std::optional<std::pair<std::string, bool>> up;
        // Both calls are started before either is awaited, so neither result may depend on the
        // other having finished.
        Account().SignIn("a@tales.ru", "secret1", [&](const std::string& text, bool ok) { in.emplace(text, ok); });
        Account().SignUp("a@tales.ru", "secret1", [&](const std::string& text, bool ok) { up.emplace(text, ok); });
        ASSERT_TRUE(RunUntil([&] { return in && up; }));
        EXPECT_EQ(Testing::Held(in), std::make_pair(c.signIn, false));
        EXPECT_EQ(Testing::Held(up), std::make_pair(c.signUp, false));
    }
}

TEST_F(AccountTest, SignInStoresTheAddressAsEnteredAndSucceedsAfterTheStateCall) {
    Register();
    // The mixed case of the address is deliberate: it shows that the stored address is not turned
    // into lower case.
    store.AddAccount("Mary@Tales.ru", "secret1");
    std::optional<bool> success;
    // The expected count of 2 is one state call from the registration and one from this sign-in,
    // so success may not be reported before the second has answered.
    Account().SignIn("Mary@Tales.ru", "secret1", [&](const std::string&, bool ok) {
        success = ok;
        // The state call has answered by now.
        EXPECT_EQ(std::ranges::count(Methods(), "book/all"), 2);
    });
    ASSERT_TRUE(RunUntil([&] { return success.has_value(); }));
    EXPECT_TRUE(Testing::Held(success));
    EXPECT_TRUE(User().isSignedIn());
    EXPECT_EQ(User().UserEmail(), "Mary@Tales.ru");
    EXPECT_EQ(User().userKey(), store.UserKeys().back()) << "the account's key, not the device's";
}

TEST_F(AccountTest, SignOutFromAnUnreachableServerReportsFalseButSignsOutLocally) {
    Register();
    // The flag is set directly, since this test needs a signed-in state but no account on the
    // server.
    User().SetIsSignedIn(true);
    const std::string key = User().userKey();
    Platform().SetReachable(false);
    std::optional<bool> success;
    Account().Logout([&](bool ok) { success = ok; });
    // Checked before a frame has run: the local sign-out happens inside Logout and does not wait
    // for the network.
    EXPECT_FALSE(User().isSignedIn());
    ASSERT_TRUE(RunUntil([&] { return success.has_value(); }));
    EXPECT_FALSE(Testing::Held(success));
    // Signing out without the server leaves the key as it was.
    EXPECT_EQ(User().userKey(), key);
}

TEST_F(AccountTest, TheStateBatchAppliesWhatAnsweredAndAsksForAnUpdateWhenTheServerWantsOne) {
    Register();
    auto fake = UseFakeApi();
    int updateAsked = 0;
    // The connection listens until the end of the test, so the count covers all three batches
    // below.
    const Engine::Connection asked(BookStore::StoreHost::Instance()->onNeedToUpdate, [&] { ++updateAsked; });
    fake->answer = [](const Map& call) {
        const std::string method = HashtableExtensions::Get<std::string>(call, "method", std::string());
        // One failed call does not fail the batch: the result is still true and the version
        // answers are applied.
        if (method == "book/all") return Failure(call, MapOf({{"message", "later"}}));
        if (method == "misc/server_time") return Response(call, 12.7);
        // Both version calls get this map. Its 2 for android is above this build's 1, so an update
        // is asked for.
        return Response(call, Value(MapOf({{"android", 2}})));
    };
    std::optional<bool> success;
    Account().GetAllData([&](bool ok) { success = ok; });
    ASSERT_TRUE(RunUntil([&] { return success.has_value(); }));
    EXPECT_TRUE(Testing::Held(success));
    EXPECT_TRUE(User().NeedToUpdateApp());
    EXPECT_EQ(updateAsked, 1);

    // Answers of the wrong kind, a text and empty lists, still complete the batch with true. They
    // clear the wish for an update and do not ask again.
    fake->answer = [](const Map& call) {
        const std::string method = HashtableExtensions::Get<std::string>(call, "method", std::string());
        return Response(call, method == "misc/versions" ? Value("not a map") : Value(DataTree::MakeList({})));
    };
    // Without the reset the next wait would end at once on the previous result.
    success.reset();
    Account().GetAllData([&](bool ok) { success = ok; });
    ASSERT_TRUE(RunUntil([&] { return success.has_value(); }));
    EXPECT_FALSE(User().NeedToUpdateApp());
    EXPECT_EQ(updateAsked, 1);

    // The reply is now one map for the entire batch, which fails it as a whole.
    fake->whole = [](const List& batch) { return Response(**batch.front().If<MapPtr>(), 1); };
    success.reset();
    Account().GetAllData([&](bool ok) { success = ok; });
    ASSERT_TRUE(RunUntil([&] { return success.has_value(); }));
    EXPECT_FALSE(Testing::Held(success)) << "a single map is no answer to a batch";
}

TEST_F(AccountTest, ForwardsErrorLinesOnceTheDeviceHasAKeyAndHoldsOnlySoManyBefore) {
    auto& forwarder = *LogOutputHandler::instance();
    for (std::size_t i = 0; i < LogOutputHandler::MAX_PENDING + 10; ++i) {
        log.Expect("broken page");
        Engine::Log::Error("broken page {}", i);
    }
    // A warning takes no place in the queue, so the count below is still the limit.
    log.Expect("odd page");
    Engine::Log::Warning("odd page");
    EXPECT_EQ(forwarder.Pending(), LogOutputHandler::MAX_PENDING);
    Register();
    // The wait stops at the first drop, which makes the size of the first request visible before
    // the next one leaves.
    ASSERT_TRUE(RunUntil([&] { return forwarder.Pending() < LogOutputHandler::MAX_PENDING; }));
    EXPECT_EQ(forwarder.Pending(), LogOutputHandler::MAX_PENDING - LogOutputHandler::LINES_PER_REQUEST)
        << "the first request takes as many lines as it may";
    // An empty queue alone does not prove arrival, so the lines the store received are counted as
    // well.
    ASSERT_TRUE(RunUntil(
        [&] { return forwarder.Pending() == 0 && store.DebugLines().size() >= LogOutputHandler::MAX_PENDING; }));
    // A few more frames let surplus lines arrive, which the exact count at the end would catch.
    Frames(10);
    std::size_t errors = 0;
    for (const auto& line : store.DebugLines()) {
        const auto params = HashtableExtensions::Get<MapPtr>(*line, "params", nullptr);
        const std::string text = HashtableExtensions::Get<std::string>(*params, "Message", std::string());
        EXPECT_EQ(text.find("odd page"), std::string::npos) << "warnings are not forwarded";
        // Other lines may have been forwarded too, so those of this test are picked out by their
        // beginning.
        if (text.starts_with("broken page")) {
            ++errors;
            EXPECT_EQ(HashtableExtensions::Get<std::string>(*line, "message", std::string()), "Error");
            EXPECT_EQ(HashtableExtensions::Get<std::string>(*line, "platform", std::string()), "android");
        }
    }
    EXPECT_EQ(errors, LogOutputHandler::MAX_PENDING) << "the oldest went";
}

TEST_F(AccountTest, TheFirstDueRatePromptIsShownOncePerRunAndWaitsForAnOpenAlert) {
    Register();
    auto& host = *BookStore::StoreHost::Instance();
    int shown = 0;
    const Engine::Connection popup(host.onRatePopup, [&] { ++shown; });
    // These values make both rating prompts due at the same time, so the test can tell which one
    // gets used up.
    User().SetSession(2);
    User().SetBooksReadCount(2);
    User().isStartFromBook = true;
    ASSERT_TRUE(Account().canShowFirstRate());
    ASSERT_TRUE(Account().canShowSecondRate());

    host.alertOpen = true;
    Account().ShowNativeRateInAvailable();
    EXPECT_EQ(shown, 0);
    // The flag is cleared before the signal, so that whoever answers the signal finds no alert
    // open.
    host.alertOpen = false;
    host.onAlertClosed.Invoke();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(Account().canShowFirstRate());
    EXPECT_TRUE(Account().canShowSecondRate()) << "only the first due prompt is used up";
    EXPECT_EQ(User().rateShowCount(), 1);
    // The second prompt is still due here, yet nothing is shown, because one prompt has already
    // appeared in this run.
    Account().ShowNativeRateInAvailable();
    EXPECT_EQ(shown, 1) << "once a run";
}

TEST(AppVersions, TheLowestVersionOnThisPlatformDecides) {
    BookStore::AppVersions versions;
    auto list = std::make_shared<List>();
    // The versions read as whole numbers: "0.0.5" gives 5, and "x.y", which holds no number, gives
    // 0.
    list->emplace_back(MapOf({{"version", "0.0.5"}, {"platform", "android"}, {"deviceId", "a"}}));
    list->emplace_back(MapOf({{"version", "0.0.1"}, {"platform", "ios"}, {"deviceId", "b"}}));
    list->emplace_back(MapOf({{"version", "x.y"}, {"platform", "web"}}));
    versions.FillVersions(list);
    ASSERT_EQ(versions.list.size(), 3U);
    EXPECT_EQ(versions.list[0].GetIntVersion(), 5);
    EXPECT_EQ(versions.list[2].GetIntVersion(), 0);
    // This build is 0.1, that is 1: the android device's 5 is newer, the ios one is never compared.
    EXPECT_EQ(versions.GetMinVersion(), 1);
    EXPECT_TRUE(versions.CheckVersionThisOrGreater());
    // The web entry also reads 0 but did not lower the minimum, being for another platform. This
    // android entry does, and 0 is below this build's 1, so the check turns false.
    list->emplace_back(MapOf({{"version", "0"}, {"platform", "android"}}));
    versions.FillVersions(list);
    EXPECT_EQ(versions.GetMinVersion(), 0);
    EXPECT_FALSE(versions.CheckVersionThisOrGreater());
}

} // namespace
