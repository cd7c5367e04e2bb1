/*
 * Adds a box collider to the node's object and leaves it disabled until other code turns it on; a
 * copied component goes through the same creation step.
 */
#include "player/components/TapZoneComponent.h"

#include "engine/core/Object.h"
#include "engine/physics/MeshCollider.h"
#include "player/components/MeshData.h"

namespace BookPlayer::Components {

void TapZoneComponent::Initialize(const MeshComponent& /*original*/) {
    CreateMesh(nullptr);
}

void TapZoneComponent::CreateMesh(const DataTree::MapPtr& /*data*/) {
    // A second call keeps the collider already there.
    if (GetCollider()) return;
    auto& collider = GetObject().AddBehaviour<Engine::MeshCollider>();
    collider.SetEnabled(false);
    MeshData::SetBox(collider, glm::vec3(SIDE, SIDE, DEPTH));
    meshCollider = &collider;
}

} // namespace BookPlayer::Components
