/*
 * Drives the main payment window through its fee grid, its states page and its fee filter combo,
 * and checks what each action leaves in the fee data, the document model, the total caption and
 * the saved batch file. Every test starts from FormMainFeesTest: a fresh batch file holding one
 * payment, opened in a window whose fee view rows are reached through fee() and whose grid cells
 * are reached through click(). Grid rows sit one below their view rows because row 0 is the column
 * title. FormMainFilterTest, the locale, language and zero-quantity suites build on the same
 * fixture and add their own parameters.
 */
#include "FormMain.h"

#include "BatchGridLists.h"
#include "Clock.h"
#include "FeeData.h"
#include "FeeFilter.h"
#include "FileUtils.h"
#include "FormMainProbe.h"
#include "IniFile.h"
#include "MLTranslate.h"
#include "MainDocument.h"
#include "MainIniStorage.h"
#include "MainWindowProgram.h"
#include "ListCells.h"
#include "MessageTexts.h"
#include "NumberLocales.h"
#include "PaytoolFixtures.h"
#include "RecordingNotifier.h"
#include "ProgramGlobals.h"
#include "RegionalSettings.h"
#include "SyncFeeList.h"
#include "TAction.h"
#include "TAlignEdit.h"
#include "TDLColumn.h"
#include "Te3_CheckBox.h"
#include "Te3_CheckScrollBox.h"
#include "Te3_ComboBox.h"
#include "Te3_DLDrawGrid.h"
#include "Te3_Edit.h"
#include "Te3_Label.h"
#include "Te3_PageControl.h"
#include "Te3_RadioButton.h"
#include "Te3_TabSheet.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>

using namespace PaytoolFixtures;

namespace {

// A started payment tool with a one-payment batch open whose online filing
// fee is selected.
class FormMainFeesTest : public MainWindowProgram
{
protected:
    void SetUp() override
    {
        // The base program must be started before the batch is written and the window opened,
        // since openWindow goes through it.
        MainWindowProgram::SetUp();
        // freshDir gives an empty directory on each run, so no batch left over from an earlier
        // test is read.
        batchFile = TestEnvironment::freshDir(QStringLiteral("batches")) + QStringLiteral("/batch.xml");
        // The fatal-failure check stops SetUp here, so no window is opened over a batch that could
        // not be written.
        ASSERT_NO_FATAL_FAILURE(writeBatch(batchFile, {validJQ(QStringLiteral("00000001"))}, QStringLiteral("28000001")));
        openWindow();
    }
    // A window that skips its first activation, with the batch open.
    void openWindow() { form = MainWindowProgram::openWindow(batchFile); }
    void TearDown() override
    {
        // The window is destroyed before the base class tears down the program it was opened in.
        form.reset();
        MainWindowProgram::TearDown();
    }

    // The rows the fee list currently shows. After a filter or a reload, a row index no longer
    // names the same fee it did before.
    TSyncFeeList &view() const { return form->FeeList().View(); }
    // Takes a view row, not a grid row. The grid row of the same fee is one higher.
    TFeeData &fee(int row) const { return *view().Items(row); }
    Te3_DLDrawGrid &grid() const { return *probe().DetailFees(); }

    // A press and release on the grid cell of column `col`, grid row `row`.
    void click(int col, int row) const
    {
        // Clicks the centre of the cell's rectangle on the viewport, so the grid receives the
        // event as a real press and release.
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, grid().CellRect(col, row).center());
    }

    // The window's components, found by their names.
    TFormMainProbe probe() const { return TFormMainProbe(*form); }

    // Owned here so that a test can reset it and reopen the window, as the showcase does after a
    // language change.
    std::unique_ptr<TFormMain> form;
    QString batchFile;
};

} // namespace

// Column 0 is the image column. Paper and online filing share a fee code, so selecting one
// unselects the other. Grid rows are given as view row + 1.
TEST_F(FormMainFeesTest, ClickingTheImageOfAFeeOfASelectedCodeReplacesIt)
{
    // The fixture opens with online filing selected. Without that, the replacement checked below
    // would prove nothing.
    ASSERT_TRUE(fee(OnlineFiling).Selected());
    click(0, PaperFiling + 1);
    EXPECT_TRUE(fee(PaperFiling).Selected());
    EXPECT_FALSE(fee(OnlineFiling).Selected());
    EXPECT_EQ(fee(PaperFiling).Quantity, 1);
    // A click that changes the selection marks the entry as edited.
    EXPECT_EQ(form->Model().EditState(), esEdited);
    // The caption shows the count and the sum of the selected fees: one fee, paper filing,
    // totalling 287.
    EXPECT_TRUE(probe().TotalValue()->GetCaption().contains(QStringLiteral("(1 fees) 287")));

    // A second press on the now current row's image clears it again.
    click(0, PaperFiling + 1);
    // The first click made paper filing the current row, so this click toggles it off instead of
    // replacing again.
    EXPECT_FALSE(fee(PaperFiling).Selected());
    EXPECT_TRUE(probe().TotalValue()->GetCaption().contains(QStringLiteral("(0 fees)")));

    // A press on another column only moves.
    click(2, SearchFee + 1);
    // Column 2 holds no image, so the click only moves the current row and leaves the search fee
    // unselected.
    EXPECT_FALSE(fee(SearchFee).Selected());
}

