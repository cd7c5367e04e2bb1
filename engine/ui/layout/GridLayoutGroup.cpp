/*
 * Reports the size a grid of equal cells wants, then places its children in those cells. The width
 * pass derives columns from the constraint. The height pass runs after the widths are set, because
 * a flexible grid counts its rows from the columns that fit its actual width. Placement works out
 * line length, block size and start offset once, then turns each child's index into a column and
 * row.
 */
#include "engine/ui/layout/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Engine::UI {
namespace {

using Axis = RectTransform::Axis;

// Whole cells of `count` children in lines of `perLine`, rounded up.
int LinesFor(int count, int perLine) {
    // 7 children in lines of 3 give (7 + 2) / 3 = 3 lines.
    return perLine > 0 ? (count + perLine - 1) / perLine : count;
}

} // namespace

void GridLayoutGroup::SetConstraintCount(int count) {
    // Clamped before the comparison, so setting 0 on a count of 1 marks nothing, and the count can
    // serve as a divisor.
    SetProperty(constraintCount_, std::max(count, 1));
}

int GridLayoutGroup::CellsThatFit(Axis axis) const {
    const int i = Index(axis);
    const float step = cellSize_[i] + spacing_[i];
    if (step <= 0) return INT_MAX;
    // n cells have only n - 1 gaps, so one spacing is added to the room to match whole steps.
    // Width 320 with cells of 100, spacing 10 and no padding gives 330 / 110 = 3. The small extra
    // keeps rounding from losing a cell that fits exactly.
    const float room = Rect().GetRect().Size()[i] - PaddingAlong(axis) + spacing_[i] + 0.001F;
    const float cells = std::floor(room / step);
    return cells >= static_cast<float>(INT_MAX) ? INT_MAX : std::max(1, static_cast<int>(cells));
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    // The base step comes before the first read of RectChildren; the vertical pass reads the list
    // without repeating it.
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int count = static_cast<int>(RectChildren().size());
    int minColumns = 0;
    int preferredColumns = 0;
    switch (constraint_) {
    case Constraint::FixedColumnCount:
        minColumns = preferredColumns = constraintCount_;
        break;
    case Constraint::FixedRowCount:
        minColumns = preferredColumns = LinesFor(count, constraintCount_);
        break;
    case Constraint::Flexible:
        minColumns = 1;
        // Aims at a roughly square block: 10 children give a root of about 3.16, so 4 columns.
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        break;
    }
    const auto width = [&](int columns) {
        // Every column brings a spacing and the last one is taken off again: 4 columns of 100 with
        // spacing 10 give 430 plus padding.
        return Padding().Horizontal() + ((cellSize_.x + spacing_.x) * static_cast<float>(columns)) - spacing_.x;
    };
    SetLayoutInputForAxis(width(minColumns), width(preferredColumns), -1, Axis::Horizontal);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int count = static_cast<int>(RectChildren().size());
    int rows = 0;
    switch (constraint_) {
    case Constraint::FixedColumnCount:
        rows = LinesFor(count, constraintCount_);
        break;
    case Constraint::FixedRowCount:
        rows = constraintCount_;
        break;
    case Constraint::Flexible:
        // Reads the group's current width, so the horizontal sizes must already be applied.
        rows = LinesFor(count, CellsThatFit(Axis::Horizontal));
        break;
    }
    const float height = Padding().Vertical() + ((cellSize_.y + spacing_.y) * static_cast<float>(rows)) - spacing_.y;
    SetLayoutInputForAxis(height, height, -1, Axis::Vertical);
}

// Cells are placed once both sizes are known, in the vertical pass, so that the width pass has set the group's
// width first.
void GridLayoutGroup::SetLayoutHorizontal() {
}

void GridLayoutGroup::SetLayoutVertical() {
    SetCells();
}

void GridLayoutGroup::SetCells() {
    const auto& children = RectChildren();
    const int count = static_cast<int>(children.size());
    if (count == 0) return;
    int columns = 1;
    int rows = 1;
    switch (constraint_) {
    case Constraint::FixedColumnCount:
        columns = constraintCount_;
        rows = LinesFor(count, columns);
        break;
    case Constraint::FixedRowCount:
        rows = constraintCount_;
        columns = LinesFor(count, rows);
        break;
    case Constraint::Flexible:
        columns = CellsThatFit(Axis::Horizontal);
        rows = CellsThatFit(Axis::Vertical);
        break;
    }
    const bool byRows = startAxis_ == StartAxis::Horizontal;
    // Children per line, the divisor that turns an index into a column and row below.
    const int perLine = byRows ? columns : rows;
    // Counts only columns that hold children, so that alignment places the visible block: 2
    // children in a 5-column grid filled by rows use 2 columns, not 5.
    const int usedColumns = byRows ? std::clamp(columns, 1, count) : std::clamp(columns, 1, LinesFor(count, perLine));
    const int usedRows = byRows ? std::clamp(rows, 1, LinesFor(count, perLine)) : std::clamp(rows, 1, count);
    const glm::vec2 required{
        (static_cast<float>(usedColumns) * cellSize_.x) + (static_cast<float>(usedColumns - 1) * spacing_.x),
        (static_cast<float>(usedRows) * cellSize_.y) + (static_cast<float>(usedRows - 1) * spacing_.y)};
    const glm::vec2 start{GetStartOffset(Axis::Horizontal, required.x), GetStartOffset(Axis::Vertical, required.y)};
    const bool fromRight = startCorner_ == Corner::UpperRight || startCorner_ == Corner::LowerRight;
    const bool fromBottom = startCorner_ == Corner::LowerLeft || startCorner_ == Corner::LowerRight;
    for (int i = 0; i < count; ++i) {
        int column = byRows ? i % perLine : i / perLine;
        int row = byRows ? i / perLine : i % perLine;
        // Mirrors within the used block. With 3 used columns filled by rows, child 0 lands in
        // column 2 and child 2 in column 0.
        if (fromRight) column = usedColumns - 1 - column;
        if (fromBottom) row = usedRows - 1 - row;
        RectTransform& child = *children[static_cast<std::size_t>(i)];
        SetChildAlongAxis(child, Axis::Horizontal, start.x + ((cellSize_.x + spacing_.x) * static_cast<float>(column)),
                          cellSize_.x);
        SetChildAlongAxis(child, Axis::Vertical, start.y + ((cellSize_.y + spacing_.y) * static_cast<float>(row)),
                          cellSize_.y);
    }
}

} // namespace Engine::UI
