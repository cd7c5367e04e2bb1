#pragma once

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/input/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include <cstdint>

namespace Engine::UI {

// A value between a minimum and a maximum, chosen by dragging a handle along a track or by pressing the track,
// which jumps the handle under the finger. The fill rect grows from the start of its parent to the value; the
// handle rect sits at the value in its parent (the handle's sliding area). The slider sets their anchors along its
// axis, so their offsets stay the caller's padding. A fill whose image is filled shows the value as its fill
// amount instead.
class Slider : public Selectable, public PotentialDragHandler, public DragHandler {
public:
    enum class Direction : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Slider() = default;

    [[nodiscard]] RectTransform* FillRect() const { return fill_.Get(); }
    void SetFillRect(RectTransform* fill);
    [[nodiscard]] RectTransform* HandleRect() const { return handle_.Get(); }
    void SetHandleRect(RectTransform* handle);
    [[nodiscard]] Slider::Direction GetDirection() const { return direction_; }
    void SetDirection(Slider::Direction direction);
    [[nodiscard]] float MinValue() const { return minValue_; }
    void SetMinValue(float value);
    [[nodiscard]] float MaxValue() const { return maxValue_; }
    void SetMaxValue(float value);
    // Values are rounded to whole numbers (half to even).
    [[nodiscard]] bool WholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool whole);

    // Within the range (clamped), and whole when asked.
    [[nodiscard]] float Value() const { return value_; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // The value as a fraction of the range: 0 at the minimum, 1 at the maximum; 0 for an empty range.
    [[nodiscard]] float NormalizedValue() const;
    void SetNormalizedValue(float fraction);

    // Raised with the new value when it changes, by the user or by SetValue.
    [[nodiscard]] Event<float>& OnValueChanged() { return onValueChanged_; }

    void OnEnable() override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPotentialDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

private:
    [[nodiscard]] int Axis() const;
    [[nodiscard]] bool Reversed() const;
    [[nodiscard]] bool MayDrag() const;
    [[nodiscard]] float Clamped(float value) const;
    void Set(float value, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& data);

    Handle<RectTransform> fill_;
    Handle<RectTransform> handle_;
    Slider::Direction direction_ = Direction::LeftToRight;
    float minValue_ = 0.0F;
    float maxValue_ = 1.0F;
    bool wholeNumbers_ = false;
    float value_ = 0.0F;
    Event<float> onValueChanged_;

    // Where on the handle the press took it, from its centre, so that the handle does not jump to the finger.
    glm::vec2 grip_{0.0F};
};

} // namespace Engine::UI
