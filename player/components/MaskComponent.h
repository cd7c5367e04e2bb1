#pragma once

#include "player/components/BaseComponent.h"

#include <glm/glm.hpp>

namespace BookPlayer {
class BaseBehaviour;
}

namespace BookPlayer::Components {

// Clips the clipping meshes below its node to a rectangle of `size` around the node, in world units. A mask below
// another clips its own subtree to the intersection of both. The rectangle is computed again only when the node's
// transform changed; meshes keep the last rectangle they were given.
class MaskComponent : public BaseComponent {
public:
    // Width and height in the node's local units.
    glm::vec2 size{1.0f, 1.0f};
    // Set when an enclosing mask handed down its rectangle (left, bottom, right, top, world units).
    bool hasParent = false;
    glm::vec4 parentRect{0.0f};

    void Initialize(const DataTree::MapPtr& data) override;
    // The rectangle, handed to every mesh below the node down to the next mask.
    void Calculate();
    void UpdateChildren(BaseBehaviour& child, const glm::vec4& rect);

    void OnEnable() override;
    void Update() override;
};

} // namespace BookPlayer::Components
