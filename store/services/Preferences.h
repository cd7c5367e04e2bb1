#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "foundation/prefs/Prefs.h"
#include "store/services/structure/Book.h"

#include <memory>
#include <optional>

namespace BookStore {

// The device's settings: sound volumes, the storage choice, the download mode, the badge of books that arrived
// while the user was reading, and the shelf's kind filter. Single instance, published when it wakes; it lives for
// the whole run. Saved when it is disabled, when the app pauses and when it quits. Main thread only.
class Preferences final : public Engine::Behaviour {
public:
    static constexpr const char* STORE = "store-prefs";
    static constexpr int MAX_BADGE_COUNT = 99;

    [[nodiscard]] static Preferences* Instance();

    // Volumes in 0..1 in the default store; a change is stored clamped and told to onAudioVolumeChange.
    [[nodiscard]] float MusicVolume() const;
    void SetMusicVolume(float value);
    [[nodiscard]] float SoundFXVolume() const;
    void SetSoundFXVolume(float value);
    [[nodiscard]] bool RateUs() const;
    void SetRateUs(bool value);
    // Applies from the next start (the data folder is chosen when the asset manager wakes).
    [[nodiscard]] bool UseExternalStorage() const;
    void SetUseExternalStorage(bool value);
    // False on every platform but Android.
    [[nodiscard]] bool AndroidNativeDownload() const;
    void SetAndroidNativeDownload(bool value);
    [[nodiscard]] int BadgeCount() const;
    void SetBadgeCount(int value);
    // In memory only.
    [[nodiscard]] Structure::Book::Type BookType() const { return _bookType; }
    void SetBookType(Structure::Book::Type value);

    // Saves the store when it has unsaved changes; a failure is logged and the store stays dirty.
    void Save();
    // A finished download while the store screen is not shown counts in the badge, up to MAX_BADGE_COUNT.
    void OnDownloadBook(const Structure::BookPtr& book);

    Engine::Event<> onAudioVolumeChange;
    Engine::Event<> onBookTypeSettingsChanged;
    Engine::Event<bool> onUseExternalStorageChange;

    [[nodiscard]] Prefs::Data& prefs() { return *prefs_; }
    [[nodiscard]] const Prefs::Data& prefs() const { return *prefs_; }

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnPause(bool paused) override;
    void OnQuit() override;

private:
    void SaveAll();

    std::unique_ptr<Prefs::Data> prefs_;
    Structure::Book::Type _bookType = Structure::Book::Type::AllBooks;
    Engine::Connection downloaded_;
    static inline Engine::Handle<Preferences> instance;
};

} // namespace BookStore
