#pragma once

#include "engine/core/Handle.h"
#include "engine/render/Texture.h"
#include "player/Player.h"
#include "player/assets/AssetsManager.h"
#include "player/model/Scene.h"
#include "player/popups/BasePopup.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace BookPlayer::Popups {

// Registers an asset of a game's popup scene: every time the player loads the scene's assets the action receives it,
// and null when they are released. Pictures are clamped at their edges when asked. Nothing for a missing key, a key
// that names no file, or a popup without a player. The action may outlive the popup: it must hold a handle.
template <typename T>
void RegisterAsset(const BasePopup& popup, const std::optional<std::string>& key,
                   std::function<void(const std::shared_ptr<T>&)> action, bool clampEdges = false) {
    Scene* owner = popup.scene.Get();
    Player* host = owner ? owner->player.Get() : nullptr;
    AssetsManager* assets = host ? host->assetsManager.Get() : nullptr;
    if (!key || key->empty() || !assets) return;
    // The scene is the requester: the registration lives in its scope and goes with it.
    assets->Register<T>(*owner, *key, [action = std::move(action), clampEdges](const std::shared_ptr<T>& asset) {
        if constexpr (std::is_base_of_v<Engine::Texture, T>) {
            if (asset && clampEdges) asset->SetWrap(Engine::WrapMode::Clamp);
        } else {
            static_cast<void>(clampEdges);
        }
        action(asset);
    });
}

// The same, storing the asset in a field of the popup.
template <typename T, typename Popup>
    requires std::is_base_of_v<BasePopup, Popup>
void RegisterAsset(Popup& popup, const std::optional<std::string>& key, std::shared_ptr<T> Popup::* field,
                   bool clampEdges = false) {
    RegisterAsset<T>(
        popup, key,
        [self = Engine::Handle<Popup>(&popup), field](const std::shared_ptr<T>& asset) {
            if (Popup* target = self.Get()) target->*field = asset;
        },
        clampEdges);
}

} // namespace BookPlayer::Popups