// Space toggles the fee of the current row. Shift+Space leaves it as it is.
TEST_F(FormMainFeesTest, SpaceTogglesTheCurrentFeeAndAnEmptyListHasNothingToToggle)
{
    // Column 2 is used so that the click only moves to the search fee row without toggling it.
    click(2, SearchFee + 1);
    QTest::keyClick(&grid(), Qt::Key_Space);
    EXPECT_TRUE(fee(SearchFee).Selected());
    // The modifier stops the toggle, so the fee stays selected.
    QTest::keyClick(&grid(), Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_TRUE(fee(SearchFee).Selected());
    QTest::keyClick(&grid(), Qt::Key_Space);
    EXPECT_FALSE(fee(SearchFee).Selected());

    // Nothing selected and only the selected fees shown: the one grid row holds
    // no fee.
    form->Document().GetPayment(0)->Fees.FindByFeeId(QStringLiteral("001"))->SetSelected(false);
    // Reloads payment 0 under SelectedFeesFilterId, leaving an empty view behind a grid that still
    // has one data row.
    form->FeeList().Reload(0, SelectedFeesFilterId, false);
    ASSERT_EQ(view().Count(), 0);
    // Both the direct call and the key press must pass over a row that holds no fee. The count
    // must stay 0 and nothing may be raised.
    form->ToggleFee(0);
    QTest::keyClick(&grid(), Qt::Key_Space);
    EXPECT_EQ(view().Count(), 0);
}

// Starts with paper filing chosen for its code, so the title click must keep that choice rather
// than take online filing, the first fee of the code.
TEST_F(FormMainFeesTest, TheColumnTitleSelectsTheFirstFeeOfEachCodeAndThenClearsAll)
{
    fee(OnlineFiling).SetSelected(false);
    fee(PaperFiling).SetSelected(true);
    click(0, 0);
    // After the select-all click the title shows the caption used for the next click, which clears
    // everything.
    EXPECT_EQ(grid().Columns().GetColumn(0)->Title().Caption(), QStringLiteral("3_check_title"));
    EXPECT_FALSE(fee(OnlineFiling).Selected());
    EXPECT_TRUE(fee(PaperFiling).Selected());
    EXPECT_TRUE(fee(SearchFee).Selected());
    EXPECT_TRUE(fee(DesignationFee).Selected());
    // Per fee code one fee, dual-selected ones beside it.
    QMap<int, int> selectedPerCode;
    // Dual-selected fees are skipped here. A code may then carry one plain selected fee plus any
    // dual ones, and still count 1.
    for (int i = 0; i < view().Count(); ++i) {
        if (fee(i).Selected() && !fee(i).DualSelected())
            ++selectedPerCode[fee(i).FeeCode()];
    }
    for (int count : selectedPerCode)
        EXPECT_EQ(count, 1);

    // A second title click clears every fee, and the caption switches back.
    click(0, 0);
    EXPECT_EQ(grid().Columns().GetColumn(0)->Title().Caption(), QStringLiteral("3_uncheck_title"));
    for (int i = 0; i < view().Count(); ++i)
        EXPECT_FALSE(fee(i).Selected()) << i;
    EXPECT_TRUE(probe().TotalValue()->GetCaption().contains(QStringLiteral("(0 fees)")));
}

// Selected States is checked first, so the test can see that selecting the designation fee resets
// the choice to All States.
TEST_F(FormMainFeesTest, SelectingTheDesignationFeeShowsTheStatesPageWithAllStates)
{
    EXPECT_FALSE(probe().StatesPage()->TabVisible());
    probe().SelectedStates()->SetChecked(true);
    form->ToggleFee(DesignationFee);
    EXPECT_TRUE(fee(DesignationFee).Selected());
    EXPECT_TRUE(probe().AllStates()->Checked());
    // Under All States the quantity is the fee's default quantity.
    EXPECT_EQ(fee(DesignationFee).Quantity, fee(DesignationFee).DefaultQuantity());
    EXPECT_TRUE(probe().StatesPage()->TabVisible());

    // Its quantity follows the states, never the editor.
    form->ddgDetailFeesSelectCell(5, DesignationFee + 1);
    EXPECT_TRUE(grid().Columns().GetColumn(5)->ReadOnly());
    EXPECT_FALSE(grid().Columns().GetColumn(3)->ReadOnly());
    // Unselecting the fee hides the states page again.
    form->ToggleFee(DesignationFee);
    EXPECT_FALSE(probe().StatesPage()->TabVisible());
}

// Column 3 is the amount. An editor may open only for a selected fee that is not read-only, and
// the check is made again at the double click, not only at cell selection.
TEST_F(FormMainFeesTest, OnlyASelectedWritableFeeOpensAnEditorAlsoAfterAReload)
{
    // The search fee is not selected in the fixture, so its amount cell is read-only.
    form->ddgDetailFeesSelectCell(3, SearchFee + 1);
    EXPECT_TRUE(grid().Columns().GetColumn(3)->ReadOnly());

    grid().SetRow(OnlineFiling + 1);
    form->ddgDetailFeesSelectCell(3, OnlineFiling + 1);
    ASSERT_FALSE(grid().Columns().GetColumn(3)->ReadOnly());
    // The row now holds a fee that is no longer selected.
    fee(OnlineFiling).SetSelected(false);
    // The fee was unselected after the cell was selected, so the double click must check again and
    // refuse.
    form->ddgDetailFeesDLClick();
    EXPECT_TRUE(grid().Columns().GetColumn(3)->ReadOnly());
    QWidget *editor = grid().Columns().GetColumn(3)->Editor();
    EXPECT_TRUE(!editor || !editor->isVisible());
    // The refused click forgets its column: a second one opens nothing,
    // though the fee is selected again.
    fee(OnlineFiling).SetSelected(true);
    // Reselecting the fee alone is not enough. The column must be selected again before a double
    // click can open an editor.
    form->ddgDetailFeesDLClick();
    editor = grid().Columns().GetColumn(3)->Editor();
    EXPECT_TRUE(!editor || !editor->isVisible());

    // A fee that is selected but read-only is refused as well. The editor pointer from the
    // previous step is reused for the check.
    fee(OnlineFiling).SetSelected(true);
    fee(OnlineFiling).SetReadOnly(true);
    form->ddgDetailFeesSelectCell(3, OnlineFiling + 1);
    form->ddgDetailFeesDLClick();
    EXPECT_TRUE(!editor || !editor->isVisible());
}

TEST_F(FormMainFeesTest, EditorsReadBothDecimalSeparatorsAndWholeQuantities)
{
    // Column 3 is the amount, 4 the reduction and 5 the quantity. Each case starts again from
    // amount 137.5, reduction 0 and quantity 1.
    struct Case {
        int column;
        const char *text;
        const char *amount;
        const char *reduction;
        int quantity;
    };
    // The rows show how each text is read. "150,5" is read with a comma as the decimal point.
    // "-80.25" loses its sign. A reduction of 12.5 leaves the amount at 137.5. A quantity of "3"
    // is taken, while "2.5" and "x" both give 0.
    const Case cases[] = {
        {3, "150,5", "150.5", "0", 1}, {3, "-80.25", "80.25", "0", 1}, {4, "12.5", "137.5", "12.5", 1},
        {5, "3", "137.5", "0", 3},     {5, "2.5", "137.5", "0", 0},    {5, "x", "137.5", "0", 0},
    };
    for (const Case &c : cases) {
        TFeeData &online = fee(OnlineFiling);
        // The fee is reset before each case, so no case depends on what the one before it left.
        online.SetAmount(money("137.5"));
        online.Reduction = Currency();
        online.Quantity = 1;
        // Passes the view row without the +1. Unlike click(), this handler takes a fee index, not
        // a grid row.
        form->ddgDetailFeesEndEditorClick(c.column, OnlineFiling, QString::fromLatin1(c.text));
        EXPECT_EQ(online.Amount(), money(c.amount)) << c.text;
        EXPECT_EQ(online.Reduction, money(c.reduction)) << c.text;
        EXPECT_EQ(online.Quantity, c.quantity) << c.text;
    }
    // The total follows at once.
    form->ddgDetailFeesEndEditorClick(3, OnlineFiling, QStringLiteral("100"));
    form->ddgDetailFeesEndEditorClick(5, OnlineFiling, QStringLiteral("2"));
    // The total is amount times quantity: 100 × 2 = 200. It is updated, along with the caption, as
    // soon as the second editor ends.
    EXPECT_EQ(fee(OnlineFiling).Total, money("200"));
    EXPECT_TRUE(probe().TotalValue()->GetCaption().contains(QStringLiteral("(1 fees) 200")));
}

namespace {

struct ReductionRow {
    const char *locale;
    // The text fields are compared exactly, so they must match the locale's separator character
    // for character.
    const char *typed;  // what the editor holds after "12,5" or "12.5" is typed
    const char *shown;  // the reduction in its cell
    // 137.5 × (1 − 0.125) = 120.3125, rounded to 120.31 and written with the locale's separator.
    const char *total;  // 137.5 reduced by 12.5 %, on the total line
};

class ReductionEditorOfLocale : public FormMainFeesTest, public ::testing::WithParamInterface<ReductionRow>
{
};

} // namespace

// Either separator typed into the reduction editor gives 12.5 %; the editor
// and the grid show it with the locale's separator.
TEST_P(ReductionEditorOfLocale, TypingEitherSeparatorGivesTheSameReduction)
{
    // The row carries its locale and what the editor, the cell and the total line are expected to
    // show under it.
    const ReductionRow &row = GetParam();
    // The named number locale is in force for the rest of the test body, covering both typed
    // forms.
    USE_NUMBER_LOCALE(scope, row.locale);
    for (const char *typed : {"12,5", "12.5"}) {
        // The reduction is reset first, so the second form is checked from the same starting value
        // as the first.
        fee(OnlineFiling).Reduction = Currency();
        // The current row must be the online filing row before the double click. Otherwise the
        // editor would open on another fee.
        grid().SetRow(OnlineFiling + 1);
        form->ddgDetailFeesSelectCell(DetailFeeColumn::Reduction, OnlineFiling + 1);
        form->ddgDetailFeesDLClick();
        auto *editor = qobject_cast<TAlignEdit *>(grid().Columns().GetColumn(DetailFeeColumn::Reduction)->Editor());
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->isVisible());
        // Select-all followed by backspace empties the editor through key events, so any text
        // already shown does not prefix the new input.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, QString::fromLatin1(typed));
        EXPECT_EQ(editor->Text(), QString::fromLatin1(row.typed)) << typed;
        // Ends the open editor the same way the grid does, which writes the value into the fee.
        grid().EndColumnEditors();
        EXPECT_EQ(fee(OnlineFiling).Reduction, money("12.5")) << typed;
        EXPECT_EQ(cellText(form->FeeList(), DetailFeeColumn::Reduction, OnlineFiling), QString::fromLatin1(row.shown)) << typed;
        EXPECT_EQ(probe().TotalValue()->GetCaption(), QString::fromUtf8(row.total)) << typed;
    }
}

