/*
 * Tests TDrawGrid's geometry, scrolling, mouse and key handling, in-place editing and drawing
 * through its event callbacks. The fixture shows an active window with a 6 by 40 grid whose first
 * row and column are fixed. Every callback appends one line to log, so most tests compare the
 * order of events: OnKeyDown, then OnSelectCell, then OnClick. Mouse input goes to the viewport,
 * or to the QWindow where real window delivery matters. Keys go to the grid or its in-place
 * editor. Option bits come from GridOptions and switch on sizing, moving, tabbing, row selection
 * and editing.
 */
#include "TDrawGrid.h"
#include "TInplaceEdit.h"

#include <QDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A shown, active window with one grid of 6 columns and 40 rows of 20 pixels
// (one fixed row and column), every event recorded as a line.
class DrawGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(400, 200);
        grid = new TDrawGrid(window.get());
        grid->setGeometry(0, 0, 400, 200);
        grid->SetColCount(6);
        grid->SetRowCount(40);
        grid->SetDefaultRowHeight(20);
        grid->SetDefaultColWidth(50);
        window->show();
        window->activateWindow();
        // Key and focus tests need the window to be the active one, so SetUp stops the test if the
        // window never becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        grid->setFocus();
        // Each selection attempt is logged before it is answered, so refused attempts show up in
        // the log too.
        grid->OnSelectCell = [this](int c, int r, bool &can) {
            log << QStringLiteral("select %1,%2").arg(c).arg(r);
            can = !refused;
        };
        // The click line reads Col and Row when the click fires, so it shows the cell that was
        // just selected.
        grid->OnClick = [this] { log << QStringLiteral("click %1,%2").arg(grid->Col()).arg(grid->Row()); };
        grid->OnDblClick = [this] { log << QStringLiteral("dblclick"); };
        grid->OnMouseDown = [this](Qt::MouseButton, Qt::KeyboardModifiers, bool dbl, int, int) {
            log << (dbl ? QStringLiteral("down double") : QStringLiteral("down"));
        };
        grid->OnMouseUp = [this](Qt::MouseButton, Qt::KeyboardModifiers, bool, int, int) { log << "up"; };
        grid->OnTopLeftChanged = [this] { log << QStringLiteral("topleft %1").arg(grid->TopRow()); };
        grid->OnKeyDown = [this](int &key, TShiftState) { log << QStringLiteral("key %1").arg(key); };
    }

    // These are viewport coordinates taken from CellRect, which is empty for a row that has
    // scrolled away.
    QPoint CentreOf(int col, int row) const { return grid->CellRect(col, row).center(); }

    std::unique_ptr<QWidget> window;
    TDrawGrid *grid = nullptr;
    QStringList log;
    bool refused = false;
};

TEST_F(DrawGridTest, DefaultsAndOptionBits)
{
    TDrawGrid plain;
    // 31 sets bits 0 to 4. In the next check, 175 is 128 + 32 + 15: the four line bits plus bit 5
    // for goDrawFocusSelected and bit 7 for goColSizing.
    EXPECT_EQ(plain.Options(), 31); // the four kinds of lines and range selection
    EXPECT_EQ(GridOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goDrawFocusSelected,
                           goColSizing}),
              175);
    EXPECT_EQ(GridOptions({goThumbTracking}), 1 << 14);
    // A new grid starts at 1,1, the first cell outside the fixed row and column.
    EXPECT_EQ(plain.Col(), 1);
    EXPECT_EQ(plain.Row(), 1);
}

