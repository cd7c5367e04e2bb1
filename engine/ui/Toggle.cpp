/*
 * Holds an on or off state, shows it through a graphic's alpha and settles it with a group. Clicks
 * and both setters end in Set, which lets the group decide before the effect plays and the event
 * is raised. A toggle joins its group when enabled and leaves when disabled.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace Engine::UI {

Toggle::~Toggle() {
    LeaveGroup();
}

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::SetGraphic(Graphic* graphic) {
    if (graphic == graphic_.Get()) return;
    graphic_ = graphic;
    PlayEffect(true);
}

ToggleGroup* Toggle::Group() const {
    return group_.Get();
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (group == group_.Get()) return;
    // Must come before the assignment, since LeaveGroup unregisters from whatever group_ holds.
    LeaveGroup();
    group_ = group;
    if (IsActiveAndEnabled()) JoinGroup();
}

void Toggle::JoinGroup() {
    ToggleGroup* group = group_.Get();
    if (group == nullptr) return;
    group->RegisterToggle(*this);
    // A toggle that is already on when it joins turns off the one that was on.
    if (isOn_) group->NotifyToggleOn(*this);
}

void Toggle::LeaveGroup() {
    if (ToggleGroup* group = group_.Get()) group->UnregisterToggle(*this);
}

void Toggle::Set(bool on, bool notify) {
    const bool before = isOn_;
    // Stored before the group is asked, because AnyTogglesOn reads it. Switching off the only one
    // on finds none on, puts it back to true and returns below without an event.
    isOn_ = on;
    ToggleGroup* group = group_.Get();
    if (group != nullptr && group->IsActiveAndEnabled() && IsActiveAndEnabled()) {
        // The last one on stays on unless the group allows switching off.
        if (isOn_ || (!group->AnyTogglesOn() && !group->AllowSwitchOff())) {
            isOn_ = true;
            group->NotifyToggleOn(*this, notify);
        }
    }
    if (isOn_ == before) return;
    PlayEffect(toggleTransition_ == ToggleTransition::None);
    if (notify) onValueChanged_.Invoke(isOn_);
}

void Toggle::PlayEffect(bool instant) {
    Graphic* graphic = graphic_.Get();
    if (graphic == nullptr) return;
    graphic->CrossFadeAlpha(isOn_ ? 1.0F : 0.0F, instant ? 0.0F : FADE_DURATION, true);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    JoinGroup();
    PlayEffect(true);
}

void Toggle::OnDisable() {
    LeaveGroup();
    Selectable::OnDisable();
}

void Toggle::OnPointerClick(PointerEventData& /*data*/) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

} // namespace Engine::UI
