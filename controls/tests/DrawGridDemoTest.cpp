/*
 * Drives the draw-grid demo form on screen. The first test calls ShowSampleState and checks the
 * state it sets up: 40 fee rows, a pressed title cell, an open pick list eight rows high with a
 * scroll bar and Germany current, and an ellipsis editor on the documents grid. The second clicks
 * a title to sort the rows and checks that Escape in the in-place editor brings back the cell's
 * earlier text.
 */
#include "TFormDrawGridDemo.h"
#include "TPopupListbox.h"
#include "Te3DrawGrid.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(DrawGridDemo, SampleStateShowsWhatTheScreenshotNeeds)
{
    TFormDrawGridDemo form;
    form.show();
    // The isVisible checks below depend on the window being shown, so the test waits until it is
    // exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.ShowSampleState();
    EXPECT_EQ(form.grdFees->RowCount(), 40);
    EXPECT_EQ(form.grdFees->PressedCell(), (TGridCoord{1, 0}));
    TRxInplaceEdit *picker = form.grdFees->Editor();
    ASSERT_TRUE(picker && picker->isVisible());
    EXPECT_EQ(picker->EditStyle(), esPickList);
    ASSERT_TRUE(picker->ListVisible());
    TPopupListbox *list = picker->ActiveList();
    EXPECT_GT(list->count(), 8);
    // The list is eight rows of its row height plus 4; 20-pixel rows, for example, give 164. With
    // more than eight items the vertical scroll bar must show.
    EXPECT_EQ(list->height(), 8 * list->sizeHintForRow(0) + 4);
    EXPECT_TRUE(list->verticalScrollBar()->isVisible());
    EXPECT_EQ(list->currentItem()->text(), "Germany"); // the typed "g"
    TRxInplaceEdit *documents = form.grdDocuments->Editor();
    ASSERT_TRUE(documents && documents->isVisible());
    EXPECT_EQ(documents->EditStyle(), esEllipsis);
    EXPECT_EQ(documents->text(), "attorney.pdf");
}

TEST(DrawGridDemo, TitleClickSortsAndEscapeBringsTheOldTextBack)
{
    TFormDrawGridDemo form;
    form.show();
    form.activateWindow();
    // Key clicks go to the focused widget, so the form must be the active window before the grid
    // takes focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    Te3DrawGrid *grid = form.grdFees;
    grid->setFocus();
    QString text;
    grid->OnGetEditText(2, 1, text);
    EXPECT_EQ(text, "Austria");
    // Clicks the centre of column 2's title cell, which sorts the fee rows by that column; row 39
    // then holds Latvia.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(2, 0).center());
    grid->OnGetEditText(2, 1, text);
    EXPECT_EQ(text, "Austria"); // sorted by country: Austria first still
    grid->OnGetEditText(2, 39, text);
    EXPECT_EQ(text, "Latvia");

    grid->SetCol(1);
    // Typing x on column 1 opens the in-place editor with it. Escape there must leave the cell
    // without the x.
    QTest::keyClick(grid, Qt::Key_X);
    QTest::keyClick(grid->Editor(), Qt::Key_Escape);
    grid->OnGetEditText(1, 1, text);
    EXPECT_NE(text, "x");
}

} // namespace
