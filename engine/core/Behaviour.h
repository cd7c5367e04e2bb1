#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Engine {

class Object;
class Transform;
class Collider;

// Which per-frame hooks a behaviour class overrides; found at compile time when the behaviour is added, so that
// the frame walks only the behaviours that do something in each phase.
struct BehaviourHooks {
    bool update = false;
    bool lateUpdate = false;
    bool fixedUpdate = false;
};

// Logic attached to an object. Lifecycle: Awake once when its object is first active (at once, inside AddBehaviour,
// when it already is), OnEnable whenever it becomes active and enabled, Start once before its first Update, then
// Update / LateUpdate / FixedUpdate each frame while active and enabled, OnDisable when that ends, and OnDestroy
// once, at the end of the frame in which Destroy was called. The hooks are public so that the engine can find
// which ones a class overrides; only the engine calls them.
class Behaviour : public Trackable {
public:
    Behaviour() = default;
    // A copy is a new, unattached behaviour with the same settings; used when an object is instantiated.
    Behaviour(const Behaviour& other);
    Behaviour& operator=(const Behaviour&) = delete;
    ~Behaviour() override;

    [[nodiscard]] Object& GetObject() const { return *object_; }
    [[nodiscard]] Transform& GetTransform() const;

    [[nodiscard]] bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    [[nodiscard]] bool IsActiveAndEnabled() const { return live_; }
    [[nodiscard]] bool IsDestroying() const { return destroying_; }
    [[nodiscard]] bool HasStarted() const { return started_; }

    // Takes effect at the end of the frame.
    void Destroy();

    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Handles a message sent by name to this behaviour's object.
    void ReceiveMessage(std::string method, std::function<void(std::string_view)> handler);

    // Instantiate copies behaviours through this; those that return none are left out of the copy.
    [[nodiscard]] virtual std::unique_ptr<Behaviour> Clone() const { return nullptr; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnPause(bool /*paused*/) {}
    virtual void OnFocus(bool /*focused*/) {}
    virtual void OnQuit() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    // The object, or an ancestor of it, moved to another parent. Told to the moved object and its descendants.
    virtual void OnTransformParentChanged() {}
    // A child of this behaviour's object was added, removed, moved to another parent or reordered.
    virtual void OnTransformChildrenChanged() {}

protected:
    template <typename Self>
    static std::unique_ptr<Behaviour> CopyOf(const Self& self) {
        return std::make_unique<Self>(self);
    }

private:
    friend class Object;
    friend class HookList;
    friend class Runtime;

    void Attach(Object& object, BehaviourHooks hooks);
    void Wake();
    void GoLive();
    void GoDormant();
    void DestroyNow();
    void DeliverMessage(std::string_view method, std::string_view argument);

    Object* object_ = nullptr;
    BehaviourHooks hooks_;
    bool enabled_ = true;
    bool awake_ = false;
    bool live_ = false;
    bool started_ = false;
    bool destroying_ = false;
    bool destroyed_ = false;
    int routines_ = 0;
    int hookSlots_[3] = {-1, -1, -1};
    int startSlot_ = -1;
    std::vector<std::pair<std::string, std::function<void(std::string_view)>>> messages_;
};

template <typename T>
BehaviourHooks HooksOf() {
    return BehaviourHooks{
        !std::is_same_v<decltype(&T::Update), decltype(&Behaviour::Update)>,
        !std::is_same_v<decltype(&T::LateUpdate), decltype(&Behaviour::LateUpdate)>,
        !std::is_same_v<decltype(&T::FixedUpdate), decltype(&Behaviour::FixedUpdate)>,
    };
}

// dynamic_cast for behaviours, which the engine does at every look-up by type: walking the canvas for its graphics
// asks it of every behaviour of every object. The answer depends only on the behaviour's own type, so each thread
// remembers it for the types last asked about, in a small table indexed by the type: that the type is no T, or
// where within it the T lies. The table holds plain values, so that reaching it costs no thread-local set-up; a
// type that shares its slot with another only costs the cast again.
template <typename T, typename From>
    requires std::is_base_of_v<Behaviour, std::remove_const_t<From>>
[[nodiscard]] T* BehaviourCast(From* behaviour) {
    if (behaviour == nullptr) return nullptr;
    struct Answer {
        const std::type_info* type;
        std::ptrdiff_t offset;
        bool is;
    };
    constexpr std::size_t SLOTS = 64;
    thread_local std::array<Answer, SLOTS> answers{};
    const std::type_info* type = &typeid(*behaviour);
    using Bytes = std::conditional_t<std::is_const_v<From>, const std::byte, std::byte>;
    auto* bytes = reinterpret_cast<Bytes*>(behaviour);
    Answer& answer = answers[(reinterpret_cast<std::uintptr_t>(type) >> 4U) % SLOTS];
    if (answer.type == type) return answer.is ? reinterpret_cast<T*>(bytes + answer.offset) : nullptr;
    T* found = dynamic_cast<T*>(behaviour);
    answer = Answer{type, found != nullptr ? reinterpret_cast<const std::byte*>(found) - bytes : 0, found != nullptr};
    return found;
}

} // namespace Engine
