#pragma once

namespace Engine::UI {
class Toggle;
class ToggleGroup;
} // namespace Engine::UI

// Helpers on toggle groups.
class ToggleGroupExtension {
public:
    ToggleGroupExtension() = delete;

    // The first of the group's toggles that is on, in the order they joined; null when none is.
    [[nodiscard]] static Engine::UI::Toggle* GetActive(const Engine::UI::ToggleGroup& group);
};
