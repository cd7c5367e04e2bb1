/*
 * Draws a page that curls over a slanting fold line as time runs from 0 to 1. A change of time
 * marks the mesh dirty; OnPopulateMesh then bends a flat grid of points in CurlGrid, sets the
 * shadow beside the fold, and has AddFaces turn the bent points into front and back faces.
 * CurlGrid must come before AddFaces, which reads the vertices and normals it leaves.
 */
#include "player/ui/PageFlip.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VertexHelper.h"

#include <cmath>
#include <numbers>

namespace BookPlayer::UI {
namespace {

// The fold line: its angle in radians, and how far it has moved to the left, in page units, from Time 0 to 1.
constexpr float START_ANGLE = -6.25f;
// The line's direction turns from about (1.00, 0.03), almost level, to about (-0.21, 0.98), almost
// upright.
constexpr float END_ANGLE = -4.5f;
constexpr float END_SHIFT = -500.0f;
// Where the fold line is anchored, in parts of the page's size from its pivot.
constexpr float ANCHOR_X = -0.6f;
constexpr float ANCHOR_Y = -0.75f;
// The curl's radius grows along the line, away from its anchor.
constexpr float RADIUS_GROWTH = 0.1f;
constexpr float RADIUS_BASE = 10.0f;
// Raised parts grow about the pivot by their height over this.
constexpr float PERSPECTIVE = 3000.0f;
// How far the shadow sits from the fold, and its turn against it.
constexpr float SHADOW_OFFSET = 200.0f;
// At time 1 the line stands at -4.5 radians, or -257.8 degrees, so the shadow is turned to -354.8,
// the same as 5.2 degrees.
constexpr float SHADOW_TURN = 90.0f + 7.0f;
constexpr float SHADOW_FIRST_TURN = 90.0f + 5.0f;

constexpr Engine::Color32 FRONT{255, 255, 0, 255};
// The back of the paper: its blue and alpha tell the page material which face it draws.
constexpr Engine::Color32 BACK{255, 255, 204, 51};

} // namespace

void PageFlip::SetTime(float time) {
    const float clamped = Engine::Math::Clamp01(time);
    // Compared after clamping, so going from 1 to 1.5 costs no rebuild.
    if (clamped == time_) return;
    time_ = clamped;
    // A first placement; the mesh build that follows places the shadow exactly.
    const float angle = Engine::Math::LerpUnclamped(START_ANGLE, END_ANGLE, time_);
    PlaceShadow({Engine::Math::LerpUnclamped(1000.0f, -1700.0f, time_),
                 Engine::Math::LerpUnclamped(-1000.0f, 900.0f, time_), 1.0f},
                angle * Engine::Math::RAD_TO_DEG - SHADOW_FIRST_TURN);
    SetVerticesDirty();
}

void PageFlip::SetTexture(std::shared_ptr<Engine::Texture> texture) {
    if (texture == texture_) return;
    texture_ = std::move(texture);
    SetVerticesDirty();
    SetMaterialDirty();
}

void PageFlip::SetUvRect(const Engine::UI::Rect& rect) {
    if (rect.x == uvRect_.x && rect.y == uvRect_.y && rect.width == uvRect_.width && rect.height == uvRect_.height)
        return;
    uvRect_ = rect;
    SetVerticesDirty();
}

std::shared_ptr<Engine::Texture> PageFlip::MainTexture() const {
    return texture_ ? texture_ : Graphic::MainTexture();
}

void PageFlip::SetNativeSize() {
    if (!texture_) return;
    Engine::UI::RectTransform& rect = Rect();
    // With both anchors together the size delta is the whole size, not an addition to a stretched
    // one. A rect 0.5 wide on a texture of 1024 then gives 512.
    rect.SetAnchorMax(rect.AnchorMin());
    rect.SetSizeDelta({std::round(uvRect_.width * static_cast<float>(texture_->Width())),
                       std::round(uvRect_.height * static_cast<float>(texture_->Height()))});
}

void PageFlip::PlaceShadow(glm::vec3 position, float degrees) const {
    Engine::Object* shadow = shadowTransform.Get();
    if (!shadow) return;
    shadow->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, degrees});
    shadow->GetTransform().SetLocalPosition(position);
}

PageFlip::FlatGrid PageFlip::MakeFlatGrid() const {
    const Engine::UI::Rect& rect = Rect().GetRect();
    const glm::vec2 size(rect.width, rect.height);
    // The pivot is the origin: a width of 1000 with pivot 0.5 runs from -500 to 500. There is one
    // step fewer than there are points, so the last point lands on the far edge.
    return {-Rect().Pivot() * size, size / glm::vec2(COLUMNS - 1, ROWS - 1)};
}

void PageFlip::OnPopulateMesh(Engine::UI::VertexHelper& helper) {
    ++builds_;
    helper.Clear();
    // Sized once and kept between builds; CurlGrid writes every grid point anew, so old values
    // need no clearing.
    if (vertices.size() != POINTS) {
        vertices.assign(POINTS, glm::vec3(0.0f));
        normals.assign(POINTS, glm::vec3(0.0f));
    }
    const float angle = Engine::Math::LerpUnclamped(START_ANGLE, END_ANGLE, time_);
    const glm::vec3 direction = glm::normalize(glm::vec3(std::cos(angle), std::sin(angle), 0.0f));
    const FlatGrid grid = MakeFlatGrid();
    const glm::vec2 mean = CurlGrid(grid, direction);
    // The offset is at right angles to the fold, towards the side that curls. Raised paper has
    // negative z, so a z of 1 puts the shadow on the other side of the page plane.
    PlaceShadow({mean.x + SHADOW_OFFSET * direction.y, mean.y - SHADOW_OFFSET * direction.x, 1.0f},
                angle * Engine::Math::RAD_TO_DEG - SHADOW_TURN);
    AddFaces(helper, grid);
}