// One row per locale. RowName names each instance after the locale, so a failure shows which one
// broke.
INSTANTIATE_TEST_SUITE_P(
    Locales, ReductionEditorOfLocale,
    ::testing::Values(ReductionRow{NumberLocales::CUtf8, "12.5", "12.5", "Total:          (1 fees) 120.31 \u20AC"},
                      ReductionRow{NumberLocales::EnUs, "12.5", "12.5", "Total:          (1 fees) 120.31 \u20AC"},
                      ReductionRow{NumberLocales::DeDe, "12,5", "12,5", "Total:          (1 fees) 120,31 \u20AC"},
                      ReductionRow{NumberLocales::FrFr, "12,5", "12,5", "Total:          (1 fees) 120,31 \u20AC"}),
    NumberLocales::RowName<ReductionRow>);

// A zero amount is warned about only once the event loop runs. The caption's "fee 001" is the
// online filing fee.
TEST_F(FormMainFeesTest, AnAmountEditedToZeroWarnsOnceAndTheCommitRefusesIt)
{
    RecordingNotifier notifier;
    form->ddgDetailFeesEndEditorClick(3, OnlineFiling, QStringLiteral("0,00"));
    // No text is shown while the editor handler is still running. The warning waits for the event
    // loop.
    EXPECT_TRUE(notifier.texts().isEmpty());
    QCoreApplication::processEvents();
    const QString warning = QStringLiteral("The amount for fee 001 is zero. Please change the amount.");
    EXPECT_EQ(notifier.texts(), QStringList{warning});
    // The current row stays on the fee with the zero amount.
    EXPECT_EQ(grid().Row(), OnlineFiling + 1);
    // The zero amount is still stored, so committing the entry raises an Exception.
    EXPECT_THROW(form->CommitEntry(false), Exception);
}

