#pragma once

#include <glm/glm.hpp>
#include <limits>

namespace Engine {

// An axis-aligned box in world units. A default one is empty: it contains and overlaps nothing.
struct Aabb {
    glm::vec3 min{std::numeric_limits<float>::infinity()};
    glm::vec3 max{-std::numeric_limits<float>::infinity()};

    [[nodiscard]] bool Empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    void Include(glm::vec3 point) {
        min = glm::min(min, point);
        max = glm::max(max, point);
    }
    // Boxes that touch overlap.
    [[nodiscard]] bool Overlaps(const Aabb& other) const {
        if (Empty() || other.Empty()) return false;
        return glm::all(glm::lessThanEqual(min, other.max)) && glm::all(glm::lessThanEqual(other.min, max));
    }
    // The box around the eight corners of a local box taken through a matrix.
    [[nodiscard]] static Aabb OfTransformedBox(const glm::mat4& matrix, glm::vec3 localMin, glm::vec3 localMax) {
        Aabb box;
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 local{(corner & 1) ? localMax.x : localMin.x, (corner & 2) ? localMax.y : localMin.y,
                                  (corner & 4) ? localMax.z : localMin.z};
            box.Include(glm::vec3(matrix * glm::vec4(local, 1.0f)));
        }
        return box;
    }
};

} // namespace Engine