// Rolls the paper right of the fold line round a cone-like curl and returns the mean foot of the
// curled points on the line, which places the shadow. With nothing curled the mean is zero, which
// also avoids a division by zero.
glm::vec2 PageFlip::CurlGrid(const FlatGrid& grid, glm::vec3 direction) {
    const Engine::UI::Rect& rect = Rect().GetRect();
    const float shift = Engine::Math::LerpUnclamped(0.0f, END_SHIFT, time_);
    const glm::vec3 anchor(shift + ANCHOR_X * rect.width, ANCHOR_Y * rect.height, 0.0f);
    glm::vec2 footSum(0.0f);
    int curled = 0;
    for (int row = 0; row < ROWS; ++row) {
        for (int column = 0; column < COLUMNS; ++column) {
            const int index = row * COLUMNS + column;
            const glm::vec3 point = grid.At(row, column);
            vertices[index] = point;
            normals[index] = {0.0f, 0.0f, -1.0f};
            const float along = glm::dot(point - anchor, direction);
            const glm::vec3 foot = anchor + along * direction;
            const glm::vec3 toLine = foot - point;
            // Points left of the line (and on it) stay flat.
            if (toLine.x >= 0.0f) continue;
            // A foot 1000 units from the anchor gives a radius of 110. It is at least 10, so the
            // division by it below holds.
            const float radius = glm::length(foot - anchor) * RADIUS_GROWTH + RADIUS_BASE;
            const float gap = glm::length(toLine);
            // The distance to the line is laid round the curl, up to half a turn. With radius 110
            // that is about 345.6 units, so a point 400 away has 54.4 left over, lies that far
            // past the line and has z -220.
            const float arc = std::min(gap, std::numbers::pi_v<float> * radius);
            const float beyond = gap - arc;
            // The gap cannot be zero here, as points on the line were skipped above.
            const glm::vec3 unit = toLine / gap;
            const float turn = -arc / radius;
            const float lift = radius * std::sin(turn);
            const glm::vec2 onCylinder = glm::vec2(foot) + lift * glm::vec2(unit);
            const float z = radius * std::cos(turn) - radius;
            // Past half a turn the paper goes on flat, at the top of the curl.
            const glm::vec2 placed = onCylinder + beyond * glm::vec2(unit);
            // Negative z enlarges: at -220 a point moves out from the pivot by 220 / 3000, about 7
            // percent.
            vertices[index] = {placed.x - z * placed.x / PERSPECTIVE, placed.y - z * placed.y / PERSPECTIVE, z};
            normals[index] = -glm::normalize(glm::vec3(lift * unit.x, lift * unit.y, radius * std::cos(turn)));
            footSum += glm::vec2(foot);
            ++curled;
        }
    }
    return curled > 0 ? footSum / static_cast<float>(curled) : glm::vec2(0.0f);
}

void PageFlip::AddFaces(Engine::UI::VertexHelper& helper, const FlatGrid& grid) const {
    const auto vertex = [&](int row, int column, Engine::Color32 color, float side) {
        const int index = row * COLUMNS + column;
        const glm::vec3 at = grid.At(row, column);
        Engine::UI::UiVertex out;
        out.position = vertices[index];
        out.color = color;
        out.uv0 = {static_cast<float>(column) / (COLUMNS - 1), static_cast<float>(row) / (ROWS - 1)};
        // The position on the flat page goes along as a second coordinate, since the bent position
        // no longer tells it.
        out.uv1 = {at.x, at.y};
        out.normal = normals[index] * side;
        return out;
    };
    const auto quad = [&](const Engine::UI::UiVertex& a, const Engine::UI::UiVertex& b, const Engine::UI::UiVertex& c,
                          const Engine::UI::UiVertex& d) {
        const auto first = static_cast<std::uint32_t>(helper.CurrentVertCount());
        helper.AddVert(a);
        helper.AddVert(b);
        helper.AddVert(c);
        helper.AddVert(d);
        helper.AddTriangle(first, first + 1, first + 2);
        helper.AddTriangle(first + 2, first + 3, first);
    };
    // The highest row goes in first, so where depth is not tested the lower rows are painted over
    // it.
    for (int row = ROWS - 2; row >= 0; --row) {
        for (int column = 0; column < COLUMNS - 1; ++column) {
            quad(vertex(row, column, FRONT, 1.0f), vertex(row + 1, column, FRONT, 1.0f),
                 vertex(row + 1, column + 1, FRONT, 1.0f), vertex(row, column + 1, FRONT, 1.0f));
            // The same four corners in the opposite order, with the normals turned round, so that
            // this face looks the other way. Corners are not shared, because colour and normal
            // differ between the faces.
            quad(vertex(row, column, BACK, -1.0f), vertex(row, column + 1, BACK, -1.0f),
                 vertex(row + 1, column + 1, BACK, -1.0f), vertex(row + 1, column, BACK, -1.0f));
        }
    }
}

} // namespace BookPlayer::UI
