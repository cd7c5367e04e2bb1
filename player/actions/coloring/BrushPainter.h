#pragma once

#include "engine/render/Color.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <span>

namespace Engine {
class Texture;
}

namespace BookPlayer::Actions {

// One brush stroke: the segment from `from` to `to` in screen pixels (a dot when they meet), painted `radius`
// pixels wide on either side. Hardness, 0 to 10, makes the edge sharper and each pass stronger.
struct BrushStroke {
    glm::vec2 from{0.0f};
    glm::vec2 to{0.0f};
    float radius = 0.0f;
    float hardness = 0.0f;
    Engine::Color32 color{255, 255, 255, 255};

    // Pixels from the point to the segment.
    [[nodiscard]] float Distance(glm::vec2 point) const;
    // How far a texel at `distance` pixels moves towards the colour: 0 beyond the radius.
    [[nodiscard]] float Weight(float distance) const;
};

// Paints strokes into a paint texture through the triangles of a mesh: every texel of a triangle (found by its
// first texture coordinates, scaled to the paint texture) that shows within the stroke's radius on screen moves
// towards the stroke's colour. Only the texels under the stroke's bounds are visited and uploaded, so a stroke
// costs what it covers, not what the picture holds. Texture coordinates outside 0..1, or not finite, and
// triangles seen edge-on paint nothing out of place.
class BrushPainter {
public:
    // `screen` and `uv` are per vertex; `indices` three per triangle, each below the vertex count.
    static void Paint(Engine::Texture& paint, std::span<const glm::vec2> screen, std::span<const glm::vec2> uv,
                      std::span<const std::uint32_t> indices, const BrushStroke& stroke);

private:
    struct Triangle;
    struct Box;
    static void PaintTriangle(Engine::Texture& paint, const Triangle& triangle, const BrushStroke& stroke,
                              Box& changed);
};

} // namespace BookPlayer::Actions
