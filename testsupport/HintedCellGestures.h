#pragma once

#include "RealX.h"

#include <QApplication>
#include <QLabel>
#include <QPoint>

#include <gtest/gtest.h>

#include <functional>

// The gestures a person makes on a data-list grid's cell whose hint is
// shown, through real X input: each acts on the grid as it does without the
// hint, press and release alike. `Grid` is the data-list grid.
namespace HintedCellGestures {

template <class Grid>
bool HintShown(const Grid &grid)
{
    const auto *hint = grid.template findChild<QLabel *>(QStringLiteral("DLCellHint"));
    return hint && hint->isVisible();
}

// Points at the data cells of `grid` one by one and answers the first whose
// hint opens, with a row below it; (-1, -1) when none does.
template <class Grid>
QPoint FindHintedCell(Grid &grid)
{
    for (int row = grid.FixedRows(); row + 1 < grid.RowCount(); ++row) {
        for (int col = 0; col < grid.ColCount(); ++col) {
            const QRect cell = grid.CellRect(col, row);
            if (cell.isEmpty())
                continue;
            RealX::MoveTo(grid.viewport(), cell.center());
            EXPECT_TRUE(RealX::Sync());
            if (HintShown(grid))
                return QPoint(col, row);
        }
    }
    return QPoint(-1, -1);
}

// A click, a double click, a click while another control has the focus
// (`focusElsewhere` gives it the focus and answers it) and a drag
// to the next row, each started on the hinted cell (`cell.x()` column,
// `cell.y()` grid row) with another row current: the pressed row (for the
// drag the row released on) becomes current, the grid has the focus and is
// not left selecting, no window opens, and the hint shows again once the
// pointer moves over the cell.
template <class Grid>
void ActOnTheHintedCell(Grid &grid, QPoint cell, const std::function<QWidget *()> &focusElsewhere)
{
    const int row = cell.y();
    struct Gesture
    {
        const char *name;
        bool focusElsewhere;
        int endRow;
        std::function<void(QWidget *, QPoint at, QPoint below)> act;
    };
    const Gesture gestures[] = {
        {"click", false, row, [](QWidget *w, QPoint at, QPoint) { RealX::Click(w, at); }},
        {"double-click", false, row, [](QWidget *w, QPoint at, QPoint) { RealX::DoubleClick(w, at); }},
        {"click with the focus elsewhere", true, row, [](QWidget *w, QPoint at, QPoint) { RealX::Click(w, at); }},
        {"drag to the next row", false, row + 1,
         [](QWidget *w, QPoint at, QPoint below) { RealX::Drag(w, at, below); }},
    };
    for (const Gesture &gesture : gestures) {
        SCOPED_TRACE(gesture.name);
        // Another row current first, one that needs no scrolling; the drag
        // starts on the current row and ends on another.
        grid.SetRow(gesture.endRow != row ? row : row != grid.FixedRows() ? grid.FixedRows() : row + 1);
        EXPECT_TRUE(RealX::Sync());
        const QPoint at = grid.CellRect(cell.x(), row).center();
        const QPoint below = grid.CellRect(cell.x(), row + 1).center();
        if (gesture.focusElsewhere) {
            QWidget *elsewhere = focusElsewhere();
            ASSERT_TRUE(RealX::WaitFor([elsewhere] { return elsewhere->hasFocus(); }));
        }
        RealX::MoveTo(grid.viewport(), at);
        ASSERT_TRUE(RealX::WaitFor([&grid] { return HintShown(grid); })) << "no hint over the cell";
        // Another point of the cell: the pointer is seen moving on the hint.
        gesture.act(grid.viewport(), at + QPoint(2, 0), below);
        EXPECT_TRUE(RealX::WaitFor([&] { return grid.Row() == gesture.endRow; }))
            << "row " << grid.Row() << ", not " << gesture.endRow;
        EXPECT_TRUE(RealX::Sync());
        EXPECT_EQ(int(grid.GridState()), 0) << "left selecting";
        EXPECT_TRUE(grid.hasFocus());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        RealX::MoveTo(grid.viewport(), at + QPoint(3, 1));
        EXPECT_TRUE(RealX::WaitFor([&grid] { return HintShown(grid); })) << "the hint shows again over the cell";
    }
}

} // namespace HintedCellGestures
