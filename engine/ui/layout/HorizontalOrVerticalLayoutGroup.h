#pragma once

#include "engine/ui/layout/LayoutGroup.h"

#include <memory>

namespace Engine::UI {

// Lays its children in one row or one column, `Spacing` apart. Along that direction each child gets its minimum
// size, grows towards its preferred size as room allows, and shares what is left over by its flexible size; across
// it, each child fills the group within its minimum and preferred (or, when flexible, the whole) size, placed by
// the child alignment. Without control of a child size the child keeps its own size along that axis and is only
// placed. Force expand counts every child as flexible along that axis.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    [[nodiscard]] float Spacing() const { return spacing_; }
    void SetSpacing(float spacing) { SetProperty(spacing_, spacing); }
    [[nodiscard]] bool ChildControlWidth() const { return childControlWidth_; }
    void SetChildControlWidth(bool control) { SetProperty(childControlWidth_, control); }
    [[nodiscard]] bool ChildControlHeight() const { return childControlHeight_; }
    void SetChildControlHeight(bool control) { SetProperty(childControlHeight_, control); }
    [[nodiscard]] bool ChildForceExpandWidth() const { return childForceExpandWidth_; }
    void SetChildForceExpandWidth(bool expand) { SetProperty(childForceExpandWidth_, expand); }
    [[nodiscard]] bool ChildForceExpandHeight() const { return childForceExpandHeight_; }
    void SetChildForceExpandHeight(bool expand) { SetProperty(childForceExpandHeight_, expand); }
    // Lays the last child first: right to left, or bottom to top.
    [[nodiscard]] bool ReverseArrangement() const { return reverseArrangement_; }
    void SetReverseArrangement(bool reverse) { SetProperty(reverseArrangement_, reverse); }

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
    HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup& other) = default;

    [[nodiscard]] bool IsVertical() const { return vertical_; }
    // The totals along an axis from the children's sizes.
    void CalcAlongAxis(RectTransform::Axis axis);
    // Places and sizes the children along an axis.
    void SetChildrenAlongAxis(RectTransform::Axis axis);

    struct ChildSizes {
        float min = 0;
        float preferred = 0;
        float flexible = 0;
    };
    [[nodiscard]] ChildSizes GetChildSizes(const RectTransform& child, RectTransform::Axis axis) const;

private:
    [[nodiscard]] bool Controls(RectTransform::Axis axis) const;
    [[nodiscard]] bool ForcesExpand(RectTransform::Axis axis) const;
    [[nodiscard]] bool AcrossDirection(RectTransform::Axis axis) const;

    float spacing_ = 0;
    bool childControlWidth_ = true;
    bool childControlHeight_ = true;
    bool childForceExpandWidth_ = true;
    bool childForceExpandHeight_ = true;
    bool reverseArrangement_ = false;
    bool vertical_;
};

// Children side by side, left to right.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
    HorizontalLayoutGroup(const HorizontalLayoutGroup& other) = default;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }
};

// Children one below the other, top to bottom.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
    VerticalLayoutGroup(const VerticalLayoutGroup& other) = default;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }
};

} // namespace Engine::UI
