/*
 * Keeps one number inside a range and shows it by moving the anchors of a fill and a handle.
 * Presses and drags go through UpdateDrag to a fraction of the range, then through
 * SetNormalizedValue and SetValue into Set, where a change is stored, drawn and announced, in that
 * order. Changes of range, direction or rounding end in UpdateVisuals too, which reads the current
 * state afresh.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectUtility.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

void Slider::SetFillRect(RectTransform* fill) {
    fill_ = fill;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* handle) {
    handle_ = handle;
    UpdateVisuals();
}

void Slider::SetDirection(Slider::Direction direction) {
    if (direction == direction_) return;
    direction_ = direction;
    UpdateVisuals();
}

// The old value is put through Set against the new range, so listeners may hear of a change.
// Moving both ends one at a time can raise two: with 5 in 0..10, a minimum of 20 gives 10, then a
// maximum of 30 gives 20.
void Slider::SetMinValue(float value) {
    if (value == minValue_) return;
    minValue_ = value;
    Set(value_, true);
    // Set returns early when the value survives the new range, yet its fraction moves: 5 in 0..10
    // sits at 0.5, and at about 0.17 once the minimum is 4.
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    if (value == maxValue_) return;
    maxValue_ = value;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
    if (whole == wholeNumbers_) return;
    wholeNumbers_ = whole;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

float Slider::NormalizedValue() const {
    if (maxValue_ == minValue_) return 0.0F;
    // A range that runs downwards works too: 2 between a minimum of 10 and a maximum of 0 gives -8
    // / -10 = 0.8.
    return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0F, 1.0F);
}

void Slider::SetNormalizedValue(float fraction) {
    SetValue(minValue_ + ((maxValue_ - minValue_) * std::clamp(fraction, 0.0F, 1.0F)));
}

int Slider::Axis() const {
    return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
}

bool Slider::Reversed() const {
    return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
}

bool Slider::MayDrag() const {
    return IsActiveAndEnabled() && IsInteractable();
}

float Slider::Clamped(float value) const {
    // A minimum above the maximum still gives a value between them.
    value = Math::Clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
    if (wholeNumbers_) value = Math::Round(value);
    return value;
}

void Slider::Set(float value, bool notify) {
    value = Clamped(value);
    // Compared after clamping and rounding, so a drag that stays within the same whole number
    // neither redraws nor notifies.
    if (value == value_) return;
    value_ = value;
    UpdateVisuals();
    // Last, so that a listener finds the value and the anchors already up to date.
    if (notify) onValueChanged_.Invoke(value_);
}

void Slider::UpdateVisuals() {
    const int axis = Axis();
    const float fraction = NormalizedValue();
    if (RectTransform* fill = fill_.Get()) {
        glm::vec2 min{0.0F};
        glm::vec2 max{1.0F};
        auto* image = fill->GetObject().GetBehaviour<Image>();
        if (image != nullptr && image->Type() == ImageType::Filled) {
            // The anchors stay at the full 0..1 here; cutting them as well would apply the
            // fraction twice.
            image->SetFillAmount(fraction);
        } else if (Reversed()) {
            // At 0.3, a reversed fill spans 0.7..1 and a plain one 0..0.3.
            min[axis] = 1.0F - fraction;
        } else {
            max[axis] = fraction;
        }
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = handle_.Get()) {
        glm::vec2 min{0.0F};
        glm::vec2 max{1.0F};
        min[axis] = max[axis] = Reversed() ? 1.0F - fraction : fraction;
        handle->SetAnchors(min, max);
    }
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Stored directly rather than through Set: enabling raises no event, and the visuals are laid
    // out even if the value is unchanged.
    value_ = Clamped(value_);
    UpdateVisuals();
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (!MayDrag()) return;
    // Cleared first, so that a press beside the handle does not inherit the offset of an earlier
    // press.
    grip_ = glm::vec2(0.0F);
    RectTransform* handle = handle_.Get();
    glm::vec2 local{0.0F};
    if (handle != nullptr &&
        RectUtility::ScreenPointToLocalPoint(*handle, data.pressPosition, data.PressCamera(), local) &&
        handle->GetRect().Contains(local)) {
        grip_ = local - handle->GetRect().Center();
        return;
    }
    // Beside the handle: the value jumps to the finger.
    UpdateDrag(data);
}

void Slider::OnPotentialDrag(PointerEventData& data) {
    data.useDragThreshold = false;
}

void Slider::OnDrag(PointerEventData& data) {
    // Asked again at each move, so a slider disabled in the middle of a drag stops following the
    // finger.
    if (MayDrag()) UpdateDrag(data);
}

void Slider::UpdateDrag(const PointerEventData& data) {
    RectTransform* handle = handle_.Get();
    RectTransform* fill = fill_.Get();
    RectTransform* area = handle ? handle->ParentRect() : (fill ? fill->ParentRect() : nullptr);
    if (area == nullptr) return;
    const int axis = Axis();
    const Rect& rect = area->GetRect();
    // Without a length along the axis the division below has no meaning, and the value is left
    // alone.
    if (rect.Size()[axis] <= 0.0F) return;
    glm::vec2 local{0.0F};
    if (!RectUtility::ScreenPointToLocalPoint(*area, data.position, data.PressCamera(), local)) return;
    // With an area from -100 to 100, a finger at 40 and a grip of 10, this is (40 + 100 - 10) /
    // 200 = 0.65, or 0.35 when reversed.
    const float along = std::clamp((local - rect.Min() - grip_)[axis] / rect.Size()[axis], 0.0F, 1.0F);
    SetNormalizedValue(Reversed() ? 1.0F - along : along);
}

} // namespace Engine::UI
