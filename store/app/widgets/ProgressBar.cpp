/*
 * Builds a three-by-three grid of quads from four positions and four texture coordinates per axis.
 * Borders keep their size while the middle stretches, and shrink when the rectangle is too small
 * for them. Each vertex also gets a coordinate measured in bar heights.
 */
#include "store/app/widgets/ProgressBar.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/VertexHelper.h"

#include <array>
#include <cstdint>

namespace BookStore::UI {

void ProgressBar::OnPopulateMesh(Engine::UI::VertexHelper& vertices) {
    const Engine::UI::Rect area = Rect().GetRect();
    const Engine::UI::Rect whole{0, 0, 1, 1};
    const Engine::UI::Sprite* sprite = GetSprite().get();
    const Engine::UI::Rect outer = sprite ? sprite->UvRect() : whole;
    const Engine::UI::Rect inner = sprite ? sprite->InnerUvRect() : whole;
    // Engine sprites carry no padding.
    const glm::vec4 padding(0);
    glm::vec4 border = sprite ? sprite->Border() / PixelsPerUnit() : glm::vec4(0);
    // Axis 0 pairs the left and right borders (x, z), axis 1 the bottom and top (y, w).
    for (int axis = 0; axis < 2; ++axis) {
        const float total = border[axis] + border[axis + 2];
        const float room = area.Size()[axis];
        // Borders of 30 and 30 in a width of 40 become 20 each, so the inner edges meet and do not
        // cross.
        if (total > room && total > 0) {
            border[axis] *= room / total;
            border[axis + 2] *= room / total;
        }
    }
    const std::array<float, 4> xs{padding.x, border.x, area.width - border.z, area.width - padding.z};
    const std::array<float, 4> ys{padding.y, border.y, area.height - border.w, area.height - padding.w};
    const std::array<float, 4> us{outer.x, inner.x, inner.x + inner.width, outer.x + outer.width};
    const std::array<float, 4> vs{outer.y, inner.y, inner.y + inner.height, outer.y + outer.height};
    const Engine::Color32 color = Engine::Color32::From(Color());
    // Stands in for a zero height, which the second coordinate divides by.
    const float height = area.height != 0 ? area.height : 1;
    const auto vertex = [&](float x, float y, float u, float v) {
        const glm::vec2 at(x + area.x, y + area.y);
        // For an area of 200 by 50 starting at (-100, -25), the second coordinate runs from -2 to
        // 2 across and from 0 to 1 upwards.
        vertices.AddVert({at, 0}, color, {u, v}, {at.x / height, (at.y + height / 2) / height});
    };
    for (std::size_t column = 0; column < 3; ++column) {
        for (std::size_t row = 0; row < 3; ++row) {
            // Cells share no vertices, so indices count from the vertices already added.
            const auto first = static_cast<std::uint32_t>(vertices.CurrentVertCount());
            vertex(xs[column], ys[row], us[column], vs[row]);
            vertex(xs[column], ys[row + 1], us[column], vs[row + 1]);
            vertex(xs[column + 1], ys[row + 1], us[column + 1], vs[row + 1]);
            vertex(xs[column + 1], ys[row], us[column + 1], vs[row]);
            vertices.AddTriangle(first, first + 1, first + 2);
            vertices.AddTriangle(first + 2, first + 3, first);
        }
    }
}

} // namespace BookStore::UI
