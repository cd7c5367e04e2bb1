/*
 * Each pass turns one axis's fit mode into a size read from Layout and writes it to the rectangle.
 */
#include "engine/ui/layout/ContentSizeFitter.h"

#include "engine/ui/layout/Layout.h"

namespace Engine::UI {

void ContentSizeFitter::SetLayoutHorizontal() {
    Fit(RectTransform::Axis::Horizontal, horizontalFit_);
}

void ContentSizeFitter::SetLayoutVertical() {
    Fit(RectTransform::Axis::Vertical, verticalFit_);
}

void ContentSizeFitter::Fit(RectTransform::Axis axis, FitMode fit) {
    if (fit == FitMode::Unconstrained) return;
    // Both sizes come from inputs gathered earlier in the same pass, so the fitter must run after
    // them on each axis.
    RectTransform& rect = Rect();
    rect.SetSizeWithCurrentAnchors(axis, fit == FitMode::MinSize ? Layout::MinSize(rect, axis)
                                                                 : Layout::PreferredSize(rect, axis));
}

} // namespace Engine::UI
