/*
 * Sends batches of JSON-RPC calls to the store server, keeps the device registered and uploads its
 * usage events. Requests run through RunBatch, which waits for the address and, for keyed calls,
 * the user key, then posts the numbered calls and ends in at most one handler. Initialize sets the
 * address, so requests started before it wait until it has run; it then fetches the user's data,
 * registering the device first if needed. A failed registration comes back to Initialize through
 * RetryRegistration and RetryAfter. SyncEvents runs beside this while the manager is enabled, and
 * shares a status and a timer with its reply handler.
 */
#include "store/services/AccountManager.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/Platform.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/codecs/BOR.h"
#include "foundation/log/NDebug.h"
#include "store/services/Connectivity.h"
#include "store/services/EmailAddress.h"
#include "store/services/StoreHost.h"
#include "store/services/UserPreferences.h"

#include <array>
#include <fmt/format.h>

namespace BookStore {
namespace {

using DataTree::List;
using DataTree::Map;
using DataTree::MapPtr;
using DataTree::Value;

// Goes straight after the API path, so requests are posted to "/api/bookstore.bor" on the store's
// host.
constexpr const char* BOR_SUFFIX = ".bor";
constexpr const char* CONTENT_TYPE = "application/octet-stream";
// The fields of a server error's messages, in the order their texts are joined.
constexpr std::array<const char*, 8> ERROR_FIELDS = {"email",  "new_email", "password",         "new_password",
                                                     "locale", "login",     "verification_key", "message"};

// A value as a text: texts as they are, numbers in decimal, flags as "True" and "False", anything else as nothing.
std::string ValueText(const Value& value) {
    if (const auto* text = value.If<std::string>()) return *text;
    if (const auto* number = value.If<std::int32_t>()) return std::to_string(*number);
    if (const auto* number = value.If<std::int64_t>()) return std::to_string(*number);
    if (const auto* number = value.If<float>()) return fmt::format("{}", *number);
    if (const auto* number = value.If<double>()) return fmt::format("{}", *number);
    if (const auto* flag = value.If<bool>()) return *flag ? "True" : "False";
    // A null, a list or a map leaves its place in a message empty.
    return {};
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // A text of white space alone has no first character to keep, and substr would throw on npos.
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string Replaced(std::string text, std::string_view pattern, std::string_view by) {
    // The search goes on behind the inserted text, so a replacement that itself contains the
    // pattern is not replaced again. The pattern must not be empty, or the loop would not end.
    for (std::size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + by.size()))
        text.replace(at, pattern.size(), by);
    return text;
}

std::string Joined(const std::vector<std::string>& methods) {
    std::string text;
    for (const auto& method : methods)
        text += method + ", ";
    return text;
}

} // namespace

AccountManager* AccountManager::Instance() {
    return instance.Get();
}

void AccountManager::Awake() {
    instance = this;
    // Any platform name other than exactly "Android" is reported as "ios".
    platform = Engine::Runtime::Current().GetPlatform().Device().platform == "Android" ? "android" : "ios";
    // The host may not exist yet at this point; Initialize reads the access key again.
    if (const StoreHost* host = StoreHost::Instance()) mobile_access_key = host->settings.accessKey;
}

void AccountManager::OnEnable() {
    syncRoutine_ = StartRoutine(SyncEvents());
}

void AccountManager::OnDisable() {
    StopRoutine(syncRoutine_);
    // Only the routine is dropped. The sync status and timer keep their values, and the uploader
    // goes on from them when it is enabled again.
    syncRoutine_ = {};
}

void AccountManager::Run(Engine::Routine routine) {
    // While the manager is inactive the routine is not started, so callers cannot count on either
    // handler being called.
    if (IsActiveAndEnabled()) StartRoutine(std::move(routine));
}

Engine::Routine AccountManager::SendDataRequest(std::vector<std::string> method, std::vector<MapPtr> param,
                                                bool withUser_key, OnReply onComplete, OnError onError) {
    // Stays empty when there is no `onComplete`. Wrapping an empty function would pass the
    // runner's check and then throw when it is called.
    OnBatch reply;
    if (onComplete)
        reply = [onComplete = std::move(onComplete)](const Value& value, std::int32_t) { onComplete(value); };
    return RunBatch(std::move(method), std::move(param), withUser_key, std::move(reply), std::move(onError), false);
}

void AccountManager::SendDataRequestToServer(std::vector<std::string> method, std::vector<MapPtr> param,
                                             bool withUser_key, OnReply onComplete, OnError onError) {
    Run(SendDataRequest(std::move(method), std::move(param), withUser_key, std::move(onComplete), std::move(onError)));
}

std::shared_ptr<List> AccountManager::NumberedCalls(const std::vector<std::string>& method,
                                                    const std::vector<MapPtr>& param) {
    auto batch = std::make_shared<List>();
    for (std::size_t i = 0; i < method.size(); ++i) {
        auto call = std::make_shared<Map>();
        // `param` may be shorter than `method` or hold nulls; such calls still carry a "params"
        // map.
        const bool given = i < param.size() && param[i];
        call->Set("params", given ? std::make_shared<Map>(*param[i]) : std::make_shared<Map>());
        call->Set("jsonrpc", "2.0");
        // The counter is raised before use: if it stands at 7, two calls get the ids 8 and 9 and
        // it is left at 9.
        call->Set("id", ++id);
        call->Set("method", method[i]);
        batch->emplace_back(call);
    }
    return batch;
}

// The arguments are taken by value because the routine outlives the call that made it; references
// to a caller's locals would dangle after the first wait.
Engine::Routine AccountManager::RunBatch(std::vector<std::string> method, std::vector<MapPtr> param, bool withUser_key,
                                         OnBatch onComplete, OnError onError, bool quiet) {
    while (url.empty())
        co_await Engine::EndOfFrame{};
    // Checked before the wait for the user key, so that a keyed call made offline fails at once
    // instead of waiting for a key that cannot arrive.
    if (!Connectivity::InternetAvailable()) {
        if (onError) onError(CONNECTION_ERROR);
        co_return;
    }
    while (withUser_key && (!UserPreferences::Instance() || UserPreferences::Instance()->userKey().empty()))
        co_await Engine::EndOfFrame{};
    UserPreferences& user = *UserPreferences::Instance();

    // The ids are taken now, in the step that sends them, so that a batch's calls are consecutive.
    const std::int32_t firstId = id + 1;
    const auto batch = NumberedCalls(method, param);
    auto request = Engine::WebRequest::Create(Engine::WebRequest::Method::Post, url + BOR_SUFFIX);
    request->SetBody(BOR::Encode(Value(batch)), CONTENT_TYPE);
    // The keys and the body go to the API's own host or nowhere: a redirect fails the call.
    request->SetFollowRedirects(false);
    request->SetBodyLimit(MAX_REPLY);
    request->SetHeader("X-AccessKey", mobile_access_key);
    request->SetHeader("X-Accept-Language", user.Language());
    if (withUser_key) request->SetHeader("X-UserKey", user.userKey());
    request->Send(Engine::Runtime::Current().Net());

    // The time-out starts after the waits above, and on the unscaled clock, so slowing or pausing
    // the game's time does not stretch it. With a start of 100 and a timeout of 10 the loop gives
    // up at 110.
    const double start = Engine::Time::UnscaledNow();
    while (Engine::Time::UnscaledNow() < start + timeout && !request->IsDone())
        co_await Engine::NextFrame{};
    // True both for a request still running when the time is up and for one that ended in failure.
    // The exact reason goes to the log only; the handler gets the same "connection_error" for
    // each.
    if (!request->IsDone() || !request->Succeeded()) {
        if (!quiet) {
            const std::string error = !request->IsDone()         ? std::string("Request timeout")
                                      : request->Error().empty() ? fmt::format("HTTP {}", request->StatusCode())
                                                                 : request->Error();
            NDebug::Log(Joined(method) + " / Error: " + error);
        }
        request->Abort();
        if (onError) onError(CONNECTION_ERROR);
        co_return;
    }
    const DataTree::Decoded decoded = BOR::Decode(request->Body());
    // An error sent by the server in a decodable body arrives here and not in `onError`, so reply
    // handlers have to look for an "error" entry themselves.
    if (onComplete) onComplete(decoded.Ok() ? decoded.value : Value(), firstId);
}

void AccountManager::Initialize(const std::function<void(bool)>& onComplete) {
    // Without a host the address stays as it was, and while it is empty requests keep waiting in
    // RunBatch.
    if (const StoreHost* host = StoreHost::Instance()) {
        url = host->Url() + API_PATH;
        storeName = host->StoreName();
        mobile_access_key = host->settings.accessKey;
    }
    const Engine::Handle<AccountManager> self(this);
    auto fetch = [self, onComplete] {
        if (!self) return;
        self->GetAllData([self, onComplete](bool success) {
            if (onComplete) onComplete(success);
            // The versions are loaded once the fetch has ended, whether it succeeded or not.
            if (self) self->appVersions.LoadVersions();
        });
    };
    const UserPreferences& user = *UserPreferences::Instance();
    // Both parts are needed: a key without its user id, or an id without a key, leads to a new
    // registration.
    if (!user.userKey().empty() && !user.UserID().empty()) {
        fetch();
        return;
    }
    // The completion carries no result, so the stored key shows whether the registration worked.
    // After a failure the caller gets false once; the later retries call Initialize without a
    // callback, so it does not hear of their success.
    Mobile_Register([fetch, onComplete] {
        const UserPreferences* registered = UserPreferences::Instance();
        if (registered && !registered->userKey().empty()) {
            fetch();
        } else if (onComplete) {
            onComplete(false);
        }
    });
}

Engine::Routine AccountManager::DelayedInit() {
    // The network is tested before the first wait, so a device that is online initialises without
    // delay.
    while (!Connectivity::InternetAvailable())
        co_await Engine::Seconds{OFFLINE_RETRY};
    Initialize();
}

void AccountManager::RetryRegistration(float delay) {
    // A retry that is already running takes the place of the new one, and the new delay is
    // dropped: a call with 0 does not shorten a wait of 5 seconds.
    if (retryRoutine_ && Engine::Runtime::Current().Routines().IsRunning(retryRoutine_)) return;
    if (IsActiveAndEnabled()) retryRoutine_ = StartRoutine(RetryAfter(delay));
}

Engine::Routine AccountManager::RetryAfter(float delay) {
    if (delay > 0.0f) co_await Engine::Seconds{delay};
    while (!Connectivity::InternetAvailable())
        co_await Engine::Seconds{OFFLINE_RETRY};
    // Done waiting: a failure of this attempt may schedule the next one.
    retryRoutine_ = {};
    // A key and id may have been stored during the wait, in which case there is nothing left to
    // do.
    const UserPreferences* user = UserPreferences::Instance();
    if (user && (user->userKey().empty() || user->UserID().empty())) Initialize();
}

void AccountManager::LogDebug(std::vector<MapPtr> param, const std::function<void()>& onDone) {
    OnBatch replied;
    OnError failed;
    // Without `onDone` both handlers stay empty, and the runner skips them.
    if (onDone) {
        replied = [onDone](const Value&, std::int32_t) { onDone(); };
        failed = [onDone](const std::string&) { onDone(); };
    }
    // A call for each line, in one request.
    std::vector<std::string> methods(param.size(), "debug");
    // `methods` has taken its size from `param` before `param` is moved away here; the other order
    // would send no calls.
    Run(RunBatch(std::move(methods), std::move(param), true, std::move(replied), std::move(failed), true));
}

bool AccountManager::IsValidEmail(const std::optional<std::string_view>& email) {
    return email && EmailAddress::IsValid(*email);
}

// The entry "password" with the list ["at least %s characters", 6] adds a line break and "password
// at least 6 characters"; the final trim removes the break. A field given as plain text is added
// as it is.
std::string AccountManager::ParseErrorHash(const MapPtr& hash) {
    if (!hash) return {};
    std::string text;
    for (const char* field : ERROR_FIELDS) {
        const Value* value = hash->Find(field);
        if (!value) continue;
        // "message" is the one field whose text stands without its name in front.
        if (std::string_view(field) != "message") text += fmt::format("\n{} ", field);
        if (const auto* message = value->If<std::string>()) {
            text += *message;
        } else if (const auto* list = value->If<DataTree::ListPtr>(); list && *list && (*list)->size() > 1) {
            if (const auto* format = (*list)->front().If<std::string>())
                text += Replaced(*format, "%s", ValueText((*list)->at(1)));
        }
    }
    return Trimmed(text);
}

std::string AccountManager::EscapeURL(const std::optional<std::string_view>& url) {
    if (!url || url->empty()) return {};
    return Engine::WebRequest::Escape(*url);
}

Engine::Routine AccountManager::SyncEvents() {
    // Key and address are both there before the first batch is built, so no batch starts out
    // waiting for them.
    while (!UserPreferences::Instance() || UserPreferences::Instance()->userKey().empty() || url.empty())
        co_await Engine::EndOfFrame{};
    for (;;) {
        // After a reply the uploader rests for 2 seconds. It also does so on each later round
        // while the queue stays empty, since only sending a batch changes this status.
        if (_syncEventsStatus == SyncEventsStatus::WaitingForNextRequest) co_await Engine::Seconds{SYNC_INTERVAL};
        // Ends when the reply handler changes the status or when 15 seconds have passed, whichever
        // comes first.
        while (_syncEventsStatus == SyncEventsStatus::WaitingForServerResponse &&
               _waitForResponseTimer < SYNC_REPLY_WAIT) {
            _waitForResponseTimer += Engine::Time::UnscaledDeltaTime();
            co_await Engine::EndOfFrame{};
        }
        // Fetched again on each round, because the waits above let other code run in between.
        UserPreferences& user = *UserPreferences::Instance();
        const MapPtr events = user.GetSyncEvents();
        if (!events->Empty() && Connectivity::InternetAvailable()) {
            auto list = std::make_shared<List>();
            for (const auto& [key, event] : *events)
                list->push_back(event);
            auto params = std::make_shared<Map>();
            params->Set("timestamp", UserPreferences::UnixTimeNow());
            params->Set("platform", platform);
            params->Set("events", list);
            params->Set("store", storeName);
            const Engine::Handle<AccountManager> self(this);
            // Any reply counts as taken; exactly this batch's events leave the queue.
            SendDataRequestToServer({"events/bulk"}, {params}, true, [self, events](const Value&) {
                if (self) self->_syncEventsStatus = SyncEventsStatus::WaitingForNextRequest;
                if (UserPreferences* owner = UserPreferences::Instance()) owner->RemoveSyncedEvents(events);
            });
            // Each batch gets its full wait; without the reset the next one would begin where the
            // last one stopped.
            _waitForResponseTimer = 0.0f;
            _syncEventsStatus = SyncEventsStatus::WaitingForServerResponse;
        }
        // This wait must stay: when the status is Idle and there is nothing to send, no other step
        // in the loop suspends, and the main thread would hang.
        co_await Engine::NextFrame{};
    }
}

} // namespace BookStore
