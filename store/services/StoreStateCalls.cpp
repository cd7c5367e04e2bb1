// The store state calls of the account manager: the start-up batch, the book calls, the rating history and the
// rate prompts.
#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/codecs/JSON.h"
#include "foundation/log/NDebug.h"
#include "store/services/AccountManager.h"
#include "store/services/AccountReplies.h"
#include "store/services/Connectivity.h"
#include "store/services/Preferences.h"
#include "store/services/StoreHost.h"
#include "store/services/UserPreferences.h"
#include "store/services/structure/Data.h"

#include <fmt/format.h>

namespace BookStore {
namespace {

using AccountReplies::ConnectionLost;
using AccountReplies::ErrorData;
using AccountReplies::MapOf;
using AccountReplies::Params;
using AccountReplies::User;
using DataTree::ListPtr;
using DataTree::Map;
using DataTree::MapPtr;
using DataTree::Value;

// The calls of the start-up batch, by their place in it.
enum class AllDataCall { Books = 1, ServerTime = 2, Versions = 3 };

// The two limits are compared differently: the third prompt is possible from session 8 on (>=),
// the fourth from session 16 on (>).
constexpr int THIRD_RATE_SESSIONS = 8;
constexpr int FOURTH_RATE_SESSIONS = 15;
constexpr const char* FIRST_RATE = "show_native_first_rate_";
constexpr const char* SECOND_RATE = "show_native_second_rate";
constexpr const char* THIRD_RATE = "show_native_third_rate";
constexpr const char* FOURTH_RATE = "show_native_fourth_rate";

std::string JsonText(const Value& value) {
    // A value that cannot be encoded gives an empty text instead of an error.
    return JSON::JsonEncode(value).value_or(std::string());
}

std::string FirstRateKey() {
    // The version is part of the key, so version 12 uses "show_native_first_rate_12" and a new app
    // version makes the first prompt available again. The other three keys carry no version.
    return FIRST_RATE + std::to_string(AppVersions::CurrentAppVersion());
}

bool Flag(const std::string& key) {
    // A flag means "may still be shown": it counts as true until false is stored for it.
    return User().prefs().Get<bool>(key, true);
}

bool OnAndroid(const std::string& platform) {
    return platform == "android";
}

// The whole number of the server's clock; a value that is no number counts as 0.
std::int32_t ServerClock(const Map& response) {
    try {
        return HashtableExtensions::GetInt(response, "result", 0);
    } catch (const InvalidCast&) {
        return 0;
    }
}

std::int32_t RequiredVersion(const Map& response, const std::string& platform) {
    const auto versions = HashtableExtensions::Get<MapPtr>(response, "result", nullptr);
    // A reply without a version table, or without an entry for this platform, counts as version 1,
    // which does not ask for an update.
    if (!versions) return 1;
    try {
        return HashtableExtensions::GetInt(*versions, platform, 1);
    } catch (const InvalidCast&) {
        return 1;
    }
}

} // namespace

// Asks for books, server time and versions in one batch. Only the first call has parameters: the
// last stored server time, which HandleAllData replaces from the second call's reply. The order of
// the names must match AllDataCall, since replies are recognised by their place in the batch.
void AccountManager::GetAllData(const std::function<void(bool)>& onComplete) {
    const auto books = Params({{"timestamp", User().ServerSyncTime()}});
    const Engine::Handle<AccountManager> self(this);
    Run(RunBatch(
        {"book/all", "misc/server_time", "misc/versions"}, {books}, true,
        [self, onComplete](const Value& reply, std::int32_t firstId) {
            // The handle guards against a reply that comes after the manager is gone; onComplete
            // is then not called.
            if (self) self->HandleAllData(reply, firstId, onComplete);
        },
        [onComplete](const std::string&) {
            if (onComplete) onComplete(false);
        },
        false));
}

// Applies each reply of the start-up batch on its own, so one failed call does not hold back the
// others. onComplete gets false only when the reply is no list; errors inside the list are logged
// and the result is still true.
void AccountManager::HandleAllData(const Value& reply, std::int32_t firstId,
                                   const std::function<void(bool)>& onComplete) {
    const auto* list = reply.If<ListPtr>();
    if (!list || !*list) {
        if (onComplete) onComplete(false);
        return;
    }
    // Ids run on from firstId, so subtracting one less gives the place in the batch: with firstId
    // 41 the stamp is 40, and ids 41, 42 and 43 become 1, 2 and 3. A missing id reads as 0, gives
    // -40 and matches no case.
    const std::int32_t stamp = firstId - 1;
    for (const Value& element : **list) {
        const MapPtr response = MapOf(element);
        if (!response) continue;
        const std::int32_t callId = HashtableExtensions::Get<std::int32_t>(*response, "id", 0);
        if (const auto error = HashtableExtensions::Get<MapPtr>(*response, "error", nullptr)) {
            const Value* message = error->Find("message");
            NDebug::Log(fmt::format("ID: {}. Error: {}", callId, JsonText(message ? *message : Value())));
            continue;
        }
        switch (static_cast<AllDataCall>(callId - stamp)) {
        case AllDataCall::Books:
            // A reply without a "result" list passes a null list on.
            Structure::Data::UpdateBooksData(HashtableExtensions::Get<ListPtr>(*response, "result", nullptr));
            break;
        case AllDataCall::ServerTime:
            User().SetServerSyncTime(static_cast<double>(ServerClock(*response)));
            break;
        case AllDataCall::Versions: {
            const std::int32_t required = RequiredVersion(*response, platform);
            NDebug::Log(fmt::format("Server version {}: {}", platform, required));
            // Set on each versions reply, so the need for an update is also withdrawn when the
            // server answers 1.
            User().SetNeedToUpdateApp(required > 1);
            if (required > 1)
                if (StoreHost* host = StoreHost::Instance()) host->onNeedToUpdate.Invoke();
            break;
        }
        }
    }
    if (onComplete) onComplete(true);
}

// Hands onComplete the link as JSON text with true, or an error text with false. As the result is
// encoded whatever its type, a plain string arrives in its JSON quotes.
void AccountManager::GetBookLink(const std::string& bookId, const OnResult& onComplete) {
    const auto params = Params({{"book", bookId}, {"store", storeName}});
    SendDataRequestToServer(
        {"book/get_link"}, {params}, true,
        [onComplete](const Value& reply) {
            const MapPtr map = MapOf(reply);
            if (!map) {
                if (onComplete) onComplete(CONNECTION_ERROR, false);
                return;
            }
            if (const Value* error = map->Find("error")) {
                const MapPtr errorMap = MapOf(*error);
                // The more specific "data" map inside the error is preferred; without it the error
                // map itself is parsed, and an error that is no map leaves a null pointer for
                // ParseErrorHash.
                const MapPtr data = errorMap ? HashtableExtensions::Get<MapPtr>(*errorMap, "data", nullptr) : nullptr;
                if (onComplete) onComplete(ParseErrorHash(data ? data : errorMap), false);
                return;
            }
            const Value* result = map->Find("result");
            if (onComplete) onComplete(JsonText(result ? *result : Value()), true);
        },
        ConnectionLost(onComplete));
}

namespace {

// The replies of the favourite and rating calls; a reply that is no map is ignored.
AccountManager::OnReply BookCallReply(AccountManager::OnResult onComplete) {
    return [onComplete = std::move(onComplete)](const Value& reply) {
        const MapPtr map = MapOf(reply);
        if (!map || !onComplete) return;
        if (map->Contains("error")) {
            onComplete(AccountManager::ParseErrorHash(ErrorData(*map)), false);
            return;
        }
        const auto result = HashtableExtensions::Get<MapPtr>(*map, "result", nullptr);
        // Success does not depend on a result: when "result" is missing or null, onComplete gets
        // an empty text and true.
        onComplete(result ? JsonText(Value(result)) : std::string(), true);
    };
}

} // namespace

void AccountManager::SetFavorite(const std::string& bookId, bool favorite, const OnResult& onComplete) {
    const auto params = Params({{"book", bookId}, {"favorite", favorite}});
    SendDataRequestToServer({"book/favorite"}, {params}, true, BookCallReply(onComplete), ConnectionLost(onComplete));
}

void AccountManager::RateBook(const std::string& bookId, float rate, OnResult onComplete) {
    const auto params = Params({{"book", bookId}, {"rate", rate}});
    // Unlike SetFavorite, this passes no ConnectionLost handler, so onComplete is wired to replies
    // only.
    SendDataRequestToServer({"book/rate"}, {params}, true, BookCallReply(std::move(onComplete)));
}

// Nobody waits for this call: both the reply and a failure are just logged.
void AccountManager::CreateRate() {
    const auto params = Params({{"platform", platform}, {"store", storeName}, {"deviceid", User().GetDeviceID()}});
    SendDataRequestToServer(
        {"rateus/create"}, {params}, false, [](const Value& reply) { NDebug::Log(JsonText(reply)); },
        [](const std::string& error) { NDebug::Log(error); });
}

void AccountManager::GetRateHistory(const std::function<void(const ListPtr&)>& onComplete) {
    const auto params = Params({{"platform", platform}, {"store", storeName}, {"deviceid", User().GetDeviceID()}});
    SendDataRequestToServer(
        {"rateus/history"}, {params}, false,
        [onComplete](const Value& reply) {
            const MapPtr map = MapOf(reply);
            // A null list stands for a reply that is no map, one without a result, and a failed
            // request alike, so callers cannot tell these apart.
            if (onComplete) onComplete(map ? HashtableExtensions::Get<ListPtr>(*map, "result", nullptr) : nullptr);
        },
        [onComplete](const std::string& error) {
            NDebug::Log(error);
            if (onComplete) onComplete(nullptr);
        });
}

bool AccountManager::canShowFirstRate() const {
    // Needs at least the second session and two books read, besides the flag and a start from a
    // book.
    return Flag(FirstRateKey()) && User().Session() > 1 && User().BooksReadCount() > 1 && User().isStartFromBook;
}

void AccountManager::SetCanShowFirstRate(bool value) {
    User().prefs().Set(FirstRateKey(), value);
}

bool AccountManager::canShowSecondRate() const {
    // There is no session limit here, so in session 1, where the first prompt is still barred,
    // this one can come first.
    return Flag(SECOND_RATE) && User().isStartFromBook;
}

void AccountManager::SetCanShowSecondRate(bool value) {
    User().prefs().Set(SECOND_RATE, value);
}

bool AccountManager::canShowThirdRate() const {
    // Android and iPhone both count here; this build is always one of them.
    return Flag(THIRD_RATE) && User().Session() >= THIRD_RATE_SESSIONS && User().isStartFromBook;
}

void AccountManager::SetCanShowThirdRate(bool value) {
    User().prefs().Set(THIRD_RATE, value);
}

bool AccountManager::canShowFourthRate() const {
    return Flag(FOURTH_RATE) && OnAndroid(platform) && User().Session() > FOURTH_RATE_SESSIONS &&
           User().isStartFromBook;
}

void AccountManager::SetCanShowFourthRate(bool value) {
    User().prefs().Set(FOURTH_RATE, value);
}

// Raises at most one rate popup per session. The checks run from an open alert through an earlier
// rating, the user's opinion and this session's popup to the connection. Then the first prompt
// that is allowed, in order from first to fourth, is used up by clearing its flag.
void AccountManager::ShowNativeRateInAvailable() {
    StoreHost* host = StoreHost::Instance();
    if (host && host->alertOpen) {
        NDebug::Log("Can't show rate window on top of another window");
        // Once, when that alert closes.
        rateDeferral_ = Engine::Connection(host->onAlertClosed, [self = Engine::Handle<AccountManager>(this)] {
            if (!self) return;
            // Disconnecting must come before the retry: if another alert is open by then, the
            // retry stores a new connection in the same member, and a later disconnect would cut
            // that one.
            self->rateDeferral_.Disconnect();
            self->ShowNativeRateInAvailable();
        });
        return;
    }
    const Preferences* preferences = Preferences::Instance();
    if (preferences && preferences->RateUs()) {
        NDebug::Log("Can't show rate because App is already rated!");
        return;
    }
    if (!User().LikeApp()) {
        NDebug::Log("Can't show rate because App is bad!");
        return;
    }
    if (_isRateShownInSession) {
        NDebug::Log("Can't show rate because rate was shown in this session already!");
        return;
    }
    // Tested before any flag is cleared, so being offline does not use up a prompt.
    if (!Connectivity::InternetAvailable()) return;
    // The else-if chain spends a single flag per call. When two prompts are allowed, the later one
    // keeps its flag for another session.
    if (canShowFirstRate()) {
        SetCanShowFirstRate(false);
    } else if (canShowSecondRate()) {
        SetCanShowSecondRate(false);
    } else if (canShowThirdRate()) {
        SetCanShowThirdRate(false);
    } else if (canShowFourthRate()) {
        SetCanShowFourthRate(false);
    } else {
        // With no prompt due, the session mark and the show count stay untouched, so a later call
        // in this session can still succeed.
        return;
    }
    if (host) host->onRatePopup.Invoke();
    _isRateShownInSession = true;
    User().SetRateShowCount(User().rateShowCount() + 1);
}

} // namespace BookStore
