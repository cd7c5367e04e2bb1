#pragma once

#include "engine/render/Mesh.h"

#include <cstdint>
#include <memory>

namespace Bench {

// A square of side 1 from the origin in the xy plane, its texture over the whole of it, as two triangles.
inline std::shared_ptr<Engine::Mesh> UnitQuad() {
    auto quad = Engine::Mesh::Create();
    const glm::vec3 vertices[] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    const glm::vec2 uv[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const std::uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    quad->SetVertices(vertices);
    quad->SetUV(0, uv);
    quad->SetIndices(indices);
    return quad;
}

} // namespace Bench
