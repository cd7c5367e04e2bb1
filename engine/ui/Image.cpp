#include "engine/ui/Image.h"

#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/VertexHelper.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/common.hpp>
#include <glm/trigonometric.hpp>

namespace Engine::UI {
namespace {

constexpr UI::Rect WHOLE{0.0F, 0.0F, 1.0F, 1.0F};
constexpr float FULL_TURN = 360.0F;
constexpr float TINY = 1e-5F;

// Where a radial fill turns about (as fractions of the rectangle) and the range of angles it sweeps, in degrees
// counter-clockwise from +x.
struct RadialRange {
    glm::vec2 centre;
    float low;
    float sweep;
};

RadialRange RangeOf(FillMethod method, int origin) {
    static constexpr std::array<glm::vec2, 4> CORNERS = {glm::vec2(0, 0), glm::vec2(0, 1), glm::vec2(1, 1),
                                                         glm::vec2(1, 0)};
    static constexpr std::array<float, 4> CORNER_LOW = {0.0F, -90.0F, 180.0F, 90.0F};
    static constexpr std::array<glm::vec2, 4> EDGES = {glm::vec2(0.5F, 0), glm::vec2(0, 0.5F), glm::vec2(0.5F, 1),
                                                       glm::vec2(1, 0.5F)};
    static constexpr std::array<float, 4> EDGE_LOW = {0.0F, -90.0F, 180.0F, 90.0F};
    static constexpr std::array<float, 4> TURN_START = {-90.0F, 0.0F, 90.0F, 180.0F};
    const auto i = static_cast<std::size_t>(origin);
    switch (method) {
    case FillMethod::Radial90:
        return {CORNERS[i], CORNER_LOW[i], 90.0F};
    case FillMethod::Radial180:
        return {EDGES[i], EDGE_LOW[i], 180.0F};
    default:
        return {glm::vec2(0.5F), TURN_START[i], FULL_TURN};
    }
}

int OriginCount(FillMethod method) {
    return method == FillMethod::Horizontal || method == FillMethod::Vertical ? 2 : 4;
}

// Maps a point of `area` to the same place in `uv`.
glm::vec2 UvAt(const UI::Rect& area, const UI::Rect& uv, glm::vec2 point) {
    const glm::vec2 size = glm::max(area.Size(), glm::vec2(TINY));
    return uv.At((point - area.Min()) / size);
}

void AddRect(VertexHelper& vertices, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, Color32 color) {
    if (max.x - min.x <= 0.0F || max.y - min.y <= 0.0F) return;
    const UiVertex quad[4] = {
        {{min.x, min.y, 0}, color, {uvMin.x, uvMin.y}},
        {{min.x, max.y, 0}, color, {uvMin.x, uvMax.y}},
        {{max.x, max.y, 0}, color, {uvMax.x, uvMax.y}},
        {{max.x, min.y, 0}, color, {uvMax.x, uvMin.y}},
    };
    vertices.AddQuad(quad);
}

// Where a ray from a point inside (or on the edge of) the rectangle leaves it.
glm::vec2 Exit(const UI::Rect& area, glm::vec2 from, glm::vec2 direction) {
    float along = std::numeric_limits<float>::max();
    const glm::vec2 min = area.Min();
    const glm::vec2 max = area.Max();
    for (int axis = 0; axis < 2; ++axis) {
        if (direction[axis] > TINY) along = std::min(along, (max[axis] - from[axis]) / direction[axis]);
        if (direction[axis] < -TINY) along = std::min(along, (min[axis] - from[axis]) / direction[axis]);
    }
    return from + (std::max(along, 0.0F) * direction);
}

glm::vec2 Direction(float degrees) {
    const float radians = glm::radians(degrees);
    return {std::cos(radians), std::sin(radians)};
}

} // namespace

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
    if (fillOrigin_ >= OriginCount(method)) fillOrigin_ = 0;
    SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
    amount = std::clamp(amount, 0.0F, 1.0F);
    if (amount == fillAmount_) return;
    fillAmount_ = amount;
    SetVerticesDirty();
}

void Image::SetFillClockwise(bool clockwise) {
    if (clockwise == fillClockwise_) return;
    fillClockwise_ = clockwise;
    SetVerticesDirty();
}

void Image::SetFillOrigin(int origin) {
    if (origin < 0 || origin >= OriginCount(fillMethod_)) origin = 0;
    if (origin == fillOrigin_) return;
    fillOrigin_ = origin;
    SetVerticesDirty();
}

void Image::SetPixelsPerUnitMultiplier(float multiplier) {
    multiplier = std::max(multiplier, TINY);
    if (multiplier == pixelsPerUnitMultiplier_) return;
    pixelsPerUnitMultiplier_ = multiplier;
    SetVerticesDirty();
}

float Image::PixelsPerUnit() const {
    const float spritePixels = sprite_ ? sprite_->PixelsPerUnit() : Sprite::DEFAULT_PIXELS_PER_UNIT;
    Canvas* canvas = GetCanvas();
    const float reference =
        canvas ? canvas->RootCanvas().ReferencePixelsPerUnit() : Canvas::DEFAULT_REFERENCE_PIXELS_PER_UNIT;
    return spritePixels / std::max(reference, TINY) * pixelsPerUnitMultiplier_;
}

