#pragma once

#include "player/components/MeshComponent.h"

namespace BookPlayer::Components {

// An invisible touch area: a box of 10 x 10 units around the node (scaled with it) and no picture. Its collider
// follows the mesh component's rules: on while somebody needs it and the node is visible. Drags and camera zones
// take their bounds from it.
class TapZoneComponent : public MeshComponent {
public:
    static constexpr float SIDE = 10.0f;
    static constexpr float DEPTH = 0.001f;

    // A copy makes a box of its own and takes nothing else.
    void Initialize(const MeshComponent& original) override;
    using MeshComponent::Initialize;

protected:
    void CreateMesh(const DataTree::MapPtr& data) override;
    void CreateRenderer(const DataTree::MapPtr& /*data*/) override {}
};

} // namespace BookPlayer::Components
