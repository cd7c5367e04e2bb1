#pragma once

#include "engine/text/TextGenerationSettings.h"
#include "engine/ui/layout/LayoutDriver.h"

#include <glm/vec2.hpp>
#include <vector>

namespace Engine::UI {

// Space kept free inside a rectangle's edges, in its units.
struct RectOffset {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;

    [[nodiscard]] float Horizontal() const { return left + right; }
    [[nodiscard]] float Vertical() const { return top + bottom; }
    friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

// Places the children of its object. The laid-out children are those with a rect transform, active, and not
// ignoring layout, in sibling order; a child added, removed, reordered, shown or hidden marks the layout. The group
// reports the totals that its placement needs (minimum, preferred and flexible sizes along each axis) to the
// layout of its own parent, and places each child through SetChildAlongAxis, which groups that animate their
// children override.
class LayoutGroup : public LayoutDriver, public LayoutSource {
public:
    [[nodiscard]] const RectOffset& Padding() const { return padding_; }
    void SetPadding(const RectOffset& padding) { SetProperty(padding_, padding); }
    // Where children that do not fill the group sit inside it.
    [[nodiscard]] TextAnchor ChildAlignment() const { return childAlignment_; }
    void SetChildAlignment(TextAnchor alignment) { SetProperty(childAlignment_, alignment); }

    // As of the last layout input, less those that have left the object since.
    [[nodiscard]] const std::vector<RectTransform*>& RectChildren() const { return rectChildren_; }
    [[nodiscard]] float TotalMinSize(RectTransform::Axis axis) const { return totalMin_[Index(axis)]; }
    [[nodiscard]] float TotalPreferredSize(RectTransform::Axis axis) const { return totalPreferred_[Index(axis)]; }
    [[nodiscard]] float TotalFlexibleSize(RectTransform::Axis axis) const { return totalFlexible_[Index(axis)]; }

    // Collects the laid-out children; derived groups then compute their horizontal totals.
    void CalculateLayoutInputHorizontal() override;
    [[nodiscard]] float MinWidth() const override { return totalMin_.x; }
    [[nodiscard]] float PreferredWidth() const override { return totalPreferred_.x; }
    [[nodiscard]] float FlexibleWidth() const override { return totalFlexible_.x; }
    [[nodiscard]] float MinHeight() const override { return totalMin_.y; }
    [[nodiscard]] float PreferredHeight() const override { return totalPreferred_.y; }
    [[nodiscard]] float FlexibleHeight() const override { return totalFlexible_.y; }

    void OnTransformChildrenChanged() override;

protected:
    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup& other);

    [[nodiscard]] static int Index(RectTransform::Axis axis) { return axis == RectTransform::Axis::Horizontal ? 0 : 1; }
    [[nodiscard]] float PaddingAlong(RectTransform::Axis axis) const;
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, RectTransform::Axis axis);
    // Where content of that size (padding excluded) starts, from the left or top edge, by the child alignment.
    [[nodiscard]] float GetStartOffset(RectTransform::Axis axis, float requiredSpaceWithoutPadding) const;
    // 0 at the left or top, 0.5 in the middle, 1 at the right or bottom.
    [[nodiscard]] float GetAlignmentOnAxis(RectTransform::Axis axis) const;

    // Puts a child `position` from the group's left (horizontal) or top (vertical) edge, `size` long, anchoring it
    // to that edge.
    virtual void SetChildAlongAxis(RectTransform& child, RectTransform::Axis axis, float position, float size);
    // The same, keeping the child's own size.
    void SetChildPositionAlongAxis(RectTransform& child, RectTransform::Axis axis, float position);

private:
    RectOffset padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;

    std::vector<RectTransform*> rectChildren_;
    // Scratch of OnTransformChildrenChanged, kept between calls.
    std::vector<const RectTransform*> present_;
    glm::vec2 totalMin_{0};
    glm::vec2 totalPreferred_{0};
    glm::vec2 totalFlexible_{0};
};

} // namespace Engine::UI
