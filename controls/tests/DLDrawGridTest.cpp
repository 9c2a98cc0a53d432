/*
 * Exercises Te3_DLDrawGrid against a data source that delivers rows on demand. TableSource answers
 * each OnGetData with one string of cell texts, each ended by DLRowText::CellEnd, and logs the run
 * asked for. The DLGrid fixture puts a grid named grdList into a shown, active TForm, and Bind
 * hands it the source, which sets the grid up in InitGrid. Tests cover binding, rows fetched while
 * painting, sorting, selection, event order, column editors, hints and pixels. RealX tests pass
 * REQUIRE_REAL_X and drive real input, waiting on conditions. TearDown restores the globals tests
 * replace.
 */
#include "HintedCellGestures.h"
#include "RealX.h"
#include "RecordingNotifier.h"
#include "RegionalSettings.h"
#include "TDLColumnEditors.h"
#include "TDLHintWindow.h"
#include "TForm.h"
#include "TFormGridDemo.h"
#include "Te3_CComboBox.h"
#include "Te3_ComboBox.h"
#include "Te3_DLDrawGrid.h"
#include "Te3_DateEdit.h"
#include "Te3_Edit.h"
#include "TextMeasure.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// A data source over a table of cell texts in the row protocol (cells of
// "r<row>c<col>" unless a test sets its own), recording every run of rows
// it is asked for.
class TableSource : public TDGDataListClient
{
public:
    // The number of data rows; InitGrid makes the grid one row longer for the fixed title row.
    int dataRows = 20;
    int cols = 3;
    // Takes the data row, counted from 0 for the first row under the title, so data row 0 is grid
    // row 1.
    std::function<QString(int col, int row)> cellText = [](int c, int r) {
        return QStringLiteral("r%1c%2").arg(r).arg(c);
    };
    // One entry per OnGetData call, written as begin+count, for instance "0+14" for fourteen rows
    // from data row 0.
    QStringList asked;

    TableSource()
    {
        // Builds the rows from begin to begin+count-1, cell by cell, each followed by CellEnd, and
        // passes the whole run to SetTempData; with 3 columns, data row 2 alone gives r2c0, r2c1
        // and r2c2, each ended.
        OnGetData = [this](int begin, int count, int colCount) {
            asked << QStringLiteral("%1+%2").arg(begin).arg(count);
            QString data;
            for (int r = begin; r < begin + count; ++r)
                for (int c = 0; c < colCount; ++c)
                    data += cellText(c, r) + DLRowText::CellEnd;
            SetTempData(data);
        };
    }

    // Sets the grid up as the list windows do.
    void InitGrid() override
    {
        // The base InitGrid runs first; BoundTo then gives the grid this source is bound to.
        TDGDataListClient::InitGrid();
        auto *grid = Te3_DLDrawGrid::BoundTo(*this);
        grid->SetColCount(cols);
        grid->SetRowCount(dataRows + 1);
        grid->SetFixedRows(1);
        grid->SetFixedCols(0);
        for (int c = 0; c < cols; ++c) {
            TDLColumn *column = grid->Columns().GetColumn(c);
            // The fixed-width test below takes the width of "Title 0" as the least that column may
            // shrink to.
            column->Title().SetCaption(QStringLiteral("Title %1").arg(c));
            column->SetWordWrap(false);
        }
        grid->AdjustLayout();
    }
};

// A shown, active form with a grid set up as the forms set theirs.
class DLGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>();
        form->resize(420, 300);
        // CreateNamed gives the grid the object name grdList, which binding passes on to
        // OnInitGrid.
        grid = CreateNamed<Te3_DLDrawGrid>(form.get(), "grdList");
        grid->SetBounds(0, 0, 400, 280);
        // goRowSelect is set here, before SetTwoColors, since two colours hold only with row
        // select.
        grid->SetOptions(GridOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine,
                                      goDrawFocusSelected, goColSizing, goRowSelect}));
        grid->SetTitleVisible(true);
        grid->SetDefaultDrawing(false);
        grid->SetTwoColors(true);
        grid->SetAdjustRows(false);
        form->endLoad();
        form->show();
        form->activateWindow();
        // Key and focus tests need the form active, so SetUp fails here rather than in a later
        // check.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        grid->setFocus();
    }
    void TearDown() override
    {
        // Tests replace these globals without restoring them; resetting them here keeps one test's
        // measure or separators out of the next.
        TextMeasure::Set({});
        TextMeasure::SetLineHeight({});
        TRegionalSettings::SetCurrent(TRegionalSettings());
    }

    // SetDataList binds the source and has it set the grid up through InitGrid.
    void Bind() { grid->SetDataList(&source); }
    // The centre of a cell in viewport coordinates, where clicks and pointer moves are aimed.
    QPoint At(int c, int r) const { return grid->CellRect(c, r).center(); }
    void Click(int c, int r, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, At(c, r));
    }
    QImage Paint() const
    {
        // Renders the viewport off screen into an opaque image, through the same cell drawing, and
        // so the same row requests, as a paint on screen.
        QImage image(grid->viewport()->size(), QImage::Format_RGB32);
        grid->viewport()->render(&image);
        return image;
    }

    // Declared before form, so it is destroyed after the form and its grid, which may still have
    // it bound.
    TableSource source;
    std::unique_ptr<TForm> form;
    // Owned by the form as its child.
    Te3_DLDrawGrid *grid = nullptr;
};

// --- binding and the rows asked for ----------------------------------------------

TEST_F(DLGrid, BindingInitialisesTheGridAndInstallsTheSourcesEvents)
{
    QStringList inits;
    // OnInitGrid receives the grid's object name.
    source.OnInitGrid = [&](const QString &name) { inits << name; };
    Bind();
    EXPECT_EQ(inits, QStringList{"grdList"});
    EXPECT_EQ(Te3_DLDrawGrid::BoundTo(source), grid);
    // 20 data rows and the title row.
    EXPECT_EQ(grid->RowCount(), 21);
    EXPECT_TRUE(grid->OnDrawCell);
    EXPECT_TRUE(grid->OnDblClick);
    EXPECT_EQ(grid->ScrollBars(), ssVertical);

    // Binding another source closes the first once, through its OnCloseGrid; binding nullptr
    // removes the draw-cell and double-click handlers the source had installed.
    TableSource other;
    int closed = 0;
    source.OnCloseGrid = [&] { ++closed; };
    grid->SetDataList(&other);
    EXPECT_EQ(closed, 1);
    grid->SetDataList(nullptr);
    EXPECT_FALSE(grid->OnDrawCell);
    EXPECT_FALSE(grid->OnDblClick);
}

TEST_F(DLGrid, ASourceDestroyedWhileBoundIsForgottenWithItsEvents)
{
    auto doomed = std::make_unique<TableSource>();
    grid->SetDataList(doomed.get());
    // Destroying the source while bound clears the grid's DataList and the handlers, so the paint
    // below must not reach the freed source.
    doomed.reset();
    EXPECT_EQ(grid->DataList(), nullptr);
    EXPECT_FALSE(grid->OnDrawCell);
    EXPECT_FALSE(grid->OnDblClick);
    Paint(); // paints the empty grid, no freed source
}

TEST_F(DLGrid, APaintOfTenThousandRowsAsksOnlyForTheVisibleRows)
{
    // Each paint asks only for the rows it needs. With 12 visible rows, the first paint asks for
    // "0+14". Top row 5000 is data row 4999, so it asks for "4999+13". One row further down, only
    // data row 5012 (4999 + 12 + 1) is missing, so "5012+1".
    source.dataRows = 10000;
    Bind();
    const int visible = grid->VisibleRowCount();
    ASSERT_GT(visible, 5);
    Paint();
    // The top window: from data row 0, the visible rows, the title row and one more.
    EXPECT_EQ(source.asked, QStringList{QStringLiteral("0+%1").arg(visible + 2)});
    source.asked.clear();
    grid->SetTopRow(5000);
    Paint();
    EXPECT_EQ(source.asked, QStringList{QStringLiteral("4999+%1").arg(visible + 1)});
    source.asked.clear();
    grid->SetTopRow(5001);
    Paint();
    // Only the missing run at the bottom.
    EXPECT_EQ(source.asked, QStringList{QStringLiteral("%1+1").arg(4999 + visible + 1)});
}

