#include "engine/ui/layout/LayoutGroup.h"

#include "engine/core/Object.h"
#include "engine/ui/layout/Layout.h"

#include <algorithm>

namespace Engine::UI {
namespace {

int AnchorColumn(TextAnchor anchor) {
    return static_cast<int>(anchor) % 3;
}

int AnchorRow(TextAnchor anchor) {
    return static_cast<int>(anchor) / 3;
}

} // namespace

LayoutGroup::LayoutGroup(const LayoutGroup& other)
    : LayoutDriver(other), LayoutSource(other), padding_(other.padding_), childAlignment_(other.childAlignment_) {
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    rectChildren_.clear();
    for (const auto& child : GetObject().Children()) {
        auto* rect = child->GetBehaviour<RectTransform>();
        if (rect == nullptr || !child->ActiveInHierarchy() || Layout::IgnoresLayout(*rect)) continue;
        rectChildren_.push_back(rect);
    }
}

void LayoutGroup::OnTransformChildrenChanged() {
    // A child that left (or was destroyed) leaves the list now, not at the next layout, so that the list never
    // holds a rectangle that is gone.
    // The pointers are compared, never followed: a destroyed child's may dangle. The children's are sorted once, so
    // that a shelf of hundreds of books built one child at a time stays near linear in each change, and a shelf that
    // reorders its books as it scrolls allocates nothing for it.
    if (rectChildren_.empty()) {
        SetDirty();
        return;
    }
    present_.clear();
    for (const std::unique_ptr<Object>& child : GetObject().Children())
        present_.push_back(child->GetBehaviour<RectTransform>());
    std::ranges::sort(present_);
    std::erase_if(rectChildren_,
                  [this](const RectTransform* rect) { return !std::ranges::binary_search(present_, rect); });
    SetDirty();
}

float LayoutGroup::PaddingAlong(RectTransform::Axis axis) const {
    return axis == RectTransform::Axis::Horizontal ? padding_.Horizontal() : padding_.Vertical();
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible,
                                        RectTransform::Axis axis) {
    const int i = Index(axis);
    totalMin_[i] = totalMin;
    totalPreferred_[i] = totalPreferred;
    totalFlexible_[i] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(RectTransform::Axis axis) const {
    const int step =
        axis == RectTransform::Axis::Horizontal ? AnchorColumn(childAlignment_) : AnchorRow(childAlignment_);
    return static_cast<float>(step) * 0.5F;
}

float LayoutGroup::GetStartOffset(RectTransform::Axis axis, float requiredSpaceWithoutPadding) const {
    const float required = requiredSpaceWithoutPadding + PaddingAlong(axis);
    const float available = Rect().GetRect().Size()[Index(axis)];
    const float surplus = available - required;
    const float lead = axis == RectTransform::Axis::Horizontal ? padding_.left : padding_.top;
    return lead + (surplus * GetAlignmentOnAxis(axis));
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, RectTransform::Axis axis, float position, float size) {
    child.SetInsetAndSizeFromParentEdge(
        axis == RectTransform::Axis::Horizontal ? RectTransform::Edge::Left : RectTransform::Edge::Top, position, size);
}

void LayoutGroup::SetChildPositionAlongAxis(RectTransform& child, RectTransform::Axis axis, float position) {
    SetChildAlongAxis(child, axis, position, child.GetRect().Size()[Index(axis)]);
}

} // namespace Engine::UI
