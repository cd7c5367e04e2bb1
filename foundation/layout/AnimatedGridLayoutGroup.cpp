/*
 * Hands each placement of a child to PlaceAnimated as a callback, along with the group's switch
 * and duration.
 */
#include "foundation/layout/AnimatedGridLayoutGroup.h"

#include "foundation/layout/AnimatedPlacement.h"

void AnimatedGridLayoutGroup::SetChildAlongAxis(Engine::UI::RectTransform& child, Engine::UI::RectTransform::Axis axis,
                                                float position, float size) {
    PlaceAnimated(child, axis, animate_, time_, [&] { PlaceAtOnce(child, axis, position, size); });
}

void AnimatedGridLayoutGroup::PlaceAtOnce(Engine::UI::RectTransform& child, Engine::UI::RectTransform::Axis axis,
                                          float position, float size) {
    // The qualified name calls the base placement directly; an unqualified call would come back
    // through the override above.
    GridLayoutGroup::SetChildAlongAxis(child, axis, position, size);
}
