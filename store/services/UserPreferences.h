#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "foundation/data/Map.h"
#include "foundation/data/Value.h"
#include "foundation/prefs/Prefs.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace BookStore {

class MetricEvents;

// Everything the store remembers about the user and the device between runs: the account, the device id, counters,
// the sync clock, prompts, the per-book state and the queue of usage events, in four preference stores. Single
// instance, published when it wakes; it lives for the whole run. Setters change the stores in memory; those that say
// so save the user stores at once, the rest are saved on pause, quit and disable. Main thread only.
class UserPreferences final : public Engine::Behaviour {
public:
    static constexpr const char* STORE_USER = "user-prefs";
    static constexpr const char* STORE_SYNC = "user-prefs-sync";
    static constexpr const char* STORE_BOOKS = "user-book-prefs";
    static constexpr const char* STORE_BATCH = "user-prefs-tmp";
    static constexpr const char* LANGUAGE = "ru";
    // A path below the store's folder on the server, like every remote picture's.
    static constexpr const char* DEFAULT_AVATAR = "/avatars/avatars_3.png";
    static constexpr int APP_VERSION = 1;
    // Login reminders shown at most this many times, once a day.
    static constexpr int MAX_LOGIN_ALERTS = 3;

    [[nodiscard]] static UserPreferences* Instance();

    // The account.
    [[nodiscard]] std::string userKey() const;
    void SetUserKey(const std::string& value); // saves
    [[nodiscard]] std::string UserID() const;
    void SetUserID(const std::string& value);
    [[nodiscard]] std::string DeviceID() const;
    [[nodiscard]] bool isSignedIn() const;
    void SetIsSignedIn(bool value);
    [[nodiscard]] std::string UserEmail() const;
    void SetUserEmail(const std::string& value);
    [[nodiscard]] bool isSignedWithSocialNetwork() const;
    void SetIsSignedWithSocialNetwork(bool value);
    [[nodiscard]] std::string Avatar() const;
    void SetAvatar(const std::string& value); // on a change only; saves
    [[nodiscard]] bool UserZelUpdated() const;
    void SetUserZelUpdated(bool value); // saves

    // Counters and prompts.
    [[nodiscard]] int rateShowCount() const;
    void SetRateShowCount(int value);
    [[nodiscard]] bool LikeApp() const;
    void SetLikeApp(bool value);
    [[nodiscard]] int BooksReadCount() const;
    void SetBooksReadCount(int value); // also counts one more read in this session
    [[nodiscard]] int Session() const;
    void SetSession(int value);
    [[nodiscard]] bool privacyPolicyAccepted() const;
    void SetPrivacyPolicyAccepted(bool value); // saves
    [[nodiscard]] bool FirsTimeBooksLoaded() const;
    void SetFirsTimeBooksLoaded(bool value);
    [[nodiscard]] bool NeedToUpdateApp() const;
    void SetNeedToUpdateApp(bool value); // saves
    [[nodiscard]] int AlertLoginShowDate() const;
    [[nodiscard]] int AlertLoginShowCount() const;

    // The server's clock at the last sync, and the device's own clock then. The sync time is stored as whole
    // seconds but read back as a double, which a whole number never is: the getter always reads 0, and that 0 is
    // what the catalogue state call sends. The setter stores the device's clock now, whatever it is given.
    [[nodiscard]] double ServerTime() const;
    void SetServerTime(double value); // saves
    [[nodiscard]] double ServerSyncTime() const;
    void SetServerSyncTime(double value); // saves

    // Always "ru": the content language of this build. Setting any other value stores "ru" and tells
    // onLanguageChange when the language held in memory was not "ru" yet.
    [[nodiscard]] std::string Language() const { return LANGUAGE; }
    void SetLanguage(const std::string& value);
    Engine::Event<> onLanguageChange;
    [[nodiscard]] static int AppVersion() { return APP_VERSION; }
    // The device's operating-system text up to the blank before its first "/".
    [[nodiscard]] static std::string OperationSystemInfo();
    [[nodiscard]] static std::string OperationSystemInfo(std::string_view system);
    // The device id sent to the server: a new random GUID the first time, kept for good.
    std::string GetDeviceID();

    // Clocks, in whole seconds since 1970-01-01 00:00:00 counted on the local wall clock (not UTC).
    [[nodiscard]] static std::int32_t UnixTimeNow();
    [[nodiscard]] static std::int32_t UnixTime(const DataTree::DateTime& localDate);
    [[nodiscard]] static DataTree::DateTime UnixDateTime(std::int32_t seconds);
    // "5 Января 2021 года".
    [[nodiscard]] static std::string DateString(std::int32_t seconds);
    // 1 to 366, of the local date now.
    [[nodiscard]] static int DayOfYearNow();
    // A new GUID in its standard text form, lower-case hexadecimal 8-4-4-4-12.
    [[nodiscard]] static std::string NewGuid();

    // The login reminder: due once a day while online, not signed in, back from a book, at most three times.
    [[nodiscard]] bool CanShowAlertLogin() const;
    void UseLoginAlert();

    // Usage events: queued in the sync store under a new GUID each, uploaded in batches by the account manager.
    // Keys and the parameter map are left out when absent or empty. Saved with the next save of the user stores.
    void SetEvent(const std::string& eventName, const std::string& bookKey = {}, const std::string& collectionKey = {},
                  DataTree::MapPtr eventParams = nullptr);
    void SendEvent(const std::string& evenName, DataTree::MapPtr eventParams = nullptr);
    // Sends the user's rating, cut to a whole number, when the device is online; offline it is not sent later.
    void RateBook(const std::string& bookId, float rate);
    // Copies at most BATCH_LIMIT queued events into the batch store, replacing what it held.
    void PrepareToSync();
    // PrepareToSync, then the batch: GUID -> event map.
    DataTree::MapPtr GetSyncEvents();
    // Drops exactly the batch's keys from the queue and saves; events queued meanwhile stay.
    void RemoveSyncedEvents(const DataTree::MapPtr& syncedData);
    static constexpr int BATCH_LIMIT = 901;

    // Saves each of the user, sync and book stores that has unsaved changes. A store that cannot be written (a
    // full disk) is logged and stays dirty for the next save.
    void Save();
    // Opens the four stores; nothing when they are open.
    void Init();

    [[nodiscard]] Prefs::Data& prefs() { return *prefs_; }
    [[nodiscard]] Prefs::Data& prefsToSync() { return *prefsToSync_; }
    [[nodiscard]] Prefs::Data& bookPrefs() { return *bookPrefs_; }
    [[nodiscard]] Prefs::Data& tmpPrefs() { return *tmpPrefs_; }
    [[nodiscard]] MetricEvents& metricEvents() { return *metricEvents_; }

    std::string curLanguage;
    int booksReadCountInSession = 0;
    bool isFirst = true;
    bool isStartFromBook = false;

    UserPreferences();
    ~UserPreferences() override;
    void Awake() override;
    void OnDisable() override;
    void OnPause(bool paused) override;
    void OnQuit() override;

private:
    void SaveAll();

    std::unique_ptr<Prefs::Data> prefs_;
    std::unique_ptr<Prefs::Data> prefsToSync_;
    std::unique_ptr<Prefs::Data> bookPrefs_;
    std::unique_ptr<Prefs::Data> tmpPrefs_;
    std::unique_ptr<MetricEvents> metricEvents_;
    static inline Engine::Handle<UserPreferences> instance;
};

} // namespace BookStore
