#pragma once

#include "player/switch/BaseEffect.h"

namespace BookPlayer::UI {
class ScreenFlip;
}

namespace BookPlayer::SceneSwitchEffects {

// The page curl over the screen: the old picture curls away to the left going forward, the new one uncurls from
// the left going back. Without the curl's controller in the player's scene it behaves like the base effect.
class ScreenFlipEffect : public BaseEffect {
public:
    // The pause before the page moves, once the new scene is in place.
    static constexpr float FLIP_DELAY = 0.1f;

    Engine::Handle<UI::ScreenFlip> screenFlip;

    void PreProcess(const Completion& onComplete) override;
    void Process(const Completion& onComplete) override;
    void PostProcess(const Completion& onComplete) override;
};

} // namespace BookPlayer::SceneSwitchEffects
