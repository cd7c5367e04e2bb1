#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <vector>

namespace Engine::UI {

class Toggle;

// Toggles of which at most one is on. Unless switching off is allowed, one of them is always on once the group is
// enabled and has started (the frame after it was made): the first registered, when none was.
class ToggleGroup : public Behaviour {
public:
    ToggleGroup() = default;
    ToggleGroup(const ToggleGroup&) = delete;
    ToggleGroup& operator=(const ToggleGroup&) = delete;
    ~ToggleGroup() override;

    [[nodiscard]] bool AllowSwitchOff() const { return allowSwitchOff_; }
    void SetAllowSwitchOff(bool allow);

    // The enabled toggles of the group, in the order they joined.
    [[nodiscard]] std::vector<Toggle*> Toggles() const;
    // Those of them that are on.
    [[nodiscard]] std::vector<Toggle*> ActiveToggles() const;
    // The first toggle that is on, or null.
    [[nodiscard]] Toggle* GetFirstActiveToggle() const;
    [[nodiscard]] bool AnyTogglesOn() const { return GetFirstActiveToggle() != nullptr; }

    // Turns the others off, raising their events when `notify`. Toggles call this when they turn on.
    void NotifyToggleOn(Toggle& toggle, bool notify = true);
    // Keeps one toggle on where switching off is not allowed, and no more than one in any case.
    void EnsureValidState();

    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);

    void OnEnable() override;
    void Start() override;

private:
    void Forget();

    std::vector<Handle<Toggle>> toggles_;
    bool allowSwitchOff_ = false;
};

} // namespace Engine::UI
