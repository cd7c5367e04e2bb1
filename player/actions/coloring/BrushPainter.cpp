#include "player/actions/coloring/BrushPainter.h"

#include "engine/render/Texture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat2x2.hpp>
#include <limits>

namespace BookPlayer::Actions {
namespace {

// Below this a triangle has no area, in texels or in pixels: it shows nothing and paints nothing.
constexpr float DEGENERATE = 1e-6f;
// Hardness runs from 0 to 10; the weakest pass still moves a texel a fifth of the way.
constexpr float HARDNESS_SCALE = 10.0f;
constexpr float MIN_STRENGTH = 0.2f;
// Keeps the weight's ramp finite at full hardness.
constexpr float RAMP = 1.1f;

bool Finite(glm::vec2 point) {
    return std::isfinite(point.x) && std::isfinite(point.y);
}

// A coordinate as a whole texel index within [low, high]; safe for any size of float.
int Index(float value, int low, int high) {
    return static_cast<int>(std::clamp(value, static_cast<float>(low), static_cast<float>(high)));
}

std::uint8_t Blend(std::uint8_t from, std::uint8_t to, float weight) {
    const float value = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * weight;
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

} // namespace

struct BrushPainter::Triangle {
    // Texel coordinates of the paint texture, and screen pixels.
    std::array<glm::vec2, 3> texel;
    std::array<glm::vec2, 3> screen;
};

struct BrushPainter::Box {
    glm::ivec2 min{std::numeric_limits<int>::max()};
    glm::ivec2 max{std::numeric_limits<int>::min()};
    void Add(int x, int y) {
        min = glm::min(min, glm::ivec2(x, y));
        max = glm::max(max, glm::ivec2(x, y));
    }
};

float BrushStroke::Distance(glm::vec2 point) const {
    const glm::vec2 span = to - from;
    const float lengthSquared = glm::dot(span, span);
    const float fromSquared = glm::dot(point - from, point - from);
    const float toSquared = glm::dot(point - to, point - to);
    if (fromSquared >= lengthSquared && toSquared <= fromSquared) return std::sqrt(toSquared);
    if (toSquared >= lengthSquared && fromSquared <= toSquared) return std::sqrt(fromSquared);
    const glm::vec2 direction = span / std::sqrt(lengthSquared);
    return std::abs((point.y - from.y) * direction.x - (point.x - from.x) * direction.y);
}

float BrushStroke::Weight(float distance) const {
    if (!(distance < radius)) return 0.0f;
    const float hard = std::clamp(hardness / HARDNESS_SCALE, 0.0f, 1.0f);
    const float strength = std::max(hard, MIN_STRENGTH);
    return strength * std::clamp((1.0f - distance / radius) / (RAMP - hard), 0.0f, 1.0f);
}

void BrushPainter::Paint(Engine::Texture& paint, std::span<const glm::vec2> screen, std::span<const glm::vec2> uv,
                         std::span<const std::uint32_t> indices, const BrushStroke& stroke) {
    if (!(stroke.radius >= 1.0f) || !Finite(stroke.from) || !Finite(stroke.to)) return;
    const int width = paint.Width();
    const int height = paint.Height();
    if (paint.EditablePixels().size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4U)
        return;
    const std::size_t vertices = std::min(screen.size(), uv.size());
    const glm::vec2 scale(static_cast<float>(width), static_cast<float>(height));
    Box changed;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        Triangle triangle{};
        bool usable = true;
        for (std::size_t corner = 0; corner < 3; ++corner) {
            const std::uint32_t vertex = indices[i + corner];
            if (vertex >= vertices) {
                usable = false;
                break;
            }
            triangle.texel[corner] = uv[vertex] * scale;
            triangle.screen[corner] = screen[vertex];
            usable = usable && Finite(triangle.texel[corner]) && Finite(triangle.screen[corner]);
        }
        if (usable) PaintTriangle(paint, triangle, stroke, changed);
    }
    if (changed.min.x > changed.max.x) return;
    paint.MarkChanged(changed.min.x, changed.min.y, changed.max.x - changed.min.x + 1,
                      changed.max.y - changed.min.y + 1);
}

void BrushPainter::PaintTriangle(Engine::Texture& paint, const Triangle& triangle, const BrushStroke& stroke,
                                 Box& changed) {
    // The stroke's bounds on screen, and the triangle's: apart, nothing of it is in reach.
    const glm::vec2 reachLow = glm::min(stroke.from, stroke.to) - stroke.radius;
    const glm::vec2 reachHigh = glm::max(stroke.from, stroke.to) + stroke.radius;
    const auto& [s0, s1, s2] = triangle.screen;
    if (glm::any(glm::lessThan(glm::max(s0, glm::max(s1, s2)), reachLow)) ||
        glm::any(glm::greaterThan(glm::min(s0, glm::min(s1, s2)), reachHigh)))
        return;

    // Texel to screen is affine across the triangle: screen = s0 + toScreen (texel - t0).
    const auto& [t0, t1, t2] = triangle.texel;
    const glm::mat2 texels(t1 - t0, t2 - t0);
    const glm::mat2 onScreen(s1 - s0, s2 - s0);
    if (!(std::abs(glm::determinant(texels)) > DEGENERATE)) return;
    const glm::mat2 toScreen = onScreen * glm::inverse(texels);
    if (!(std::abs(glm::determinant(toScreen)) > DEGENERATE)) return;
    const glm::mat2 toTexel = glm::inverse(toScreen);

    // The stroke's reach in texels bounds the rows and columns visited.
    glm::vec2 reachTexelLow(std::numeric_limits<float>::max());
    glm::vec2 reachTexelHigh(std::numeric_limits<float>::lowest());
    for (const glm::vec2 corner :
         {reachLow, glm::vec2(reachHigh.x, reachLow.y), reachHigh, glm::vec2(reachLow.x, reachHigh.y)}) {
        const glm::vec2 texel = t0 + toTexel * (corner - s0);
        reachTexelLow = glm::min(reachTexelLow, texel);
        reachTexelHigh = glm::max(reachTexelHigh, texel);
    }

    const int width = paint.Width();
    const int height = paint.Height();
    std::uint8_t* pixels = paint.EditablePixels().data();
    // A texel is painted when its centre lies in the triangle, with the edges half-open, so that a texel on the
    // edge between two triangles is painted once.
    const float rowLow = std::max(std::ceil(std::min({t0.y, t1.y, t2.y}) - 0.5f), std::floor(reachTexelLow.y));
    const float rowHigh = std::min(std::ceil(std::max({t0.y, t1.y, t2.y}) - 0.5f), std::ceil(reachTexelHigh.y) + 1.0f);
    const int firstRow = Index(rowLow, 0, height);
    const int endRow = Index(rowHigh, 0, height);
    const std::array<std::array<glm::vec2, 2>, 3> edges{{{t0, t1}, {t1, t2}, {t2, t0}}};
    const std::array<std::uint8_t, 4> color{stroke.color.r, stroke.color.g, stroke.color.b, stroke.color.a};
    for (int y = firstRow; y < endRow; ++y) {
        const float row = static_cast<float>(y) + 0.5f;
        float spanLow = std::numeric_limits<float>::max();
        float spanHigh = std::numeric_limits<float>::lowest();
        for (const auto& [a, b] : edges) {
            if (a.y == b.y || row < std::min(a.y, b.y) || row > std::max(a.y, b.y)) continue;
            const float x = a.x + (row - a.y) * (b.x - a.x) / (b.y - a.y);
            spanLow = std::min(spanLow, x);
            spanHigh = std::max(spanHigh, x);
        }
        if (spanLow > spanHigh) continue;
        const int firstColumn = Index(std::max(std::ceil(spanLow - 0.5f), std::floor(reachTexelLow.x)), 0, width);
        const int endColumn = Index(std::min(std::ceil(spanHigh - 0.5f), std::ceil(reachTexelHigh.x) + 1.0f), 0, width);
        // Along a row the screen point moves by the first column of toScreen per texel.
        const glm::vec2 rowStart = s0 + toScreen * (glm::vec2(0.5f, row) - t0);
        for (int x = firstColumn; x < endColumn; ++x) {
            const float weight = stroke.Weight(stroke.Distance(rowStart + toScreen[0] * static_cast<float>(x)));
            if (weight <= 0.0f) continue;
            std::uint8_t* texel =
                pixels +
                ((static_cast<std::size_t>(y) * static_cast<std::size_t>(width)) + static_cast<std::size_t>(x)) * 4U;
            for (std::size_t channel = 0; channel < 4; ++channel)
                texel[channel] = Blend(texel[channel], color[channel], weight);
            changed.Add(x, y);
        }
    }
}

} // namespace BookPlayer::Actions
