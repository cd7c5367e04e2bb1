#pragma once

#include "foundation/prefs/Prefs.h"
#include "player/model/BaseBehaviour.h"

#include <memory>

namespace BookPlayer {

// The player's settings store: "app-" followed by the uuid of the project table the player holds when a load
// starts (the previous book's), else "book-player". Saved when the app pauses, when the player goes, and by
// UnloadSettings.
class SettingsBehaviour : public BaseBehaviour {
public:
    static constexpr std::string_view STORE_PREFIX = "app-";
    static constexpr std::string_view DEFAULT_STORE = "book-player";

    std::unique_ptr<Prefs::Data> settings;

    // Opens the store, then builds what the player's own data holds.
    void Initialize() override;
    virtual void UnloadSettings();

    void OnPause(bool paused) override;
    void OnDestroy() override;

private:
    void Save();
};

} // namespace BookPlayer
