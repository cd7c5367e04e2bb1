#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Aabb.h"

#include <cstdint>
#include <vector>

namespace Engine {

class Collider;

// The live colliders of one runtime and the trigger overlaps between them, kept up to date at every fixed step.
// Made on first use; dies with the runtime.
class PhysicsWorld {
public:
    static constexpr FramePhase SERVICE_PHASE = FramePhase::FixedStep;

    explicit PhysicsWorld(Runtime& runtime);
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    [[nodiscard]] static PhysicsWorld& Current();

    // Colliders that are active and enabled, in the order they went live. Each leaves in its OnDisable, which every
    // collider gets before it is destroyed, so the pointers stay valid.
    [[nodiscard]] const std::vector<Collider*>& Colliders() const { return colliders_; }
    [[nodiscard]] std::size_t OverlapCount() const { return overlaps_.size(); }

    void Add(Collider& collider);
    // Ends the collider's overlaps, with exit calls on both sides, before it goes.
    void Remove(Collider& collider);

    // One fixed step: finds the trigger overlaps that began and ended.
    void RunPhase();

private:
    struct Overlap {
        std::uint64_t first, second; // serials, lower first
        Handle<Collider> a, b;
    };

    struct Shape {
        Collider* collider;
        Aabb bounds;
    };
    static void TellEnter(Collider& a, Collider& b);
    static void TellExit(const Handle<Collider>& a, const Handle<Collider>& b);

    std::vector<Collider*> colliders_;
    std::vector<Overlap> overlaps_;
    // Scratch of RunPhase.
    std::vector<Shape> shapes_;
    std::vector<Overlap> now_;
    std::vector<Overlap> ended_;
    std::vector<Overlap> began_;
    std::uint64_t nextSerial_ = 1;
};

} // namespace Engine
