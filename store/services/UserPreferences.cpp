/*
 * Keeps user and device state in key-value stores and turns app activity into a queue of events
 * that waits for upload. Awake publishes the instance and opens the stores; the accessors
 * dereference them unchecked, so Awake or Init must run first. An event goes from SetEvent into
 * prefsToSync_, is copied to tmpPrefs_ by GetSyncEvents, and leaves the queue when
 * RemoveSyncedEvents gets its key back. Calendar helpers work on seconds that UnixTimeNow has
 * already shifted to local time, so they apply no offset of their own.
 */
#include "store/services/UserPreferences.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"
#include "foundation/log/NDebug.h"
#include "store/services/AccountManager.h"
#include "store/services/Connectivity.h"
#include "store/services/MetricEvents.h"

#include <array>
#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace BookStore {
namespace {

using DataTree::Map;
using DataTree::MapPtr;
using DataTree::Value;

// These names are part of the saved data, odd spellings included. Changing one leaves the value
// stored under the old name unread, and its getter falls back to the default.
constexpr const char* KEY_USER_KEY = "user_key";
constexpr const char* KEY_USER_ID = "user_id";
constexpr const char* KEY_DEVICE_ID = "device_id";
constexpr const char* KEY_SIGNED_IN = "user_sign_in";
constexpr const char* KEY_EMAIL = "user_email";
constexpr const char* KEY_SOCIAL = "signed_with_social_network";
constexpr const char* KEY_AVATAR = "avatar";
constexpr const char* KEY_RATE_SHOW_COUNT = "rate_show_count";
constexpr const char* KEY_LIKE_APP = "like_app";
constexpr const char* KEY_BOOKS_READ = "books_read_count";
constexpr const char* KEY_SESSION = "app-session";
constexpr const char* KEY_PRIVACY = "privacy_Policy_Accepted";
constexpr const char* KEY_FIRST_BOOKS = "firs_time_books_loaded";
constexpr const char* KEY_SERVER_TIME = "server_time";
constexpr const char* KEY_SYNC_TIME = "device_sync_time";
constexpr const char* KEY_NEED_UPDATE = "need_to_update_app";
constexpr const char* KEY_ZEL_UPDATED = "user_zel_updated";
constexpr const char* KEY_LOGIN_DATE = "alert_login_show_date";
constexpr const char* KEY_LOGIN_COUNT = "alert_login_show_count";
constexpr const char* KEY_LANGUAGE = "language";

constexpr std::int64_t SECONDS_PER_DAY = 86'400;
constexpr std::size_t GUID_BYTES = 16;

// The month names in the genitive, each with its trailing blank.
constexpr std::array<const char*, 12> MONTHS = {"Января ", "Февраля ", "Марта ",    "Апреля ",  "Мая ",    "Июня ",
                                                "Июля ",   "Августа ", "Сентября ", "Октября ", "Ноября ", "Декабря "};

struct CivilDate {
    std::int64_t year;
    int month; // 1 to 12
    int day;   // 1 to 31
};

// The proleptic Gregorian date of a day counted from 1970-01-01.
CivilDate CivilFromDays(std::int64_t days) {
    // Moves day 0 to 0000-03-01. With years that start in March the leap day comes last, so it
    // never shifts the months before it. For 2021-01-05, day 18632 becomes 738100.
    days += 719'468;
    // An era is 400 years, or 146097 days. The subtraction makes the division round down for
    // negative days too, which keeps dayOfEra within 0 to 146096. Here 738100 gives era 5 and
    // dayOfEra 7615.
    const std::int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
    const std::int64_t dayOfEra = days - era * 146'097;
    // Takes out the leap days passed so far, so that dividing by 365 gives the year: (7615 - 5) /
    // 365 is 20. The 1460 and 146096 are one day short of a full cycle, so a cycle's closing leap
    // day still counts in its own year.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Five months from March on span 153 days, and this formula follows their 31 and 30 day
    // pattern. Day 310 of the shifted year gives 10, which is January; the next line then yields
    // 310 - 306 + 1 = 5.
    const std::int64_t shifted = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
    const int month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
    // January and February belong to the shifted year that began the March before, so they need
    // one year more: 20 + 2000 + 1 = 2021.
    return CivilDate{yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

bool IsLeapYear(std::int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The table holds the days before each month of a common year, and the leap day is added from
// March on. March 1 is day 60 in 2021 and day 61 in 2020.
int DayOfYear(const CivilDate& date) {
    static constexpr std::array<int, 12> BEFORE_MONTH = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int leap = date.month > 2 && IsLeapYear(date.year) ? 1 : 0;
    return BEFORE_MONTH[static_cast<std::size_t>(date.month - 1)] + leap + date.day;
}

// Rounds towards minus infinity, where plain division rounds towards zero. One second before 1970,
// -1 / 86400, has to be day -1; plain division would put it on day 0. The divisor must be
// positive.
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

// Clamps instead of wrapping: a time beyond the 32-bit range stays at 2147483647 and does not turn
// negative.
std::int32_t ToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

} // namespace

// Constructor and destructor are defined here because the header only forward-declares
// MetricEvents, and unique_ptr needs the complete type to destroy it.
UserPreferences::UserPreferences() = default;
UserPreferences::~UserPreferences() = default;

UserPreferences* UserPreferences::Instance() {
    return instance.Get();
}

// The order matters to whatever MetricEvents reaches while it is being built: the instance is
// published and the stores are open by then.
void UserPreferences::Awake() {
    instance = this;
    Init();
    metricEvents_ = std::make_unique<MetricEvents>();
}

void UserPreferences::Init() {
    // prefs_ stands for all four stores. Loading again would replace them and lose changes not yet
    // saved.
    if (prefs_) return;
    prefs_ = std::make_unique<Prefs::Data>(Prefs::Load(STORE_USER));
    prefsToSync_ = std::make_unique<Prefs::Data>(Prefs::Load(STORE_SYNC));
    bookPrefs_ = std::make_unique<Prefs::Data>(Prefs::Load(STORE_BOOKS));
    tmpPrefs_ = std::make_unique<Prefs::Data>(Prefs::Load(STORE_BATCH, true));
}

std::string UserPreferences::userKey() const {
    return prefs_->Get<std::string>(KEY_USER_KEY, std::string());
}

void UserPreferences::SetUserKey(const std::string& value) {
    prefs_->Set(KEY_USER_KEY, value);
    Save();
}

std::string UserPreferences::UserID() const {
    return prefs_->Get<std::string>(KEY_USER_ID, std::string());
}

void UserPreferences::SetUserID(const std::string& value) {
    prefs_->Set(KEY_USER_ID, value);
}

std::string UserPreferences::DeviceID() const {
    return prefs_->Get<std::string>(KEY_DEVICE_ID, std::string());
}

bool UserPreferences::isSignedIn() const {
    return prefs_->Get<bool>(KEY_SIGNED_IN, false);
}

void UserPreferences::SetIsSignedIn(bool value) {
    prefs_->Set(KEY_SIGNED_IN, value);
}

std::string UserPreferences::UserEmail() const {
    return prefs_->Get<std::string>(KEY_EMAIL, std::string());
}

void UserPreferences::SetUserEmail(const std::string& value) {
    prefs_->Set(KEY_EMAIL, value);
}

bool UserPreferences::isSignedWithSocialNetwork() const {
    return prefs_->Get<bool>(KEY_SOCIAL, false);
}

void UserPreferences::SetIsSignedWithSocialNetwork(bool value) {
    prefs_->Set(KEY_SOCIAL, value);
}

std::string UserPreferences::Avatar() const {
    return prefs_->Get<std::string>(KEY_AVATAR, DEFAULT_AVATAR);
}

void UserPreferences::SetAvatar(const std::string& value) {
    // Avatar() answers DEFAULT_AVATAR when nothing is stored, so setting the default on a fresh
    // store writes nothing.
    if (value == Avatar()) return;
    prefs_->Set(KEY_AVATAR, value);
    Save();
}

bool UserPreferences::UserZelUpdated() const {
    return prefs_->Get<bool>(KEY_ZEL_UPDATED, false);
}

void UserPreferences::SetUserZelUpdated(bool value) {
    prefs_->Set(KEY_ZEL_UPDATED, value);
    // Marked by hand, so the save that follows does not depend on whether Set saw a change.
    prefs_->dirty = true;
    Save();
}

int UserPreferences::rateShowCount() const {
    return prefs_->Get<std::int32_t>(KEY_RATE_SHOW_COUNT, 0);
}

void UserPreferences::SetRateShowCount(int value) {
    prefs_->Set(KEY_RATE_SHOW_COUNT, value);
}

bool UserPreferences::LikeApp() const {
    // Counts as liked until a value is stored.
    return prefs_->Get<bool>(KEY_LIKE_APP, true);
}

void UserPreferences::SetLikeApp(bool value) {
    prefs_->Set(KEY_LIKE_APP, value);
}

int UserPreferences::BooksReadCount() const {
    return prefs_->Get<std::int32_t>(KEY_BOOKS_READ, 0);
}

void UserPreferences::SetBooksReadCount(int value) {
    prefs_->Set(KEY_BOOKS_READ, value);
    // Rises by one per call whatever the value is, and lives in memory only, so it starts from 0
    // in each run.
    ++booksReadCountInSession;
}

int UserPreferences::Session() const {
    return prefs_->Get<std::int32_t>(KEY_SESSION, 0);
}

void UserPreferences::SetSession(int value) {
    prefs_->Set(KEY_SESSION, value);
}

bool UserPreferences::privacyPolicyAccepted() const {
    return prefs_->Get<bool>(KEY_PRIVACY, false);
}

void UserPreferences::SetPrivacyPolicyAccepted(bool value) {
    prefs_->Set(KEY_PRIVACY, value);
    Save();
}

bool UserPreferences::FirsTimeBooksLoaded() const {
    return prefs_->Get<bool>(KEY_FIRST_BOOKS, false);
}

void UserPreferences::SetFirsTimeBooksLoaded(bool value) {
    prefs_->Set(KEY_FIRST_BOOKS, value);
}

bool UserPreferences::NeedToUpdateApp() const {
    return prefs_->Get<bool>(KEY_NEED_UPDATE, false);
}

void UserPreferences::SetNeedToUpdateApp(bool value) {
    prefs_->Set(KEY_NEED_UPDATE, value);
    Save();
}

int UserPreferences::AlertLoginShowDate() const {
    // No day of the year is -1, so a reminder that was never shown does not match today's date in
    // CanShowAlertLogin.
    return prefs_->Get<std::int32_t>(KEY_LOGIN_DATE, -1);
}

int UserPreferences::AlertLoginShowCount() const {
    return prefs_->Get<std::int32_t>(KEY_LOGIN_COUNT, 0);
}

double UserPreferences::ServerTime() const {
    const double value = prefs_->Get<double>(KEY_SERVER_TIME, 0.0);
    Engine::Log::Info("Get server time {}", value);
    return value;
}

void UserPreferences::SetServerTime(double value) {
    NDebug::Log("Set server time ", value);
    prefs_->Set(KEY_SERVER_TIME, value);
    SetServerSyncTime(value);
    Save();
}

double UserPreferences::ServerSyncTime() const {
    return prefs_->Get<double>(KEY_SYNC_TIME, 0.0);
}

void UserPreferences::SetServerSyncTime(double value) {
    NDebug::Log("Set server sync time ", value);
    prefs_->Set(KEY_SYNC_TIME, UnixTimeNow());
    Save();
}

void UserPreferences::SetLanguage(const std::string& value) {
    // curLanguage starts empty, so the first call passes even with "ru", stores it and raises the
    // event; a second call with "ru" stops here.
    if (value == curLanguage) return;
    curLanguage = LANGUAGE;
    Prefs::Set(KEY_LANGUAGE, LANGUAGE);
    onLanguageChange.Invoke();
}

std::string UserPreferences::OperationSystemInfo() {
    return OperationSystemInfo(Engine::Runtime::Current().GetPlatform().Device().operatingSystem);
}

std::string UserPreferences::OperationSystemInfo(std::string_view system) {
    const auto slash = system.find('/');
    // The cut drops the slash and the character before it: "Android OS 11 / API-30" becomes
    // "Android OS 11". A slash at index 0 would underflow the length and one at index 1 would
    // leave nothing, so such texts are returned whole.
    if (slash == std::string_view::npos || slash < 2) return std::string(system);
    return std::string(system.substr(0, slash - 1));
}

// The id is chosen once. After that the stored one wins, even if the device later reports a
// different uniqueId.
std::string UserPreferences::GetDeviceID() {
    if (DeviceID().empty()) {
        const Engine::DeviceInfo device = Engine::Runtime::Current().GetPlatform().Device();
        // Android keeps no identifier that survives a reinstall and may be shared; a random one is the device's own.
        prefs_->Set(KEY_DEVICE_ID,
                    device.platform == "Android" || device.uniqueId.empty() ? NewGuid() : device.uniqueId);
    }
    return DeviceID();
}

std::int32_t UserPreferences::UnixTimeNow() {
    const Engine::Platform& platform = Engine::Runtime::Current().GetPlatform();
    // Adding the offset makes a division by 86400 split at local midnight. At 22:30 UTC with an
    // offset of 10800 seconds the result already falls on the next day.
    return ToInt32(platform.UnixTime() + platform.UtcOffset());
}

std::int32_t UserPreferences::UnixTime(const DataTree::DateTime& localDate) {
    return ToInt32(localDate.ticks / DataTree::DateTime::TICKS_PER_SECOND);
}

DataTree::DateTime UserPreferences::UnixDateTime(std::int32_t seconds) {
    return DataTree::DateTime::FromUnixSeconds(seconds, DataTree::DateKind::Local);
}

// Expects local seconds, as UnixTimeNow gives them. 1609804800 is day 18632 and prints "5 Января
// 2021 года"; the blank before the year comes from the month name.
std::string UserPreferences::DateString(std::int32_t seconds) {
    const CivilDate date = CivilFromDays(FloorDiv(seconds, SECONDS_PER_DAY));
    return fmt::format("{} {}{} года", date.day, MONTHS[static_cast<std::size_t>(date.month - 1)], date.year);
}

int UserPreferences::DayOfYearNow() {
    return DayOfYear(CivilFromDays(FloorDiv(UnixTimeNow(), SECONDS_PER_DAY)));
}

std::string UserPreferences::NewGuid() {
    Engine::Random& random = Engine::Runtime::Current().GetRandom();
    std::array<std::uint8_t, GUID_BYTES> bytes{};
    // Two 64-bit draws fill the 16 bytes, the low byte of each draw first.
    for (std::size_t i = 0; i < bytes.size(); i += sizeof(std::uint64_t)) {
        const std::uint64_t drawn = random.Next();
        for (std::size_t b = 0; b < sizeof(std::uint64_t); ++b)
            bytes[i + b] = static_cast<std::uint8_t>(drawn >> (8 * b));
    }
    // The masks keep the random low bits and overwrite the high ones: 0xAB becomes 0x4B here, and
    // 0xFF becomes 0xBF on the next line. That leaves 122 random bits.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4: random
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80); // the standard variant
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += fmt::format("{:02x}", bytes[i]);
    }
    return text;
}

// Only answers the question. Whoever shows the reminder must call UseLoginAlert afterwards, or it
// stays due.
bool UserPreferences::CanShowAlertLogin() const {
    return Connectivity::InternetAvailable() && DayOfYearNow() != AlertLoginShowDate() &&
           AlertLoginShowCount() < MAX_LOGIN_ALERTS && !isSignedIn() && isStartFromBook;
}

void UserPreferences::UseLoginAlert() {
    // The count runs 1, 2, 3 over three reminders; at 3 the test against MAX_LOGIN_ALERTS fails
    // and no more are due.
    prefs_->Set(KEY_LOGIN_COUNT, AlertLoginShowCount() + 1);
    Save();
    prefs_->Set(KEY_LOGIN_DATE, DayOfYearNow());
    Save();
}

void UserPreferences::SetEvent(const std::string& eventName, const std::string& bookKey,
                               const std::string& collectionKey, MapPtr eventParams) {
    auto event = std::make_shared<Map>();
    event->Set("event", eventName);
    event->Set("timestamp", UnixTimeNow());
    // The id is copied in when the event is queued, so a later change of account does not reassign
    // it.
    event->Set("userID", UserID());
    if (!bookKey.empty()) event->Set("book", bookKey);
    if (!collectionKey.empty()) event->Set("collection", collectionKey);
    if (eventParams) event->Set("params", std::move(eventParams));
    // The random source replays after a restart with the same seed; a key still queued must not be reused.
    std::string key = NewGuid();
    // The batch store is checked as well because RemoveSyncedEvents deletes by key: a new event
    // sharing a key with an uploaded one would be dropped unsent.
    while (prefsToSync_->HasKey(key) || tmpPrefs_->HasKey(key))
        key = NewGuid();
    prefsToSync_->Set(key, Value(event));
}

void UserPreferences::SendEvent(const std::string& evenName, MapPtr eventParams) {
    SetEvent(evenName, {}, {}, std::move(eventParams));
}

void UserPreferences::RateBook(const std::string& bookId, float rate) {
    // Book::SetUserRate has stored the rating and queued its event before it calls this, so
    // returning here skips only the direct call to the account manager.
    if (!Connectivity::InternetAvailable()) return;
    if (AccountManager* account = AccountManager::Instance()) account->RateBook(bookId, std::trunc(rate), nullptr);
}

void UserPreferences::PrepareToSync() {
    // Cleared first, so events already removed from the queue cannot return with the next batch.
    tmpPrefs_->DeleteAll();
    int counter = 0;
    for (const auto& [key, event] : *prefsToSync_) {
        // With 1000 events queued, 901 are copied and 99 wait for a later batch. The queue itself
        // is untouched, so a failed upload loses nothing.
        if (counter >= BATCH_LIMIT) break;
        tmpPrefs_->Set(key, event);
        ++counter;
    }
}

MapPtr UserPreferences::GetSyncEvents() {
    PrepareToSync();
    // The caller gets a map of its own, so the next PrepareToSync does not change the keys it will
    // hand back to RemoveSyncedEvents.
    return std::make_shared<Map>(*tmpPrefs_->GetData());
}

void UserPreferences::RemoveSyncedEvents(const MapPtr& syncedData) {
    // A null map removes nothing, but the stores are still saved.
    if (syncedData)
        for (const auto& [key, event] : *syncedData)
            prefsToSync_->DeleteKey(key);
    Save();
}

// tmpPrefs_ is left out, since PrepareToSync rebuilds it from the queue.
void UserPreferences::Save() {
    prefs_->TrySave();
    prefsToSync_->TrySave();
    bookPrefs_->TrySave();
}

void UserPreferences::SaveAll() {
    Save();
    Prefs::defaultPrefs().TrySave();
}

void UserPreferences::OnDisable() {
    SaveAll();
}

void UserPreferences::OnPause(bool paused) {
    // The first call in a run is recorded as "open" whether paused is true or false; later ones
    // become "pause" or "resume".
    if (isFirst) {
        isFirst = false;
        SendEvent("open");
    } else {
        SendEvent(paused ? "pause" : "resume");
    }
    // Comes after SendEvent, so the event just queued is part of what is saved.
    if (paused) SaveAll();
}

void UserPreferences::OnQuit() {
    // Queued before SaveAll; in the other order "close" would miss the last save of the run.
    SendEvent("close");
    SaveAll();
}

} // namespace BookStore
