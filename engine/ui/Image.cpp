/*
 * Builds the mesh of a sprite or a plain coloured rectangle. Setters store a value and mark the
 * graphic dirty only when it really changed; the later rebuild calls OnPopulateMesh, which picks a
 * single quad, a grid of nine or a cut quad or fan by the image's type. DrawingRect settles the
 * area for all but the sliced grid, and PixelsPerUnit converts sprite texels to canvas units for
 * borders and the native size.
 */
#include "engine/ui/Image.h"

#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/VertexHelper.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/common.hpp>

namespace Engine::UI {
namespace {

constexpr UI::Rect WHOLE{0.0F, 0.0F, 1.0F, 1.0F};
// Floor for divisors, and the size below which a direction counts as parallel to an axis.
constexpr float TINY = 1e-5F;

// Maps a point of `area` to the same place in `uv`.
glm::vec2 UvAt(const UI::Rect& area, const UI::Rect& uv, glm::vec2 point) {
    const glm::vec2 size = glm::max(area.Size(), glm::vec2(TINY));
    return uv.At((point - area.Min()) / size);
}

// Slices and fills of no size add nothing.
void AddUnlessEmpty(VertexHelper& vertices, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
                    Color32 color) {
    if (max.x - min.x <= 0.0F || max.y - min.y <= 0.0F) return;
    vertices.AddRect(min, max, uvMin, uvMax, color);
}

} // namespace

// A new sprite can bring another texture as well as another shape, so the material is marked along
// with the vertices.
void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    if (sprite == sprite_) return;
    sprite_ = std::move(sprite);
    SetAllDirty();
}

void Image::SetType(ImageType type) {
    if (type == type_) return;
    type_ = type;
    SetVerticesDirty();
}

void Image::SetPreserveAspect(bool preserve) {
    if (preserve == preserveAspect_) return;
    preserveAspect_ = preserve;
    SetVerticesDirty();
}

void Image::SetFillCenter(bool fill) {
    if (fill == fillCenter_) return;
    fillCenter_ = fill;
    SetVerticesDirty();
}

void Image::SetFillMethod(UI::FillMethod method) {
    if (method == fillMethod_) return;
    fillMethod_ = method;
    SetVerticesDirty();
}

// Clamped before the comparison, so that setting 1.5 on a full image does not cause a rebuild.
void Image::SetFillAmount(float amount) {
    amount = std::clamp(amount, 0.0F, 1.0F);
    if (amount == fillAmount_) return;
    fillAmount_ = amount;
    SetVerticesDirty();
}

void Image::SetFillOrigin(int origin) {
    // BOTTOM and TOP have the same values as LEFT and RIGHT, so this check covers vertical fills
    // too.
    if (origin != FillOrigin::LEFT && origin != FillOrigin::RIGHT) origin = FillOrigin::LEFT;
    if (origin == fillOrigin_) return;
    fillOrigin_ = origin;
    SetVerticesDirty();
}

float Image::PixelsPerUnit() const {
    const float spritePixels = sprite_ ? sprite_->PixelsPerUnit() : Sprite::DEFAULT_PIXELS_PER_UNIT;
    Canvas* canvas = GetCanvas();
    const float reference =
        canvas ? canvas->RootCanvas().ReferencePixelsPerUnit() : Canvas::DEFAULT_REFERENCE_PIXELS_PER_UNIT;
    // A sprite of 200 pixels per unit against a reference of 100 gives 2 texels to a canvas unit.
    return spritePixels / std::max(reference, TINY);
}

std::shared_ptr<Texture> Image::MainTexture() const {
    return sprite_ ? sprite_->GetTexture() : Graphic::MainTexture();
}

void Image::SetNativeSize() {
    if (!sprite_) return;
    RectTransform& rect = Rect();
    // With both anchors at one point the size delta is the rectangle's whole size: a sprite of 128
    // by 64 texels at 2 texels per unit becomes 64 by 32.
    rect.SetAnchorMax(rect.AnchorMin());
    rect.SetSizeDelta(sprite_->GetRect().Size() / PixelsPerUnit());
}

