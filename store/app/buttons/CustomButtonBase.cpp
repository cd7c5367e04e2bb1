/*
 * Turns the engine's pointer callbacks into events. Listeners hear a press or a release before the
 * derived button shows it, and a click's listeners run before the optional sound is played.
 */
#include "store/app/buttons/CustomButtonBase.h"

#include "foundation/helpers/BehaviourExtensions.h"

namespace BookStore::UI {

void CustomButtonBase::OnPointerDown(Engine::PointerEventData& /*data*/) {
    onPointerDown.Invoke();
    ShowPress();
}

void CustomButtonBase::OnPointerUp(Engine::PointerEventData& /*data*/) {
    onPointerUp.Invoke();
    ShowRelease();
}

void CustomButtonBase::OnPointerClick(Engine::PointerEventData& /*data*/) {
    onClick.Invoke();
    if (!clickSound) return;
    const Engine::Behaviour& player = audioTarget ? *audioTarget : static_cast<const Engine::Behaviour&>(*this);
    BehaviourExtensions::PlaySound(player, clickSound, volume);
}

} // namespace BookStore::UI
