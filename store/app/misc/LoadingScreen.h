#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/input/InputLock.h"

#include <functional>
#include <vector>

namespace Engine::UI {
class CanvasGroup;
class Image;
} // namespace Engine::UI

namespace BookStore::Misc {

// The wait overlay: a ground that takes every tap, animated dots and, when present, a gnome's waving hands. Shown
// once however often it is asked for (`visibleCounter` is 0 or 1); input is off through its own lock while shown.
class LoadingScreen : public Engine::Behaviour {
public:
    enum class AnimationType { Scale = 0, Rotate = 1, Alpha = 2, none = 3 };

    static constexpr float SHOW_TIME = 0.25F;
    static constexpr float HAND_TIME = 0.5F;

    std::vector<Engine::Handle<Engine::UI::Image>> dots;
    Engine::Handle<Engine::UI::CanvasGroup> canvasGroup;
    AnimationType animationType = AnimationType::Scale;
    // Seconds for one round of the dots.
    float animationTime = 1;
    Engine::Handle<Engine::Object> leftGnomeHand;
    Engine::Handle<Engine::Object> rightGnomeHand;
    int visibleCounter = 0;

    void Show(std::function<void()> onComplete);
    // Fades out over `time` seconds after `delay`.
    void Hide(float time, float delay);
    void FadeCanvas(float targetOpacity, std::function<void()> onComplete, float time, float delay);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void StartDots();
    void StartHands();
    void StopAnimation();
    void Wave(float f);

    Engine::InputLock lock_;
};

} // namespace BookStore::Misc
