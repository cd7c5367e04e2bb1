#pragma once

#include "engine/core/Handle.h"
#include "foundation/tween/TweenBase.h"
#include "store/app/buttons/CustomButtonBase.h"

#include <memory>

namespace Engine::UI {
class CanvasGroup;
}

namespace BookStore::UI {

// A store button that shows the press by shrinking a little or by a pressed overlay. A carousel page switches its
// button off while it is dragged, so that the drag does not click.
class CustomButton final : public CustomButtonBase {
public:
    static constexpr float SCALE_FACTOR = 0.9F;

    // Shrinks to scaleFactor while pressed.
    bool scale = false;
    float scaleFactor = SCALE_FACTOR;
    // Shown over the button while it is pressed; may be none.
    Engine::Handle<Engine::UI::CanvasGroup> pressed;

    void OnEnable() override;
    void OnDisable() override;

protected:
    void ShowPress() override;
    void ShowRelease() override;

private:
    void ScaleTo(float factor, float time);
    // Fades the overlay's alpha from 0 to `to` over `time`, then leaves it shown or hides it.
    void FadeOverlay(float to, float time, bool keepShown);

    std::shared_ptr<Tween::Base> scaleTween;
    std::shared_ptr<Tween::Base> overlayTween;
};

} // namespace BookStore::UI
