/*
 * Moves a behaviour through its lifecycle. Attach and SetEnabled lead through Wake to GoLive,
 * which enters it in the runtime's hook lists, and GoDormant takes it out again. Flags are set
 * before the user's hooks run, because a hook may call back into these methods.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace Engine {

// Indexes into hookSlots_, one for each frame phase.
enum HookSlot { UpdateSlot, LateUpdateSlot, FixedUpdateSlot };

// Only the enabled setting is carried over; message handlers, routines and list slots start out
// empty.
Behaviour::Behaviour(const Behaviour& other) : Trackable(other), enabled_(other.enabled_) {
}

Behaviour::~Behaviour() = default;

Transform& Behaviour::GetTransform() const {
    return object_->GetTransform();
}

void Behaviour::Attach(Object& object, BehaviourHooks hooks) {
    object_ = &object;
    hooks_ = hooks;
    if (object.ActiveInHierarchy()) {
        Wake();
        // Awake may have deactivated the object, or disabled or destroyed this behaviour, so
        // everything is tested again.
        if (object_->ActiveInHierarchy() && enabled_ && !destroying_) GoLive();
    }
}

void Behaviour::Wake() {
    if (awake_) return;
    awake_ = true;
    Awake();
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!object_ || !object_->ActiveInHierarchy() || destroying_) return;
    if (enabled) {
        Wake();
        GoLive();
    } else {
        GoDormant();
    }
}

void Behaviour::GoLive() {
    if (live_ || destroyed_) return;
    live_ = true;
    auto& runtime = Runtime::Current();
    if (hooks_.update) runtime.Updates().Add(*this, hookSlots_[UpdateSlot]);
    if (hooks_.lateUpdate) runtime.LateUpdates().Add(*this, hookSlots_[LateUpdateSlot]);
    if (hooks_.fixedUpdate) runtime.FixedUpdates().Add(*this, hookSlots_[FixedUpdateSlot]);
    // Start is still owed after the first activation, and again if the behaviour went dormant
    // before it ran.
    if (!started_) runtime.PendingStarts().Add(*this, startSlot_);
    OnEnable();
}

void Behaviour::GoDormant() {
    if (!live_) return;
    live_ = false;
    auto& runtime = Runtime::Current();
    runtime.Updates().Remove(hookSlots_[UpdateSlot]);
    runtime.LateUpdates().Remove(hookSlots_[LateUpdateSlot]);
    runtime.FixedUpdates().Remove(hookSlots_[FixedUpdateSlot]);
    runtime.PendingStarts().Remove(startSlot_);
    StopAllRoutines();
    OnDisable();
}

void Behaviour::Destroy() {
    if (destroying_ || !object_) return;
    destroying_ = true;
    Runtime::Current().QueueDestroy(*this);
}

void Behaviour::DestroyNow() {
    if (destroyed_) return;
    // Set before OnDisable can run, so that a SetEnabled(true) made there does not bring the
    // behaviour back to life.
    destroying_ = true;
    GoDormant();
    destroyed_ = true;
    // A behaviour that never woke gets no OnDestroy, so the hook can rely on Awake having been
    // called.
    if (awake_) OnDestroy();
    Untrack();
}

RoutineId Behaviour::StartRoutine(Routine routine) {
    if (!live_) {
        // A routine needs a live owner; one started on an inactive behaviour would never be resumed.
        return {};
    }
    ++routines_;
    return Runtime::Current().Routines().Start(this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineId id) {
    Runtime::Current().Routines().Stop(id);
}

void Behaviour::StopAllRoutines() {
    if (routines_ == 0) return;
    routines_ = 0;
    Runtime::Current().Routines().StopAll(this);
}

void Behaviour::ReceiveMessage(std::string method, std::function<void(std::string_view)> handler) {
    messages_.emplace_back(std::move(method), std::move(handler));
}

void Behaviour::DeliverMessage(std::string_view method, std::string_view argument) {
    for (std::size_t i = 0; i < messages_.size(); ++i) {
        if (messages_[i].first == method) {
            // The handler is copied and the loop uses an index, because a handler may call
            // ReceiveMessage and make the vector reallocate.
            auto handler = messages_[i].second;
            handler(argument);
        }
    }
}

} // namespace Engine