TEST_F(DLGrid, RefreshRowsRepaintsLaterAndAsksAgain)
{
    Bind();
    Paint();
    source.asked.clear();
    // RefreshRows(2, 1) drops data row 2 and leaves the repaint for later; the next paint asks for
    // that row alone.
    source.RefreshRows(2, 1);
    Paint();
    EXPECT_EQ(source.asked, QStringList{"2+1"});
}

// A source whose cell text fails for one row, as a list over broken data would.
class FailingSource : public TableSource
{
public:
    // Throws for data row 1, which is grid row 2; every other row gives its normal text.
    TDLCellText GetCellText(int ACol, int ARow, int &FirstCol) override
    {
        if (ARow == 1)
            throw std::runtime_error("row 1 is broken");
        return TableSource::GetCellText(ACol, ARow, FirstCol);
    }
};

TEST_F(DLGrid, ACellThatFailsToPaintStaysEmptyAndIsReportedOnce)
{
    RecordingNotifier notifier;
    FailingSource failing;
    // Every working cell shows dark Ms, so a failed cell left empty shows as a cell with no dark
    // pixels.
    failing.cellText = [](int, int) { return QStringLiteral("MMMMMMMM"); };
    grid->SetDataList(&failing);
    // Two paints, yet one report is expected: the failure of the same cell is notified once.
    Paint();
    const QImage image = Paint();
    // Lets any report posted to the event loop arrive before the notifier is read.
    QApplication::processEvents();
    EXPECT_EQ(notifier.texts(), QStringList{"row 1 is broken"});
    // Counts the pixels darker than lightness 100 in column 0 of a grid row.
    auto darkPixels = [&](int gridRow) {
        const QRect cell = grid->CellRect(0, gridRow);
        int dark = 0;
        for (int x = cell.left(); x <= cell.right(); ++x)
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                dark += image.pixelColor(x, y).lightness() < 100;
        return dark;
    };
    EXPECT_EQ(darkPixels(2), 0);
    EXPECT_GT(darkPixels(3), 0);
    // Unbinds before failing goes out of scope at the end of this body.
    grid->SetDataList(nullptr);
}

TEST_F(DLGrid, TwoColorsHoldOnlyWithRowSelect)
{
    // SetTwoColors(true) is refused while goRowSelect is off and accepted once it is on; a new
    // grid has no goRowSelect yet, so it reports false.
    grid->SetOptions(grid->Options() & ~GridOptions({goRowSelect}));
    grid->SetTwoColors(true);
    EXPECT_FALSE(grid->TwoColors());
    grid->SetOptions(grid->Options() | GridOptions({goRowSelect}));
    grid->SetTwoColors(true);
    EXPECT_TRUE(grid->TwoColors());
    Te3_DLDrawGrid fresh;
    EXPECT_FALSE(fresh.TwoColors()) << "asked for before goRowSelect is set";
}

TEST_F(DLGrid, ADoubleClickOnAColumnBorderFitsTheColumnToItsWidestText)
{
    // Seven pixels a character. The widest text in column 0 is 20 x on data row 4, so with a "W"
    // added the fitted width is 21 × 7 = 147.
    TextMeasure::Set([](const QFont &, const QString &text) { return int(text.size()) * 7; });
    source.cellText = [](int c, int r) { return c == 0 && r == 4 ? QString(20, QLatin1Char('x')) : QStringLiteral("x"); };
    // Turned off so the column keeps the fitted width instead of being scaled to the grid.
    grid->SetScaleCol(false);
    Bind();
    int changes = 0;
    grid->OnChangeColSize = [&] { ++changes; };
    const QRect title = grid->CellRect(0, 0);
    // title.right() + 1 is the column line right of column 0's title, where a double click fits
    // that column.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(title.right() + 1, title.center().y()));
    EXPECT_EQ(grid->ColWidths(0), 21 * 7); // the widest text and a "W"
    EXPECT_EQ(changes, 1);
}

// --- titles and sorting -------------------------------------------------------------

TEST_F(DLGrid, TitleClicksSortAscendingDescendingAscending)
{
    QStringList sorts;
    // The handler gets the column and 'A' or 'D' and accepts the sort by setting bSort. Three
    // clicks on column 1 alternate A, D, A; a click on another column starts it at A.
    source.OnSort = [&](int col, QChar type, bool &bSort) {
        sorts << QStringLiteral("%1%2").arg(col).arg(type);
        bSort = true;
    };
    Bind();
    for (int i = 0; i < 3; ++i)
        Click(1, 0);
    Click(2, 0);
    EXPECT_EQ(sorts, (QStringList{"1A", "1D", "1A", "2A"}));
    EXPECT_EQ(grid->SortColumn(), 2);
    EXPECT_EQ(grid->SortState(), QLatin1Char('A'));
}

TEST_F(DLGrid, ARefusingOrRaisingSortKeepsTheArrow)
{
    bool refuse = false;
    // After the first click column 1 is ascending. A handler that throws, or one that leaves bSort
    // false for column 2, keeps column 1 ascending.
    source.OnSort = [&](int, QChar, bool &bSort) {
        if (refuse)
            throw std::runtime_error("no sort");
        bSort = true;
    };
    Bind();
    Click(1, 0);
    refuse = true;
    Click(1, 0);
    EXPECT_EQ(grid->SortState(), QLatin1Char('A'));
    source.OnSort = [](int, QChar, bool &bSort) { bSort = false; };
    Click(2, 0);
    EXPECT_EQ(grid->SortColumn(), 1);
    EXPECT_EQ(grid->SortState(), QLatin1Char('A'));
}

TEST_F(DLGrid, ATitleClickSortsOnlyOverAFixedTitleRow)
{
    int sorts = 0;
    source.OnSort = [&](int, QChar, bool &) { ++sorts; };
    Bind();
    // With no fixed rows, row 0 is a data row, and a click on it is no title click.
    grid->SetFixedRows(0);
    Click(1, 0);
    EXPECT_EQ(sorts, 0);
}

// --- selection ------------------------------------------------------------------------

TEST_F(DLGrid, ShiftClickListsTheRowsFromThePressedToTheCurrent)
{
    grid->SetRowSelect(true);
    Bind();
    // Grid row 2, data row 1, is current. The shift-click on grid row 5 lists data rows from 4,
    // the pressed one, down to 1, the current one.
    grid->SetRow(2);
    Click(0, 5, Qt::ShiftModifier);
    EXPECT_EQ(grid->RowSelectList(), "4,3,2,1");
}

TEST_F(DLGrid, CtrlClickRemovingTheSecondLastRowMovesToTheRemainingOne)
{
    grid->SetRowSelect(true);
    Bind();
    // The ctrl-click on grid row 4 adds data row 3 to the current data row 1. Ctrl-clicking it
    // again leaves a single row, so the list empties and the current row is the remaining grid row
    // 2, in normal state.
    grid->SetRow(2);
    Click(0, 4, Qt::ControlModifier);
    EXPECT_EQ(grid->RowSelectList(), "1,3");
    Click(0, 4, Qt::ControlModifier);
    EXPECT_EQ(grid->RowSelectList(), "");
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->GridState(), gsNormal);
}

TEST_F(DLGrid, WithoutRowSelectNoListIsBuilt)
{
    Bind();
    // Without RowSelect, neither shift nor ctrl clicks build a list.
    grid->SetRow(2);
    Click(0, 5, Qt::ShiftModifier);
    Click(0, 3, Qt::ControlModifier);
    EXPECT_EQ(grid->RowSelectList(), "");
}

