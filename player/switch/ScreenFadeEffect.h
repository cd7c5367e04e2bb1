#pragma once

#include "player/switch/BaseEffect.h"

#include <memory>
#include <string_view>

namespace Engine {
class Material;
class Object;
} // namespace Engine

namespace BookPlayer::SceneSwitchEffects {

// A black screen fade: the overlay fades in over 0.5 s before the assets swap, and out over 0.5 s after, while the
// new scene already plays. The overlay exists only between a PreProcess and the end of the following fade-out.
class ScreenFadeEffect : public BaseEffect {
public:
    static constexpr float FADE_SECONDS = 0.5f;
    static constexpr std::string_view FADE_TAG = "fade";
    static constexpr std::string_view OVERLAY_NAME = "ScreenFade";
    // Above every camera of a book.
    static constexpr float OVERLAY_DEPTH = 100.0f;

    // The overlay, while it exists.
    Engine::Handle<Engine::Object> go;

    void PreProcess(const Completion& onComplete) override;
    void PostProcess(const Completion& onComplete) override;

    [[nodiscard]] float Alpha() const { return alpha_; }

private:
    void MakeOverlay();
    void SetAlpha(float alpha);
    void RemoveOverlay();

    std::shared_ptr<Engine::Material> image_;
    float alpha_ = 0.0f;
};

} // namespace BookPlayer::SceneSwitchEffects