std::shared_ptr<Texture> Image::MainTexture() const {
    return sprite_ ? sprite_->GetTexture() : Graphic::MainTexture();
}

void Image::SetNativeSize() {
    if (!sprite_) return;
    RectTransform& rect = Rect();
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
    AddRect(vertices, area.Min(), area.Max(), uv.Min(), uv.Max(), Color32::From(Color()));
}

void Image::PopulateSliced(VertexHelper& vertices) const {
    const UI::Rect area = Rect().GetRect();
    glm::vec4 border = sprite_->Border() / PixelsPerUnit();
    // Borders wider than the rectangle shrink together, so that opposite corners meet.
    for (int axis = 0; axis < 2; ++axis) {
        const float total = border[axis] + border[axis + 2];
        const float room = area.Size()[axis];
        if (total > room && total > 0.0F) {
            const float scale = room / total;
            border[axis] *= scale;
            border[axis + 2] *= scale;
        }
    }
    const UI::Rect outer = sprite_->UvRect();
    const UI::Rect inner = sprite_->InnerUvRect();
    const std::array<float, 4> xs = {area.x, area.x + border.x, area.x + area.width - border.z, area.x + area.width};
    const std::array<float, 4> ys = {area.y, area.y + border.y, area.y + area.height - border.w, area.y + area.height};
    const std::array<float, 4> us = {outer.x, inner.x, inner.x + inner.width, outer.x + outer.width};
    const std::array<float, 4> vs = {outer.y, inner.y, inner.y + inner.height, outer.y + outer.height};
    const Color32 color = Color32::From(Color());
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            if (!fillCenter_ && row == 1 && column == 1) continue;
            AddRect(vertices, {xs[column], ys[row]}, {xs[column + 1], ys[row + 1]}, {us[column], vs[row]},
                    {us[column + 1], vs[row + 1]}, color);
        }
    }
}

void Image::PopulateFilled(VertexHelper& vertices) const {
    if (fillAmount_ <= 0.0F) return;
    const UI::Rect area = DrawingRect();
    const UI::Rect uv = sprite_ ? sprite_->UvRect() : WHOLE;
    if (fillMethod_ != UI::FillMethod::Horizontal && fillMethod_ != UI::FillMethod::Vertical) {
        PopulateRadial(vertices, area, uv);
        return;
    }
    const int axis = fillMethod_ == UI::FillMethod::Horizontal ? 0 : 1;
    glm::vec2 min = area.Min();
    glm::vec2 max = area.Max();
    const float length = area.Size()[axis] * fillAmount_;
    if (fillOrigin_ == 0) {
        max[axis] = min[axis] + length;
    } else {
        min[axis] = max[axis] - length;
    }
    AddRect(vertices, min, max, UvAt(area, uv, min), UvAt(area, uv, max), Color32::From(Color()));
}

// A fan about the turning point: the two edges of the swept range where they leave the rectangle, and every corner
// of the rectangle between them.
void Image::PopulateRadial(VertexHelper& vertices, const UI::Rect& area, const UI::Rect& uv) const {
    const RadialRange range = RangeOf(fillMethod_, fillOrigin_);
    const float swept = range.sweep * fillAmount_;
    float from = 0.0F;
    if (range.sweep >= FULL_TURN) {
        from = fillClockwise_ ? range.low - swept : range.low;
    } else {
        from = fillClockwise_ ? range.low + range.sweep - swept : range.low;
    }
    const float to = from + swept;
    const glm::vec2 centre = area.At(range.centre);

    std::array<std::pair<float, glm::vec2>, 6> rim{};
    std::size_t count = 0;
    rim[count++] = {from, Exit(area, centre, Direction(from))};
    for (const glm::vec2 corner :
         {area.Min(), glm::vec2(area.x, area.y + area.height), area.Max(), glm::vec2(area.x + area.width, area.y)}) {
        const glm::vec2 offset = corner - centre;
        if (std::abs(offset.x) < TINY && std::abs(offset.y) < TINY) continue;
        float angle = glm::degrees(std::atan2(offset.y, offset.x));
        angle = from + std::fmod(std::fmod(angle - from, FULL_TURN) + FULL_TURN, FULL_TURN);
        if (angle > from + TINY && angle < to - TINY) rim[count++] = {angle, corner};
    }
    std::sort(rim.begin() + 1, rim.begin() + static_cast<std::ptrdiff_t>(count),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    rim[count++] = {to, Exit(area, centre, Direction(to))};

    const Color32 color = Color32::From(Color());
    const auto base = static_cast<std::uint32_t>(vertices.CurrentVertCount());
    vertices.AddVert({centre, 0.0F}, color, UvAt(area, uv, centre));
    for (std::size_t i = 0; i < count; ++i)
        vertices.AddVert({rim[i].second, 0.0F}, color, UvAt(area, uv, rim[i].second));
    // Angles rise counter-clockwise; each triangle is wound clockwise.
    for (std::uint32_t i = 1; i < count; ++i)
        vertices.AddTriangle(base, base + i + 1, base + i);
}

} // namespace Engine::UI
