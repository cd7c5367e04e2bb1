/*
 * Splits a grid's layout from its movement. Layout passes record each child's cell corner in
 * targets_ and, while animate_ is set, leave the child where it stood. LateUpdate then moves the
 * children toward the content's position plus their cells. animate_ is cleared on enabling and set
 * again by the first LateUpdate that has places, so that frame snaps instead of springing.
 */
#include "foundation/layout/SpringGridLayoutGroup.h"

#include "engine/core/Time.h"

#include <glm/geometric.hpp>

using Axis = Engine::UI::RectTransform::Axis;

// The stored places are not copied: they refer to the other group's children, and the copy's own
// layout fills them.
SpringGridLayoutGroup::SpringGridLayoutGroup(const SpringGridLayoutGroup& other)
    : AnimatedGridLayoutGroup(other), contents_(other.contents_), scrollRect_(other.scrollRect_),
      springEffect_(other.springEffect_), horizontalFit_(other.horizontalFit_), verticalFit_(other.verticalFit_) {
}

void SpringGridLayoutGroup::OnEnable() {
    AnimatedGridLayoutGroup::OnEnable();
    animate_ = false;
}

void SpringGridLayoutGroup::SetLayoutHorizontal() {
    // Matches the number of places to the current children before the base lays them out.
    targets_.Resize(RectChildren().size());
    AnimatedGridLayoutGroup::SetLayoutHorizontal();
    SpringFollow::Fit(*this, Axis::Horizontal, horizontalFit_);
}

void SpringGridLayoutGroup::SetLayoutVertical() {
    AnimatedGridLayoutGroup::SetLayoutVertical();
    SpringFollow::Fit(*this, Axis::Vertical, verticalFit_);
}

void SpringGridLayoutGroup::SetChildAlongAxis(Engine::UI::RectTransform& child, Axis axis, float position, float size) {
    const glm::vec3 before = child.GetTransform().LocalPosition();
    PlaceAtOnce(child, axis, position, size);
    const int index = SpringFollow::IndexOf(*this, child);
    // Each call knows one axis only, so the stored place is the starting point and the other
    // coordinate survives. A position of 120 across and then 80 down ends as (120, -80).
    glm::vec2 place = index >= 0 && static_cast<std::size_t>(index) < targets_.places.size()
                          ? targets_.places[static_cast<std::size_t>(index)]
                          : glm::vec2(0.0F);
    // Down from the top edge, y up.
    place[axis == Axis::Horizontal ? 0 : 1] = axis == Axis::Horizontal ? position : -position;
    targets_.Store(index, child, place);
    // Undoes the move but keeps the size; LateUpdate brings the child to its cell.
    if (animate_) child.GetTransform().SetLocalPosition(before);
}

void SpringGridLayoutGroup::LateUpdate() {
    const CustomScrollRect* view = scrollRect_.Get();
    const Engine::UI::RectTransform* contents = contents_.Get();
    if (view == nullptr || contents == nullptr) return;
    const glm::vec2 c = contents->AnchoredPosition();
    const glm::vec2 press = view->LocalPressPosition();
    const float deltaTime = Engine::Time::DeltaTime();
    for (std::size_t i = 0; i < targets_.places.size(); ++i) {
        Engine::UI::RectTransform* child = targets_.children[i].Get();
        if (child == nullptr) continue;
        const glm::vec2 target = SpringFollow::PivotAt(*child, c, targets_.places[i]);
        // Measured in both directions and relative to the content, so scrolling alone does not
        // change a child's distance.
        const float distance = glm::length((target - c) - press);
        SpringFollow::Follow(*child, target, distance, BOOST, springEffect_, !animate_, deltaTime);
    }
    if (!targets_.places.empty()) animate_ = true;
}
