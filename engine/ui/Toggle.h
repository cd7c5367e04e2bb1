#pragma once

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/input/PointerHandlers.h"
#include "engine/ui/Selectable.h"

#include <cstdint>

namespace Engine::UI {

class ToggleGroup;

// A switch that a click turns on or off. Its graphic (a check mark, say) shows while it is on, faded in and out
// or at once. In a group, turning one on turns the others off, and the group may forbid turning the last one off.
class Toggle : public Selectable, public PointerClickHandler {
public:
    enum class ToggleTransition : std::uint8_t { None, Fade };
    // Seconds of real time for the graphic's fade.
    static constexpr float FADE_DURATION = 0.1F;

    Toggle() = default;
    Toggle(const Toggle&) = delete;
    Toggle& operator=(const Toggle&) = delete;
    ~Toggle() override;

    [[nodiscard]] bool IsOn() const { return isOn_; }
    // Raises OnValueChanged when the state changes; a group may keep it on.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    [[nodiscard]] Graphic* GetGraphic() const { return graphic_.Get(); }
    void SetGraphic(Graphic* graphic);
    [[nodiscard]] ToggleTransition GetToggleTransition() const { return toggleTransition_; }
    void SetToggleTransition(ToggleTransition transition) { toggleTransition_ = transition; }
    // The group it belongs to while it is enabled; null for none.
    [[nodiscard]] ToggleGroup* Group() const;
    void SetGroup(ToggleGroup* group);

    // Raised with the new state when it changes, by a click or by SetIsOn.
    [[nodiscard]] Event<bool>& OnValueChanged() { return onValueChanged_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& data) override;

private:
    friend class ToggleGroup;

    void Set(bool on, bool notify);
    void PlayEffect(bool instant);
    void JoinGroup();
    void LeaveGroup();

    bool isOn_ = false;
    ToggleTransition toggleTransition_ = ToggleTransition::Fade;
    Handle<Graphic> graphic_;
    Handle<ToggleGroup> group_;
    Event<bool> onValueChanged_;
};

} // namespace Engine::UI
