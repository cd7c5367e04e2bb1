#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/input/PointerHandlers.h"
#include "foundation/tween/TweenBase.h"

#include <memory>

namespace Engine {
class AudioClip;
}
namespace Engine::UI {
class CanvasGroup;
}

namespace BookStore::UI {

// A store button: it tells of the press, the release and the click, shows the press by shrinking a little or by
// a pressed overlay, and may tap when clicked. Needs a raycast target on its object. A disabled button gets no
// pointer events, so a carousel page switches its button off while it is dragged.
class CustomButton final : public Engine::Behaviour,
                           public Engine::PointerDownHandler,
                           public Engine::PointerUpHandler,
                           public Engine::PointerClickHandler {
public:
    static constexpr float SCALE_FACTOR = 0.9F;
    // Seconds of the press and of the release.
    static constexpr float PRESS_TIME = 0.0125F;
    static constexpr float RELEASE_TIME = 0.1F;

    // Shrinks to scaleFactor while pressed.
    bool scale = false;
    float scaleFactor = SCALE_FACTOR;
    // Shown over the button while it is pressed; may be none.
    Engine::Handle<Engine::UI::CanvasGroup> pressed;
    Engine::Event<> onClick;
    Engine::Event<> onPointerUp;
    Engine::Event<> onPointerDown;
    // Played on a click on audioTarget's object, or on the button's own when no target is set.
    std::shared_ptr<Engine::AudioClip> clickSound;
    Engine::Handle<Engine::Behaviour> audioTarget;
    float volume = 1;
    float pressTime = PRESS_TIME;
    float releaseTime = RELEASE_TIME;

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;
    void OnPointerClick(Engine::PointerEventData& data) override;

private:
    void ScaleTo(float factor, float time);
    // Fades the overlay's alpha from 0 to `to` over `time`, then leaves it shown or hides it.
    void FadeOverlay(float to, float time, bool keepShown);

    std::shared_ptr<Tween::Base> scaleTween;
    std::shared_ptr<Tween::Base> overlayTween;
};

} // namespace BookStore::UI
