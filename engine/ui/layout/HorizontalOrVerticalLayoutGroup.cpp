/*
 * Measures and arranges children in a row or column, with one implementation for both directions.
 * For each axis, CalcAlongAxis first turns the children's sizes into group totals, and
 * SetChildrenAlongAxis later compares those totals with the group's actual size to divide the
 * room. Both read children through GetChildSizes, so measuring and placing follow the same control
 * and expand settings. The concrete row and column classes only forward the four layout steps.
 */
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"

#include "engine/ui/layout/Layout.h"

#include <algorithm>
#include <glm/common.hpp>

namespace Engine::UI {

using Axis = RectTransform::Axis;

bool HorizontalOrVerticalLayoutGroup::Controls(Axis axis) const {
    return axis == Axis::Horizontal ? childControlWidth_ : childControlHeight_;
}

bool HorizontalOrVerticalLayoutGroup::ForcesExpand(Axis axis) const {
    return axis == Axis::Horizontal ? childForceExpandWidth_ : childForceExpandHeight_;
}

bool HorizontalOrVerticalLayoutGroup::AcrossDirection(Axis axis) const {
    // True when the axis is not the one children are lined up on: a column asked about the
    // horizontal axis gives true != false, which is true.
    return vertical_ != (axis == Axis::Vertical);
}

HorizontalOrVerticalLayoutGroup::ChildSizes HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform& child,
                                                                                           Axis axis) const {
    ChildSizes sizes;
    if (Controls(axis)) {
        sizes.min = Layout::MinSize(child, axis);
        sizes.preferred = Layout::PreferredSize(child, axis);
        sizes.flexible = Layout::FlexibleSize(child, axis);
    } else {
        // An uncontrolled child asks for exactly the size it has now. Its flexible size stays 0
        // unless force expand raises it.
        sizes.min = child.GetRect().Size()[Index(axis)];
        sizes.preferred = sizes.min;
    }
    // Raises the flexible size to at least 1 but keeps a larger one: 0 becomes 1, 3 stays 3.
    if (ForcesExpand(axis)) sizes.flexible = std::max(sizes.flexible, 1.0F);
    return sizes;
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(Axis axis) {
    const float padding = PaddingAlong(axis);
    float totalMin = padding;
    float totalPreferred = padding;
    float totalFlexible = 0;
    const bool across = AcrossDirection(axis);
    for (const RectTransform* child : RectChildren()) {
        const ChildSizes sizes = GetChildSizes(*child, axis);
        if (across) {
            // Across the direction children overlap in extent, so the largest one decides rather
            // than the sum.
            totalMin = std::max(sizes.min + padding, totalMin);
            totalPreferred = std::max(sizes.preferred + padding, totalPreferred);
            totalFlexible = std::max(sizes.flexible, totalFlexible);
        } else {
            totalMin += sizes.min + spacing_;
            totalPreferred += sizes.preferred + spacing_;
            totalFlexible += sizes.flexible;
        }
    }
    // The loop added a spacing after every child, including the last. Minimums 50 and 80 with
    // spacing 10 and padding 20 give 170, then 160. An empty group has no spacing to take back.
    if (!across && !RectChildren().empty()) {
        totalMin -= spacing_;
        totalPreferred -= spacing_;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Needs the totals CalcAlongAxis stored for the same axis. Without control of the child size the
// same slots are computed, but the child is only positioned inside its slot.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(Axis axis) {
    const float size = Rect().GetRect().Size()[Index(axis)];
    const bool control = Controls(axis);
    const float alignment = GetAlignmentOnAxis(axis);
    const auto& children = RectChildren();
    if (AcrossDirection(axis)) {
        const float inner = size - PaddingAlong(axis);
        for (RectTransform* child : children) {
            const ChildSizes sizes = GetChildSizes(*child, axis);
            // The upper bound is never below the minimum, as std::clamp requires. In a group of
            // 200 with padding 20, a child with minimum 50 and preferred 120 gets 120; if it is
            // flexible it gets the inner 180.
            const float required =
                std::clamp(inner, sizes.min, std::max(sizes.min, sizes.flexible > 0 ? size : sizes.preferred));
            const float start = GetStartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                const float offset = (required - child->GetRect().Size()[Index(axis)]) * alignment;
                SetChildPositionAlongAxis(*child, axis, start + offset);
            }
        }
        return;
    }

    float position = axis == Axis::Horizontal ? Padding().left : Padding().top;
    float flexibleShare = 0;
    const float surplus = size - TotalPreferredSize(axis);
    if (surplus > 0) {
        if (TotalFlexibleSize(axis) == 0) {
            // Nothing can absorb the surplus, so the whole block moves by the alignment. The total
            // includes padding, which is removed here to pass the size of the children alone.
            position = GetStartOffset(axis, TotalPreferredSize(axis) - PaddingAlong(axis));
        } else {
            // Surplus per unit of flexible size: 100 left over between children of flexible 1 and
            // 3 gives 25 per unit, so they grow by 25 and 75.
            flexibleShare = surplus / TotalFlexibleSize(axis);
        }
    }
    float minToPreferred = 0;
    // How far every child moves from minimum to preferred: totals of 100 and 200 in a size of 150
    // give 0.5. Below the total minimum it stays 0, so children keep their minimums and may
    // overflow. Equal totals would divide by zero.
    if (TotalMinSize(axis) != TotalPreferredSize(axis))
        minToPreferred =
            std::clamp((size - TotalMinSize(axis)) / (TotalPreferredSize(axis) - TotalMinSize(axis)), 0.0F, 1.0F);
    const std::size_t count = children.size();
    for (std::size_t k = 0; k < count; ++k) {
        // Reversing changes only which child takes the next slot; positions still advance from the
        // left or top.
        RectTransform& child = *children[reverseArrangement_ ? count - 1 - k : k];
        const ChildSizes sizes = GetChildSizes(child, axis);
        const float childSize = glm::mix(sizes.min, sizes.preferred, minToPreferred) + (sizes.flexible * flexibleShare);
        if (control) {
            SetChildAlongAxis(child, axis, position, childSize);
        } else {
            const float offset = (childSize - child.GetRect().Size()[Index(axis)]) * alignment;
            SetChildPositionAlongAxis(child, axis, position + offset);
        }
        // Advances by the slot, not by the child's own size, so an uncontrolled child doesn't
        // shift its neighbours.
        position += childSize + spacing_;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // Runs before the children are measured; the vertical step relies on this one having gone
    // first.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(Axis::Horizontal);
}

void HorizontalLayoutGroup::CalculateLayoutInputVertical() {
    CalcAlongAxis(Axis::Vertical);
}

void HorizontalLayoutGroup::SetLayoutHorizontal() {
    SetChildrenAlongAxis(Axis::Horizontal);
}

void HorizontalLayoutGroup::SetLayoutVertical() {
    SetChildrenAlongAxis(Axis::Vertical);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(Axis::Horizontal);
}

void VerticalLayoutGroup::CalculateLayoutInputVertical() {
    CalcAlongAxis(Axis::Vertical);
}

void VerticalLayoutGroup::SetLayoutHorizontal() {
    SetChildrenAlongAxis(Axis::Horizontal);
}

void VerticalLayoutGroup::SetLayoutVertical() {
    SetChildrenAlongAxis(Axis::Vertical);
}

} // namespace Engine::UI
