#pragma once

#include "engine/physics/Collider.h"

#include <cstdint>
#include <vector>

namespace Engine {

// Triangles in the object's local space, one-sided: a ray finds a triangle only from its front, the side from
// which its corners run clockwise. The shape is a plain copy of positions and indices, so that it does not depend
// on how a mesh is kept for drawing.
class MeshCollider : public Collider {
public:
    // Takes the positions and, per sub-mesh, a list of corner indices, three per triangle. A sub-mesh whose count
    // is not a multiple of three or that names a position outside the list is left out, with one error line;
    // false then.
    bool SetTriangles(std::vector<glm::vec3> positions, const std::vector<std::vector<std::uint32_t>>& subMeshes);
    void Clear();
    [[nodiscard]] const std::vector<glm::vec3>& Positions() const { return positions_; }
    [[nodiscard]] std::size_t TriangleCount() const { return indices_.size() / 3; }
    [[nodiscard]] const Aabb& LocalBounds() const { return localBounds_; }

    [[nodiscard]] Aabb WorldBounds() const override;
    [[nodiscard]] std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const override;
    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }

private:
    std::vector<glm::vec3> positions_;
    std::vector<std::uint32_t> indices_; // every sub-mesh that passed, three corners per triangle
    Aabb localBounds_;
};

} // namespace Engine
