/*
 * Gives row and column groups a shared placement step that goes through PlaceAnimated, and
 * forwards their measuring and arranging passes to inherited routines, one axis at a time.
 */
#include "foundation/layout/AnimatedHorizontalOrVerticalLayoutGroup.h"

#include "foundation/layout/AnimatedPlacement.h"

using Axis = Engine::UI::RectTransform::Axis;

void AnimatedHorizontalOrVerticalLayoutGroup::SetChildAlongAxis(Engine::UI::RectTransform& child, Axis axis,
                                                                float position, float size) {
    // The lambda holds references to this call's parameters, so it must not be kept and run after
    // the call returns.
    PlaceAnimated(child, axis, animate_, time_, [&] { PlaceAtOnce(child, axis, position, size); });
}

void AnimatedHorizontalOrVerticalLayoutGroup::PlaceAtOnce(Engine::UI::RectTransform& child, Axis axis, float position,
                                                          float size) {
    HorizontalOrVerticalLayoutGroup::SetChildAlongAxis(child, axis, position, size);
}

void AnimatedHorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // The base step runs before the measuring, and only in the horizontal pass; the vertical pass
    // measures straight away.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(Axis::Horizontal);
}

void AnimatedHorizontalLayoutGroup::CalculateLayoutInputVertical() {
    CalcAlongAxis(Axis::Vertical);
}

void AnimatedHorizontalLayoutGroup::SetLayoutHorizontal() {
    SetChildrenAlongAxis(Axis::Horizontal);
}

void AnimatedHorizontalLayoutGroup::SetLayoutVertical() {
    SetChildrenAlongAxis(Axis::Vertical);
}

// These four bodies match those of the horizontal group. The axis passed is the one being measured
// or arranged, not the direction in which the children are stacked, so it does not tell the two
// groups apart.
void AnimatedVerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(Axis::Horizontal);
}

void AnimatedVerticalLayoutGroup::CalculateLayoutInputVertical() {
    CalcAlongAxis(Axis::Vertical);
}

void AnimatedVerticalLayoutGroup::SetLayoutHorizontal() {
    SetChildrenAlongAxis(Axis::Horizontal);
}

void AnimatedVerticalLayoutGroup::SetLayoutVertical() {
    SetChildrenAlongAxis(Axis::Vertical);
}
