/*
 * Takes an account through registration, sign-in, sign-up, a password change and a password reset,
 * with failures mixed in, and then searches all collected text for secrets. The text comes from
 * the local log, the lines forwarded to the store and the request targets.
 */
#include "StoreFixture.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/codecs/JSON.h"
#include "foundation/log/NDebug.h"
#include "store/services/AccountManager.h"
#include "store/services/UserPreferences.h"

#include <gtest/gtest.h>

using BookStore::AccountManager;
using BookStore::UserPreferences;

namespace {

// Every log line the services can write, with the debug log switched on, and every line forwarded to the server,
// hold no password, no user key and no access key.
class SecretsTest : public Testing::StoreFixture {
protected:
    SecretsTest() {
        // Set before Start, so that lines written while the services start are caught too. The
        // flag is static, hence the reset in the destructor.
        NDebug::debugMode = true;
        Start();
    }
    ~SecretsTest() override { NDebug::debugMode = false; }

    static constexpr const char* PASSWORD = "Tr1cky-Secret";

    // Starts an account call and steps frames until it answers. A missing answer is recorded as a
    // failure, and the test goes on with an empty result.
    std::optional<std::pair<std::string, bool>> Call(const std::function<void(const AccountManager::OnResult&)>& call) {
        std::optional<std::pair<std::string, bool>> result;
        call([&](const std::string& text, bool ok) { result.emplace(text, ok); });
        EXPECT_TRUE(RunUntil([&] { return result.has_value(); }));
        return result;
    }
};

TEST_F(SecretsTest, NoLogLineHoldsAPasswordOrAKey) {
    AccountManager& account = *AccountManager::Instance();
    bool registered = false;
    account.Initialize([&](bool) { registered = true; });
    ASSERT_TRUE(RunUntil([&] { return registered; }));
    // Copied now, so the key from registration is still searched for if a later call changes the
    // stored one.
    const std::string deviceKey = UserPreferences::Instance()->userKey();

    // Failures write their lines too: a dropped reply, an error reply, a refused access key.
    server.FailReply(1, Testing::Fault::Drop);
    Call([&](const auto& done) { account.SignIn("kid@tales.ru", PASSWORD, done); });
    // No account has been signed up yet, so this attempt reaches the store and gets the error
    // reply.
    Call([&](const auto& done) { account.SignIn("kid@tales.ru", PASSWORD, done); });
    Call([&](const auto& done) { account.SignUp("kid@tales.ru", PASSWORD, done); });
    Call([&](const auto& done) { account.SignIn("kid@tales.ru", PASSWORD, done); });
    // The new password begins with the old one, so a search for the old one finds both.
    Call([&](const auto& done) { account.ChangePassword(PASSWORD, std::string(PASSWORD) + "2", done); });
    account.mobile_access_key = "not the key";
    Call([&](const auto& done) { account.ForgotPassword("kid@tales.ru", done); });
    account.mobile_access_key = ACCESS_KEY;
    // Leaves time for the log lines to be forwarded.
    Frames(60 * 5);

    std::vector<std::string> secrets = {PASSWORD, ACCESS_KEY, deviceKey};
    for (const auto& key : store.UserKeys())
        secrets.push_back(key);
    std::vector<std::string> texts;
    for (const auto& line : log.Lines())
        texts.push_back(line.text);
    for (const auto& forwarded : store.DebugLines())
        texts.push_back(JSON::JsonEncode(DataTree::Value(forwarded)).value_or(""));
    for (const auto& request : server.Requests())
        texts.push_back(request.target);
    // Without these two checks the search below would also pass on empty logs.
    ASSERT_GT(log.Lines().size(), 3U) << "the debug log was on";
    ASSERT_FALSE(store.DebugLines().empty()) << "lines were forwarded";
    for (const auto& text : texts)
        for (const auto& secret : secrets)
            EXPECT_EQ(text.find(secret), std::string::npos) << "\"" << secret << "\" in: " << text;
}

} // namespace
