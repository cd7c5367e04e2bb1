#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <cstddef>
#include <type_traits>

// What a tween belongs to: an identity matched by address, plus, for an engine object, behaviour or transform, a
// weak link through which the transform is reached. Once that engine target is destroyed the transform reads as
// none and the identity matches nothing, so a tween never touches freed memory and a new object that happens to
// reuse the address is not taken for the old one.
class TweenTarget {
public:
    TweenTarget() = default;
    TweenTarget(std::nullptr_t) {}

    template <typename T>
    TweenTarget(T* target) {
        using Plain = std::remove_const_t<T>;
        auto* plain = const_cast<Plain*>(target);
        if (!plain) return;
        if constexpr (std::is_polymorphic_v<Plain>) {
            // The most derived object, so that a base and a derived pointer to the same target are the same target.
            identity_ = dynamic_cast<const void*>(plain);
        } else {
            identity_ = static_cast<const void*>(plain);
        }
        if constexpr (std::is_base_of_v<Engine::Object, Plain> || std::is_base_of_v<Engine::Behaviour, Plain>) {
            Track(plain, &plain->GetTransform());
        } else if constexpr (std::is_same_v<Engine::Transform, Plain>) {
            Track(&plain->Owner(), plain);
        }
    }

    [[nodiscard]] bool IsNull() const { return identity_ == nullptr; }
    [[nodiscard]] const void* Identity() const { return identity_; }
    // Whether the target was an engine object, behaviour or transform, live or not.
    [[nodiscard]] bool IsEngineTarget() const { return tracked_; }
    // The target's transform while the target lives; none for other targets.
    [[nodiscard]] Engine::Transform* Transform() const { return life_ ? transform_ : nullptr; }

    // The same target: equal identity, and not an engine target that has since been destroyed.
    [[nodiscard]] bool Is(const TweenTarget& other) const {
        return identity_ != nullptr && identity_ == other.identity_ && (!tracked_ || life_);
    }

private:
    void Track(Engine::Trackable* life, Engine::Transform* transform) {
        life_ = Engine::Handle<Engine::Trackable>(life);
        transform_ = transform;
        tracked_ = true;
    }

    const void* identity_ = nullptr;
    Engine::Handle<Engine::Trackable> life_;
    Engine::Transform* transform_ = nullptr;
    bool tracked_ = false;
};