TEST_F(DLGrid, ShiftArrowsListEachDataRowOnce)
{
    grid->SetRowSelect(true);
    Bind();
    // From data row 2, two shifted Downs list 2, 3 and 4. Shifted Right and Left stay on that row
    // and add nothing twice. A plain Up clears the list, and from data row 3 a shifted Up lists 3,
    // then 2.
    grid->SetRow(3);
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(grid->RowSelectList(), "2,3,4");
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(grid->RowSelectList(), "");
    grid->SetRow(4);
    QTest::keyClick(grid, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(grid->RowSelectList(), "3,2");
}

TEST_F(DLGrid, RangeSelectSpansTheCurrentAndTheShiftClickedCell)
{
    grid->SetRangeSelect(true);
    Bind();
    // A plain click clears any range, shown as four -1s. The shift-click spans from the current
    // cell, column 0 row 2, to column 2 row 4.
    Click(0, 2);
    EXPECT_EQ(grid->RangeSelectRect(), "-1,-1,-1,-1");
    Click(2, 4, Qt::ShiftModifier);
    EXPECT_EQ(grid->RangeSelectRect(), "0,2,2,4");
}

TEST_F(DLGrid, AClickRunsSelectCellMouseDownAndDLClickInThisOrder)
{
    QStringList log;
    grid->OnSelectCell = [&](int c, int r, bool &) { log << QStringLiteral("select %1,%2").arg(c).arg(r); };
    grid->OnMouseDown = [&](Qt::MouseButton, Qt::KeyboardModifiers, bool, int, int) { log << "down"; };
    grid->OnDLClick = [&](int c, int r) { log << QStringLiteral("click %1,%2").arg(c).arg(r); };
    Bind();
    Click(1, 3);
    // OnSelectCell and OnMouseDown get grid row 3; OnDLClick comes last, with data row 2.
    EXPECT_EQ(log, (QStringList{"select 1,3", "down", "click 1,2"}));
}

TEST_F(DLGrid, AHandlerErrorIsShownAndLeavesTheCellAndStateAlone)
{
    RecordingNotifier notifier;
    // A handler that throws refuses the cell: the row stays, the grid is back in gsNormal and one
    // message with the error's text is shown.
    grid->OnSelectCell = [](int, int, bool &) { throw std::runtime_error("refused loudly"); };
    Bind();
    const int row = grid->Row();
    Click(1, 3);
    EXPECT_EQ(grid->Row(), row);
    EXPECT_EQ(grid->GridState(), gsNormal);
    ASSERT_EQ(notifier.texts().size(), 1);
    EXPECT_TRUE(notifier.texts().front().contains("refused loudly"));
}

TEST_F(DLGrid, ADoubleClickReportsTheLastPressedCell)
{
    QStringList log;
    // Unlike OnDLClick, OnDLDblClick reports grid rows: the double click on grid row 3 gives
    // "2,3".
    source.OnDLDblClick = [&](int c, int r) { log << QStringLiteral("%1,%2").arg(c).arg(r); };
    Bind();
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, At(2, 3));
    EXPECT_EQ(log.value(0), "2,3");
}

// --- column editors -------------------------------------------------------------------

class DLGridEditing : public DLGrid
{
protected:
    void SetUp() override
    {
        DLGrid::SetUp();
        Bind();
        TDLColumn *column = grid->Columns().GetColumn(1);
        column->SetReadOnly(false);
        // The editor is created from the class name; the etFloat type set next is what turns
        // "1234,50" into "1234.5" in the test below.
        column->SetClassEditor(QStringLiteral("Te3_Edit")); // as a form description writes it
        editor = qobject_cast<Te3_Edit *>(column->Editor());
        // editor stays null if the class name gives no Te3_Edit, and each test asserts it before
        // use.
        if (editor)
            editor->SetEditType(TEditTypes::etFloat);
        // begin and end are logged with the column, row and text they report, the row in data-row
        // numbering.
        grid->OnBeginEditorClick = [this](int c, int r, const QString &text) {
            log << QStringLiteral("begin %1,%2 '%3'").arg(c).arg(r).arg(text);
        };
        grid->OnEndEditorClick = [this](int c, int r, const QString &text) {
            log << QStringLiteral("end %1,%2 '%3'").arg(c).arg(r).arg(text);
        };
    }

    Te3_Edit *editor = nullptr;
    QStringList log;
};

TEST_F(DLGridEditing, ASecondClickOpensAndEnterEndsWithTheDotValue)
{
    TRegionalSettings comma;
    comma.DecimalSeparator = u',';
    comma.ThousandSeparator = u'.';
    // Comma as decimal and dot as thousand separator; TearDown restores the defaults.
    TRegionalSettings::SetCurrent(comma);
    ASSERT_NE(editor, nullptr);
    // The editor is a sibling of the grid under the grid's parent, not a child of the viewport.
    EXPECT_EQ(editor->parentWidget(), grid->parentWidget());
    Click(1, 3);
    EXPECT_FALSE(editor->isVisible());
    // The first click makes grid row 3 current, and the second opens the editor, 2 pixels wider
    // than the cell.
    Click(1, 3);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(editor->geometry().width(), grid->CellRect(1, 3).width() + 2);
    QTest::keyClicks(editor, "1234,50");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_FALSE(editor->isVisible());
    // The editor opened empty on data row 2, and "1234,50" typed under the comma settings ends as
    // "1234.5".
    EXPECT_EQ(log, (QStringList{"begin 1,2 ''", "end 1,2 '1234.5'"}));
}

TEST_F(DLGridEditing, EnterOpensTheCurrentCellsEditorOnceItsRowIsMarked)
{
    ASSERT_NE(editor, nullptr);
    grid->SetCol(1);
    grid->SetRow(4);
    // The first Enter marks grid row 4; the second opens the editor on data row 3.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_FALSE(editor->isVisible()) << "the first Enter marks the row";
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(log, QStringList{"begin 1,3 ''"});
}

TEST_F(DLGridEditing, AMessageBoxMidEditNeitherEndsNorRestartsIt)
{
    ASSERT_NE(editor, nullptr);
    // begin reports the row as passed here, 2, the same number a click on grid row 3 reports.
    grid->ShowColumnEditor(1, 2, true);
    ASSERT_TRUE(editor->hasFocus());
    QTest::keyClicks(editor, "12");
    QDialog box(form.get());
    bool editorKeptFocus = true;
    // The dialog runs modally; the timer, bound to the box, records whether the editor kept the
    // focus and then closes the box.
    QTimer::singleShot(50, &box, [&] {
        editorKeptFocus = editor->hasFocus();
        box.accept();
    });
    box.exec();
    EXPECT_FALSE(editorKeptFocus) << "the box took the focus";
    // Gives the focus time to come back. The editor must still be open with "12", with no end and
    // no second begin logged.
    QTest::qWait(20);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->Text(), "12");
    EXPECT_EQ(log, QStringList{"begin 1,2 ''"});
}

