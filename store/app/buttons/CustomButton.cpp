/*
 * Shows a press and a release by scaling the button and fading an overlay, each with its own tween
 * and each only where it is set up. OnEnable and OnDisable bring both parts back to rest, so a
 * button switched off in mid-press does not return scaled or covered.
 */
#include "store/app/buttons/CustomButton.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "foundation/tween/Tweens.h"

namespace BookStore::UI {

void CustomButton::OnEnable() {
    if (!pressed) return;
    pressed->SetAlpha(0);
    pressed->GetObject().SetActive(false);
}

void CustomButton::OnDisable() {
    // Stopped before the scale is reset, or a running tween could write over it.
    for (std::shared_ptr<Tween::Base>* tween : {&scaleTween, &overlayTween}) {
        if (*tween) (*tween)->Stop();
        *tween = nullptr;
    }
    if (scale) GetTransform().SetLocalScale(glm::vec3(1.0F));
}

void CustomButton::ShowPress() {
    if (scale) ScaleTo(scaleFactor, pressTime);
    if (pressed) FadeOverlay(1, pressTime, true);
}

void CustomButton::ShowRelease() {
    if (scale) ScaleTo(1, releaseTime);
    // Clear from the first step: the overlay does not linger over a released button.
    if (pressed) FadeOverlay(0, releaseTime, false);
}

void CustomButton::ScaleTo(float factor, float time) {
    scaleTween = Tween::Scale(this, time, 0)->To(factor, factor)->Start();
}

void CustomButton::FadeOverlay(float to, float time, bool keepShown) {
    // An earlier release fade left running would, on completing, switch off the overlay that a new
    // press has just shown.
    if (overlayTween) overlayTween->Stop();
    Engine::Handle<Engine::UI::CanvasGroup> overlay = pressed;
    overlay->GetObject().SetActive(true);
    overlayTween = Tween::Value(time, 0)
                       ->From(0)
                       ->To(to)
                       ->OnUpdate([overlay](float alpha) {
                           if (overlay) overlay->SetAlpha(alpha);
                       })
                       ->OnComplete([overlay, keepShown] {
                           if (overlay) overlay->GetObject().SetActive(keepShown);
                       })
                       ->Target(this)
                       ->Start();
}

} // namespace BookStore::UI
