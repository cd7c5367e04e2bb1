#pragma once

#include <glm/glm.hpp>

namespace Engine {
class MeshCollider;
}

namespace BookPlayer::Components {

// Makes the collider a closed box around `center` of the given extents (local units), each face found from either
// side, so that a box-shaped touch area follows the mesh component's collider rules.
void ShapeAsBox(Engine::MeshCollider& collider, glm::vec3 center, glm::vec3 size);

} // namespace BookPlayer::Components