TEST_F(DLGridEditing, ReadOnlyColumnsEmptyGridsAndNegativeColumnsOpenNothing)
{
    ASSERT_NE(editor, nullptr);
    // Column 0 has no editor, so nothing opens; column -1 and an empty grid open nothing either,
    // and no begin is logged.
    grid->ShowColumnEditor(0, 2, true);
    EXPECT_EQ(grid->Columns().GetColumn(0)->Editor(), nullptr);
    grid->ShowColumnEditor(-1, 2, true);
    source.SetEmptyGrid(true);
    grid->ShowColumnEditor(1, 2, true);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(DLGridEditing, EachOpenEditorReportsTheCellItWasOpenedOn)
{
    TDLColumn *other = grid->Columns().GetColumn(2);
    other->SetReadOnly(false);
    // Forcing a second editor open while the first edit runs ends the first with its own cell and
    // text, 1,2 and '7', before 2,5 begins.
    grid->ShowColumnEditor(1, 2, true);
    QTest::keyClicks(editor, "7");
    grid->ShowColumnEditor(2, 5, true); // forced open while the first edit runs
    EXPECT_EQ(log.mid(0, 2), (QStringList{"begin 1,2 ''", "end 1,2 '7'"}));
    EXPECT_EQ(log.value(2), "begin 2,5 ''");
}

// Records the keys with Ctrl that reach the object it watches.
class KeyRecorder : public QObject
{
public:
    // Keeps a reference to the list, which must outlive the recorder; the test below declares the
    // list first.
    explicit KeyRecorder(QStringList &keys) : m_keys(keys) {}

protected:
    // Records Ctrl combinations but not the bare Ctrl press, and returns false so each key goes on
    // to the watched object as before.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if ((key->modifiers() & Qt::ControlModifier) && key->key() != Qt::Key_Control)
                m_keys << QKeySequence(key->keyCombination()).toString();
        }
        return false;
    }

private:
    QStringList &m_keys;
};

class DLGridEditingRealX : public DLGridEditing
{
protected:
    void SetUp() override
    {
        // Checked before the base SetUp, which builds and shows the form.
        REQUIRE_REAL_X();
        DLGridEditing::SetUp();
    }
};

// Escape in a column editor cancels the edit, whatever the editor's type
// does with Esc on its own: the editor closes, the grid has the focus, no
// end of edit is reported and a shortcut of the window does not take it.
TEST_F(DLGridEditingRealX, EscapeCancelsTheEditOpenedByClickOrKey)
{
    ASSERT_NE(editor, nullptr);
    // Column 2 gets its own editor, of integer type, so Escape is tried on two editor types.
    TDLColumn *count = grid->Columns().GetColumn(2);
    count->SetReadOnly(false);
    count->SetClassEditor(QStringLiteral("Te3_Edit"));
    auto *countEditor = qobject_cast<Te3_Edit *>(count->Editor());
    ASSERT_NE(countEditor, nullptr);
    countEditor->SetEditType(TEditTypes::etInteger);
    int windowEscapes = 0;
    // Counts each Escape that reaches the window's shortcut; no edit may let one through.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), form.get());
    QObject::connect(escape, &QShortcut::activated, [&windowEscapes] { ++windowEscapes; });
    ASSERT_TRUE(RealX::ShowActive(form.get()));
    struct Case {
        int column;
        Te3_Edit *edit;
        bool byKey;
    };
    const Case cases[] = {{1, editor, false}, {2, countEditor, false}, {1, editor, true}, {2, countEditor, true}};
    // Each case moves one grid row down, starting at 3, so begin reports data row row - 1.
    int row = 2;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << (c.byKey ? " by Enter" : " by clicks"));
        log.clear();
        ++row;
        if (c.byKey) {
            grid->SetCol(c.column);
            grid->SetRow(row);
            grid->setFocus();
            ASSERT_TRUE(RealX::WaitFor([&] { return grid->hasFocus(); }));
            // The first Return marks the row, and the second opens the editor.
            RealX::Keys(QStringLiteral("Return Return"));
        } else {
            RealX::Click(grid->viewport(), At(c.column, row));
            // The second click waits past the double-click interval and lands 1 pixel off, so the
            // two count as separate clicks.
            ASSERT_TRUE(RealX::WaitPastDoubleClick());
            RealX::Click(grid->viewport(), At(c.column, row) + QPoint(1, 0));
        }
        ASSERT_TRUE(RealX::WaitFor([&] { return c.edit->isVisible() && c.edit->hasFocus(); }));
        // The text is set directly, then one real key is typed, so the edit holds a changed value
        // when Escape cancels it.
        c.edit->SetText(QStringLiteral("12"));
        RealX::Type(QStringLiteral("3"));
        RealX::Keys(QStringLiteral("Escape"));
        EXPECT_TRUE(RealX::WaitFor([&] { return !c.edit->isVisible() && grid->hasFocus(); }));
        ASSERT_TRUE(RealX::Sync());
        EXPECT_EQ(log, QStringList{QStringLiteral("begin %1,%2 ''").arg(c.column).arg(row - 1)});
        EXPECT_EQ(windowEscapes, 0);
    }
    // Once closed, Escape in the grid is the window's again.
    RealX::Keys(QStringLiteral("Escape"));
    EXPECT_TRUE(RealX::WaitFor([&] { return windowEscapes == 1; }));
    // An edit after a cancelled one ends as every edit does.
    log.clear();
    // Reopens the integer editor on the last case's data row; log then holds begin followed by end
    // with the new text "45".
    grid->ShowColumnEditor(2, row - 1, true);
    ASSERT_TRUE(RealX::WaitFor([&] { return countEditor->hasFocus(); }));
    RealX::Keys(QStringLiteral("ctrl+a BackSpace"));
    RealX::Type(QStringLiteral("45"));
    RealX::Keys(QStringLiteral("Return"));
    EXPECT_TRUE(RealX::WaitFor([&] { return grid->hasFocus(); }));
    EXPECT_EQ(log.value(1), QStringLiteral("end 2,%1 '45'").arg(row - 1));
}

// The keys that end or cancel an edit in a column editor, and Ctrl+Escape,
// which is the window's: the editor stays open with what was typed.
TEST_F(DLGridEditingRealX, TheKeysThatEndOrCancelAnEdit)
{
    ASSERT_NE(editor, nullptr);
    QStringList windowKeys;
    KeyRecorder recorder(windowKeys);
    // The recorder on the form sees the keys the editor passes on to the window.
    form->installEventFilter(&recorder);
    ASSERT_TRUE(RealX::ShowActive(form.get()));
    struct Case
    {
        const char *keys;
        bool closes;
        bool ends;
        QStringList window;
    };
    // Return and keypad Enter close and end the edit, and Escape closes without an end.
    // Ctrl+Escape leaves the editor open with its text and reaches the window as "Ctrl+Esc".
    const Case cases[] = {
        {"Return", true, true, {}},
        {"KP_Enter", true, true, {}},
        {"Escape", true, false, {}},
        {"ctrl+Escape", false, false, {"Ctrl+Esc"}},
    };
    int row = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        ++row;
        // An editor still open from an earlier case closes when the grid takes the focus.
        if (editor->isVisible())
            grid->setFocus();
        ASSERT_TRUE(RealX::WaitFor([&] { return !editor->isVisible(); }));
        log.clear();
        windowKeys.clear();
        // Each case opens on the next data row, starting at 2.
        grid->ShowColumnEditor(1, row, true);
        ASSERT_TRUE(RealX::WaitFor([&] { return editor->hasFocus(); }));
        RealX::Type(QStringLiteral("123"));
        RealX::Keys(QString::fromLatin1(c.keys));
        if (c.closes) {
            EXPECT_TRUE(RealX::WaitFor([&] { return !editor->isVisible() && grid->hasFocus(); }));
        }
        ASSERT_TRUE(RealX::Sync());
        QStringList expected{QStringLiteral("begin 1,%1 ''").arg(row)};
        if (c.ends)
            expected << QStringLiteral("end 1,%1 '123'").arg(row);
        EXPECT_EQ(log, expected);
        EXPECT_EQ(editor->isVisible(), !c.closes);
        EXPECT_EQ(windowKeys, c.window);
        if (!c.closes) {
            EXPECT_TRUE(editor->hasFocus());
            EXPECT_EQ(editor->Text(), QStringLiteral("123"));
        }
    }
}