TEST_F(DrawGridTest, CellRectAndMouseToCellAgreeWithLinesAndScrolling)
{
    grid->SetGridLineWidth(2);
    grid->SetColWidths(0, 30);
    // Columns: 0 at 0..29 (+2 line), 1 at 32..81, 2 at 84..; rows 22 apart.
    EXPECT_EQ(grid->CellRect(0, 0), QRect(0, 0, 30, 20));
    // Row 1 starts at 22: the fixed row's 20 pixels plus its 2-pixel line.
    EXPECT_EQ(grid->CellRect(1, 1), QRect(32, 22, 50, 20));
    // Column 2 starts at 30 + 2 + 50 + 2 = 84, and row 3 at 3 × 22 = 66.
    EXPECT_EQ(grid->CellRect(2, 3), QRect(84, 66, 50, 20));
    const struct {
        QPoint point;
        TGridCoord cell;
    } cases[] = {
        {{0, 0}, {0, 0}},   {{29, 19}, {0, 0}},  {{31, 21}, {0, 0}}, // a line counts to the cell before it
        {{32, 22}, {1, 1}}, {{85, 70}, {2, 3}},  {{-1, 5}, {-1, 0}},
        {{390, 5}, {-1, 0}}, // past the last column
    };
    // A point on a grid line maps to the cell before the line; a point left of the grid or past
    // the last column gives column -1.
    for (const auto &c : cases)
        EXPECT_EQ(grid->MouseToCell(c.point.x(), c.point.y()), c.cell) << c.point.x() << "," << c.point.y();

    grid->SetTopRow(10);
    EXPECT_EQ(grid->TopRow(), 10);
    EXPECT_EQ(grid->verticalScrollBar()->value(), 9); // TopRow - FixedRows
    EXPECT_TRUE(grid->CellRect(1, 5).isEmpty());      // scrolled away
    // After scrolling, row 10 is drawn right below the fixed row, where row 1 was drawn before.
    EXPECT_EQ(grid->CellRect(1, 10), QRect(32, 22, 50, 20));
    EXPECT_EQ(grid->MouseToCell(40, 25), (TGridCoord{1, 10}));
    EXPECT_EQ(grid->MouseToCell(40, 5), (TGridCoord{1, 0})); // the fixed row stands still
}

TEST_F(DrawGridTest, VisibleRowsAndTheLastTopRow)
{
    const int height = grid->viewport()->height();
    // Rows of 20 below a fixed row of 20, each with its line: row k ends at 41 + 21k.
    EXPECT_EQ(grid->VisibleRowCount(), (height - 20) / 21);
    // 1000 is past the end, so TopRow is clamped to the last top row that still shows row 39
    // whole.
    grid->SetTopRow(1000);
    // Scrolled to the end, the last row is wholly visible.
    const QRect last = grid->CellRect(1, 39);
    ASSERT_FALSE(last.isEmpty());
    EXPECT_LE(last.bottom(), height - 1);
    // The maximum keeps the same relation as the value: TopRow minus the one fixed row.
    EXPECT_EQ(grid->verticalScrollBar()->maximum(), grid->TopRow() - 1);
}

TEST_F(DrawGridTest, ThumbScrollsOnReleaseUnlessTracking)
{
    // Without goThumbTracking, dragging the thumb scrolls only when it is released.
    EXPECT_FALSE(grid->verticalScrollBar()->hasTracking());
    grid->SetOptions(grid->Options() | GridOptions({goThumbTracking}));
    EXPECT_TRUE(grid->verticalScrollBar()->hasTracking());
    // Value 4 plus one fixed row gives TopRow 5.
    grid->verticalScrollBar()->setValue(4);
    EXPECT_EQ(grid->TopRow(), 5);
}

TEST_F(DrawGridTest, PressSelectsThenReportsAndReleaseClicks)
{
    // A press asks OnSelectCell before OnMouseDown and enters gsSelecting; the release then fires
    // OnClick before OnMouseUp and returns to gsNormal.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, CentreOf(2, 3));
    EXPECT_EQ(log, (QStringList{"select 2,3", "down"}));
    EXPECT_EQ(grid->GridState(), gsSelecting);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, CentreOf(2, 3));
    EXPECT_EQ(log, (QStringList{"select 2,3", "down", "click 2,3", "up"}));
    EXPECT_EQ(grid->GridState(), gsNormal);
}

TEST_F(DrawGridTest, DoubleClickFiresFirstThenThePressWithTheDoubleFlag)
{
    // A double click arrives as press, release, then the double-click event.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CentreOf(1, 1));
    // The second press of a double click neither selects nor clicks; it fires OnDblClick and then
    // OnMouseDown with the double flag set.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, CentreOf(1, 1));
    EXPECT_EQ(log, (QStringList{"select 1,1", "down", "click 1,1", "up", "dblclick", "down double"}))
        << log.join('|').toStdString();
}

TEST_F(DrawGridTest, APressOnTheCurrentCellIsHeardBySelectCellBeforeTheMouseDown)
{
    grid->SetRow(4);
    grid->SetCol(2);
    // The SetRow and SetCol calls above log their own selections, so the log is cleared before the
    // press.
    log.clear();
    // A press on the cell that is already current still asks OnSelectCell.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, CentreOf(2, 4));
    EXPECT_EQ(log, (QStringList{"select 2,4", "down"}));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, CentreOf(2, 4));
    // Moving to the current cell from code asks nothing.
    log.clear();
    grid->SetRow(4);
    EXPECT_EQ(log, QStringList());
}

