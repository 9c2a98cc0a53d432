/*
 * Checks the accessible interfaces of forms, status bars and draw grids. It checks that captions
 * lose their accelerator marks and that a form reports as a window or a dialog by its border
 * style. It also checks that a grid appears as a table of its data rows with the title row as
 * column headers, read from the grid anew at each question.
 */
#include "TAccessibleControl.h"
#include "TAccessibleFactory.h"
#include "TAccessibleGrid.h"
#include "TDrawGrid.h"
#include "TForm.h"
#include "TInplaceEdit.h"
#include "TStatusBar.h"

#include <QAccessible>

#include <gtest/gtest.h>

namespace {

QAccessibleInterface *Accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

} // namespace

TEST(AccessibleCaption, TakesOutTheAcceleratorMark)
{
    // A single & before a character vanishes, && becomes &, and a trailing & has nothing to mark
    // and stays; "&&&Open" is a doubled & and then a mark, giving "&Open".
    const struct {
        const char *caption;
        const char *spoken;
    } cases[] = {
        {"&File", "File"},         {"Save &As...", "Save As..."}, {"Fees && charges", "Fees & charges"},
        {"&&&Open", "&Open"},      {"plain", "plain"},            {"ends with &", "ends with &"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AccessibleCaption(QString::fromUtf8(c.caption)), QString::fromUtf8(c.spoken)) << c.caption;
}

TEST(AccessibleForm, IsAFrameOrWhileItIsADialogADialog)
{
    TForm form;
    form.SetCaption(QStringLiteral("Batch && Co"));
    auto *bar = new TStatusBar(&form);
    bar->SetPanelText(QStringLiteral("User mode"));
    form.endLoad();
    QAccessibleInterface *iface = Accessible(&form);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Window); // a frame through AT-SPI
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Batch && Co")); // a title has no accelerator
    form.SetBorderStyle(bsDialog);
    EXPECT_EQ(iface->role(), QAccessible::Dialog);
    QAccessibleInterface *status = Accessible(bar);
    EXPECT_EQ(status->role(), QAccessible::StatusBar);
    EXPECT_EQ(status->text(QAccessible::Name), QStringLiteral("User mode"));
    EXPECT_EQ(AccessibleKindOf(&form), TAccessibleKind::Form);
    QWidget plain;
    EXPECT_FALSE(AccessibleKindOf(&plain).has_value()); // Qt's own interface serves Qt's widgets
}

// A grid of 3 columns under one title row, its words given by its owner:
// column 0 a check box, the others text; rows 1 to 3 hold data.
class AccessibleGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grid.resize(300, 120);
        grid.SetColCount(3);
        grid.SetRowCount(4);
        grid.SetFixedCols(0);
        grid.SetFixedRows(1);
        // goRowSelect makes the whole current row the selection, which the selection test reads as
        // one selected row.
        grid.SetOptions(grid.Options() | GridOptions({goRowSelect}));
        grid.OnGetCellContent = [](int col, int row, TGridCellContent &content) {
            if (row == 0) {
                // The title above the check-box column is empty; only the text columns carry
                // header words.
                content.Text = QStringList{QString(), QStringLiteral("Description"), QStringLiteral("Amount")}[col];
            } else if (col == 0) {
                // Only grid row 2's check box is checked.
                content.Checked = row == 2;
            } else {
                content.Text = QStringLiteral("r%1c%2").arg(row).arg(col);
            }
        };
        iface = Accessible(&grid);
        ASSERT_NE(iface, nullptr);
        table = iface->tableInterface();
        ASSERT_NE(table, nullptr);
    }

    TDrawGrid grid;
    QAccessibleInterface *iface = nullptr;
    QAccessibleTableInterface *table = nullptr;
};

TEST_F(AccessibleGridTest, IsATableOfTheDataRowsWithTheTitlesAsHeaders)
{
    EXPECT_EQ(iface->role(), QAccessible::Table);
    // Four grid rows minus the one fixed title row leave 3 table rows, so table row r is grid row
    // r+1.
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->columnCount(), 3);
    // The 3 header cells come first (children 0 to 2), then the 9 cells, so cell (row, col) is
    // child 3 + row*3 + col.
    EXPECT_EQ(iface->childCount(), 3 + 9); // the titles, then the cells row by row
    EXPECT_EQ(table->columnDescription(2), QStringLiteral("Amount"));

    // Table row 1 is grid row 2, so its column 2 reads "r2c2".
    QAccessibleInterface *cell = table->cellAt(1, 2);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->role(), QAccessible::Cell);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("r2c2"));
    EXPECT_EQ(cell->parent(), iface);
    // 3 + 1*3 + 2 = 8.
    EXPECT_EQ(iface->indexOfChild(cell), 3 + 1 * 3 + 2);
    EXPECT_EQ(iface->child(3 + 1 * 3 + 2), cell);
    const QList<QAccessibleInterface *> headers = cell->tableCellInterface()->columnHeaderCells();
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers[0]->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(headers[0]->text(QAccessible::Name), QStringLiteral("Amount"));
    // The header of column 2 is child 2, right after the headers of columns 0 and 1.
    EXPECT_EQ(iface->indexOfChild(headers[0]), 2);

    // The check-box column: checkable cells that tell their state.
    EXPECT_TRUE(table->cellAt(1, 0)->state().checkable);
    EXPECT_TRUE(table->cellAt(1, 0)->state().checked);
    EXPECT_FALSE(table->cellAt(0, 0)->state().checked);
    EXPECT_FALSE(table->cellAt(0, 1)->state().checkable);

    // Read when asked: a changed grid is what the next question hears.
    grid.SetRowCount(3);
    // Three grid rows leave table rows 0 and 1, so row 2 no longer has a cell.
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_FALSE(table->cellAt(2, 1));
}

TEST_F(AccessibleGridTest, TheCurrentRowIsSelectedAndItsCellIsTheCurrentChild)
{
    // Grid row 3 is table row 2, so column 1 there is child 3 + 2*3 + 1 = 10.
    grid.SetRow(3);
    grid.SetCol(1);
    EXPECT_EQ(table->selectedRows(), QList<int>{2});
    EXPECT_TRUE(table->cellAt(2, 0)->state().selected);
    EXPECT_FALSE(table->cellAt(0, 0)->state().selected);
    auto *grid2 = dynamic_cast<TAccessibleGrid *>(iface);
    ASSERT_NE(grid2, nullptr);
    EXPECT_EQ(grid2->CurrentChildIndex(), 3 + 2 * 3 + 1);
}

TEST(AccessibleGrid, WithoutTitlesHasNoHeaders)
{
    TDrawGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(2);
    grid.SetFixedCols(0);
    grid.SetFixedRows(0);
    grid.OnGetCellContent = [](int col, int row, TGridCellContent &content) {
        content.Text = QStringLiteral("%1/%2").arg(row).arg(col);
    };
    QAccessibleTableInterface *table = Accessible(&grid)->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(Accessible(&grid)->childCount(), 4);
    // Here table row 0 is grid row 0, so the cell reads "0/1".
    EXPECT_EQ(table->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("0/1"));
    EXPECT_TRUE(table->cellAt(0, 1)->tableCellInterface()->columnHeaderCells().isEmpty());
}