TEST(DLColumnEditors, TheFactoryKnowsItsNamesInAnyCase)
{
    // Names match in any case; Te3_Memo, the empty name and blanks give no editor.
    const struct {
        const char *name;
        bool creates;
    } cases[] = {{"Te3_Edit", true},      {"te3_edit", true},      {"TALIGNEDIT", true},
                 {"Te3_ComboBox", true},  {"te3_regnoedit", true}, {"TE3_CCOMBOBOX", true},
                 {"Te3_DateEdit", true},  {"Te3_Memo", false},     {"", false},
                 {"   ", false}};
    Te3_DLDrawGrid grid;
    for (const auto &c : cases) {
        // A new column each time, so one name's editor does not carry over to the next.
        TDLColumn column(grid, 0);
        column.SetClassEditor(QString::fromUtf8(c.name));
        EXPECT_EQ(column.Editor() != nullptr, c.creates) << c.name;
        if (column.Editor()) {
            // A created editor starts hidden until the grid opens it.
            EXPECT_FALSE(column.Editor()->isVisible());
        }
    }
}

// Each editor hands over the value its class stands for: the code of a code
// combo, not the text it shows; the date edit's date string.
TEST(DLColumnEditors, EachEditorGivesItsOwnValue)
{
    Te3_ComboBox combo;
    // A plain combo gives the text of its item, "two".
    combo.SetItemsString(QStringLiteral("one\r\ntwo\r\n"));
    combo.SetItemIndex(1);
    EXPECT_EQ(TDLColumnEditors::Value(combo), "two");

    Te3_CComboBox codeCombo;
    // A code combo's items are code=text pairs; its value is the code before '=', "FR", not the
    // text it shows.
    codeCombo.SetItemsString(QStringLiteral("DE=Germany\r\nFR=France\r\n"));
    codeCombo.SetItemIndex(1);
    EXPECT_EQ(TDLColumnEditors::Value(codeCombo), "FR");

    Te3_DateEdit date;
    date.SetDate(QDate(2007, 8, 8));
    // The date edit gives the same string as its DateString, which is not empty for a set date.
    EXPECT_EQ(TDLColumnEditors::Value(date), date.DateString());
    EXPECT_FALSE(date.DateString().isEmpty());
}

// --- hints ----------------------------------------------------------------------------

TEST_F(DLGrid, AShortenedCellShowsItsHintUntilTheMouseMovesOn)
{
    grid->SetShowHint(true);
    // The long text is on data row 1, grid row 2, of column 1; every other cell shows "x", which
    // fits.
    source.cellText = [](int c, int r) {
        return c == 1 && r == 1 ? QStringLiteral("a text far too long for a column this narrow") : QStringLiteral("x");
    };
    Bind();
    Paint();
    QTest::mouseMove(grid->viewport(), At(1, 2));
    // The hint window is a child of the grid, found once the first hint has opened.
    auto *hint = grid->findChild<TDLHintWindow *>();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), "a text far too long for a column this narrow");
    // The hint lets pointer input through and leaves the focus on the grid.
    EXPECT_TRUE(hint->windowFlags() & Qt::WindowTransparentForInput);
    EXPECT_TRUE(grid->hasFocus());
    // Grid row 3 holds "x", which fits, so the hint closes.
    QTest::mouseMove(grid->viewport(), At(1, 3));
    EXPECT_FALSE(hint->isVisible());
}

TEST_F(DLGrid, AWrappingColumnShowsNoHint)
{
    grid->SetShowHint(true);
    // Every cell is long, but column 1 wraps, so its text is never shortened and no hint may show;
    // the hint window may not exist at all.
    source.cellText = [](int, int) { return QStringLiteral("a text far too long for a column this narrow"); };
    Bind();
    grid->Columns().GetColumn(1)->SetWordWrap(true);
    QTest::mouseMove(grid->viewport(), At(1, 2));
    const auto *hint = grid->findChild<TDLHintWindow *>();
    EXPECT_TRUE(!hint || !hint->isVisible());
}

// Under a real pointer the hint opens over the cell, under the pointer; it
// takes no pointer input, so the pointer stays on the grid.
class DLGridRealX : public DLGrid
{
protected:
    void SetUp() override
    {
        REQUIRE_REAL_X();
        DLGrid::SetUp();
    }
};

TEST_F(DLGridRealX, TheCellHintStaysUnderThePointerUntilItMovesOnOrLeavesTheGrid)
{
    grid->SetShowHint(true);
    source.cellText = [](int c, int r) {
        return c == 1 && r == 1 ? QStringLiteral("a text far too long for a column this narrow") : QStringLiteral("x");
    };
    Bind();
    ASSERT_TRUE(RealX::ShowActive(form.get()));
    TDLHintWindow *hint = nullptr;
    const auto shown = [&] {
        hint = grid->findChild<TDLHintWindow *>();
        return hint && hint->isVisible();
    };
    RealX::MoveTo(grid->viewport(), At(1, 2));
    ASSERT_TRUE(RealX::WaitFor(shown));
    // After RealX::Sync the hint must still be open, not closed by the events that followed its
    // opening.
    ASSERT_TRUE(RealX::Sync());
    EXPECT_TRUE(hint->isVisible()) << "hidden as it opened";
    RealX::MoveTo(grid->viewport(), At(1, 2) + QPoint(6, 1));
    EXPECT_TRUE(hint->isVisible()) << "another point of the same cell";
    RealX::MoveTo(grid->viewport(), At(1, 3));
    EXPECT_TRUE(RealX::WaitFor([&] { return !hint->isVisible(); })) << "a cell whose text fits";
    RealX::MoveTo(grid->viewport(), At(1, 2));
    EXPECT_TRUE(RealX::WaitFor(shown)) << "back on the long text";
    // The form's corner lies outside the 400 by 280 grid in the 420 by 300 form.
    RealX::MoveTo(form.get(), QPoint(form->width() - 5, form->height() - 5));
    EXPECT_TRUE(RealX::WaitFor([&] { return !hint->isVisible(); })) << "the pointer left the grid";
}

