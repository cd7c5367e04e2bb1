#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

// A box in the object's local space, around `Center` with edges `Size`; rotated and scaled with the object.
class BoxCollider : public Collider {
public:
    [[nodiscard]] glm::vec3 Center() const { return center_; }
    void SetCenter(glm::vec3 center) { center_ = center; }
    [[nodiscard]] glm::vec3 Size() const { return size_; }
    void SetSize(glm::vec3 size) { size_ = glm::abs(size); }

    [[nodiscard]] Aabb WorldBounds() const override;
    [[nodiscard]] std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const override;
    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }

private:
    glm::vec3 center_{0.0f};
    glm::vec3 size_{1.0f};
};

} // namespace Engine
