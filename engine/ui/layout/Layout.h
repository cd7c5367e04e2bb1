#pragma once

#include "engine/ui/RectTransform.h"

namespace Engine::UI {

// The layout pass over a tree of rect transforms, and the sizes that layout reads from them.
//
// A change that can move or resize laid-out rectangles (a text, a layout element, a group's settings, a child
// added, shown or hidden) marks its rectangle, and the rebuild is queued on the layout root: the topmost of the
// unbroken chain of ancestors that hold a layout group, or the rectangle itself when it has a size fitter. The
// rebuild runs in the next layout phase, once however often it was marked, and never in a frame in which nothing
// was marked. Main thread only.
class Layout {
public:
    using Axis = RectTransform::Axis;

    static void MarkForRebuild(RectTransform& rect);
    // Horizontal input of the tree (children first), widths (parents first), then the same vertically.
    static void Rebuild(RectTransform& root);

    // What the layout sources of the rectangle's object say, by priority: at least 0.
    [[nodiscard]] static float MinSize(const RectTransform& rect, Axis axis);
    // At least the minimum size.
    [[nodiscard]] static float PreferredSize(const RectTransform& rect, Axis axis);
    [[nodiscard]] static float FlexibleSize(const RectTransform& rect, Axis axis);
    // Whether a layout group leaves the object alone.
    [[nodiscard]] static bool IgnoresLayout(const RectTransform& rect);
};

} // namespace Engine::UI
