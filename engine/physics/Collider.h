#pragma once

#include "engine/core/Behaviour.h"
#include "engine/physics/Aabb.h"
#include "engine/render/Camera.h"

#include <cstdint>
#include <optional>

namespace Engine {

class Collider;

// Where a ray met a collider. The collider stays valid until the end of the frame, since destruction waits for it.
struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f}; // unit length, pointing back towards the ray's side
    float distance = 0.0f;  // world units along the ray
    Collider* collider = nullptr;
};

// A shape that rays and triggers can find. It is in the physics world while it is active and enabled; leaving it
// (disabled, deactivated or destroyed) ends every trigger overlap it had, with an exit call on both sides.
// Subclasses that override OnEnable or OnDisable call these first.
class Collider : public Behaviour {
public:
    [[nodiscard]] bool IsTrigger() const { return trigger_; }
    void SetTrigger(bool trigger) { trigger_ = trigger; }

    // The bounds of the shape in world space; empty for a shape with no extent.
    [[nodiscard]] virtual Aabb WorldBounds() const = 0;
    // The nearest point where the ray enters the shape, no farther than maxDistance. A ray that starts inside a
    // box, or meets a mesh from behind, finds nothing.
    [[nodiscard]] virtual std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const = 0;

    // Tells colliders apart within one runtime; given when the collider enters the physics world.
    [[nodiscard]] std::uint64_t Serial() const { return serial_; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The ray in the object's local space: the same parameter t reaches the same point as on the world ray, so
    // local hit parameters are world distances. A transform flattened to nothing along an axis keeps its plane.
    struct LocalRay {
        glm::vec3 origin;
        glm::vec3 direction;
        glm::mat4 toWorld;
        bool mirrored; // the transform turns the winding of triangles around
    };
    [[nodiscard]] LocalRay ToLocal(const Ray& ray) const;
    // A hit from local results: t along the ray and a local normal.
    [[nodiscard]] RaycastHit MakeHit(const Ray& ray, const LocalRay& local, float t, glm::vec3 localNormal) const;

private:
    friend class PhysicsWorld;
    bool trigger_ = false;
    std::uint64_t serial_ = 0;
};

} // namespace Engine
