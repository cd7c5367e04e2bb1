/*
 * Keeps handles to its toggles in joining order and lets one at a time be on. A toggle that turns
 * on calls NotifyToggleOn, which switches off the rest, while EnsureValidState settles the group
 * when it is enabled, starts or stops allowing all to be off.
 */
#include "engine/ui/ToggleGroup.h"

#include "engine/ui/Toggle.h"

#include <algorithm>

namespace Engine::UI {

ToggleGroup::~ToggleGroup() = default;

void ToggleGroup::SetAllowSwitchOff(bool allow) {
    allowSwitchOff_ = allow;
    if (!allow && IsActiveAndEnabled()) EnsureValidState();
}

void ToggleGroup::Forget() {
    std::erase_if(toggles_, [](const Handle<Toggle>& toggle) { return !toggle; });
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> toggles;
    for (const auto& toggle : toggles_) {
        if (toggle) toggles.push_back(toggle.Get());
    }
    return toggles;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (const auto& toggle : toggles_) {
        if (toggle && toggle->IsOn()) on.push_back(toggle.Get());
    }
    return on;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    for (const auto& toggle : toggles_) {
        if (toggle && toggle->IsOn()) return toggle.Get();
    }
    return nullptr;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    // Copied: a listener may leave or join the group.
    const std::vector<Handle<Toggle>> toggles = toggles_;
    for (const auto& other : toggles) {
        // Checked on each pass, as a listener called earlier may have destroyed a toggle or
        // switched it off.
        if (!other || other.Get() == &toggle || !other->isOn_) continue;
        // Written directly and not through Toggle::Set, which would come back to this group.
        other->isOn_ = false;
        other->PlayEffect(other->toggleTransition_ == Toggle::ToggleTransition::None);
        if (notify) other->onValueChanged_.Invoke(false);
    }
}

void ToggleGroup::EnsureValidState() {
    Forget();
    Toggle* first = GetFirstActiveToggle();
    if (first == nullptr) {
        // Forget has just removed the dead handles, so the front one can be followed.
        if (!allowSwitchOff_ && !toggles_.empty()) toggles_.front()->SetIsOn(true);
        return;
    }
    // If several are on, the earliest to join stays on.
    NotifyToggleOn(*first);
}

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    if (std::ranges::find(toggles_, Handle<Toggle>(&toggle)) == toggles_.end()) toggles_.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
    // Dead handles are dropped along the way.
    std::erase_if(toggles_, [&](const Handle<Toggle>& held) { return !held || held.Get() == &toggle; });
}

void ToggleGroup::OnEnable() {
    EnsureValidState();
}

void ToggleGroup::Start() {
    // Toggles built after the group have joined by now.
    EnsureValidState();
}

} // namespace Engine::UI
