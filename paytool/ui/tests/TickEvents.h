#pragma once

#include "AccessibleChecks.h"
#include "TDrawGrid.h"

#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

// Space pressed on the cell (column, gridRow) of a focused grid whose rows
// carry a tick in `tickColumn`: the tick's new checked state is told on the
// tick cell, after the tick cell took the focus when the cursor stood on
// another column (a screen reader hears a changed checked state only on the
// object it holds as focused). Answers the tick's new state.
inline bool ExpectSpaceTellsTheTick(TDrawGrid &grid, int column, int gridRow, int tickColumn)
{
    EXPECT_TRUE(grid.FocusCell(column, gridRow, false));
    QStringList events;
    {
        const AccessibleChecks::TEventRecorder recorder;
        QTest::keyClick(&grid, Qt::Key_Space);
        events = AccessibleChecks::TEventRecorder::Lines();
    }
    const bool ticked = grid.CellContent(tickColumn, gridRow).Checked.value_or(false);
    const QString cell = QStringLiteral("cell %1,%2").arg(tickColumn).arg(gridRow - grid.FixedRows());
    const QString changed = QStringLiteral("StateChanged %1 checked %2").arg(cell).arg(ticked ? 1 : 0);
    const QString focus = QStringLiteral("Focus ") + cell;
    EXPECT_EQ(events.filter(QStringLiteral("StateChanged ") + cell), QStringList{changed})
        << events.join(u'\n').toStdString();
    if (column == tickColumn) {
        EXPECT_FALSE(events.contains(focus)) << events.join(u'\n').toStdString();
    } else {
        EXPECT_TRUE(AccessibleChecks::InOrder(events, {focus, changed})) << events.join(u'\n').toStdString();
    }
    return ticked;
}