// The warning is queued for a fee copy that the reload then drops, and the reported flag must
// still be cleared so a later zero can warn again.
TEST_F(FormMainFeesTest, AZeroAmountWarningForACopyReloadedAwayStillClearsTheReportedFlag)
{
    RecordingNotifier notifier;
    form->ddgDetailFeesEndEditorClick(3, SearchFee, QStringLiteral("0"));
    // Marks the zero amount as refused before the queued warning has run.
    form->Model().Entry().ZeroAmountRefused();
    // The unselected search fee is no longer shown.
    form->FeeList().Reload(0, SelectedFeesFilterId, false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(notifier.texts().isEmpty());
    // No text was shown, yet the flag is back to false.
    EXPECT_FALSE(form->Model().Entry().ZeroAmountReported());
}

// A dual group shares one line named "CH/LI", with no separate "CH" or "LI" line. MaxChecked is
// the limit of selectable lines.
TEST_F(FormMainFeesTest, TheStatesBoxHasOneLinePerDualGroupAndCaptionsNameTheLimit)
{
    form->ToggleFee(DesignationFee);
    const QStringList &lines = probe().StatesBox()->GetItems();
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^CH/LI "))).size(), 1);
    // The pattern needs a space right after the code, so "CH/LI " does not match it.
    EXPECT_TRUE(lines.filter(QRegularExpression(QStringLiteral("^(CH|LI) "))).isEmpty());
    // With the fixture's template the limit is 6, which is also the number in both radio captions.
    EXPECT_EQ(probe().StatesBox()->MaxChecked(), 6);
    EXPECT_EQ(probe().AllStates()->Caption(), QStringLiteral("All States - ie more than 6 countries."));
    EXPECT_EQ(probe().SelectedStates()->Caption(), QStringLiteral("Selected States - ie not more than 6 countries."));

    // A designation fee of default quantity 1 leaves no choice of states.
    form->Document().Template->DesignationFee()->SetDefaultQuantity(1);
    // The states must be refilled from the template, because changing the default quantity alone
    // does not update the page.
    form->FillStates(*form->Document().Template);
    EXPECT_FALSE(probe().SelectedStates()->Enabled());
    EXPECT_EQ(probe().AllStates()->Caption(), QStringLiteral("All States - ie more than 0 countries."));
    EXPECT_EQ(probe().SelectedStates()->Caption(), QStringLiteral("Selected States - ie not more than 0 countries."));
}

TEST_F(FormMainFeesTest, SelectedStatesStopAtTheLimitAndSetTheQuantity)
{
    // The states page only exists while the designation fee is selected, and it must be the active
    // page so its boxes can be clicked.
    form->ToggleFee(DesignationFee);
    probe().Pages()->SetActivePage(probe().StatesPage());
    // Every line starts checked under "All States", with the default quantity.
    for (int i = 0; i < probe().StatesBox()->GetCount(); ++i)
        EXPECT_TRUE(probe().StatesBox()->GetChecked(i)) << i;
    probe().SelectedStates()->SetChecked(true);
    EXPECT_EQ(form->CountSelectedStates(), 0);
    // Switching to Selected States with none checked leaves the quantity at 7.
    EXPECT_EQ(fee(DesignationFee).Quantity, 7);
    EXPECT_TRUE(probe().StatesBox()->Enabled());
    // Processing events lets the box lay out its check boxes before their sizes are used for
    // clicks.
    QCoreApplication::processEvents();
    // At least eight lines must exist so that the seventh click meets an unchecked box.
    ASSERT_GT(probe().StatesBox()->GetCount(), 7);
    for (int i = 0; i < 7; ++i) {
        Te3_CheckBox *box = probe().StatesBox()->GetCheckBox(i);
        ASSERT_NE(box, nullptr);
        // The click lands 6 pixels from the left, halfway down the box, so it hits the check mark
        // rather than only the text.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    // Seven clicks leave six boxes checked. The seventh click is refused because the limit of 6
    // has been reached.
    EXPECT_EQ(form->CountSelectedStates(), 6);
    EXPECT_FALSE(probe().StatesBox()->GetChecked(6));
    // Under Selected States the quantity follows the count: 6.
    EXPECT_EQ(fee(DesignationFee).Quantity, 6);
    EXPECT_EQ(probe().StatesCount()->GetCaption(), QStringLiteral("6 selected."));

    // Unchecking one frees the others again.
    Te3_CheckBox *first = probe().StatesBox()->GetCheckBox(0);
    // Unchecking the first box frees one place, so the seventh can be checked. The count, and the
    // quantity, stay at 6.
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(6, first->height() / 2));
    Te3_CheckBox *seventh = probe().StatesBox()->GetCheckBox(6);
    QTest::mouseClick(seventh, Qt::LeftButton, {}, QPoint(6, seventh->height() / 2));
    EXPECT_TRUE(probe().StatesBox()->GetChecked(6));
    EXPECT_EQ(fee(DesignationFee).Quantity, 6);

    // The commit writes the choice into the payment; showing it again keeps it.
    form->CommitEntry(false);
    form->ShowPayment(0);
    EXPECT_TRUE(probe().SelectedStates()->Checked());
    EXPECT_EQ(form->CountSelectedStates(), 6);
}

// A commit from a command must take the value still held in an open editor.
TEST_F(FormMainFeesTest, AnAmountTypedAndThenCommittedIsTakenWithoutAFocusMove)
{
    grid().SetRow(OnlineFiling + 1);
    form->ddgDetailFeesSelectCell(3, OnlineFiling + 1);
    form->ddgDetailFeesDLClick();
    // Column 3 is the amount.
    auto *editor = qobject_cast<TAlignEdit *>(grid().Columns().GetColumn(3)->Editor());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    // Opening an editor is no edit yet.
    EXPECT_EQ(form->Model().EditState(), esBrowsing);
    // The commit comes from a command while the editor is still open: the
    // inactive window of a test sees no focus-out, as under a menu.
    if (!editor->hasFocus())
        QApplication::sendEvent(editor, new QFocusEvent(QEvent::FocusIn, Qt::OtherFocusReason));
    // The value is built with the current locale's decimal separator, so it is read as 150.25
    // under any locale.
    editor->SetText(QStringLiteral("150") + TRegionalSettings::Current().DecimalSeparator + QStringLiteral("25"));
    // The commit ends the open editor first, hides it and stores the amount in the document's
    // payment.
    form->CommitEntry(false);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(form->Document().GetPayment(0)->Fees.FindByFeeId(QStringLiteral("001"))->Amount(), money("150.25"));
}

// The filter combo with the given filters after its fixed lines.
class FormMainFilterTest : public FormMainFeesTest
{
protected:
    // The first two combo lines are fixed. Every line after them, and every filter in FilterList,
    // is removed so only the test's own filters count.
    void SetUp() override
    {
        FormMainFeesTest::SetUp();
        // Only the filters of the test, none from the installed files.
        FilterList().clear();
        // Lines are removed from index 2 until only the two fixed lines remain.
        while (probe().FeeFilter()->count() > 2)
            probe().FeeFilter()->removeItem(2);
    }
    // Adds a filter built from its name and code list. The Id it returns is what the model reports
    // once the filter is chosen.
    int addFilter(const char *name, const QStringList &codes)
    {
        FilterList().push_back(std::make_unique<TFilterInfo>(QString::fromLatin1(name), codes));
        return FilterList().back()->Id;
    }
    void fillCombo()
    {
        form->AddFilterLines(0);
        ASSERT_EQ(probe().FeeFilter()->itemData(2).toInt(), 0);
        ASSERT_EQ(probe().FeeFilter()->itemText(2), QString(39, QLatin1Char('-')));
    }
    // Sets the combo line and then calls the select handler directly, as a user's choice would.
    void choose(int line)
    {
        probe().FeeFilter()->SetItemIndex(line);
        form->cmbFeeFilterSelect();
    }
};

TEST_F(FormMainFilterTest, AFilterHidingTheDesignationFeeDropsTheStatesTabButNotItsAmount)
{
    // The fee of code 002 is the search fee.
    const int id = addFilter("Search only", {QStringLiteral("002=0")});
    fillCombo();
    // The designation fee is selected first, so hiding it shows that the tab goes away while its
    // amount stays in the total.
    form->ToggleFee(DesignationFee);
    ASSERT_TRUE(probe().StatesPage()->TabVisible());
    choose(3);
    EXPECT_EQ(form->Model().Fees().FeeFilterId(), id);
    EXPECT_EQ(view().Count(), 1);
    EXPECT_FALSE(probe().StatesPage()->TabVisible());
    // 137.50 + 7 × 132.25, both hidden by the filter.
    EXPECT_TRUE(probe().TotalValue()->GetCaption().contains(QStringLiteral("(2 fees) 1")));
    EXPECT_TRUE(probe().TotalValue()->GetCaption().contains(QStringLiteral("063.25")));

    // The separator line changes nothing.
    choose(2);
    EXPECT_EQ(form->Model().Fees().FeeFilterId(), id);
    EXPECT_EQ(probe().FeeFilter()->ItemIndex(), 3);
    EXPECT_EQ(view().Count(), 1);

    choose(0);
    EXPECT_EQ(form->Model().Fees().FeeFilterId(), AllFeesFilterId);
    EXPECT_TRUE(probe().StatesPage()->TabVisible());
}

// A filter whose code list asks for fee 002 preselects it in every payment that has no selected
// fee. Fee 001 is listed too but stays unselected there.
TEST_F(FormMainFilterTest, AnAlwaysSelectedFilterPreselectsThePaymentsWithoutSelectedFees)
{
    // The added payment has no selected fee, unlike payment 0, which starts with online filing
    // selected.
    TPayment *other = form->Document().AddPayment();
    other->AppNumber = validJQ(QStringLiteral("00000002"));
    addFilter("Unused", {});
    addFilter("Search always", {QStringLiteral("002=1"), QStringLiteral("001=0")});
    fillCombo();
    // The modified flag is cleared, so the check below can only pass if the preselection set it
    // again.
    form->Model().SetModified(false);
    // The filter is found by its id, not by its line.
    choose(4);
    // 002 is selected in the payment that had no selected fee.
    EXPECT_TRUE(other->Fees.FindByFeeId(QStringLiteral("002"))->Selected());
    EXPECT_FALSE(other->Fees.FindByFeeId(QStringLiteral("001"))->Selected());
    EXPECT_TRUE(form->Model().Modified());
    // The payment being edited already has a selected fee: it keeps its choice.
    EXPECT_FALSE(form->Document().GetPayment(0)->Fees.FindByFeeId(QStringLiteral("002"))->Selected());
}

// A batch opened while such a filter is chosen gets the same preselection.
TEST_F(FormMainFilterTest, OpeningABatchUnderAnAlwaysSelectedFilterPreselectsItsFees)
{
    addFilter("Search always", {QStringLiteral("002=1")});
    fillCombo();
    choose(3);
    const QString file = batchFile + QStringLiteral("-2.xml");
    {
        TMainDocument document(QString(), form->Document().GetTemplateFile());
        document.SenderName = QStringLiteral("File Sender");
        document.DepositAccount = QStringLiteral("28000001");
        TPayment *payment = document.AddPayment();
        payment->AppNumber = validJQ(QStringLiteral("00000003"));
        payment->Procedure = QStringLiteral("JQ");
        ASSERT_TRUE(document.SaveToFile(file, false));
    }
    // Clears the pending state so that opening another document raises no question about unsaved
    // changes.
    form->Model().SetModified(false);
    form->Model().Browse();
    form->OpenDocument(file);
    ASSERT_EQ(form->Document().PaymentCount(), 1);
    EXPECT_TRUE(form->Document().GetPayment(0)->Fees.FindByFeeId(QStringLiteral("002"))->Selected());
    // Preselecting after the load marks the document as modified, though the file itself was not
    // changed.
    EXPECT_TRUE(form->Model().Modified());
    EXPECT_TRUE(probe().TotalValue()->GetCaption().contains(QStringLiteral("(1 fees) 1")));
}

// The parameter is a language code, written to the ini file before the window is reopened.
class FormMainFeesShowcase : public FormMainFeesTest, public ::testing::WithParamInterface<const char *>
{
};

// Selected fees and the States tab with the CH/LI group chosen; with
// BRENVIK_SHOWCASE_SECONDS the window stays on the screen for a look.
TEST_P(FormMainFeesShowcase, TheStatesTabShowsItsCaptionsWhole)
{
    // The language is written both to the ini file and to the loaded settings, and the
    // translations and message texts are reloaded. The window is reopened under it.
    TIniFile ini(MainIniStorage().IniFileName);
    ini.WriteString(QStringLiteral("Main"), QStringLiteral("Language"), QString::fromLatin1(GetParam()));
    MainIniStorage().Language = QString::fromLatin1(GetParam());
    LoadTranslations();
    LoadMessageTexts();
    // The window again, in the chosen language.
    form.reset();
    // The window opened by SetUp still carries the old language, so it is replaced.
    openWindow();
    form->move(0, 0);
    form->ToggleFee(SearchFee);
    form->ToggleFee(DesignationFee);
    probe().Pages()->SetActivePage(probe().StatesPage());
    probe().SelectedStates()->SetChecked(true);
    // The line of the dual group. A negative index means no such line, and the test stops.
    const int group = form->StateLineIndex(QStringLiteral("CH/LI"));
    ASSERT_GE(group, 0);
    probe().StatesBox()->SetChecked(group, true);
    // Checking a box in code does not run the click handler, so the handler is called directly to
    // update the count and the quantity.
    form->csbStatesClickCheck();
    const int seconds = qEnvironmentVariableIntValue("BRENVIK_SHOWCASE_SECONDS");
    // Waits for the given number of seconds when the variable is positive, and otherwise for 50 ms
    // so that painting can happen.
    QTest::qWait(seconds > 0 ? seconds * 1000 : 50);
    for (Te3_RadioButton *button : {probe().AllStates(), probe().SelectedStates()})
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->Caption()) + 20, button->width())
            << button->Caption().toStdString();
    // The CH/LI group is one line, so choosing it gives quantity 1.
    EXPECT_EQ(fee(DesignationFee).Quantity, 1);
    // The window is destroyed without a pending edit or change.
    form->Model().SetModified(false);
    form->Model().Browse();
    form.reset();
    MLStop();
}

