#include "player/components/TapZoneComponent.h"

#include "engine/core/Object.h"
#include "engine/physics/MeshCollider.h"
#include "player/components/ColliderBox.h"

namespace BookPlayer::Components {

void TapZoneComponent::Initialize(const MeshComponent& /*original*/) {
    CreateMesh(nullptr);
}

void TapZoneComponent::CreateMesh(const DataTree::MapPtr& /*data*/) {
    if (GetCollider()) return;
    auto& collider = GetObject().AddBehaviour<Engine::MeshCollider>();
    collider.SetEnabled(false);
    ShapeAsBox(collider, glm::vec3(0.0f), glm::vec3(SIDE, SIDE, DEPTH));
    meshCollider = &collider;
}

} // namespace BookPlayer::Components