UI::Rect Image::DrawingRect() const {
    UI::Rect area = Rect().GetRect();
    if (!preserveAspect_ || !sprite_ || type_ == ImageType::Sliced) return area;
    const glm::vec2 size = sprite_->GetRect().Size();
    if (size.x <= 0.0F || size.y <= 0.0F || area.width <= 0.0F || area.height <= 0.0F) return area;
    const float spriteRatio = size.x / size.y;
    const float areaRatio = area.width / area.height;
    const glm::vec2 pivot = Rect().Pivot();
    // The tighter side decides and the pivot shares out the rest. A 200 by 100 sprite in a 100 by
    // 100 rectangle has ratio 2 against 1, so the height becomes 50, and a pivot of 0.5 moves the
    // area up by 25.
    if (spriteRatio > areaRatio) {
        const float height = area.width / spriteRatio;
        area.y += (area.height - height) * pivot.y;
        area.height = height;
    } else {
        const float width = area.height * spriteRatio;
        area.x += (area.width - width) * pivot.x;
        area.width = width;
    }
    return area;
}

void Image::OnPopulateMesh(VertexHelper& vertices) {
    switch (type_) {
    case ImageType::Sliced:
        // A sprite without borders has nothing to slice and is drawn below as one quad.
        if (sprite_ && sprite_->HasBorder()) {
            PopulateSliced(vertices);
            return;
        }
        break;
    case ImageType::Filled:
        PopulateFilled(vertices);
        return;
    case ImageType::Simple:
        break;
    }
    const UI::Rect area = DrawingRect();
    const UI::Rect uv = sprite_ ? sprite_->UvRect() : WHOLE;
    AddUnlessEmpty(vertices, area.Min(), area.Max(), uv.Min(), uv.Max(), Color32::From(Color()));
}

void Image::PopulateSliced(VertexHelper& vertices) const {
    const UI::Rect area = Rect().GetRect();
    // From texels to canvas units, in the order left, bottom, right, top; border[axis] and
    // border[axis + 2] are therefore opposite sides.
    glm::vec4 border = sprite_->Border() / PixelsPerUnit();
    // Borders wider than the rectangle shrink together, so that opposite corners meet.
    for (int axis = 0; axis < 2; ++axis) {
        const float total = border[axis] + border[axis + 2];
        const float room = area.Size()[axis];
        if (total > room && total > 0.0F) {
            // Borders of 30 and 10 in a width of 20 are scaled by 0.5 to 15 and 5, which leaves
            // the middle column empty.
            const float scale = room / total;
            border[axis] *= scale;
            border[axis + 2] *= scale;
        }
    }
    const UI::Rect outer = sprite_->UvRect();
    const UI::Rect inner = sprite_->InnerUvRect();
    // Four lines along each axis bound the nine cells. The texture lines below stay where they are
    // when borders shrink, so a shrunken corner still shows its whole piece of the sprite.
    const std::array<float, 4> xs = {area.x, area.x + border.x, area.x + area.width - border.z, area.x + area.width};
    const std::array<float, 4> ys = {area.y, area.y + border.y, area.y + area.height - border.w, area.y + area.height};
    const std::array<float, 4> us = {outer.x, inner.x, inner.x + inner.width, outer.x + outer.width};
    const std::array<float, 4> vs = {outer.y, inner.y, inner.y + inner.height, outer.y + outer.height};
    const Color32 color = Color32::From(Color());
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            if (!fillCenter_ && row == 1 && column == 1) continue;
            AddUnlessEmpty(vertices, {xs[column], ys[row]}, {xs[column + 1], ys[row + 1]}, {us[column], vs[row]},
                           {us[column + 1], vs[row + 1]}, color);
        }
    }
}

