/*
 * Pointer handlers keep the hovered and pressed flags and redraw through UpdateState, while a
 * click hands the popup to the player unless the button is disabled.
 */
#include "player/ui/PopupButton.h"

#include "player/Player.h"

namespace BookPlayer::UI {

void PopupButton::UpdateState() {
    // The rectangle is x, y, width, height: held and not yet passed gives (0.5, 0.5, 0.5, 0.5). A
    // disabled button keeps the idle column.
    SetUvRect({hovered && !disabled_ ? 0.5f : 0.0f, passed_ ? 0.0f : 0.5f, 0.5f, 0.5f});
    SetColor({1.0f, 1.0f, 1.0f, disabled_ ? DISABLED_ALPHA : 1.0f});
}

void PopupButton::Start() {
    passed_ = false;
    UpdateState();
}

void PopupButton::OnPointerDown(Engine::PointerEventData& /*data*/) {
    hovered = true;
    pressed = true;
    UpdateState();
}

void PopupButton::OnPointerUp(Engine::PointerEventData& /*data*/) {
    hovered = false;
    pressed = false;
    UpdateState();
}

void PopupButton::OnPointerEnter(Engine::PointerEventData& /*data*/) {
    // A finger sliding back on shows the held look only while its press still lasts.
    hovered = pressed;
    UpdateState();
}

void PopupButton::OnPointerExit(Engine::PointerEventData& /*data*/) {
    hovered = false;
    UpdateState();
}

void PopupButton::OnPointerClick(Engine::PointerEventData& /*data*/) {
    if (disabled_) return;
    if (Player* owner = player.Get()) owner->ShowPopup(popup.Get());
}

} // namespace BookPlayer::UI
