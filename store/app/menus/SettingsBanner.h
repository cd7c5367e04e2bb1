#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "foundation/tween/TweenBase.h"

#include <memory>

namespace Engine::UI {
class Image;
}

namespace BookStore {

// A glow that swells and fades over a banner for as long as the banner is shown.
class SettingsBanner final : public Engine::Behaviour {
public:
    // Seconds of one swell.
    static constexpr float PULSE_TIME = 6.0F;

    Engine::Handle<Engine::UI::Image> glow;

    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Tween::Base> glowTween;
};

} // namespace BookStore
