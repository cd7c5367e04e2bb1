#pragma once

#include "engine/ui/layout/LayoutGroup.h"

#include <glm/vec2.hpp>
#include <memory>

namespace Engine::UI {

// Lays its children in cells of one size, `Spacing` apart, filling rows (start axis horizontal) or columns from
// the start corner. The number of columns (or rows) is fixed by the constraint, or as many as fit the group. The
// block of cells is placed by the child alignment; every child is sized to its cell.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class StartAxis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    GridLayoutGroup() = default;
    GridLayoutGroup(const GridLayoutGroup& other) = default;

    [[nodiscard]] Corner StartCorner() const { return startCorner_; }
    void SetStartCorner(Corner corner) { SetProperty(startCorner_, corner); }
    [[nodiscard]] GridLayoutGroup::StartAxis GetStartAxis() const { return startAxis_; }
    void SetStartAxis(GridLayoutGroup::StartAxis axis) { SetProperty(startAxis_, axis); }
    [[nodiscard]] glm::vec2 CellSize() const { return cellSize_; }
    void SetCellSize(glm::vec2 size) { SetProperty(cellSize_, size); }
    [[nodiscard]] glm::vec2 Spacing() const { return spacing_; }
    void SetSpacing(glm::vec2 spacing) { SetProperty(spacing_, spacing); }
    [[nodiscard]] GridLayoutGroup::Constraint GetConstraint() const { return constraint_; }
    void SetConstraint(GridLayoutGroup::Constraint constraint) { SetProperty(constraint_, constraint); }
    // Columns or rows of a fixed constraint; at least 1.
    [[nodiscard]] int ConstraintCount() const { return constraintCount_; }
    void SetConstraintCount(int count);

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }

private:
    // How many cells fit along an axis in the group's current size; at least 1.
    [[nodiscard]] int CellsThatFit(RectTransform::Axis axis) const;
    void SetCells();

    Corner startCorner_ = Corner::UpperLeft;
    GridLayoutGroup::StartAxis startAxis_ = StartAxis::Horizontal;
    glm::vec2 cellSize_{100, 100};
    glm::vec2 spacing_{0, 0};
    GridLayoutGroup::Constraint constraint_ = Constraint::Flexible;
    int constraintCount_ = 2;
};

} // namespace Engine::UI
