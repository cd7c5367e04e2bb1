#pragma once

#include <glm/vec3.hpp>

namespace Engine {

// An axis-aligned box given by its centre and half size, in the space of whatever it bounds.
struct Bounds {
    glm::vec3 center{0.0F};
    glm::vec3 extents{0.0F};

    [[nodiscard]] glm::vec3 Min() const { return center - extents; }
    [[nodiscard]] glm::vec3 Max() const { return center + extents; }
    [[nodiscard]] glm::vec3 Size() const { return extents * 2.0F; }

    friend bool operator==(const Bounds&, const Bounds&) = default;
};

} // namespace Engine
