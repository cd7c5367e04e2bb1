/*
 * Drives pointer gestures from press to release: RunPhase takes the events Input has read, and
 * Process finds what is under the pointer, then hands the hit on to hover, press, drag and release
 * handling. A gesture's state lives in one PointerEventData per pointer id in pointers_, which
 * these steps read and change in turn, so their order matters. FindHandler picks a receiver by
 * climbing from the hit, and Execute delivers to it, through the Routes table or an EventTrigger.
 * Handlers may destroy or switch off objects as they run, so the state kept between calls refers
 * to objects by handle.
 */
#include "engine/input/EventSystem.h"

#include "engine/core/Object.h"
#include "engine/core/RuntimeService.h"
#include "engine/input/EventTrigger.h"
#include "engine/input/Input.h"
#include "engine/input/PointerHandlers.h"
#include "engine/input/Raycaster.h"

#include <algorithm>
#include <array>

namespace Engine {
namespace {

// Input.cpp keeps the same value under the same name. The two have to agree: with multi-touch off,
// Input lets this id alone through and CancelOtherTouches spares it.
constexpr int PRIMARY_POINTER = 0;

// How each kind reaches a behaviour: whether it handles the kind, and the call.
struct Route {
    bool (*handles)(Behaviour&);
    // Casts by reference, which throws std::bad_cast on a behaviour of another type, so `handles`
    // must have said yes first.
    void (*deliver)(Behaviour&, PointerEventData&);
};

template <typename Handler, void (Handler::*Method)(PointerEventData&)>
constexpr Route RouteTo() {
    return {[](Behaviour& behaviour) { return BehaviourCast<Handler>(&behaviour) != nullptr; },
            [](Behaviour& behaviour, PointerEventData& data) { (dynamic_cast<Handler&>(behaviour).*Method)(data); }};
}

// In the order of PointerEventKind.
constexpr std::array<Route, PointerEventKindCount> Routes = {
    RouteTo<PointerEnterHandler, &PointerEnterHandler::OnPointerEnter>(),
    RouteTo<PointerExitHandler, &PointerExitHandler::OnPointerExit>(),
    RouteTo<PointerDownHandler, &PointerDownHandler::OnPointerDown>(),
    RouteTo<PointerUpHandler, &PointerUpHandler::OnPointerUp>(),
    RouteTo<PointerClickHandler, &PointerClickHandler::OnPointerClick>(),
    RouteTo<PotentialDragHandler, &PotentialDragHandler::OnPotentialDrag>(),
    RouteTo<BeginDragHandler, &BeginDragHandler::OnBeginDrag>(),
    RouteTo<DragHandler, &DragHandler::OnDrag>(),
    RouteTo<EndDragHandler, &EndDragHandler::OnEndDrag>(),
    RouteTo<ScrollHandler, &ScrollHandler::OnScroll>(),
};

bool Handles(Behaviour& behaviour, PointerEventKind kind) {
    // A trigger answers by its entries and does not go through the table, so a kind it has no
    // entry for climbs on to the ancestors.
    if (auto* trigger = BehaviourCast<EventTrigger>(&behaviour)) return trigger->HasEntry(kind);
    return Routes[static_cast<std::size_t>(kind)].handles(behaviour);
}

// Objects on their way out, or switched off, take no events.
bool Receives(const Object& object) {
    return object.ActiveInHierarchy() && !object.IsDestroying();
}

bool Receives(const Behaviour& behaviour) {
    return behaviour.IsActiveAndEnabled() && !behaviour.IsDestroying();
}

// Higher camera depth first, then sorting layer, sorting order and depth, then nearer, then first found.
bool ComesFirst(const RaycastResult& a, const RaycastResult& b) {
    // A result without a module ranks as camera depth 0.
    const int depthA = a.module ? a.module->Depth() : 0;
    const int depthB = b.module ? b.module->Depth() : 0;
    if (depthA != depthB) return depthA > depthB;
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.index < b.index;
}

bool BeyondThreshold(const PointerEventData& data) {
    // Compares squares, which spares a root, and the limit itself counts: a move of (6, 8) gives
    // 36 + 64 = 100 and starts the drag, while (6, 7) gives 85 and does not.
    const glm::vec2 moved = data.position - data.pressPosition;
    return !data.useDragThreshold ||
           glm::dot(moved, moved) >= EventSystem::DRAG_THRESHOLD * EventSystem::DRAG_THRESHOLD;
}

// The nearest object from `target` up that has a live select handler; null without.
Object* FindSelectable(Object* target) {
    for (Object* object = target; object; object = object->Parent()) {
        // An object that takes no events is stepped over, not a stop: its ancestors are still
        // asked.
        if (!Receives(*object)) continue;
        for (const auto& behaviour : object->Behaviours()) {
            if (Receives(*behaviour) && BehaviourCast<SelectHandler>(behaviour.get()) != nullptr) return object;
        }
    }
    return nullptr;
}

// Tells every live select handler on the object; a handler may switch off the object or its neighbours.
template <typename Tell>
void TellSelectHandlers(Object* target, Tell&& tell) {
    if (target == nullptr) return;
    // Handles to the behaviours are gathered first, as a handler may change the object's own list
    // during the calls.
    std::vector<Handle<Behaviour>> behaviours;
    for (const auto& behaviour : target->Behaviours())
        behaviours.emplace_back(behaviour.get());
    for (const auto& behaviour : behaviours) {
        // Being enabled is not asked here, unlike in Execute: a behaviour switched off while its
        // object was selected still hears OnDeselect.
        if (!behaviour || behaviour->IsDestroying()) continue;
        if (auto* handler = BehaviourCast<SelectHandler>(behaviour.Get())) tell(*handler);
    }
}

} // namespace

EventSystem::EventSystem(Runtime& /*runtime*/) {
}

EventSystem& EventSystem::Current() {
    // Input first, so that its listener on the same phase runs before ours.
    (void)Input::PointerEvents();
    return RuntimeService<EventSystem>::Get();
}

InputLock EventSystem::Lock(Handle<Trackable> owner) {
    return {locks_, locks_->Add(std::move(owner))};
}

bool EventSystem::Locked() const {
    return locks_->Any();
}

void EventSystem::AddRaycaster(Raycaster& raycaster) {
    // Duplicates are not looked for: a raycaster added twice is cast twice, and one
    // RemoveRaycaster takes out both entries along with any whose raycaster is gone.
    raycasters_.emplace_back(&raycaster);
}

void EventSystem::RemoveRaycaster(Raycaster& raycaster) {
    std::erase_if(raycasters_, [&](const Handle<Raycaster>& held) { return !held || held.Get() == &raycaster; });
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const {
    // What the caller had in the list is dropped, not added to.
    results.clear();
    // A copy: a raycaster may switch others on or off while it casts.
    const std::vector<Handle<Raycaster>> raycasters = raycasters_;
    for (const auto& raycaster : raycasters) {
        if (raycaster && Receives(*raycaster)) raycaster->Raycast(data, results);
    }
    // Indices differ, so the order is total.
    std::ranges::sort(results, ComesFirst);
}

Object* EventSystem::FindHandler(Object* target, PointerEventKind kind) {
    for (Object* object = target; object; object = object->Parent()) {
        if (!Receives(*object)) continue;
        for (const auto& behaviour : object->Behaviours()) {
            if (Receives(*behaviour) && Handles(*behaviour, kind)) return object;
        }
    }
    return nullptr;
}

bool EventSystem::Execute(Object* target, PointerEventKind kind, PointerEventData& data) {
    // Asked again although FindHandler has checked it, because callers also come with objects
    // remembered from earlier events.
    if (!target || !Receives(*target)) return false;
    std::vector<Handle<Behaviour>> behaviours;
    for (const auto& behaviour : target->Behaviours())
        behaviours.emplace_back(behaviour.get());
    const Handle<Object> object(target);
    bool handled = false;
    for (const auto& behaviour : behaviours) {
        // A handler may destroy or switch off its object, or the next behaviour.
        if (!object || !Receives(*object)) break;
        if (!behaviour || !Receives(*behaviour) || !Handles(*behaviour, kind)) continue;
        // Set before the call, so the answer is true once a handler was reached, whatever it then
        // does to its object.
        handled = true;
        if (auto* trigger = BehaviourCast<EventTrigger>(behaviour.Get())) {
            trigger->Invoke(kind, data);
        } else {
            Routes[static_cast<std::size_t>(kind)].deliver(*behaviour, data);
        }
    }
    return handled;
}

Object* EventSystem::ExecuteHierarchy(Object* target, PointerEventKind kind, PointerEventData& data) {
    Object* handler = FindHandler(target, kind);
    if (handler) Execute(handler, kind, data);
    return handler;
}

void EventSystem::SetSelected(Object* object) {
    // Selecting the same object again tells nobody, and selecting_ turns away calls made from
    // within OnDeselect or OnSelect.
    if (selecting_ || selected_.Get() == object) return;
    selecting_ = true;
    Object* old = selected_.Get();
    // Changed before anyone is told, so a handler that asks Selected() in OnDeselect already gets
    // the new object.
    selected_ = object;
    TellSelectHandlers(old, [](SelectHandler& handler) { handler.OnDeselect(); });
    TellSelectHandlers(object, [](SelectHandler& handler) { handler.OnSelect(); });
    selecting_ = false;
}

// The pointer leads into the map's own entry: it outlives the adding of other pointers, but not
// the release of that touch or a cancel.
const PointerEventData* EventSystem::Pointer(int id) const {
    auto it = pointers_.find(id);
    return it == pointers_.end() ? nullptr : &it->second;
}

void EventSystem::RunPhase() {
    if (Locked()) {
        // Done once per lock, on the first locked frame. Events of locked frames are dropped, and
        // since the pointers are forgotten, a finger still down when the lock ends does nothing
        // until its next press.
        if (!wasLocked_) CancelAll();
        wasLocked_ = true;
        return;
    }
    wasLocked_ = false;
    // Has to happen here, because Input drops the events of other touches while multi-touch is
    // off, so their releases would not arrive to end them.
    if (!Input::MultiTouch()) CancelOtherTouches();
    for (const auto& event : Input::PointerEvents())
        Process(event);
    for (const auto& event : Input::ScrollEvents())
        ProcessScroll(event);
}

void EventSystem::Cast(PointerEventData& data) {
    RaycastAll(data, results_);
    auto first = std::ranges::find_if(results_, &RaycastResult::Valid);
    // Without a valid hit an empty result replaces the old one, so that the previous event's
    // object is not taken for the current one.
    data.currentRaycast = first == results_.end() ? RaycastResult{} : *first;
}

void EventSystem::Process(const PointerEvent& event) {
    auto [it, isNew] = pointers_.try_emplace(event.id);
    PointerEventData& data = it->second;
    data.pointerId = event.id;
    data.ClearUsed();
    // A pointer just met has no earlier position to measure from, so its first delta is zero.
    data.delta = isNew ? glm::vec2(0.0f) : event.position - data.position;
    data.position = event.position;
    // Taken before Press and Release change the flag.
    const bool held = data.down;
    // Another touch exists only between its press and its release; the first one also hovers, as the mouse.
    if (event.id != PRIMARY_POINTER && !held && event.phase != PointerEvent::Phase::Down) {
        pointers_.erase(it);
        return;
    }
    Cast(data);
    Object* over = data.currentRaycast.object.Get();
    switch (event.phase) {
    case PointerEvent::Phase::Down:
        if (held) Release(data, false); // a press that never saw its release
        UpdateHover(data, over);
        Press(data);
        break;
    case PointerEvent::Phase::Move:
        UpdateHover(data, over);
        ProcessDrag(data);
        break;
    case PointerEvent::Phase::Up:
    case PointerEvent::Phase::Cancel:
        if (held) {
            // The release may bring movement of its own. A press at (0, 0) released at (30, 0)
            // with no move between still gets begin-drag and drag here, and end-drag from Release.
            ProcessDrag(data);
            Release(data, event.phase == PointerEvent::Phase::Up);
        }
        if (event.id != PRIMARY_POINTER) {
            // Exits go out before the entry is erased, since `data` lives in it.
            UpdateHover(data, nullptr);
            pointers_.erase(event.id);
        } else {
            // Read from the handle again instead of `over`: the drag and release handlers may have
            // destroyed the object, and the handle then gives null.
            UpdateHover(data, data.currentRaycast.object.Get());
        }
        break;
    }
}

void EventSystem::Press(PointerEventData& data) {
    data.down = true;
    data.eligibleForClick = true;
    data.delta = {0.0f, 0.0f};
    data.dragging = false;
    // Restored for each press. A handler of down or potential-drag may clear it in the data; the
    // drag then begins at the next move, however short.
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pressRaycast = data.currentRaycast;
    Object* over = data.currentRaycast.object.Get();
    // A press elsewhere ends the selection; the control pressed selects itself in its down handler.
    if (selected_ && FindSelectable(over) != selected_.Get()) SetSelected(nullptr);
    Object* handler = ExecuteHierarchy(over, PointerEventKind::Down, data);
    // A press on something that only clicks still counts, so that the click can come.
    if (!handler) handler = FindHandler(over, PointerEventKind::Click);
    // May be an ancestor of the object hit, while rawPressed keeps the hit itself.
    data.pressed = handler;
    data.rawPressed = over;
    // Sought apart from the press, so the two may differ: a button in a scrolled list takes the
    // press while the list takes the drag.
    data.dragged = FindHandler(over, PointerEventKind::Drag);
    if (data.dragged) Execute(data.dragged.Get(), PointerEventKind::PotentialDrag, data);
}

void EventSystem::ProcessDrag(PointerEventData& data) {
    if (!data.dragged) return;
    // Movement before the threshold is not made up for later. With three moves of 4 pixels along a
    // line, the third reaches 12 and starts the drag, and the first Drag event carries a delta of
    // 4.
    if (!data.dragging && BeyondThreshold(data)) {
        Execute(data.dragged.Get(), PointerEventKind::BeginDrag, data);
        // Set after the call, so a begin-drag handler still reads false.
        data.dragging = true;
    }
    if (!data.dragging) return;
    // The drag belongs to another object than the press: that press is over, without a click.
    if (data.pressed && data.pressed != data.dragged) {
        Execute(data.pressed.Get(), PointerEventKind::Up, data);
        data.eligibleForClick = false;
        data.pressed = nullptr;
        data.rawPressed = nullptr;
    }
    if (data.dragged && data.delta != glm::vec2(0.0f)) Execute(data.dragged.Get(), PointerEventKind::Drag, data);
}

void EventSystem::Release(PointerEventData& data, bool allowClick) {
    // A handle of its own, so that the click is left out when the up handler destroys the object.
    const Handle<Object> pressed = data.pressed;
    if (pressed) Execute(pressed.Get(), PointerEventKind::Up, data);
    // Looked up from where the pointer is now and after up was sent, so a click needs the release
    // over the same handler and that handler still live. A press taken by an object that handles
    // down but not click ends without one.
    Object* clickHandler = FindHandler(data.currentRaycast.object.Get(), PointerEventKind::Click);
    if (allowClick && pressed && pressed.Get() == clickHandler && data.eligibleForClick)
        Execute(pressed.Get(), PointerEventKind::Click, data);
    if (data.dragged && data.dragging) Execute(data.dragged.Get(), PointerEventKind::EndDrag, data);
    // Cleared after the handlers have run, so that they still find the gesture's state in the
    // data.
    data.down = false;
    data.eligibleForClick = false;
    data.dragging = false;
    data.pressed = nullptr;
    data.rawPressed = nullptr;
    data.dragged = nullptr;
    data.pressRaycast = {};
}

void EventSystem::UpdateHover(PointerEventData& data, Object* over) {
    // A null target is not enough to stop at: `entered` also turns null when the object under the
    // pointer is destroyed, and its ancestors in `hovered` are still owed an exit.
    if (data.entered.Get() == over && (over || data.hovered.empty())) return;
    std::vector<Object*> path;
    for (Object* object = over; object; object = object->Parent())
        path.push_back(object);
    // The new path is recorded before anyone is told. Going from icon, button, panel to label,
    // panel sends exit to icon and button, then enter to label; the shared panel hears nothing.
    const std::vector<Handle<Object>> previous = std::exchange(data.hovered, {});
    for (Object* object : path)
        data.hovered.emplace_back(object);
    data.entered = over;
    for (const auto& left : previous) {
        // `path` is compared by address and not followed, as an exit handler may destroy objects
        // on it. An object switched off by now gets no exit, since Execute refuses it.
        if (left && std::ranges::find(path, left.Get()) == path.end())
            Execute(left.Get(), PointerEventKind::Exit, data);
    }
    // Walks a copy, so the loop does not hang on the pointer's own list while handlers run.
    for (const auto& entered : std::vector<Handle<Object>>(data.hovered)) {
        const bool wasThere = std::ranges::any_of(previous, [&](const auto& held) { return held == entered; });
        if (entered && !wasThere) Execute(entered.Get(), PointerEventKind::Enter, data);
    }
}

void EventSystem::CancelAll() {
    for (auto& [id, data] : pointers_) {
        data.ClearUsed();
        if (data.down) Release(data, false);
        UpdateHover(data, nullptr);
    }
    // Cleared after the loop, as the data passed to the handlers lives in the map.
    pointers_.clear();
}

void EventSystem::CancelOtherTouches() {
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        if (it->first == PRIMARY_POINTER) {
            ++it;
            continue;
        }
        it->second.ClearUsed();
        if (it->second.down) Release(it->second, false);
        UpdateHover(it->second, nullptr);
        it = pointers_.erase(it);
    }
}

void EventSystem::ProcessScroll(const ScrollEvent& event) {
    // Makes the entry when there is none, and it stays: the next pointer event then measures its
    // delta from the scroll position. Hover is left as it was.
    PointerEventData& data = pointers_[PRIMARY_POINTER];
    data.pointerId = PRIMARY_POINTER;
    data.ClearUsed();
    data.position = event.position;
    data.scrollDelta = event.delta;
    Cast(data);
    ExecuteHierarchy(data.currentRaycast.object.Get(), PointerEventKind::Scroll, data);
    // The data is shared with later pointer events, which must not carry this scroll.
    data.scrollDelta = {0.0f, 0.0f};
}

} // namespace Engine
