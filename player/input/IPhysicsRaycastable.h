#pragma once

namespace BookPlayer {

class Scene;

// A touchable book object: the 2D raycaster answers only for those of its own scene, ordered by sorting order.
class IPhysicsRaycastable {
public:
    IPhysicsRaycastable() = default;
    IPhysicsRaycastable(const IPhysicsRaycastable&) = default;
    IPhysicsRaycastable& operator=(const IPhysicsRaycastable&) = default;
    virtual ~IPhysicsRaycastable() = default;

    [[nodiscard]] virtual Scene* GetScene() const = 0;
    [[nodiscard]] virtual int GetSortingOrder() const = 0;
};

} // namespace BookPlayer
