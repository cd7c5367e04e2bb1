// The account calls of the account manager: registration of the device, sign-in and sign-up, password recovery,
// changes of e-mail and password, social sign-in and sign-out.
#include "engine/localization/Localization.h"
#include "foundation/data/HashtableExtensions.h"
#include "store/services/AccountManager.h"
#include "store/services/AccountReplies.h"
#include "store/services/Connectivity.h"
#include "store/services/UserPreferences.h"

#include <cmath>
#include <fmt/format.h>

namespace BookStore {
namespace {

using AccountReplies::ErrorData;
using AccountReplies::MapOf;
using AccountReplies::Params;
using AccountReplies::User;
using DataTree::Map;
using DataTree::MapPtr;
using DataTree::Value;

// This is both the number of key characters that go into the stored user id and the least length a
// key needs to be accepted.
constexpr std::size_t USER_KEY_PREFIX = 2;
constexpr const char* TIME_OUT_TERM = "error_request_time_out";

// The term is looked up when a call fails rather than when it starts, so the text follows the
// localization that is current at that moment.
std::string TimeOutText() {
    return Engine::Localization::Current().GetTranslation(TIME_OUT_TERM);
}

std::string VersionText() {
    return std::to_string(AppVersions::CurrentAppVersion());
}

// A reply whose error has code -32005 gives "-32005"; an error that is no map, or has no such
// code, gives "0".
std::string ErrorCode(const Map& reply) {
    const auto error = HashtableExtensions::Get<MapPtr>(reply, "error", nullptr);
    std::int32_t code = 0;
    if (error) code = HashtableExtensions::Get<std::int32_t>(*error, "code", 0);
    return std::to_string(code);
}

// Handles the replies of the calls whose success stores nothing but what `onSuccess` does.
AccountManager::OnReply PlainReply(AccountManager::OnResult onComplete, std::function<void()> onSuccess = {}) {
    // A reply that is no map counts as a failed connection, and one with an "error" entry fails
    // with the server's own messages. Those messages can come out empty, so callers must go by the
    // flag and not by an empty text. `onSuccess` runs before `onComplete`, so that the caller
    // already sees what it stored.
    return [onComplete = std::move(onComplete), onSuccess = std::move(onSuccess)](const Value& reply) {
        const MapPtr map = MapOf(reply);
        if (!map) {
            if (onComplete) onComplete(AccountManager::CONNECTION_ERROR, false);
        } else if (map->Contains("error")) {
            if (onComplete) onComplete(AccountManager::ParseErrorHash(ErrorData(*map)), false);
        } else {
            if (onSuccess) onSuccess();
            if (onComplete) onComplete("", true);
        }
    };
}

AccountManager::OnError TimeOut(AccountManager::OnResult onComplete) {
    // The runner's own error text is dropped for the translated one. It reports being offline, a
    // refused request and a real time-out alike, so the user reads the same text for all three.
    return [onComplete = std::move(onComplete)](const std::string&) {
        if (onComplete) onComplete(TimeOutText(), false);
    };
}

// The text of a user id as the server gave it: a text, or a whole number.
std::optional<std::string> IdText(const Value* id) {
    // The text "42", the number 42 and the number 42.0 all give "42", while 42.5 and an empty text
    // give nothing. Doubles are written without decimals or exponent, so a large id keeps its
    // digits.
    if (!id) return std::nullopt;
    if (const auto* text = id->If<std::string>(); text && !text->empty()) return *text;
    if (const auto* number = id->If<std::int32_t>()) return std::to_string(*number);
    if (const auto* number = id->If<double>(); number && std::trunc(*number) == *number)
        return fmt::format("{:.0f}", *number);
    return std::nullopt;
}

} // namespace

bool AccountManager::ReadAccountReply(const Map& result) {
    // A reply without a key to use changes nothing: the key the device holds stays, and the call has failed.
    const auto key = HashtableExtensions::Get<std::string>(result, "user_key", std::string());
    const auto idText = IdText(result.Find("user_id"));
    // The length is checked before anything is stored, so a refused reply leaves id and key as
    // they were. With the id 42 and the key "abcdef" the stored id becomes "42@ab".
    if (key.size() < USER_KEY_PREFIX || !idText) return false;
    // The id first: the key's setter saves, so that the pair reaches the disk in one write and a kill between the
    // two cannot leave a key without its user.
    User().SetUserID(*idText + "@" + key.substr(0, USER_KEY_PREFIX));
    User().SetUserKey(key);
    return true;
}

// `onComplete` says that the attempt has ended, not that it worked: it takes no result and also
// runs after a failure. A caller that needs the outcome has to look at the stored user key, as
// Initialize does.
void AccountManager::Mobile_Register(const std::function<void()>& onComplete) {
    if (!Connectivity::InternetAvailable()) {
        // No delay is needed here, because the retry itself waits until the device is online.
        RetryRegistration(0.0f);
        // The caller learns at once that the device is still unregistered; the retry registers it later.
        if (onComplete) onComplete();
        return;
    }
    const auto params = Params(
        {{"store", storeName}, {"platform", platform}, {"deviceid", User().GetDeviceID()}, {"version", VersionText()}});
    const Engine::Handle<AccountManager> self(this);
    // Shared by the two handlers, of which one runs.
    auto done = std::make_shared<std::function<void()>>(onComplete);
    auto registered = [self, done](const Value& reply) {
        const MapPtr map = MapOf(reply);
        const MapPtr result =
            map && !map->Contains("error") ? HashtableExtensions::Get<MapPtr>(*map, "result", nullptr) : nullptr;
        // An error, a reply without a result and a result without a usable key or id all end in
        // the same delayed retry. Storing the reply does not need the manager, so it happens even
        // when `self` is gone; only the retry does.
        if (result && ReadAccountReply(*result)) {
            User().SetServerSyncTime(0);
            // An "email" entry decides the sign-in flag: a non-empty text signs the user in, while
            // an empty or non-text value clears the address and the flag. Without the entry both
            // stay as they are.
            if (const Value* email = result->Find("email")) {
                const auto* text = email->If<std::string>();
                User().SetUserEmail(text ? *text : std::string());
                User().SetIsSignedIn(!User().UserEmail().empty());
            }
        } else if (self) {
            self->RetryRegistration(REGISTRATION_RETRY);
        }
        if (*done) (*done)();
    };
    auto failed = [self, done](const std::string&) {
        if (self) self->RetryRegistration(REGISTRATION_RETRY);
        if (*done) (*done)();
    };
    // The call must go out without a user key. A keyed one would wait in RunBatch for the very key
    // that this call is meant to fetch.
    SendDataRequestToServer({"user/mobile_register"}, {params}, false, registered, failed);
}

// Runs the steps shared by the sign-in calls: report a server error, store the key and id, set the
// flags, then fetch the user's data. Nothing is stored before the reply has proved usable.
void AccountManager::SignInReply(const Value& reply, const std::string& email, bool social, const std::string& event,
                                 MapPtr eventParams, bool loadVersions, const OnResult& onComplete) {
    const MapPtr map = MapOf(reply);
    if (map && map->Contains("error")) {
        const MapPtr data = ErrorData(*map);
        // Error data gives the messages for each field; without it the bare code is the text, such
        // as "-32005".
        if (onComplete) onComplete(data ? ParseErrorHash(data) : ErrorCode(*map), false);
        return;
    }
    const MapPtr result = map ? HashtableExtensions::Get<MapPtr>(*map, "result", nullptr) : nullptr;
    // A reply that is no map ends here too, since it leaves `result` null.
    if (!result || !ReadAccountReply(*result)) {
        if (onComplete) onComplete(CONNECTION_ERROR, false);
        return;
    }
    User().SetIsSignedIn(true);
    // A social sign-in gets no address from its caller and so leaves the stored one alone. The
    // other calls store the address the user typed, not one from the reply.
    if (social)
        User().SetIsSignedWithSocialNetwork(true);
    else
        User().SetUserEmail(email);
    User().SetServerSyncTime(0);
    const Engine::Handle<AccountManager> self(this);
    // The caller is told of success only after the fetch has ended, but the outcome of the fetch
    // is ignored: the sign-in holds even if the data could not be loaded.
    GetAllData([self, loadVersions, onComplete](bool) {
        if (onComplete) onComplete("", true);
        if (loadVersions && self) self->appVersions.LoadVersions();
    });
    User().SetEvent(event, {}, {}, std::move(eventParams));
}

// The call is keyed, so on a device not yet registered it waits for a user key before it is sent,
// and that wait does not count towards the time-out. If the manager is gone when the reply comes,
// `onComplete` is not called.
void AccountManager::SignIn(const std::string& email, const std::string& password, const OnResult& onComplete) {
    const auto params = Params({{"email", email},
                                {"password", password},
                                {"platform", platform},
                                {"store", storeName},
                                {"deviceid", User().GetDeviceID()},
                                {"merge", true},
                                {"version", VersionText()}});
    const Engine::Handle<AccountManager> self(this);
    SendDataRequestToServer(
        {"user/sign_in"}, {params}, true,
        [self, email, onComplete](const Value& reply) {
            if (self) self->SignInReply(reply, email, false, "user/signin", nullptr, true, onComplete);
        },
        TimeOut(onComplete));
}

void AccountManager::SignUp(const std::string& email, const std::string& password, const OnResult& onComplete) {
    const auto params = Params({{"email", email},
                                {"password", password},
                                {"platform", platform},
                                {"store", storeName},
                                {"deviceid", User().GetDeviceID()}});
    const Engine::Handle<AccountManager> self(this);
    SendDataRequestToServer(
        {"user/register"}, {params}, true,
        [self, email, onComplete](const Value& reply) {
            const MapPtr map = MapOf(reply);
            // Sign-up tells its errors by their messages only, never by a code.
            if (map && map->Contains("error")) {
                if (onComplete) onComplete(ParseErrorHash(ErrorData(*map)), false);
                return;
            }
            // Errors have been dealt with above, so SignInReply only sees a success or an unusable
            // reply here. The app versions are not loaded after a sign-up.
            if (self) self->SignInReply(reply, email, false, "user/signup", nullptr, false, onComplete);
        },
        TimeOut(onComplete));
}

void AccountManager::ForgotPassword(const std::string& email, const OnResult& onComplete) {
    const auto params =
        Params({{"email", email}, {"store", storeName}, {"platform", platform}, {"deviceid", User().GetDeviceID()}});
    SendDataRequestToServer({"user/forgot_password"}, {params}, true, PlainReply(onComplete), TimeOut(onComplete));
}

void AccountManager::ChangeEmail(const std::string& new_email, const std::string& password,
                                 const OnResult& onComplete) {
    const auto params = Params({{"new_email", new_email}, {"platform", platform}, {"password", password}});
    // The new address is stored only once the server has accepted it, so a refused change keeps
    // the old one. It is captured by value because the reply comes after this method has returned.
    SendDataRequestToServer({"user/change_email"}, {params}, true,
                            PlainReply(onComplete, [new_email] { User().SetUserEmail(new_email); }),
                            TimeOut(onComplete));
}

void AccountManager::ChangePassword(const std::string& password, const std::string& new_password,
                                    const OnResult& onComplete) {
    const auto params = Params({{"password", password}, {"platform", platform}, {"new_password", new_password}});
    SendDataRequestToServer({"user/change_password"}, {params}, true, PlainReply(onComplete), TimeOut(onComplete));
}

void AccountManager::SocialSignIn(const std::string& service, const std::string& socialID, const std::string& name,
                                  const std::string& email, const OnResult& onComplete) {
    auto params = Params({{"service", service}, {"socialid", socialID}, {"platform", platform}});
    // An address or name that the service did not give is left out of the call instead of being
    // sent empty.
    if (!email.empty()) params->Set("email", email);
    if (!name.empty()) params->Set("name", name);
    params->Set("store", storeName);
    params->Set("deviceid", User().GetDeviceID());
    // The event gets a map of its own, which keeps the address and name out of it.
    const auto eventParams = Params({{"service", service}, {"socialid", socialID}});
    const Engine::Handle<AccountManager> self(this);
    SendDataRequestToServer(
        {"user/mobile_social_sign_in"}, {params}, true,
        [self, eventParams, onComplete](const Value& reply) {
            if (self) self->SignInReply(reply, {}, true, "user/social_signin", eventParams, false, onComplete);
        },
        TimeOut(onComplete));
}

void AccountManager::Logout(const std::function<void(bool)>& onComplete) {
    // The flags are cleared before the server is asked, so they stay cleared even if the call
    // fails.
    User().SetIsSignedIn(false);
    User().SetIsSignedWithSocialNetwork(false);
    const Engine::Handle<AccountManager> self(this);
    SendDataRequestToServer(
        {"user/sign_out"}, {}, true,
        [self, onComplete](const Value&) {
            // Any reply lets the sign-out go on, an error from the server included.
            if (!self) return;
            // The device registers again first, and the data is fetched when that attempt has
            // ended, whether or not it brought a new key.
            self->Mobile_Register([self, onComplete] {
                User().SetServerSyncTime(0);
                if (!self) return;
                self->GetAllData([onComplete](bool success) {
                    if (onComplete) onComplete(success);
                });
            });
            User().SendEvent("user/signout");
        },
        [onComplete](const std::string&) {
            // Without a reply there is no new registration, and the stored user key stays.
            if (onComplete) onComplete(false);
        });
}

} // namespace BookStore
