#pragma once

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

#include <glm/vec3.hpp>

// Slides the child from where it stood (`before`, its local position) to its anchored position along the axis over
// `time` seconds, starting from `before` at once. A newer slide of the same child on the same axis takes over from
// the older one.
void SlideFrom(Engine::UI::RectTransform& child, Engine::UI::RectTransform::Axis axis, glm::vec3 before, float time);

// Whether the child needs a slide to reach its place along the axis from `before`: it stands elsewhere, or a slide
// carries it on to somewhere else (which the new one is to take over).
bool NeedsSlide(const Engine::UI::RectTransform& child, Engine::UI::RectTransform::Axis axis, glm::vec3 before);

// How the animated layout groups place a child: the group places and sizes it as usual (`place`); then, when
// animating, the child is put back where it stood and slides to its new place.
template <typename Place>
void PlaceAnimated(Engine::UI::RectTransform& child, Engine::UI::RectTransform::Axis axis, bool animate, float time,
                   Place&& place) {
    // Where the child stands, whatever anchors the placement gives it: the slide starts from what the user sees.
    const glm::vec3 before = child.GetTransform().LocalPosition();
    place();
    // A layout run again with nothing moved starts no slides: a long list laid out anew every few frames would
    // otherwise run one for each of its children.
    if (animate && NeedsSlide(child, axis, before)) SlideFrom(child, axis, before, time);
}
