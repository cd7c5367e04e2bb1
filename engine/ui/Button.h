#pragma once

#include "engine/core/Event.h"
#include "engine/input/PointerHandlers.h"
#include "engine/ui/Selectable.h"

namespace Engine::UI {

// A control that is clicked: a press and a release on it, by the event system's rules (a release elsewhere, a
// drag taken over by a scroll view around it, or an input lock taken meanwhile is no click; a small movement that
// stays on it is). Not clicked while it is not interactable.
class Button : public Selectable, public PointerClickHandler {
public:
    Button() = default;

    // Raised once per click, after the release.
    [[nodiscard]] Event<>& OnClick() { return onClick_; }
    // Clicks it from code, with the same checks as a pointer's click.
    void Press();

    void OnPointerClick(PointerEventData& data) override;

private:
    Event<> onClick_;
};

} // namespace Engine::UI
