#pragma once

#include <glm/glm.hpp>

namespace BookPlayer::Misc::Math {

// The point of the segment from start to end nearest to the point; the start itself when the segment has no
// length.
[[nodiscard]] inline glm::vec3 FindClosestPointToLine(glm::vec3 start, glm::vec3 end, glm::vec3 point) {
    const glm::vec3 span = end - start;
    const float length = glm::length(span);
    if (length == 0.0f) return start;
    const glm::vec3 direction = span / length;
    const float along = glm::clamp(glm::dot(point - start, direction), 0.0f, length);
    return start + direction * along;
}

} // namespace BookPlayer::Misc::Math
