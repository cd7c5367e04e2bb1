#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputLock.h"
#include "engine/input/PointerEventData.h"

#include <map>
#include <memory>
#include <vector>

namespace Engine {

class Object;
class Raycaster;

// Turns the frame's pointer events into events on objects, right after Input has read them. For each event it asks
// every live raycaster what is under the pointer and merges the answers: higher camera depth first, then higher
// sorting layer, sorting order and depth, then nearer, then in the order found. A press sends down; moving 10 pixels
// from the press starts a drag; a release sends up, then click (when it ends over the handler that took the press,
// and no other object took the drag), then end-drag. Enter and exit reach every object on the path from the hit up
// to the first ancestor shared with the previous hit. A press on something that cannot be selected clears the
// selection. One per runtime, made on first use; dies with the runtime.
class EventSystem {
public:
    static constexpr FramePhase SERVICE_PHASE = FramePhase::Input;
    // How far, in pixels, a pointer moves from its press before a drag begins.
    static constexpr float DRAG_THRESHOLD = 10.0f;

    explicit EventSystem(Runtime& runtime);
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    [[nodiscard]] static EventSystem& Current();

    // Keeps pointer events off while the token is held and its owner lives. Gestures in progress when the first
    // lock arrives end at the next frame as if cancelled: up, end-drag and exit, but no click.
    [[nodiscard]] InputLock Lock(Handle<Trackable> owner);
    [[nodiscard]] bool Locked() const;

    void AddRaycaster(Raycaster& raycaster);
    void RemoveRaycaster(Raycaster& raycaster);
    // Every hit under the pointer, merged in the order above.
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const;

    // The nearest object from `target` up through its ancestors with a live handler for the kind; null without.
    [[nodiscard]] static Object* FindHandler(Object* target, PointerEventKind kind);
    // Gives the event to every live handler of the kind on the object itself; false when it has none.
    static bool Execute(Object* target, PointerEventKind kind, PointerEventData& data);
    // Gives the event to FindHandler's object and returns it.
    static Object* ExecuteHierarchy(Object* target, PointerEventKind kind, PointerEventData& data);

    // The object that keys and typed text are for (an input field being edited, the control pressed last); null
    // without, or once it is gone.
    [[nodiscard]] Object* Selected() const { return selected_.Get(); }
    // Selects the object (null: none): the old one's select handlers hear OnDeselect first, then the new one's
    // OnSelect. A call made while handlers are being told is ignored.
    void SetSelected(Object* object);

    // What is known of a pointer, or null when it is neither down nor hovering.
    [[nodiscard]] const PointerEventData* Pointer(int id) const;

    void RunPhase();

private:
    void Process(const PointerEvent& event);
    void ProcessScroll(const ScrollEvent& event);
    void Press(PointerEventData& data);
    void Release(PointerEventData& data, bool allowClick);
    void ProcessDrag(PointerEventData& data);
    void UpdateHover(PointerEventData& data, Object* over);
    void Cast(PointerEventData& data);
    void CancelAll();
    // Multi-touch went off: the touches other than the first end as if cancelled.
    void CancelOtherTouches();

    std::vector<Handle<Raycaster>> raycasters_;
    std::map<int, PointerEventData> pointers_;
    std::shared_ptr<InputLockTable> locks_ = std::make_shared<InputLockTable>();
    std::vector<RaycastResult> results_;
    Handle<Object> selected_;
    bool selecting_ = false;
    bool wasLocked_ = false;
};

} // namespace Engine
