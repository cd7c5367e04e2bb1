/*
 * Keeps the device settings in two stores: volumes, the rating answer and the storage choice go to
 * the default store, while the download mode and the badge go to the one loaded in Awake. Setters
 * compare with the current value first, so listeners hear nothing when it is unchanged. SaveAll
 * writes both stores and runs on disable, pause and quit; most setters rely on it, as only the
 * download mode is saved at once.
 */
#include "store/services/Preferences.h"

#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"
#include "store/services/BooksDownloadManager.h"
#include "store/services/StoreHost.h"

#include <algorithm>

namespace BookStore {
namespace {

constexpr const char* KEY_MUSIC = "music_volume";
constexpr const char* KEY_SFX = "sfx_volume";
constexpr const char* KEY_RATE_US = "rate_us";
constexpr const char* KEY_EXTERNAL = "use_external_storage";
constexpr const char* KEY_NATIVE_DOWNLOAD = "android_native_download";
constexpr const char* KEY_BADGE = "badge_count";

bool OnAndroid() {
    return Engine::Runtime::Current().GetPlatform().Device().platform == "Android";
}

} // namespace

Preferences* Preferences::Instance() {
    return instance.Get();
}

void Preferences::Awake() {
    // The store is loaded before the instance is published, so whoever obtains the instance can
    // call prefs() without meeting a null pointer.
    prefs_ = std::make_unique<Prefs::Data>(Prefs::Load(STORE));
    instance = this;
}

void Preferences::Start() {
    // StoreServices adds this behaviour ahead of the download manager, so the connection waits for
    // Start. Without a manager no downloads are counted.
    if (BooksDownloadManager* downloads = BooksDownloadManager::Instance())
        downloaded_ = Engine::Connection(downloads->OnBookDownloaded, Engine::Bind(this, &Preferences::OnDownloadBook));
}

float Preferences::MusicVolume() const {
    return Prefs::Get<float>(KEY_MUSIC, 1.0f);
}

void Preferences::SetMusicVolume(float value) {
    if (value == MusicVolume()) return;
    // Out-of-range input is stored at the nearest end: 1.3 becomes 1.0 and -0.2 becomes 0.0.
    Prefs::Set(KEY_MUSIC, std::clamp(value, 0.0f, 1.0f));
    onAudioVolumeChange.Invoke();
}

float Preferences::SoundFXVolume() const {
    return Prefs::Get<float>(KEY_SFX, 1.0f);
}

void Preferences::SetSoundFXVolume(float value) {
    if (value == SoundFXVolume()) return;
    Prefs::Set(KEY_SFX, std::clamp(value, 0.0f, 1.0f));
    onAudioVolumeChange.Invoke();
}

bool Preferences::RateUs() const {
    return Prefs::Get<bool>(KEY_RATE_US, false);
}

void Preferences::SetRateUs(bool value) {
    if (value != RateUs()) Prefs::Set(KEY_RATE_US, value);
}

bool Preferences::UseExternalStorage() const {
    return Prefs::Get<bool>(KEY_EXTERNAL, false);
}

void Preferences::SetUseExternalStorage(bool value) {
    if (value == UseExternalStorage()) return;
    Prefs::Set(KEY_EXTERNAL, value);
    onUseExternalStorageChange.Invoke(value);
}

bool Preferences::AndroidNativeDownload() const {
    // The platform test comes first, so a stored true has no effect off Android. On Android the
    // mode is on until it is switched off.
    return OnAndroid() && prefs_->Get<bool>(KEY_NATIVE_DOWNLOAD, true);
}

void Preferences::SetAndroidNativeDownload(bool value) {
    // The default here follows the platform, matching what the getter reports when no key is
    // stored: setting true on Android, or false elsewhere, then writes nothing.
    if (value == prefs_->Get<bool>(KEY_NATIVE_DOWNLOAD, OnAndroid())) return;
    prefs_->Set(KEY_NATIVE_DOWNLOAD, value);
    Save();
}

int Preferences::BadgeCount() const {
    return prefs_->Get<std::int32_t>(KEY_BADGE, 0);
}

void Preferences::SetBadgeCount(int value) {
    if (value != BadgeCount()) prefs_->Set(KEY_BADGE, value);
}

void Preferences::SetBookType(Structure::Book::Type value) {
    if (value == _bookType) return;
    _bookType = value;
    onBookTypeSettingsChanged.Invoke();
}

void Preferences::Save() {
    prefs_->TrySave();
}

void Preferences::SaveAll() {
    Save();
    Prefs::defaultPrefs().TrySave();
}

void Preferences::OnDownloadBook(const Structure::BookPtr& /*book*/) {
    const StoreHost* host = StoreHost::Instance();
    const bool storeShown = host && host->storeShown;
    // A missing host counts as a store that is not shown. At 98 the badge goes to 99 and stays
    // there.
    if (!storeShown && BadgeCount() < MAX_BADGE_COUNT) SetBadgeCount(BadgeCount() + 1);
}

void Preferences::OnDisable() {
    SaveAll();
}

void Preferences::OnPause(bool paused) {
    if (paused) SaveAll();
}

void Preferences::OnQuit() {
    SaveAll();
}

} // namespace BookStore