TEST_F(DrawGridTest, KeysAndWheelMoveThroughFocusCell)
{
    // A key move fires OnKeyDown first, then OnSelectCell, then OnClick; from the starting cell
    // 1,1, Down reaches 1,2 and Right reaches 2,2.
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(log, (QStringList{QStringLiteral("key %1").arg(VK_DOWN), "select 1,2", "click 1,2",
                                QStringLiteral("key %1").arg(VK_RIGHT), "select 2,2", "click 2,2"}));
    log.clear();
    // A delta of -120 is one wheel step down; it moves the current row from 2 to 3 and fires the
    // same select and click as a key.
    QWheelEvent down(QPointF(50, 50), grid->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, -120), Qt::NoButton, {},
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &down);
    EXPECT_EQ(log, (QStringList{"select 2,3", "click 2,3"}));
    EXPECT_EQ(grid->TopRow(), 1); // the wheel moves the row, it does not scroll by itself

    // The cases run in order, each starting from the cell the last one left: End reaches column 5,
    // Ctrl+End reaches row 39, and Up from row 1 stays out of the fixed row.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        TGridCoord expected;
    } cases[] = {
        {Qt::Key_End, {}, {5, 3}},
        {Qt::Key_Home, {}, {1, 3}},
        {Qt::Key_End, Qt::ControlModifier, {5, 39}},
        {Qt::Key_Home, Qt::ControlModifier, {1, 1}},
        {Qt::Key_Up, {}, {1, 1}}, // stays out of the fixed row
        {Qt::Key_PageDown, {}, {1, 1 + grid->VisibleRowCount()}},
    };
    for (const auto &c : cases) {
        QTest::keyClick(grid, c.key, c.modifiers);
        EXPECT_EQ((TGridCoord{grid->Col(), grid->Row()}), c.expected) << c.key;
    }
    // Page Down moved the current row past the visible rows, so the grid scrolled to keep it in
    // view.
    EXPECT_GT(grid->TopRow(), 1); // scrolled to show the row Page Down reached
}

TEST_F(DrawGridTest, KeyEventsGetVirtualKeysAndShiftStatesAndKeyZeroConsumes)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int vk;
        TShiftState shift;
    };
    QList<std::pair<int, TShiftState>> down;
    QList<std::pair<int, TShiftState>> up;
    grid->OnKeyDown = [&down](int &key, TShiftState shift) { down.append({key, shift}); };
    grid->OnKeyUp = [&up](int &key, TShiftState shift) { up.append({key, shift}); };
    // Keypad Enter maps to VK_RETURN with no shift state, because the keypad modifier is not a
    // shift state.
    for (const Case &c : {Case{Qt::Key_Return, {}, VK_RETURN, 0}, Case{Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN, 0},
                          Case{Qt::Key_F2, Qt::ControlModifier, VK_F2, ssCtrl},
                          Case{Qt::Key_Delete, Qt::ShiftModifier, VK_DELETE, ssShift},
                          Case{Qt::Key_Insert, Qt::AltModifier, VK_INSERT, ssAlt},
                          Case{Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, 'A', ssCtrl | ssShift}}) {
        down.clear();
        up.clear();
        QTest::keyClick(grid, c.key, c.modifiers);
        // Each key click gives exactly one OnKeyDown and one OnKeyUp, both with the same code and
        // shift state.
        const QList<std::pair<int, TShiftState>> expected{{c.vk, c.shift}};
        EXPECT_EQ(down, expected) << c.key;
        EXPECT_EQ(up, expected) << c.key;
    }

    // A key without a virtual-key code does not reach the handler.
    int seen = 0;
    grid->OnKeyDown = [&seen](int &, TShiftState) { ++seen; };
    // Ä has no virtual-key code, so OnKeyDown is never called for it.
    QTest::keyClick(grid, Qt::Key_Adiaeresis);
    EXPECT_EQ(seen, 0);

    // Key = 0 consumes the key: the grid does not move.
    grid->OnKeyDown = [](int &key, TShiftState) {
        if (key == VK_DOWN)
            key = 0;
    };
    log.clear();
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 1);
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(grid->Col(), 2);
}

TEST_F(DrawGridTest, TabMovesBetweenCellsOnlyWithGoTabs)
{
    // Without goTabs, Tab leaves the current cell alone.
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(grid->Col(), 1);
    grid->SetOptions(grid->Options() | GridOptions({goTabs}));
    grid->SetCol(5);
    // With goTabs, Tab from the last column (5) wraps to column 1 of the next row, and Backtab
    // wraps back.
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ((TGridCoord{grid->Col(), grid->Row()}), (TGridCoord{1, 2})); // wraps to the next row
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ((TGridCoord{grid->Col(), grid->Row()}), (TGridCoord{5, 1}));
}

