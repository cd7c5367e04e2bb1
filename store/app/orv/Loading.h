#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <functional>
#include <memory>

namespace Engine::UI {
class CanvasGroup;
}

namespace BookStore::Orv {

// The spinner shown over a form while a request runs. Its ground catches taps, so nothing under it can be pressed
// while it shows; `spinner`, when set, turns for as long as the overlay is active.
class Loading : public Engine::Behaviour {
public:
    static constexpr float FADE_TIME = 0.2F;
    // Seconds for one turn of the spinner.
    static constexpr float TURN_TIME = 1.2F;

    Engine::Handle<Engine::UI::CanvasGroup> canvasGroup;
    Engine::Handle<Engine::Object> spinner;

    // Nothing when it is already shown. A show while it fades away brings it back.
    void Show(std::function<void()> onComplete);
    // Nothing when it is not shown.
    void Hide(std::function<void()> onComplete);

    void OnEnable() override;
    void OnDisable() override;

private:
    void Fade(float to, std::function<void()> onComplete);

    bool hiding_ = false;
};

} // namespace BookStore::Orv
