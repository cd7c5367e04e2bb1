/*
 * Keeps a triangle list in local space and answers ray casts against it. SetTriangles gathers the
 * sub-meshes that pass its checks into one flat index list and derives the local box from it.
 * WorldBounds and Raycast rely on that box matching the indices, so positions, indices and box are
 * replaced together. A cast moves the ray into local space, tries the box first, then tests the
 * triangles one by one and hands the nearest front hit to MakeHit.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <algorithm>

namespace Engine {
namespace {

// Triangles seen this close to edge-on are missed rather than hit with an unstable distance.
constexpr float EDGE_ON_EPSILON = 1e-10f;

// Whether a ray could meet the box at all, an origin inside included.
bool RayMeetsBox(glm::vec3 origin, glm::vec3 direction, const Aabb& box, float maxDistance) {
    if (box.Empty()) return false;
    // Starting at zero rejects a box behind the origin: for x from -3 to -1, origin 0 and
    // direction 1, exit becomes -1, below entry 0.
    float entry = 0.0f;
    float exit = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        // Dividing by zero here could give 0/0, a NaN, for an origin lying on a face.
        if (direction[axis] == 0.0f) {
            if (origin[axis] < box.min[axis] || origin[axis] > box.max[axis]) return false;
            continue;
        }
        float near = (box.min[axis] - origin[axis]) / direction[axis];
        float far = (box.max[axis] - origin[axis]) / direction[axis];
        if (near > far) std::swap(near, far);
        entry = std::max(entry, near);
        exit = std::min(exit, far);
        if (entry > exit) return false;
    }
    return true;
}

} // namespace

bool MeshCollider::SetTriangles(std::vector<glm::vec3> positions,
                                const std::vector<std::vector<std::uint32_t>>& subMeshes) {
    positions_ = std::move(positions);
    indices_.clear();
    bool whole = true;
    for (std::size_t subMesh = 0; subMesh < subMeshes.size(); ++subMesh) {
        const auto& corners = subMeshes[subMesh];
        const bool outside =
            std::ranges::any_of(corners, [&](std::uint32_t index) { return index >= positions_.size(); });
        if (corners.size() % 3 != 0 || outside) {
            Log::Error("mesh collider on '{}': sub-mesh {} has {} indices{}, left out", GetObject().Name(), subMesh,
                       corners.size(), outside ? " naming missing positions" : "");
            whole = false;
            continue;
        }
        indices_.insert(indices_.end(), corners.begin(), corners.end());
    }
    localBounds_ = Aabb{};
    // Only positions that a kept triangle uses widen the box; with none it stays empty, and
    // Raycast gives up early.
    for (const std::uint32_t index : indices_)
        localBounds_.Include(positions_[index]);
    return whole;
}

void MeshCollider::Clear() {
    positions_.clear();
    indices_.clear();
    localBounds_ = Aabb{};
}

Aabb MeshCollider::WorldBounds() const {
    // The infinite corners of an empty box would become NaN in the matrix product.
    if (localBounds_.Empty()) return {};
    return Aabb::OfTransformedBox(GetTransform().LocalToWorld(), localBounds_.min, localBounds_.max);
}

std::optional<RaycastHit> MeshCollider::Raycast(const Ray& ray, float maxDistance) const {
    const auto local = ToLocal(ray);
    if (!RayMeetsBox(local.origin, local.direction, localBounds_, maxDistance)) return std::nullopt;
    // Front faces give a positive determinant below; a mirroring transform turns that around.
    const float facing = local.mirrored ? -1.0f : 1.0f;
    // Doubles as the range limit, so one comparison below checks both range and nearness.
    float nearest = maxDistance;
    std::optional<std::size_t> nearestTriangle;
    for (std::size_t first = 0; first + 2 < indices_.size(); first += 3) {
        const glm::vec3 a = positions_[indices_[first]];
        const glm::vec3 edge1 = positions_[indices_[first + 1]] - a;
        const glm::vec3 edge2 = positions_[indices_[first + 2]] - a;
        const glm::vec3 p = glm::cross(local.direction, edge2);
        const float determinant = glm::dot(edge1, p) * facing;
        if (determinant <= EDGE_ON_EPSILON) continue; // from behind, or edge-on
        // The facing sign cancels out, leaving one over the raw determinant: raw -2 with facing -1
        // gives 2 above and -0.5 here.
        const float inverse = facing / determinant;
        const glm::vec3 s = local.origin - a;
        const float u = glm::dot(s, p) * inverse;
        if (u < 0.0f || u > 1.0f) continue;
        const glm::vec3 q = glm::cross(s, edge1);
        const float v = glm::dot(local.direction, q) * inverse;
        // u and v weigh the second and third corners; points on an edge count as inside.
        if (v < 0.0f || u + v > 1.0f) continue;
        const float t = glm::dot(edge2, q) * inverse;
        if (t >= 0.0f && t <= nearest) {
            nearest = t;
            nearestTriangle = first;
        }
    }
    if (!nearestTriangle) return std::nullopt;
    const std::size_t first = *nearestTriangle;
    const glm::vec3 a = positions_[indices_[first]];
    // Clockwise seen from the front makes this cross product point out of the front.
    const glm::vec3 normal =
        glm::cross(positions_[indices_[first + 1]] - a, positions_[indices_[first + 2]] - a) * facing;
    // The normal still has a length that depends on the triangle's area; MakeHit normalises it.
    return MakeHit(ray, local, nearest, normal);
}

} // namespace Engine