TEST_F(DrawGridTest, RowSelectScrollsSidewaysAndHomeEndGoToRows)
{
    // With goRowSelect, Right scrolls LeftCol instead of moving Col, and End and Home jump to the
    // last and first rows.
    grid->SetOptions(grid->Options() | GridOptions({goRowSelect}));
    grid->SetColCount(20);
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->LeftCol(), 2);
    QTest::keyClick(grid, Qt::Key_End);
    EXPECT_EQ(grid->Row(), 39);
    // The selection covers the whole row: columns 1 to 19 of row 39, as left, top, right, bottom.
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 39, 19, 39}));
    QTest::keyClick(grid, Qt::Key_Home);
    EXPECT_EQ(grid->Row(), 1);
}

TEST_F(DrawGridTest, RefusedSelectionKeepsTheCell)
{
    // While refused is set, the key, the SetRow call and the click each ask OnSelectCell, but the
    // cell stays 1,1.
    refused = true;
    QTest::keyClick(grid, Qt::Key_Down);
    grid->SetRow(7);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CentreOf(3, 4));
    EXPECT_EQ((TGridCoord{grid->Col(), grid->Row()}), (TGridCoord{1, 1}));
    EXPECT_TRUE(log.contains("select 1,2"));
    EXPECT_TRUE(log.contains("select 1,7"));
    EXPECT_TRUE(log.contains("select 3,4"));
    log.clear();
    refused = false;
    // Setting the row that is already current calls nothing, not even OnSelectCell.
    grid->SetRow(1); // unchanged: nothing at all
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(DrawGridTest, ModalInterruptionEndsThePress)
{
    // The press leaves the grid in gsSelecting; activating another window must end that state.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, CentreOf(2, 2));
    ASSERT_EQ(grid->GridState(), gsSelecting);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(grid->GridState(), gsNormal);
}

// The press reaches a window that is not yet the active one, and its handler
// opens a modal box: the grid neither loses the focus nor sees its window
// deactivated. The button comes up over the box, or is held until the box
// has gone and comes up over the grid.
TEST_F(DrawGridTest, AModalBoxOpenedByThePressHandlerEndsThePress)
{
    // The loop runs twice: once with the button released over the box, once with it held until the
    // box has closed.
    for (const bool releasedOverBox : {true, false}) {
        SCOPED_TRACE(releasedOverBox);
        grid->SetRow(2);
        grid->SetTopRow(1);
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        // Events go to the QWindow, so Qt delivers them the way it delivers real input, including
        // activating the window on the press.
        QWindow *gridWindow = window->windowHandle();
        const QPoint pressed = grid->viewport()->mapTo(window.get(), CentreOf(2, 2));
        const QPoint later = grid->viewport()->mapTo(window.get(), CentreOf(4, 5));
        TGridState duringBox = gsSelecting;
        grid->OnMouseDown = [&](Qt::MouseButton, Qt::KeyboardModifiers, bool, int, int) {
            QDialog box(window.get());
            QTimer::singleShot(0, &box, [&] {
                duringBox = grid->GridState();
                if (releasedOverBox)
                    QTest::mouseRelease(gridWindow, Qt::LeftButton, {}, pressed);
                box.accept();
            });
            box.exec();
        };
        QTest::mousePress(gridWindow, Qt::LeftButton, {}, pressed);
        // The grid was already back to gsNormal while the box was open, so opening the box ended
        // the press.
        EXPECT_EQ(duringBox, gsNormal);
        EXPECT_EQ(grid->GridState(), gsNormal);
        // A later move neither selects nor scrolls; a release is no click.
        log.clear();
        // The move to cell 4,5 must not drag-select or scroll, and the release that follows must
        // not count as a click.
        QTest::mouseMove(gridWindow, later);
        if (!releasedOverBox)
            QTest::mouseRelease(gridWindow, Qt::LeftButton, {}, later);
        EXPECT_EQ(grid->Row(), 2);
        EXPECT_EQ(grid->TopRow(), 1);
        EXPECT_TRUE(log.filter(QRegularExpression(QStringLiteral("^(select|click)"))).isEmpty())
            << log.join(u',').toStdString();
    }
}

TEST_F(DrawGridTest, ColumnBorderSizesWithTheSplitCursor)
{
    grid->SetOptions(grid->Options() | GridOptions({goColSizing}));
    // The point is one pixel right of column 1's right edge, inside the fixed row; dragging it 30
    // pixels widens the column from 50 to 80.
    const QPoint border(grid->CellRect(1, 0).right() + 1, 10);
    QTest::mouseMove(grid->viewport(), border);
    EXPECT_EQ(grid->viewport()->cursor().shape(), Qt::SplitHCursor);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, border);
    EXPECT_EQ(grid->GridState(), gsColSizing);
    QTest::mouseMove(grid->viewport(), border + QPoint(30, 0));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, border + QPoint(30, 0));
    EXPECT_EQ(grid->ColWidths(1), 80);
}

