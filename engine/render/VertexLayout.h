#pragma once

#include "engine/render/Color.h"

#include <cstddef>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Engine {

// The one interleaved vertex of every GPU buffer: meshes and the batching stream. Internal to engine/render; the
// attribute locations match the names bound by Shader.
struct Vertex {
    glm::vec3 position{0.0F};
    glm::vec3 normal{0.0F, 0.0F, -1.0F};
    glm::vec2 uv0{0.0F};
    glm::vec2 uv1{0.0F};
    Color32 color{255, 255, 255, 255};
};

// Points the attribute locations at the bound GL_ARRAY_BUFFER.
void SetVertexLayout();

} // namespace Engine
