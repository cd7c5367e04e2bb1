#include "engine/physics/BoxCollider.h"

#include "engine/core/Transform.h"

namespace Engine {
namespace {

// A ray this close to parallel with a pair of faces is taken as parallel to them.
constexpr float PARALLEL_EPSILON = 1e-12f;

} // namespace

Aabb BoxCollider::WorldBounds() const {
    const glm::vec3 half = size_ * 0.5f;
    return Aabb::OfTransformedBox(GetTransform().LocalToWorld(), center_ - half, center_ + half);
}

std::optional<RaycastHit> BoxCollider::Raycast(const Ray& ray, float maxDistance) const {
    const auto local = ToLocal(ray);
    const glm::vec3 low = center_ - size_ * 0.5f;
    const glm::vec3 high = center_ + size_ * 0.5f;

    // Slabs: the ray is inside the box between its last entry and its first exit over the three axes.
    float entry = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    int entryAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        const float origin = local.origin[axis];
        const float direction = local.direction[axis];
        if (std::abs(direction) < PARALLEL_EPSILON) {
            if (origin < low[axis] || origin > high[axis]) return std::nullopt;
            continue;
        }
        float near = (low[axis] - origin) / direction;
        float far = (high[axis] - origin) / direction;
        if (near > far) std::swap(near, far);
        if (near > entry) {
            entry = near;
            entryAxis = axis;
        }
        exit = std::min(exit, far);
        if (entry > exit) return std::nullopt;
    }
    // An origin inside the box (entry behind it) is no hit: rays find surfaces that face them.
    if (entryAxis < 0 || entry < 0.0f || entry > maxDistance) return std::nullopt;
    glm::vec3 normal{0.0f};
    normal[entryAxis] = local.direction[entryAxis] > 0.0f ? -1.0f : 1.0f;
    return MakeHit(ray, local, entry, normal);
}

} // namespace Engine