// A hint opened over the cell under the pointer takes no pointer input: a
// click, a double-click or a drag that starts there acts on the grid as it
// does without the hint, press and release alike, and the hint shows again
// once the pointer moves over the cell.
TEST_F(DLGridRealX, AClickOrDoubleClickOnAHintedCellActsOnTheGrid)
{
    const QString longText = QStringLiteral("a text far too long for a column this narrow");
    grid->SetShowHint(true);
    // The long text is on data rows 1, 3, 5 and 7, which are grid rows 2, 4, 6 and 8 of column 1.
    source.cellText = [&](int c, int r) {
        return c == 1 && (r == 1 || r == 3 || r == 5 || r == 7) ? longText : QStringLiteral("x");
    };
    // An edit below the grid's 280-pixel height, which holds the focus in one case.
    auto *elsewhere = new Te3_Edit(form.get());
    elsewhere->setGeometry(0, 281, 100, 18);
    QStringList log;
    grid->OnDLClick = [&](int c, int r) { log << QStringLiteral("click %1,%2").arg(c).arg(r); };
    source.OnDLDblClick = [&](int c, int r) { log << QStringLiteral("double %1,%2").arg(c).arg(r); };
    Bind();
    ASSERT_TRUE(RealX::ShowActive(form.get()));
    const auto hint = [&] { return grid->findChild<TDLHintWindow *>(); };
    const auto shown = [&] { return hint() && hint()->isVisible(); };

    struct Gesture
    {
        const char *name;
        int row;
        std::function<void(QWidget *, QPoint)> act;
        QStringList expected;
        bool focusElsewhere;
        int endRow;
    };
    // One default row plus its grid line, so the drag ends one row lower.
    const int rowHeight = grid->DefaultRowHeight() + grid->GridLineWidth();
    // The double click on grid row 4 gives "click 1,3" then "double 1,4", since clicks report data
    // rows and double clicks grid rows. The drag from grid row 8 ends on grid row 9, whose data
    // row 8 its click reports. endRow is the grid row expected current afterwards.
    const Gesture gestures[] = {
        {"click", 2, [](QWidget *w, QPoint p) { RealX::Click(w, p); }, {"click 1,1"}, false, 2},
        {"double-click", 4, RealX::DoubleClick, {"click 1,3", "double 1,4"}, false, 4},
        {"click with the focus in an edit", 6, [](QWidget *w, QPoint p) { RealX::Click(w, p); }, {"click 1,5"},
         true, 6},
        {"drag to the next row", 8, [rowHeight](QWidget *w, QPoint p) { RealX::Drag(w, p, p + QPoint(0, rowHeight)); },
         {"click 1,8"}, false, 9},
    };
    for (const Gesture &gesture : gestures) {
        SCOPED_TRACE(gesture.name);
        log.clear();
        if (gesture.focusElsewhere) {
            // In this case the edit holds the focus before the gesture; the grid must still take
            // the click and the focus.
            elsewhere->setFocus(Qt::OtherFocusReason);
            ASSERT_TRUE(RealX::WaitFor([&] { return elsewhere->hasFocus(); }));
        }
        RealX::MoveTo(grid->viewport(), At(1, gesture.row));
        ASSERT_TRUE(RealX::WaitFor(shown));
        ASSERT_TRUE(RealX::Sync());
        ASSERT_TRUE(shown()) << "hidden as it opened";
        // Another point of the cell: xdotool's synchronous move waits long for a
        // pointer already where it is sent.
        gesture.act(grid->viewport(), At(1, gesture.row) + QPoint(3, 0));
        EXPECT_TRUE(RealX::WaitFor([&] { return grid->Row() == gesture.endRow; })) << "row " << grid->Row();
        ASSERT_TRUE(RealX::Sync());
        EXPECT_EQ(log.join(" | ").toStdString(), gesture.expected.join(" | ").toStdString());
        EXPECT_EQ(grid->GridState(), gsNormal);
        EXPECT_TRUE(grid->hasFocus());
        // Back on the cell the hint shows again; on column 0 of the next row, whose text is short,
        // it closes.
        RealX::MoveTo(grid->viewport(), At(1, gesture.row) + QPoint(4, 1));
        EXPECT_TRUE(RealX::WaitFor(shown)) << "the hint shows again over the cell";
        RealX::MoveTo(grid->viewport(), At(0, gesture.row + 1));
        EXPECT_TRUE(RealX::WaitFor([&] { return !shown(); }));
    }
}

// The grid demo's payment list, as the payment tool's windows build it: the
// gestures on its shortened applicant act on the list, also while the fee
// grid's amount editor has the focus.
TEST(GridDemoRealX, GesturesOnAHintedCellActOnTheList)
{
    REQUIRE_REAL_X();
    TFormGridDemo demo;
    ASSERT_TRUE(RealX::ShowActive(&demo));
    // The wait below needs, after ShowEverything, both the fee grid's amount editor open and a
    // hint shown over the payments grid.
    demo.ShowEverything();
    QWidget *amount = demo.grdFees->Columns().GetColumn(2)->Editor();
    ASSERT_TRUE(RealX::WaitFor([&] { return amount->isVisible() && HintedCellGestures::HintShown(*demo.grdPayments); }));
    // FindHintedCell gives (-1, -1) when no cell shows a hint.
    const QPoint cell = HintedCellGestures::FindHintedCell(*demo.grdPayments);
    ASSERT_NE(cell, QPoint(-1, -1));
    // The lambda reopens the amount editor on row 1 of the fee grid and returns it, so the
    // gestures are tried while it has the focus.
    HintedCellGestures::ActOnTheHintedCell(*demo.grdPayments, cell, [&] {
        demo.grdFees->ShowColumnEditor(2, 1, true);
        return amount;
    });
}

