#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Engine {
class Texture;
}

namespace BookPlayer {
class Player;
}

namespace BookPlayer::UI {

class PopupButton;

// The HUD's row of popup buttons, one for each popup of the book that names a button picture. The buttons stay
// hidden until their picture arrives; pages reset them, and showing and completing a popup enable and mark its
// button. Ids without a button are ignored.
class PopupButtons : public Engine::Behaviour {
public:
    static constexpr float BUTTON_SIZE = 128.0f;

    Engine::Handle<Player> player;
    // By popup scene id.
    std::map<std::int32_t, Engine::Handle<PopupButton>> buttons;

    void Initialize();
    void Unload();
    // A null texture hides the button.
    void SetTexture(std::int32_t sceneId, std::shared_ptr<Engine::Texture> texture);
    void ResetAll();
    void SetEnabled(std::int32_t sceneId);
    void SetPassed(std::int32_t sceneId);

private:
    [[nodiscard]] PopupButton* Find(std::int32_t sceneId) const;
};

} // namespace BookPlayer::UI