void Image::PopulateFilled(VertexHelper& vertices) const {
    // A radial fill of nothing would otherwise still add the vertices of a fan without area.
    if (fillAmount_ <= 0.0F) return;
    const UI::Rect area = DrawingRect();
    const UI::Rect uv = sprite_ ? sprite_->UvRect() : WHOLE;
    if (fillMethod_ == UI::FillMethod::Radial360) {
        PopulateRadial(vertices, area, uv);
        return;
    }
    const int axis = fillMethod_ == UI::FillMethod::Horizontal ? 0 : 1;
    glm::vec2 min = area.Min();
    glm::vec2 max = area.Max();
    const float length = area.Size()[axis] * fillAmount_;
    // LEFT also stands for BOTTOM here. At an amount of 0.25 a width of 200 keeps its first 50
    // units, or its last 50 from the other origin.
    if (fillOrigin_ == FillOrigin::LEFT) {
        max[axis] = min[axis] + length;
    } else {
        min[axis] = max[axis] - length;
    }
    // The texture coordinates are cut at the same places as the quad, so the sprite is uncovered
    // rather than squeezed.
    AddUnlessEmpty(vertices, min, max, UvAt(area, uv, min), UvAt(area, uv, max), Color32::From(Color()));
}

// A fan from the centre to the rectangle's edge: the edge points where the sweep starts and ends, and every corner
// it passes, so that the fan covers exactly the part of the rectangle inside the swept angle.
void Image::PopulateRadial(VertexHelper& vertices, const UI::Rect& area, const UI::Rect& uv) const {
    if (area.width <= 0.0F || area.height <= 0.0F) return;
    constexpr float TURN = 6.28318530718F;
    const glm::vec2 centre = area.Min() + (area.Size() * 0.5F);
    const glm::vec2 half = area.Size() * 0.5F;
    // The edge point at an angle measured clockwise from straight up.
    const auto edge = [&](float angle) {
        const glm::vec2 direction(std::sin(angle), std::cos(angle));
        // The nearer of the side and the top or bottom edge ends the ray; the huge value stands
        // for an edge it never meets. With half sizes 100 and 50 at 45 degrees the reaches are
        // about 141 and 71, so the point lies 50 right and 50 up.
        const float reach = std::min(std::abs(direction.x) > TINY ? half.x / std::abs(direction.x) : 1e30F,
                                     std::abs(direction.y) > TINY ? half.y / std::abs(direction.y) : 1e30F);
        return centre + (direction * reach);
    };
    const float sweep = TURN * fillAmount_;
    // The corners clockwise from the top right, at their angles from straight up.
    const std::array<glm::vec2, 4> corners{{{1, 1}, {1, -1}, {-1, -1}, {-1, 1}}};
    // Room for the start, four corners and the end.
    std::array<glm::vec2, 6> rim{};
    std::size_t count = 0;
    rim[count++] = edge(0.0F);
    for (const glm::vec2 corner : corners) {
        // The arguments are x then y, which measures from straight up, and the half sizes give the
        // true angle in a rectangle that is not square. The left corners come out negative and are
        // raised by a full turn.
        float angle = std::atan2(corner.x * half.x, corner.y * half.y);
        if (angle < 0.0F) angle += TURN;
        // A corner exactly at the end of the sweep is left to the closing edge point, which falls
        // on the same place.
        if (angle < sweep) rim[count++] = centre + (corner * half);
    }
    rim[count++] = edge(sweep);
    const Color32 color = Color32::From(Color());
    const auto first = static_cast<std::uint32_t>(vertices.CurrentVertCount());
    vertices.AddVert(glm::vec3(centre, 0.0F), color, UvAt(area, uv, centre));
    for (std::size_t i = 0; i < count; ++i)
        vertices.AddVert(glm::vec3(rim[i], 0.0F), color, UvAt(area, uv, rim[i]));
    // Half a fill of a square passes the corners at 45 and 135 degrees: four rim points, so three
    // triangles. Indices start from the vertices already in the helper.
    for (std::uint32_t i = 1; i < count; ++i)
        vertices.AddTriangle(first, first + i, first + i + 1);
}

} // namespace Engine::UI
