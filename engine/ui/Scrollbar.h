#pragma once

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/input/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include <cstdint>

namespace Engine::UI {

// A bar with a handle that shows which part of something longer is in view: `Value` 0..1 places the handle from
// one end of its track to the other, `Size` 0..1 is the handle's share of the track. The handle is a child rect of
// the track (the handle's parent, the sliding area); the bar sets its anchors along its axis, so its offsets stay
// the caller's padding. Dragging the handle moves it with the pointer; pressing the track beside the handle moves
// one handle's length towards the pointer at
// once and again each frame while held, until the handle is under the pointer.
class Scrollbar : public Selectable, public PotentialDragHandler, public BeginDragHandler, public DragHandler {
public:
    enum class Direction : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Scrollbar() = default;

    [[nodiscard]] RectTransform* HandleRect() const { return handle_.Get(); }
    void SetHandleRect(RectTransform* handle);
    [[nodiscard]] Scrollbar::Direction GetDirection() const { return direction_; }
    void SetDirection(Scrollbar::Direction direction);
    // 0..1, clamped.
    [[nodiscard]] float Value() const { return value_; }
    void SetValue(float value);
    // Sets it without raising OnValueChanged.
    void SetValueWithoutNotify(float value);
    // 0..1, clamped.
    [[nodiscard]] float Size() const { return size_; }
    void SetSize(float size);

    // Raised with the new value when it changes, by the user or by SetValue.
    [[nodiscard]] Event<float>& OnValueChanged() { return onValueChanged_; }

    void OnEnable() override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

private:
    [[nodiscard]] int Axis() const;
    [[nodiscard]] bool Reversed() const;
    [[nodiscard]] bool MayDrag() const;
    void Set(float value, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& data);
    // One page towards the pointer, unless the pointer is on the handle; false once the press is over.
    bool PageTowardsPointer();
    Routine ClickRepeat();

    Handle<RectTransform> handle_;
    Scrollbar::Direction direction_ = Direction::LeftToRight;
    float value_ = 0.0F;
    float size_ = 0.2F;
    Event<float> onValueChanged_;

    // The pointer holding the track, and where on the handle a drag took it.
    int trackPointer_ = 0;
    bool trackHeld_ = false;
    RoutineId repeat_;
    glm::vec2 dragOffset_{0.0F};
};

} // namespace Engine::UI