INSTANTIATE_TEST_SUITE_P(Languages, FormMainFeesShowcase, ::testing::Values("en", "de", "fr"));

namespace {

// A selected fee's quantity typed as 0 or emptied, in the saved payment or
// in a new one.
struct ZeroQuantityRow {
    // What is typed into the quantity editor: "0", or an empty string.
    const char *typed;
    // Whether the fee is first set up in a payment made through the new-payment action.
    bool newPayment;
};

// Prints a parameter row in readable form, for example "0" in a new payment. Google Test uses this
// when it shows the parameter.
void PrintTo(const ZeroQuantityRow &row, std::ostream *out)
{
    *out << '"' << row.typed << '"' << (row.newPayment ? " in a new payment" : " in the saved payment");
}

class ZeroQuantityOfASelectedFee : public FormMainFeesTest, public ::testing::WithParamInterface<ZeroQuantityRow>
{
};

} // namespace

// A batch file that states a selected fee at quantity 0 does not open again:
// the commit and the save refuse such a fee with the reader's message, name
// its code, move the fee grid to it and leave the saved file as it was.
TEST_P(ZeroQuantityOfASelectedFee, IsRefusedByTheCommitAndTheSave)
{
    // The quantity column of the fee grid.
    constexpr int QuantityColumn = 5;
    // The file's bytes before any edit. No refused step may change them.
    const QByteArray saved = TestFiles::readFile(batchFile);
    // In a new payment online filing must be toggled on, because a new payment starts without it
    // selected.
    if (GetParam().newPayment) {
        ASSERT_TRUE(probe().NewPaymentAction()->Execute());
        probe().AppNumber()->SetText(validJQ(QStringLiteral("00000002")));
        form->ToggleFee(OnlineFiling);
    }
    const int row = OnlineFiling;
    ASSERT_TRUE(fee(row).Selected());
    // The grid is moved to the search fee first, so the check below shows that the refusal moves
    // it back to the refused fee.
    grid().SetRow(grid().FixedRows() + SearchFee);
    // Both "0" and an empty text are read as quantity 0.
    form->ddgDetailFeesEndEditorClick(QuantityColumn, row, QString::fromLatin1(GetParam().typed));
    ASSERT_EQ(fee(row).Quantity, 0);
    // The message is the one used for a zero amount, naming the fee's code.
    const QString message =
        QStringLiteral("The amount for fee %1 is zero. Please change the amount.").arg(fee(row).FeeCodeText());

    for (const char *step : {"commit", "save"}) {
        SCOPED_TRACE(step);
        // Each step must raise an Exception. Reaching the next line counts as a failure.
        try {
            // Comparing with a string_view compares the text, not the pointers.
            if (step == std::string_view("commit"))
                form->CommitEntry(false);
            else
                form->SaveDocument(false, QString());
            ADD_FAILURE() << "nothing raised";
        } catch (const Exception &error) {
            EXPECT_EQ(error.Message(), message);
        }
        // After each refusal the grid row is the refused fee's row, and the entry stays edited.
        EXPECT_EQ(grid().Row(), grid().FixedRows() + row);
        EXPECT_EQ(form->Model().EditState(), esEdited);
    }
    // Neither refusal wrote to the file.
    EXPECT_EQ(TestFiles::readFile(batchFile), saved);

    // A quantity again: the same save goes through and the file opens.
    form->ddgDetailFeesEndEditorClick(QuantityColumn, row, QStringLiteral("2"));
    // With quantity 2 the save goes through and the file changes.
    form->SaveDocument(false, QString());
    EXPECT_NE(TestFiles::readFile(batchFile), saved);
    // The window is closed before the file is read back.
    form.reset();
    TMainDocument reread(QString(), templateFile());
    RecordingNotifier notifier;
    // The reload must report nothing. Any text it does report is printed with the failure.
    reread.LoadFromFile(batchFile);
    EXPECT_TRUE(notifier.texts().isEmpty()) << notifier.texts().join(u'\n').toStdString();
    // A new payment adds one payment to the fixture's one.
    EXPECT_EQ(reread.PaymentCount(), GetParam().newPayment ? 2 : 1);
}

// Each typed form is tested in the saved payment and in a new payment.
INSTANTIATE_TEST_SUITE_P(TypedOrEmptied, ZeroQuantityOfASelectedFee,
                         ::testing::Values(ZeroQuantityRow{"0", false}, ZeroQuantityRow{"", false},
                                           ZeroQuantityRow{"0", true}, ZeroQuantityRow{"", true}));