TEST_F(DrawGridTest, ColumnMoveReportsItsIndexes)
{
    grid->SetOptions(grid->Options() | GridOptions({goColMoving}));
    // The 70-pixel width set on column 2 must move with the column to index 4.
    grid->SetColWidths(2, 70);
    int from = -1, to = -1;
    grid->OnColumnMoved = [&](int f, int t) { from = f; to = t; };
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, CentreOf(2, 0));
    QTest::mouseMove(grid->viewport(), CentreOf(4, 0));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, CentreOf(4, 0));
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 4);
    EXPECT_EQ(grid->ColWidths(4), 70);
}

TEST_F(DrawGridTest, EditorOpensOnF2OrATypedCharacterAndWritesBack)
{
    // OnGetEditText fills the editor when it opens; OnSetEditText writes the text back when
    // editing ends.
    grid->SetOptions(grid->Options() | GridOptions({goEditing}));
    QHash<QPair<int, int>, QString> cells{{{1, 1}, "old"}};
    grid->OnGetEditText = [&](int c, int r, QString &v) { v = cells.value({c, r}); };
    grid->OnSetEditText = [&](int c, int r, const QString &v) { cells[{c, r}] = v; };

    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_TRUE(grid->EditorMode());
    ASSERT_TRUE(grid->InplaceEditor()->isVisible());
    EXPECT_EQ(grid->InplaceEditor()->text(), "old");
    EXPECT_EQ(cells.value({1, 1}), "old"); // loading writes nothing back
    QTest::keyClicks(grid->InplaceEditor(), "new");
    // Return closes the editor and writes "new" into cell 1,1.
    QTest::keyClick(grid->InplaceEditor(), Qt::Key_Return);
    EXPECT_FALSE(grid->InplaceEditor()->isVisible());
    EXPECT_EQ(cells.value({1, 1}), "new");

    // A typed character opens the editor and replaces the cell's text with that character.
    QTest::keyClick(grid, Qt::Key_X);
    EXPECT_EQ(grid->InplaceEditor()->text(), "x"); // the typed character replaces the text
    // Down inside the editor writes the text back, closes the editor and moves to row 2.
    QTest::keyClick(grid->InplaceEditor(), Qt::Key_Down);
    EXPECT_EQ(cells.value({1, 1}), "x"); // moving on writes back
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_FALSE(grid->EditorMode());
}

TEST_F(DrawGridTest, TabPassesAnAlwaysShownEditorLikeTheGrid)
{
    auto *before = new QLineEdit(window.get());
    auto *after = new QLineEdit(window.get());
    QWidget::setTabOrder(before, grid);
    QWidget::setTabOrder(grid, after);
    before->show();
    after->show();
    // With goAlwaysShowEditor, focus entering the grid goes into the editor, and Tab or Backtab in
    // the editor moves on to the next or previous widget.
    grid->SetOptions(grid->Options() | GridOptions({goEditing, goAlwaysShowEditor}));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(grid->InplaceEditor()->hasFocus());
    QTest::keyClick(grid->InplaceEditor(), Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(grid->InplaceEditor()->hasFocus());
    QTest::keyClick(grid->InplaceEditor(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(before->hasFocus());
}

TEST_F(DrawGridTest, DrawCellGetsTheFilledCanvas)
{
    QStringList drawn;
    grid->SetColor(clYellow());
    // Fixed cells are drawn on clBtnFace with state gdFixed; a normal cell gets the grid's colour
    // (yellow here) and state 0.
    grid->OnDrawCell = [&](TCanvas &canvas, int c, int r, const QRect &rect, TGridDrawState state) {
        if (c == 2 && r == 2)
            drawn << QStringLiteral("%1 %2").arg(canvas.BrushColor.name()).arg(state);
        if (c == 0 && r == 0)
            drawn << QStringLiteral("%1 %2").arg(canvas.BrushColor.name()).arg(state);
        canvas.TextRect(rect, rect.left() + 2, rect.top() + 2, "x");
    };
    // repaint paints at once, so the handler has filled drawn before the checks run.
    grid->viewport()->repaint();
    EXPECT_TRUE(drawn.contains(QStringLiteral("%1 %2").arg(clBtnFace().name()).arg(gdFixed)));
    EXPECT_TRUE(drawn.contains(QStringLiteral("%1 0").arg(clYellow().name())));
}

} // namespace
