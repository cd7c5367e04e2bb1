/*
 * Raises the click event for pointer and code alike, through one check.
 */
#include "engine/ui/Button.h"

namespace Engine::UI {

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick_.Invoke();
}

void Button::OnPointerClick(PointerEventData& /*data*/) {
    Press();
}

} // namespace Engine::UI
