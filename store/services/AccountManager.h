#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "foundation/data/Map.h"
#include "foundation/data/Value.h"
#include "store/services/AppVersions.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace BookStore {

// The app's only client of the store server's API. Every call goes through the request runner: one batch of
// JSON-RPC 2.0 calls, BOR-encoded, POSTed to the API address with the access key, the language and (for keyed calls)
// the user key, and answered within `timeout` seconds or failed with "connection_error". On top of it: the account
// calls, the store state calls, the rate prompts and the uploader of usage events. Single instance, published when
// it wakes; it lives for the whole run, and every request and handler dies with it. Main thread only.
//
// Nothing here writes a request body, a reply, a password, a user key or the access key to any log.
class AccountManager final : public Engine::Behaviour {
public:
    using OnReply = std::function<void(const DataTree::Value& reply)>;
    using OnError = std::function<void(const std::string& error)>;
    using OnResult = std::function<void(const std::string& text, bool success)>;
    enum class SyncEventsStatus { Idle = 0, WaitingForServerResponse = 1, WaitingForNextRequest = 2 };

    static constexpr const char* API_PATH = "/api/bookstore";
    static constexpr const char* CONNECTION_ERROR = "connection_error";
    static constexpr std::int32_t ERROR_NEEDS_AUTHORISATION = -32005;
    static constexpr float TIMEOUT = 10.0f;
    // A reply larger than this fails as a connection error instead of being held and decoded: the largest real
    // replies (the state of every book of the store) are a few hundred kilobytes.
    static constexpr std::size_t MAX_REPLY = 4 * 1024 * 1024;
    // The uploader's waits: between batches, and for the reply to one before it builds the next.
    static constexpr float SYNC_INTERVAL = 2.0f;
    static constexpr float SYNC_REPLY_WAIT = 15.0f;
    // An unregistered device retries: offline, every second until it is online; after a failed registration, after
    // this many seconds.
    static constexpr float OFFLINE_RETRY = 1.0f;
    static constexpr float REGISTRATION_RETRY = 5.0f;

    [[nodiscard]] static AccountManager* Instance();

    // The request runner. `param` holds one map per method (missing or null entries send empty params). Exactly one
    // handler is called, at most once: onComplete with the decoded reply (a map, a list, or null when the body does
    // not decode), onError with "connection_error". Without a base address the step waits for Initialize; a keyed
    // step waits for a user key; offline it fails at once and sends nothing.
    Engine::Routine SendDataRequest(std::vector<std::string> method, std::vector<DataTree::MapPtr> param,
                                    bool withUser_key, OnReply onComplete, OnError onError = {});
    void SendDataRequestToServer(std::vector<std::string> method, std::vector<DataTree::MapPtr> param,
                                 bool withUser_key, OnReply onComplete = {}, OnError onError = {});

    // Sets the base address and store name and brings the account up: registers the device when it has no user
    // key, then fetches the user's state and the app versions. onComplete(false) when that cannot be done now; the
    // device then keeps retrying on its own.
    void Initialize(const std::function<void(bool)>& onComplete = {});
    // Waits until the device is online, then initialises again.
    Engine::Routine DelayedInit();
    // A "debug" call for each of the given parameter maps, keyed, all in one request; the reply and any failure are
    // ignored, unlogged. onDone, when given, is told that the request has ended, either way.
    void LogDebug(std::vector<DataTree::MapPtr> param, const std::function<void()>& onDone = {});

    [[nodiscard]] static bool IsValidEmail(const std::optional<std::string_view>& email);
    // The per-field messages of a server error as one text, in a fixed order of fields.
    [[nodiscard]] static std::string ParseErrorHash(const DataTree::MapPtr& hash);
    [[nodiscard]] static std::string EscapeURL(const std::optional<std::string_view>& url);

    // Account calls. Completions get "" and true on success, else an error text for the user.
    void Mobile_Register(const std::function<void()>& onComplete);
    void SignIn(const std::string& email, const std::string& password, const OnResult& onComplete);
    void SignUp(const std::string& email, const std::string& password, const OnResult& onComplete);
    void ForgotPassword(const std::string& email, const OnResult& onComplete);
    void ChangeEmail(const std::string& new_email, const std::string& password, const OnResult& onComplete);
    void ChangePassword(const std::string& password, const std::string& new_password, const OnResult& onComplete);
    void SocialSignIn(const std::string& service, const std::string& socialID, const std::string& name,
                      const std::string& email, const OnResult& onComplete);
    void Logout(const std::function<void(bool)>& onComplete);

    // Store state calls.
    void GetAllData(const std::function<void(bool)>& onComplete);
    void GetBookLink(const std::string& bookId, const OnResult& onComplete);
    void SetFavorite(const std::string& bookId, bool favorite, const OnResult& onComplete);
    void RateBook(const std::string& bookId, float rate, OnResult onComplete);
    void CreateRate();
    void GetRateHistory(const std::function<void(const DataTree::ListPtr&)>& onComplete);

    // Rate prompts: whether each is still due by its stored flag and conditions; the setters store the flag.
    [[nodiscard]] bool canShowFirstRate() const;
    void SetCanShowFirstRate(bool value);
    [[nodiscard]] bool canShowSecondRate() const;
    void SetCanShowSecondRate(bool value);
    [[nodiscard]] bool canShowThirdRate() const;
    void SetCanShowThirdRate(bool value);
    [[nodiscard]] bool canShowFourthRate() const;
    void SetCanShowFourthRate(bool value);
    // Asks the app for the rate popup when a prompt is due and nothing stands in the way; defers itself while an
    // alert is open.
    void ShowNativeRateInAvailable();

    // The uploader of usage events; runs while this is enabled.
    Engine::Routine SyncEvents();

    std::string url;
    std::string storeName;
    std::string platform;
    AppVersions appVersions;
    std::string mobile_access_key;
    std::int32_t id = 0;
    bool _isRateShownInSession = false;
    float timeout = TIMEOUT;
    SyncEventsStatus _syncEventsStatus = SyncEventsStatus::Idle;
    float _waitForResponseTimer = 0.0f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // The runner behind SendDataRequest: the reply handler also learns the id of the batch's first call.
    using OnBatch = std::function<void(const DataTree::Value& reply, std::int32_t firstId)>;
    Engine::Routine RunBatch(std::vector<std::string> method, std::vector<DataTree::MapPtr> param, bool withUser_key,
                             OnBatch onComplete, OnError onError, bool quiet);
    // One call map per method, with its params (a copy of the caller's map, or an empty one) and the next id.
    [[nodiscard]] std::shared_ptr<DataTree::List> NumberedCalls(const std::vector<std::string>& method,
                                                                const std::vector<DataTree::MapPtr>& param);
    // Starts a request step unless this is going away.
    void Run(Engine::Routine routine);
    // The account reply's key and id stored; false when it carries no usable user key.
    static bool ReadAccountReply(const DataTree::Map& result);
    // The registration retry: one at a time.
    void RetryRegistration(float delay);
    Engine::Routine RetryAfter(float delay);
    void HandleAllData(const DataTree::Value& reply, std::int32_t firstId, const std::function<void(bool)>& onComplete);
    // Sign-in and social sign-in share their reply handling.
    void SignInReply(const DataTree::Value& reply, const std::string& email, bool social, const std::string& event,
                     DataTree::MapPtr eventParams, bool loadVersions, const OnResult& onComplete);

    Engine::RoutineId syncRoutine_;
    Engine::Connection rateDeferral_;
    Engine::RoutineId retryRoutine_;
    static inline Engine::Handle<AccountManager> instance;
};

} // namespace BookStore
