#pragma once

#include "player/switch/BaseEffect.h"

#include <memory>
#include <string_view>

namespace Engine {
class Object;
namespace UI {
class RawImage;
}
} // namespace Engine

namespace BookPlayer::SceneSwitchEffects {

// A black screen fade: the overlay, a picture over the player's HUD, fades in over 0.5 s before the assets swap, and
// out over 0.5 s after, while the new scene already plays. The overlay exists only between a PreProcess and the end
// of the following fade-out.
class ScreenFadeEffect : public BaseEffect {
public:
    static constexpr float FADE_SECONDS = 0.5f;
    static constexpr std::string_view FADE_TAG = "fade";
    static constexpr std::string_view OVERLAY_NAME = "ScreenFade";

    // The overlay and its picture, while they exist.
    Engine::Handle<Engine::Object> go;
    Engine::Handle<Engine::UI::RawImage> image;

    void PreProcess(const Completion& onComplete) override;
    void PostProcess(const Completion& onComplete) override;

    [[nodiscard]] float Alpha() const { return alpha_; }

private:
    void MakeOverlay();
    void SetAlpha(float alpha);
    void RemoveOverlay();

    float alpha_ = 0.0f;
};

} // namespace BookPlayer::SceneSwitchEffects
