#pragma once

#include <glm/vec2.hpp>

namespace Engine::UI {

// An axis-aligned rectangle: its lower-left corner and its size, y up.
struct Rect {
    float x = 0.0F;
    float y = 0.0F;
    float width = 0.0F;
    float height = 0.0F;

    [[nodiscard]] static Rect FromMinMax(glm::vec2 min, glm::vec2 max) {
        return {min.x, min.y, max.x - min.x, max.y - min.y};
    }
    [[nodiscard]] glm::vec2 Min() const { return {x, y}; }
    [[nodiscard]] glm::vec2 Max() const { return {x + width, y + height}; }
    [[nodiscard]] glm::vec2 Size() const { return {width, height}; }
    [[nodiscard]] glm::vec2 Center() const { return {x + (width * 0.5F), y + (height * 0.5F)}; }
    // Edges included.
    [[nodiscard]] bool Contains(glm::vec2 point) const {
        return point.x >= x && point.y >= y && point.x <= x + width && point.y <= y + height;
    }
    // The point at fractions (0..1 across, 0..1 up) of the rectangle.
    [[nodiscard]] glm::vec2 At(glm::vec2 fraction) const { return Min() + (fraction * Size()); }

    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace Engine::UI