// A release that never reached the grid (another window took the pointer
// meanwhile) does not leave it selecting: the next move without a button
// held ends the press.
TEST_F(DLGrid, AMoveWithoutTheButtonEndsAPressWhoseReleaseWasLost)
{
    Bind();
    // The press on grid row 2 leaves the grid in gsSelecting until a release arrives.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, At(1, 2));
    ASSERT_EQ(grid->GridState(), gsSelecting);
    const QPoint to = At(1, 3);
    // A move with no button held, sent straight to the viewport as if the release had gone to
    // another window.
    QMouseEvent move(QEvent::MouseMove, to, grid->viewport()->mapToGlobal(to), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
    EXPECT_EQ(grid->GridState(), gsNormal);
    EXPECT_EQ(grid->Row(), 2) << "a move without the button selects nothing";
}

TEST_F(DLGrid, GetCellHintCases)
{
    // Data row 0, on grid row 1, holds three cells, two of them with an extra hint text; data row
    // 1, on grid row 2, starts with a cell spanning more than one column.
    source.cellText = [](int c, int r) {
        if (r == 0)
            return QStringList{"a^^1^^^^^^first", "b", "c^^1^^^^^^third"}.at(c);
        return QStringList{"wide^^2", "", "z"}.at(c);
    };
    Bind();
    // GetCellHint gives a cell's text and extra hint text. Cell b has no hint of its own and takes
    // the one on its left. Cells inside a span give false and empty texts.
    const struct {
        int col;
        int gridRow;
        bool result;
        const char *text;
        const char *extra;
    } cases[] = {
        {0, 1, true, "a", "first"},
        {1, 1, true, "b", "first"}, // the hint of a cell to its left
        {2, 1, true, "c", "third"},
        {1, 2, false, "wide", ""},  // inside a span, no hint anywhere
        {2, 2, false, "", ""},      // no cell covers it: the first two cells take three columns
    };
    for (const auto &c : cases) {
        QString text;
        QString extra;
        EXPECT_EQ(grid->GetCellHint(c.col, c.gridRow, text, extra), c.result) << c.col << "," << c.gridRow;
        EXPECT_EQ(text, c.text) << c.col << "," << c.gridRow;
        EXPECT_EQ(extra, c.extra) << c.col << "," << c.gridRow;
    }
    // Without a source, no cell has a hint.
    grid->SetDataList(nullptr);
    QString text;
    QString extra;
    EXPECT_FALSE(grid->GetCellHint(0, 1, text, extra));
}

// --- pixels -----------------------------------------------------------------------------

TEST_F(DLGrid, StripesRunOnBelowTheLastRow)
{
    // Three data rows with empty cells, with the last one, grid row 3, current.
    source.dataRows = 3;
    source.cellText = [](int, int) { return QString(); };
    Bind();
    grid->SetRow(3);
    const QImage image = Paint();
    const TColor second = grid->SecondColor();
    // Samples 5 pixels inside each grid row, counting rows of DefaultRowHeight + 1 from grid row
    // 1, so rows past the last are sampled where they would lie.
    auto colourAt = [&](int gridRow) { return image.pixelColor(grid->CellRect(0, 1).left() + 5, [&] {
        const QRect first = grid->CellRect(0, 1);
        return first.top() + (gridRow - 1) * (grid->DefaultRowHeight() + 1) + 5;
    }()); };
    // Odd grid rows keep clWindow and even rows take SecondColor, and the stripes go on over the
    // empty area below row 3.
    EXPECT_EQ(colourAt(1), clWindow());
    EXPECT_EQ(colourAt(2), second);
    EXPECT_EQ(colourAt(4), second); // below the last row (3, the current one)
    EXPECT_EQ(colourAt(5), clWindow());
    EXPECT_EQ(colourAt(6), second);
}

TEST_F(DLGrid, ASelectedButtonFaceCellIsGrey)
{
    // Every cell's text carries clBtnFaceValue.
    source.cellText = [](int, int) { return QStringLiteral("^^1^^^^%1").arg(clBtnFaceValue); };
    Bind();
    grid->SetRow(2);
    const QImage image = Paint();
    // On the selected row 2 the button-face cell is grey 0x808080, as ChooseCellColors gives; row
    // 3 keeps clBtnFace.
    EXPECT_EQ(image.pixelColor(grid->CellRect(1, 2).topLeft() + QPoint(2, 2)), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(image.pixelColor(grid->CellRect(1, 3).topLeft() + QPoint(2, 2)), clBtnFace());
}

TEST_F(DLGrid, ASelectedImageCellShowsItsImageInverted)
{
    QPixmap red(16, 16);
    red.fill(QColor(255, 0, 0));
    // Hands the red pixmap to cells named "red"; as a local of this test it outlives every paint.
    grid->OnGetImage = [&](QObject *, const QString &name, const QPixmap *&bitmap) {
        if (name == "red")
            bitmap = &red;
    };
    source.cellText = [](int c, int) { return c == 0 ? QStringLiteral("red") : QString(); };
    Bind();
    TDLColumn *column = grid->Columns().GetColumn(0);
    column->SetColumnType(csImage);
    column->SetImageInvert(true);
    grid->SetRow(2);
    const QImage image = Paint();
    // The selected row shows the red inverted, (0, 255, 255); the unselected row 3 shows plain
    // red.
    EXPECT_EQ(image.pixelColor(grid->CellRect(0, 2).center()), QColor(0, 255, 255));
    EXPECT_EQ(image.pixelColor(grid->CellRect(0, 3).center()), QColor(255, 0, 0));
}

TEST_F(DLGrid, ASpannedTextCrossesTheColumnLine)
{
    source.cellText = [](int c, int r) {
        if (r != 1)
            return QString();
        // One long run of Ms in column 0 of data row 1, grid row 2, spanning into column 1, whose
        // own cell is empty.
        return c == 0 ? QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM^^2") : QString();
    };
    Bind();
    const QImage image = Paint();
    const QRect second = grid->CellRect(1, 2);
    int dark = 0;
    // Dark pixels in the first 20 pixels of column 1 can only come from column 0's text.
    for (int x = second.left(); x < second.left() + 20; ++x)
        for (int y = second.top(); y <= second.bottom(); ++y)
            dark += image.pixelColor(x, y).lightness() < 100;
    EXPECT_GT(dark, 5) << "the text of column 0 goes on into column 1";
}

TEST_F(DLGrid, TheIndicatorFollowsTheCurrentRow)
{
    source.cellText = [](int, int) { return QString(); };
    Bind();
    grid->SetIndicator(true);
    grid->SetRow(3);
    // Counts very dark pixels, lightness below 60, in the leftmost 16 pixels of column 0, where
    // the indicator is drawn.
    auto darkAtLeft = [&](const QImage &image, int gridRow) {
        const QRect cell = grid->CellRect(0, gridRow);
        int dark = 0;
        for (int x = cell.left(); x < cell.left() + 16; ++x)
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                dark += image.pixelColor(x, y).lightness() < 60;
        return dark;
    };
    QImage image = Paint();
    EXPECT_GT(darkAtLeft(image, 3), 10);
    EXPECT_EQ(darkAtLeft(image, 2), 0);
    grid->SetRow(2);
    image = Paint();
    EXPECT_GT(darkAtLeft(image, 2), 10);
    EXPECT_EQ(darkAtLeft(image, 3), 0);
}

TEST_F(DLGrid, AnEmptyGridSaysSo)
{
    // With an empty grid no rows are fetched, and a message is drawn across the viewport, found as
    // dark pixels within 10 pixels of its middle line.
    source.SetEmptyGrid(true);
    Bind();
    const QImage image = Paint();
    int dark = 0;
    for (int y = image.height() / 2 - 10; y < image.height() / 2 + 10; ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += image.pixelColor(x, y).lightness() < 100;
    EXPECT_GT(dark, 20);
    EXPECT_TRUE(source.asked.isEmpty());
}

TEST_F(DLGrid, WrappedRowsGrowInStepsOfTheRowHeight)
{
    source.cellText = [](int c, int r) {
        // Only data row 1, grid row 2, holds a long text, in column 0, which wraps.
        return c == 0 && r == 1 ? QStringLiteral("one two three four five six seven eight nine ten eleven twelve")
                                : QStringLiteral("x");
    };
    Bind();
    grid->Columns().GetColumn(0)->SetWordWrap(true);
    Paint();
    EXPECT_EQ(grid->RowHeights(1), grid->DefaultRowHeight());
    EXPECT_GT(grid->RowHeights(2), grid->DefaultRowHeight());
    // The grown row is a whole number of default rows high; row 1 keeps the default height.
    EXPECT_EQ(grid->RowHeights(2) % grid->DefaultRowHeight(), 0);
}

// A centred wrapped text keeps the margin of a one-row cell in a row grown
// tall for its neighbour: the same code is drawn whole in both rows (a
// margin that grew with the row left it no room, and it was drawn cut).
TEST_F(DLGrid, ACentredWrappedTextIsWholeInARowGrownTall)
{
    // Column 0 holds "001" on every row. Column 1's long text is on data row 0, grid row 1, and
    // wraps in 50 pixels, so that row grows to at least six default rows.
    source.cellText = [](int c, int r) {
        if (c == 0)
            return QStringLiteral("001");
        return r == 0 ? QStringLiteral("one two three four five six seven eight nine ten eleven twelve")
                      : QStringLiteral("x");
    };
    Bind();
    for (int c = 0; c < 2; ++c) {
        TDLColumn *column = grid->Columns().GetColumn(c);
        column->SetWordWrap(true);
        column->SetVertAlign(vaCenter);
        column->SetAlignment(taCenter);
    }
    grid->SetColWidths(0, 40);
    grid->SetColWidths(1, 50);
    // Grid row 4 is current, so rows 1 and 3 are both unselected odd rows, painted in the same
    // colour.
    grid->SetRow(4);
    Paint(); // the rows take their heights as they are painted
    const QImage image = Paint();
    ASSERT_GE(grid->RowHeights(1), 6 * grid->DefaultRowHeight());
    ASSERT_EQ(grid->RowHeights(3), grid->DefaultRowHeight());
    const auto dark = [&](int gridRow) {
        const QRect cell = grid->CellRect(0, gridRow);
        int count = 0;
        for (int x = cell.left(); x <= cell.right(); ++x)
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                count += image.pixelColor(x, y).lightness() < 100;
        return count;
    };
    EXPECT_GT(dark(3), 10);
    // Equal dark counts mean "001" is drawn the same in the tall row as in the row one default row
    // high.
    EXPECT_EQ(dark(1), dark(3)); // rows of the same colour
}

TEST_F(DLGrid, AdjustLayoutCutsTheClientHeightToWholeRows)
{
    grid->SetAdjustRows(true);
    // frame is the height the border takes, so the viewport gets 200.
    const int frame = grid->height() - grid->viewport()->height();
    grid->SetBounds(0, 0, 400, 200 + frame);
    Bind();
    // AdjustRows cuts the 200 pixels down to 190, the height of whole rows.
    EXPECT_EQ(grid->viewport()->height(), 190);
}

TEST_F(DLGrid, AFixedWidthColumnThatGaveUpRoomTakesItBackAsTheGridWidens)
{
    // Wide enough for column 0 at its fixed 150 and column 1 at its minimum 200.
    grid->SetBounds(0, 0, 500, 280);
    Bind();
    TDLColumn *fixed = grid->Columns().GetColumn(0);
    fixed->SetFixedWidth(true);
    fixed->SetWidth(150);
    grid->Columns().GetColumn(1)->SetMinWidth(200);
    grid->AdjustLayout();
    ASSERT_EQ(grid->ColWidths(0), 150);
    // At 300 wide both cannot fit: column 0 gives up room, though not below its title's width,
    // while column 1 keeps its minimum.
    grid->SetBounds(0, 0, 300, 280);
    // Lets the grid handle the resize before the widths are read.
    QCoreApplication::processEvents();
    EXPECT_LT(grid->ColWidths(0), 150);
    EXPECT_GE(grid->ColWidths(0), TextMeasure::Width(grid->font(), QStringLiteral("Title 0")));
    EXPECT_GE(grid->ColWidths(1), 200);
    grid->SetBounds(0, 0, 500, 280);
    QCoreApplication::processEvents();
    // Widened again, column 0 takes its full 150 back.
    EXPECT_EQ(grid->ColWidths(0), 150);
}

} // namespace

namespace {

// Forty rows whose middle column wraps a text of three to six lines: rows
// far taller than the default, as the fee descriptions of the template
// editor and of the German fee grid are.
class DLGridTallRowsRealX : public DLGrid
{
protected:
    void SetUp() override
    {
        REQUIRE_REAL_X();
        DLGrid::SetUp();
        source.dataRows = 40;
        // Columns 0 and 2 show the row in three digits, as in "007". Column 1's description gets r
        // % 4 × 3 spaces, each replaced by " and more", so row 3 ends with nine of them and row 4
        // with none.
        source.cellText = [](int c, int r) {
            if (c != 1)
                return QStringLiteral("%1").arg(r, 3, 10, QLatin1Char('0'));
            return QStringLiteral("The description of fee %1, long enough to take several lines%2")
                .arg(r)
                .arg(QString(r % 4 * 3, u' ').replace(QStringLiteral(" "), QStringLiteral(" and more")));
        };
        Bind();
        grid->Columns().GetColumn(1)->SetWordWrap(true);
        // Wrapped in 150 pixels, each description takes several lines.
        grid->SetColWidths(1, 150);
        ASSERT_TRUE(RealX::ShowActive(form.get()));
        grid->setFocus();
        ASSERT_TRUE(RealX::WaitFor([&] { return grid->hasFocus(); }));
    }

    // Whether the current row lies wholly in the grid's view, as painted.
    ::testing::AssertionResult currentRowWhole() const
    {
        // The current row's rectangle, taken from column 0, must be non-empty and lie between the
        // viewport's top and bottom; waiting allows the scroll to be painted.
        const auto whole = [&] {
            const QRect row = grid->CellRect(0, grid->Row());
            return !row.isEmpty() && row.top() >= 0 && row.bottom() < grid->viewport()->height();
        };
        if (RealX::WaitFor(whole))
            return ::testing::AssertionSuccess();
        // Read again for the failure message, together with the top row, to show how far the grid
        // scrolled.
        const QRect row = grid->CellRect(0, grid->Row());
        return ::testing::AssertionFailure() << "row " << grid->Row() << " at " << row.top() << ".." << row.bottom()
                                             << " of " << grid->viewport()->height() << ", top row " << grid->TopRow();
    }
};

} // namespace

// After every key that moves the current row, that row is wholly in view,
// however tall the rows on the way are.
TEST_F(DLGridTallRowsRealX, EveryKeyThatMovesTheRowLeavesItWhollyInView)
{
    const int last = grid->RowCount() - 1;
    struct Step {
        const char *keys;
        int row; // 0: wherever the key leads
    };
    // A row of 0 means only that the key must move the current row; "Up Up Up" from the last row
    // ends three rows above it.
    const Step steps[] = {{"ctrl+End", last},  {"ctrl+Home", 1}, {"Next", 0},      {"Next", 0},     {"Down", 0},
                          {"Down", 0},         {"End", last},    {"Prior", 0},     {"Up", 0},       {"Home", 1},
                          {"Next Next Next", 0}, {"ctrl+End", last}, {"Up Up Up", last - 3}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.keys);
        const int before = grid->Row();
        RealX::Keys(QString::fromLatin1(step.keys));
        if (step.row)
            ASSERT_TRUE(RealX::WaitFor([&] { return grid->Row() == step.row; })) << grid->Row();
        else
            ASSERT_TRUE(RealX::WaitFor([&] { return grid->Row() != before; }));
        EXPECT_TRUE(currentRowWhole());
    }
}

// The scroll bar's thumb dragged to its end shows the last row whole, before
// any row below the first page was painted; the wheel reaches the first row
// and the last, a row a notch, each row in view.
TEST_F(DLGridTallRowsRealX, TheScrollBarAndTheWheelReachEveryRow)
{
    const int last = grid->RowCount() - 1;
    QScrollBar &bar = *grid->verticalScrollBar();
    ASSERT_TRUE(bar.isVisible());
    // Half the bar's width: the thumb's centre across, and the distance from each end where the
    // drag starts and stops, taken three times.
    const int thumb = bar.width() / 2;
    RealX::Drag(&bar, QPoint(thumb, thumb * 3), QPoint(thumb, bar.height() - thumb * 3));
    // The bar must reach its maximum, and that maximum must be above 0, so the bar really
    // scrolled.
    ASSERT_TRUE(RealX::WaitFor([&] { return bar.value() == bar.maximum() && bar.value() > 0; }));
    ASSERT_TRUE(RealX::Sync());
    const QRect lastRow = grid->CellRect(0, last);
    EXPECT_FALSE(lastRow.isEmpty()) << "top row " << grid->TopRow();
    EXPECT_LT(lastRow.bottom(), grid->viewport()->height());

    const QPoint over = grid->viewport()->rect().center();
    // Wheel notches move the current row: last - 1 notches up must end on row 1 and as many down
    // on the last row, each time wholly in view.
    RealX::Wheel(grid->viewport(), over, -(last - 1));
    ASSERT_TRUE(RealX::WaitFor([&] { return grid->Row() == 1; })) << grid->Row();
    EXPECT_TRUE(currentRowWhole());
    RealX::Wheel(grid->viewport(), over, last - 1);
    ASSERT_TRUE(RealX::WaitFor([&] { return grid->Row() == last; })) << grid->Row();
    EXPECT_TRUE(currentRowWhole());
}

// A double click (two held clicks inside the interval) on a writable cell
// of a row that is not current opens its editor after the second release,
// as two single clicks do; it is still the grid's double click.
TEST_F(DLGridEditingRealX, ADoubleClickOnARowNotCurrentOpensTheEditor)
{
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(RealX::ShowActive(form.get()));
    grid->setFocus();
    ASSERT_TRUE(RealX::WaitFor([&] { return grid->hasFocus(); }));
    // Grid row 4 must not be current yet, so the double click also has to move the row.
    ASSERT_NE(grid->Row(), 4);
    int doubleClicks = 0;
    source.OnDLDblClick = [&](int, int) { ++doubleClicks; };
    // Opens the editor after the second release and still counts as one double click; begin
    // reports data row 3.
    RealX::DoubleClick(grid->viewport(), At(1, 4));
    ASSERT_TRUE(RealX::WaitFor([&] { return editor->isVisible() && editor->hasFocus(); }));
    EXPECT_EQ(grid->Row(), 4);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(log, QStringList{"begin 1,3 ''"});
}

// The wheel over the grid while a column editor is open leaves the current
// row where the editor is.
TEST_F(DLGridEditingRealX, TheWheelLeavesTheCurrentRowAtAnOpenEditor)
{
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(RealX::ShowActive(form.get()));
    RealX::Click(grid->viewport(), At(1, 2));
    // Two separate clicks on grid row 2 open the editor there.
    ASSERT_TRUE(RealX::WaitPastDoubleClick());
    RealX::Click(grid->viewport(), At(1, 2) + QPoint(1, 0));
    ASSERT_TRUE(RealX::WaitFor([&] { return editor->isVisible() && editor->hasFocus(); }));
    // Four notches over grid row 8 must leave the current row at 2 and the editor open.
    RealX::Wheel(grid->viewport(), At(1, 8), 4);
    ASSERT_TRUE(RealX::Sync());
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_TRUE(editor->isVisible());
    // The editor still sits over its cell: the cell's top-left in the viewport, mapped to the
    // grid's parent, where the editor lives.
    EXPECT_EQ(editor->geometry().topLeft(),
              grid->viewport()->mapTo(grid->parentWidget(), grid->CellRect(1, 2).topLeft()));
}
