/*
 * The arithmetic the spring groups share: stepping a child toward its target, turning a cell
 * corner into an anchored position, fitting the group to its content and finding a child's index.
 * The functions keep no state, so the groups hold the places and call Follow for each child in
 * each frame that they update.
 */
#include "foundation/layout/SpringFollow.h"

#include "engine/core/Math.h"

#include <glm/geometric.hpp>

namespace SpringFollow {
namespace {

// The square of about 0.00001 units; a child closer than that is left untouched.
constexpr float MIN_MOVE_SQUARED = 9.99999944e-11F;
// Fractions of the way per second, for k = 0, are (1 + boost) times this.
constexpr float RATE = 5.0F;

float DistanceSquared(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = a - b;
    return glm::dot(d, d);
}

} // namespace

// For example, 100 units to go, a press distance of 500, a boost of 2.75 and a frame of 0.02 s
// give k = 0.5 and a fraction of 3.25 * 5 * 0.02 = 0.325, so the child moves 32.5 units.
bool Follow(Engine::UI::RectTransform& child, glm::vec2 target, float pressDistance, float boost, bool springEffect,
            bool snap, float deltaTime) {
    const glm::vec2 current = child.AnchoredPosition();
    if (DistanceSquared(current, target) < MIN_MOVE_SQUARED) return false;
    if (!springEffect || snap) {
        child.SetAnchoredPosition(target);
        return true;
    }
    const float k = Engine::Math::Clamp01(pressDistance / FAR_DISTANCE);
    const float fraction = Engine::Math::Clamp01((1.0F - k + boost) * RATE * deltaTime);
    glm::vec2 next = current + ((target - current) * fraction);
    // Steps that are fractions of the rest would only creep closer, so the last 0.1 units are
    // covered at once.
    if (DistanceSquared(next, target) < NEAR_SQUARED) next = target;
    child.SetAnchoredPosition(next);
    return true;
}

glm::vec2 PivotAt(const Engine::UI::RectTransform& child, glm::vec2 c, glm::vec2 offset) {
    const glm::vec2 size = child.GetRect().Size();
    const glm::vec2 pivot = child.Pivot();
    // With y up, the pivot lies below the top edge: a height of 40 and a pivot y of 0.25 put it 30
    // lower.
    return {c.x + offset.x + (size.x * pivot.x), c.y + offset.y - (size.y * (1.0F - pivot.y))};
}

void Fit(Engine::UI::LayoutGroup& group, Engine::UI::RectTransform::Axis axis, FitMode mode) {
    if (mode == FitMode::Unconstrained) return;
    const float size = mode == FitMode::MinSize ? group.TotalMinSize(axis) : group.TotalPreferredSize(axis);
    Engine::UI::RectTransform& rect = group.Rect();
    const int index = axis == Engine::UI::RectTransform::Axis::Horizontal ? 0 : 1;
    if (rect.GetRect().Size()[index] != size) rect.SetSizeWithCurrentAnchors(axis, size);
}

// A linear search, run for each child a spring group places, so layout cost grows with the square
// of the child count.
int IndexOf(const Engine::UI::LayoutGroup& group, const Engine::UI::RectTransform& child) {
    const auto& children = group.RectChildren();
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i] == &child) return static_cast<int>(i);
    }
    return -1;
}

} // namespace SpringFollow
