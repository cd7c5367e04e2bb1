#include "player/components/MeshData.h"

#include "engine/physics/MeshCollider.h"

#include <array>

namespace BookPlayer::Components::MeshData {
namespace {

// The eight corners of the box and its twelve triangles, each twice with opposite windings, so that a ray finds
// the box from any side.
std::vector<glm::vec3> BoxCorners(glm::vec3 size) {
    const glm::vec3 half = size / 2.0f;
    std::vector<glm::vec3> corners;
    corners.reserve(8);
    for (int corner = 0; corner < 8; ++corner)
        corners.emplace_back((corner & 1) ? half.x : -half.x, (corner & 2) ? half.y : -half.y,
                             (corner & 4) ? half.z : -half.z);
    return corners;
}

std::vector<std::uint32_t> BoxTriangles() {
    constexpr std::array<std::array<std::uint32_t, 4>, 6> FACES{{
        {0, 1, 3, 2}, // near, z-
        {4, 6, 7, 5}, // far, z+
        {0, 2, 6, 4}, // left, x-
        {1, 5, 7, 3}, // right, x+
        {0, 4, 5, 1}, // bottom, y-
        {2, 3, 7, 6}, // top, y+
    }};
    std::vector<std::uint32_t> indices;
    indices.reserve(FACES.size() * 12);
    for (const auto& face : FACES) {
        for (const std::array<std::uint32_t, 3> triangle :
             {std::array{face[0], face[1], face[2]}, std::array{face[0], face[2], face[3]}}) {
            indices.insert(indices.end(), {triangle[0], triangle[1], triangle[2]});
            indices.insert(indices.end(), {triangle[1], triangle[0], triangle[2]});
        }
    }
    return indices;
}

} // namespace

void SetBox(Engine::MeshCollider& collider, glm::vec3 size) {
    collider.SetTriangles(BoxCorners(size), {BoxTriangles()});
}

} // namespace BookPlayer::Components::MeshData
