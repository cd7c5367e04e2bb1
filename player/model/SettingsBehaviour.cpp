#include "player/model/SettingsBehaviour.h"

#include "engine/core/Log.h"
#include "foundation/data/HashtableExtensions.h"

#include <filesystem>

namespace BookPlayer {

void SettingsBehaviour::Initialize() {
    Save();
    settings = nullptr;
    const std::string uuid = data ? HashtableExtensions::Get<std::string>(*data, "uuid", std::string()) : "";
    // A uuid that is not a single file name opens an empty store that cannot be saved: the default one serves.
    if (!uuid.empty()) {
        const std::string id = std::string(STORE_PREFIX) + uuid;
        if (!Prefs::GetPath(id).empty()) settings = std::make_unique<Prefs::Data>(Prefs::Load(id));
    }
    if (!settings) settings = std::make_unique<Prefs::Data>(Prefs::Load(DEFAULT_STORE));
    BaseBehaviour::Initialize();
}

void SettingsBehaviour::Save() {
    if (!settings) return;
    try {
        settings->Save();
    } catch (const std::filesystem::filesystem_error& error) {
        // The store stays dirty, so the next save writes it again.
        Engine::Log::Warning("The player's settings were not saved: {}", error.what());
    }
}

void SettingsBehaviour::UnloadSettings() {
    Save();
    settings = nullptr;
}

void SettingsBehaviour::OnPause(bool paused) {
    if (paused) Save();
}

void SettingsBehaviour::OnDestroy() {
    Save();
}

} // namespace BookPlayer
