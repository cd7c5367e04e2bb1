/*
 * Keeps a value and a size within 0..1 and shows them by anchoring the handle along its track.
 * Dragging and paging both end in Set, which clamps, moves the handle and raises the event only
 * when the value really changed. A press beside the handle starts a routine that pages until the
 * press is over, and the start of a drag stops that routine so that the two do not both move the
 * value.
 */
#include "engine/ui/Scrollbar.h"

#include "engine/core/Object.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/RectUtility.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

void Scrollbar::SetHandleRect(RectTransform* handle) {
    if (handle == handle_.Get()) return;
    handle_ = handle;
    UpdateVisuals();
}

void Scrollbar::SetDirection(Scrollbar::Direction direction) {
    if (direction == direction_) return;
    direction_ = direction;
    UpdateVisuals();
}

void Scrollbar::SetValue(float value) {
    Set(value, true);
}

void Scrollbar::SetValueWithoutNotify(float value) {
    Set(value, false);
}

void Scrollbar::SetSize(float size) {
    size = std::clamp(size, 0.0F, 1.0F);
    if (size == size_) return;
    size_ = size;
    UpdateVisuals();
}

int Scrollbar::Axis() const {
    return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
}

bool Scrollbar::Reversed() const {
    return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
}

bool Scrollbar::MayDrag() const {
    return IsActiveAndEnabled() && IsInteractable();
}

void Scrollbar::Set(float value, bool notify) {
    const float before = Value();
    value_ = std::clamp(value, 0.0F, 1.0F);
    const float now = Value();
    // Compared after clamping, so asking for 1.2 while already at 1 moves nothing and raises no
    // event.
    if (now == before) return;
    UpdateVisuals();
    if (notify) onValueChanged_.Invoke(now);
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = handle_.Get();
    if (handle == nullptr) return;
    const int axis = Axis();
    glm::vec2 min{0.0F};
    glm::vec2 max{1.0F};
    // The handle takes up size_ of the track, so only the rest is left to travel. Value 0.25 with
    // size 0.2 moves it 0.2: anchors 0.2 to 0.4, or 0.6 to 0.8 when reversed. Across the bar the
    // anchors stay 0 to 1.
    const float movement = Value() * (1.0F - size_);
    if (Reversed()) {
        min[axis] = 1.0F - movement - size_;
        max[axis] = 1.0F - movement;
    } else {
        min[axis] = movement;
        max[axis] = movement + size_;
    }
    handle->SetAnchors(min, max);
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Scrollbar::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    // One pointer at a time holds the track; a second press does not start another routine.
    if (!MayDrag() || trackHeld_) return;
    RectTransform* handle = handle_.Get();
    if (handle != nullptr && RectUtility::RectangleContainsScreenPoint(*handle, data.position, data.PressCamera()))
        return;
    trackHeld_ = true;
    trackPointer_ = data.pointerId;
    repeat_ = StartRoutine(ClickRepeat());
}

void Scrollbar::OnPointerUp(PointerEventData& data) {
    // Only the pointer that began the hold ends it, whichever others are released meanwhile.
    if (trackHeld_ && data.pointerId == trackPointer_) {
        trackHeld_ = false;
        StopRoutine(repeat_);
    }
    Selectable::OnPointerUp(data);
}

Routine Scrollbar::ClickRepeat() {
    // Started in the input phase: the first wait lets this frame end, so that the next step comes after the next
    // frame's pointer events, and a tap pages once.
    while (PageTowardsPointer()) {
        co_await EndOfFrame{};
        co_await NextFrame{};
    }
}

bool Scrollbar::PageTowardsPointer() {
    const PointerEventData* pointer = EventSystem::Current().Pointer(trackPointer_);
    RectTransform* handle = handle_.Get();
    if (!trackHeld_ || pointer == nullptr || !pointer->down || handle == nullptr || !MayDrag()) {
        // Clearing the flag as the routine ends by itself lets a later press start a new one.
        trackHeld_ = false;
        return false;
    }
    glm::vec2 local{0.0F};
    if (!RectUtility::ScreenPointToLocalPoint(*handle, pointer->position, pointer->PressCamera(), local)) return true;
    const glm::vec2 centre = handle->GetRect().Center();
    // True keeps the routine waiting rather than ending it, so paging resumes if the held pointer
    // leaves the handle.
    if (handle->GetRect().Contains(local)) return true;
    // Towards the pointer: beyond the handle's centre along the axis is towards the far end.
    const float change = local[Axis()] < centre[Axis()] ? -size_ : size_;
    // A reversed bar's value grows towards the lower end: on RightToLeft with size 0.2, a pointer
    // to the right of the handle takes 0.2 off.
    Set(value_ + (Reversed() ? -change : change), true);
    return true;
}

void Scrollbar::OnPotentialDrag(PointerEventData& data) {
    // The handle follows the finger from the first pixel.
    data.useDragThreshold = false;
}

void Scrollbar::OnBeginDrag(PointerEventData& data) {
    if (trackHeld_) {
        trackHeld_ = false;
        StopRoutine(repeat_);
    }
    if (!MayDrag()) return;
    // Stays zero when the press was not on the handle, and the handle's centre then goes to the
    // pointer.
    dragOffset_ = glm::vec2(0.0F);
    RectTransform* handle = handle_.Get();
    if (handle == nullptr) return;
    glm::vec2 local{0.0F};
    if (RectUtility::ScreenPointToLocalPoint(*handle, data.pressPosition, data.PressCamera(), local) &&
        handle->GetRect().Contains(local))
        dragOffset_ = local - handle->GetRect().Center();
}

void Scrollbar::OnDrag(PointerEventData& data) {
    if (MayDrag()) UpdateDrag(data);
}

void Scrollbar::UpdateDrag(const PointerEventData& data) {
    RectTransform* handle = handle_.Get();
    RectTransform* track = handle ? handle->ParentRect() : nullptr;
    if (track == nullptr) return;
    glm::vec2 local{0.0F};
    if (!RectUtility::ScreenPointToLocalPoint(*track, data.position, data.PressCamera(), local)) return;
    const int axis = Axis();
    const Rect& area = track->GetRect();
    // Where the handle's lower corner would be, from the track's lower corner, with the grip kept.
    const glm::vec2 handleCentre = local - dragOffset_ - area.Min();
    // Size less SizeDelta is the span between the anchors, and half of it leads from the centre to
    // the lower anchor. With a span of 40 and a delta of -4, the handle is 36 long and (36 + 4) /
    // 2 = 20.
    const glm::vec2 handleCorner = handleCentre - ((handle->GetRect().Size() - handle->SizeDelta()) * 0.5F);
    const float remaining = area.Size()[axis] * (1.0F - size_);
    // A handle that fills the track has nowhere to go, and the division below needs a positive
    // length. On a track of 200 with size 0.2, 160 remain, so a corner at 40 gives 0.25.
    if (remaining <= 0.0F) return;
    const float along = handleCorner[axis] / remaining;
    Set(Reversed() ? 1.0F - along : along, true);
}

} // namespace Engine::UI
