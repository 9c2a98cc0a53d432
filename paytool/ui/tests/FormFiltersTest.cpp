/*
 * Drives the filters dialog as a user would and checks its edit mode, which buttons are enabled,
 * the shown fees, the messages raised and the user filters file it writes. Input comes through
 * QTest mouse and key events, and in two fixtures through real X input and the accessibility bus.
 * Each test writes that file with writeFilters or removes it, then opens a fresh TFormFilters with
 * open(). probe() is rebuilt from the open form on every call, so it needs form set. The
 * RecordingNotifier keeps every message shown and answers questions with the answer last set,
 * which is how tests steer confirmations.
 */
#include "AvailableLanguageList.h"
#include "Clock.h"
#include "DictionaryCompleteness.h"
#include "Exceptions.h"
#include "FeeData.h"
#include "FeeFilter.h"
#include "FilterTestProgram.h"
#include "FormFiltersProbe.h"
#include "FiltersDataLists.h"
#include "MLTranslate.h"
#include "ModalScript.h"
#include "RecordingNotifier.h"
#include "RealX.h"
#include "TFormFilters.h"
#include "TestFiles.h"
#include "TickEvents.h"
#include "Te3_ComboBox.h"
#include "Te3_DLDrawGrid.h"
#include "Te3_Edit.h"
#include "Te3_Label.h"
#include "Te3_SpeedButton.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Holds the form in a unique_ptr so each test can prepare the filters file before the dialog is
// made and reads it.
class FormFilters : public FilterTestProgram
{
protected:
    void SetUp() override
    {
        FilterTestProgram::SetUp();
        // The file the dialog reads and writes; tests remove it, overwrite it, or compare its
        // bytes.
        userFile = filtersDir + QStringLiteral("/user-filters.xml");
    }

    void TearDown() override
    {
        // The form is destroyed before MLStop and the base teardown, so it does not outlive the
        // language state or fixture files it was made with.
        form.reset();
        MLStop();
        FilterTestProgram::TearDown();
    }

    void writeFilters(const QByteArray &filters)
    {
        // Callers pass only the filter elements; they are wrapped in the XML declaration, a
        // DOCTYPE naming filters.dtd and the filters root, so an empty argument gives a file with
        // no filters.
        TestFiles::writeFile(userFile, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<!DOCTYPE filters SYSTEM \"filters.dtd\">\n<filters>"
                                           + filters + "</filters>\n");
    }

    void open()
    {
        form = std::make_unique<TFormFilters>();
        form->show();
        form->activateWindow();
        // The window must be active before tests type or click, since focus and key events go to
        // the active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // What the buttons and fields allow, in the order New, Cancel, Delete,
    // Save, Close, then the name edit, the view combo and the fee grid.
    QList<bool> enabled() const
    {
        // The order matches the QList<bool> literals in the tests, e.g. {true, false, false,
        // false, true, false, false, false} means only New and Close are usable.
        return {probe().NewButton()->Enabled(),  probe().CancelButton()->Enabled(), probe().DeleteButton()->Enabled(),
                probe().SaveButton()->Enabled(), probe().CloseButton()->Enabled(),  probe().Name()->Enabled(),
                probe().View()->Enabled(), probe().FeeGrid()->Enabled()};
    }

    static void click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton); }

    static void clickCell(Te3_DLDrawGrid *grid, int col, int gridRow)
    {
        // An empty rect fails the helper with the column and row in the message instead of
        // clicking at a meaningless point.
        const QRect cell = grid->CellRect(col, gridRow);
        ASSERT_FALSE(cell.isEmpty()) << col << "," << gridRow;
        // The cell centre is used as a viewport position, so the click is sent to the grid's
        // viewport rather than the grid itself.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // The grid row of the shown fee with that fee ID.
    int feeRow(const char *feeId) const
    {
        // Grid row 0 is the title row, so view index i is grid row i + 1; a fee at index 0 is
        // clicked on row 1.
        const TSyncFeeList &fees = form->Fees().View();
        for (int i = 0; i < fees.Count(); ++i) {
            if (fees.Items(i)->FeeId() == QLatin1String(feeId))
                return i + 1;
        }
        // A missing fee records a failure but returns row 1, the first data row, so the test goes
        // on without an out-of-range row.
        ADD_FAILURE() << feeId << " not shown";
        return 1;
    }

    // Undoes the +1 of feeRow; after a missing fee it yields the first shown fee.
    const TFeeData *shownFee(const char *feeId) const { return form->Fees().View().Items(feeRow(feeId) - 1); }

    int filterRow(const QString &name) const
    {
        for (int i = 0; i < form->Filters().Count(); ++i) {
            // Names are compared exactly, case included, so "alpha" and "Alpha" are different
            // rows.
            if (form->Filters().Filter(i)->Name == name)
                return i + 1;
        }
        ADD_FAILURE() << name.toStdString() << " not listed";
        return 1;
    }

    void typeName(const QString &name)
    {
        // Select-all plus Backspace clears the edit first, so an empty name leaves the field
        // empty; tests use that to make a commit fail.
        probe().Name()->setFocus();
        probe().Name()->selectAll();
        QTest::keyClick(probe().Name(), Qt::Key_Backspace);
        for (const QChar c : name) {
            // QTest types ASCII only; other characters arrive as their text.
            if (c.unicode() < 0x80) {
                QTest::keyClick(probe().Name(), char(c.unicode()));
                continue;
            }
            // Only a key press carrying the character as text is sent, e.g. the numero sign in the
            // special-name test.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(probe().Name(), &press);
        }
    }

    QString currentFilterName() const
    {
        // Maps the grid's current row back to a list index; if Filter gives null, the empty string
        // is returned.
        const TFilterInfo *filter = form->Filters().Filter(probe().FilterGrid()->Row() - 1);
        return filter ? filter->Name : QString();
    }

    QByteArray fileText() const { return TestFiles::readFileOrMissing(userFile); }

    // Starts with answer -1. In these tests 0 picks "&Yes", 1 "&No", 2 "&Cancel", and -1, like
    // "&No" and "&Cancel", deletes or closes nothing.
    RecordingNotifier notifier{-1};
    // A new probe per call over *form, so it must only be used while a form exists.
    TFormFiltersProbe probe() const { return TFormFiltersProbe(*form); }

    std::unique_ptr<TFormFilters> form;
    QString userFile;
};

// "Unknown" holds fee 001 with always_selected set, which the dialog shows as FilterMark 1;
// "Other" holds 002 without it. Listed by name, "Other" comes first, so the dialog opens on it.
const QByteArray UnknownAndOther = "<filter name=\"Unknown\"><code always_selected=\"1\">001</code></filter>"
                                   "<filter name=\"Other\"><code always_selected=\"0\">002</code></filter>";

} // namespace

TEST_F(FormFilters, WithoutATemplateInForceTheWindowIsNotMade)
{
    // With the clock fixed here, the constructor throws Exception before a window exists; reaching
    // the next line is the failure, and any other exception type propagates.
    Clock::setFixed(QDateTime(QDate(2020, 1, 1), QTime(9, 0)));
    try {
        TFormFilters filters;
        ADD_FAILURE() << "the window was made";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), "Template not found!");
    }
}

TEST_F(FormFilters, AFirstStartWithoutAFilterFileOffersOnlyNewAndClose)
{
    // No file means Empty mode: only New and Close are enabled, and all 16 fees of the test data
    // are listed, none selected.
    ASSERT_TRUE(QFile::remove(userFile));
    open();
    EXPECT_EQ(form->windowTitle(), "Filters");
    EXPECT_EQ(form->State().Mode(), TFilterEditMode::Empty);
    EXPECT_EQ(enabled(), QList<bool>({true, false, false, false, true, false, false, false}));
    EXPECT_EQ(probe().Name()->Text(), "");
    EXPECT_EQ(probe().SelectedFeesCount()->GetCaption(), "0 fees selected");
    EXPECT_EQ(form->Fees().View().Count(), 16);
    EXPECT_TRUE(notifier.shown.isEmpty());
}

TEST_F(FormFilters, OpensOnTheFirstFilterBrowsing)
{
    writeFilters(UnknownAndOther);
    open();
    EXPECT_EQ(form->State().Mode(), TFilterEditMode::Browsing);
    EXPECT_EQ(enabled(), QList<bool>({true, false, true, false, true, true, true, true}));
    EXPECT_EQ(probe().Name()->Text(), "Other");
    EXPECT_EQ(probe().View()->Text(), "Show all fees (default)");
    EXPECT_TRUE(shownFee("002")->Selected());
    EXPECT_FALSE(shownFee("001")->Selected());
    EXPECT_EQ(probe().SelectedFeesCount()->GetCaption(), "1 fees selected");
    // Opening puts focus on the name edit of the first filter.
    EXPECT_EQ(QApplication::focusWidget(), probe().Name());

    // Switching filters without an edit keeps Browsing and leaves Modified false.
    clickCell(probe().FilterGrid(), 0, filterRow("Unknown"));
    EXPECT_EQ(probe().Name()->Text(), "Unknown");
    EXPECT_TRUE(shownFee("001")->Selected());
    EXPECT_EQ(shownFee("001")->FilterMark, 1);
    EXPECT_EQ(form->State().Mode(), TFilterEditMode::Browsing);
    EXPECT_FALSE(form->State().Modified());
}

TEST_F(FormFilters, NewThenSaveWithoutAFeeIsRefusedOnTheNewRow)
{
    writeFilters(UnknownAndOther);
    open();
    click(probe().NewButton());
    EXPECT_TRUE(form->State().Adding());
    EXPECT_EQ(probe().Name()->Text(), "");
    EXPECT_EQ(QApplication::focusWidget(), probe().Name());
    typeName(QStringLiteral("Fresh"));
    // Saving a new filter with no fee raises one error; the new row stays current and modified,
    // and the file keeps its old content.
    click(probe().SaveButton());
    ASSERT_EQ(notifier.texts(), QStringList({"At least one fee must be chosen!"}));
    EXPECT_EQ(currentFilterName(), "Fresh");
    EXPECT_TRUE(form->State().Modified());
    EXPECT_NE(fileText().indexOf("Unknown"), -1);
    EXPECT_EQ(fileText().indexOf("Fresh"), -1);
}

TEST_F(FormFilters, NewFilterWithAFeeIsSavedAndTheFileValidates)
{
    ASSERT_TRUE(QFile::remove(userFile));
    open();
    click(probe().NewButton());
    // The name holds XML special characters and a non-ASCII one, so the written file is valid only
    // if they are escaped.
    typeName(QStringLiteral("Fees & more > 'one' \"two\" ? / ( ) @ $ % # \u2116 : ;"));
    EXPECT_EQ(probe().Name()->Text(), QStringLiteral("Fees & more > 'one' \"two\" ? / ( ) @ $ % # \u2116 : ;"));
    probe().FeeGrid()->setFocus();
    // A column 0 click selects 033 plainly; a column 1 click on 002 both selects and marks it,
    // hence "2 fees selected".
    clickCell(probe().FeeGrid(), 0, feeRow("033"));
    clickCell(probe().FeeGrid(), 1, feeRow("002"));
    EXPECT_EQ(probe().SelectedFeesCount()->GetCaption(), "2 fees selected");
    EXPECT_TRUE(probe().SaveButton()->Enabled());
    click(probe().SaveButton());
    EXPECT_TRUE(notifier.shown.isEmpty()) << notifier.texts().join(u'\n').toStdString();
    EXPECT_FALSE(form->State().Modified());
    EXPECT_EQ(form->State().Mode(), TFilterEditMode::Browsing);

    const QByteArray text = fileText();
    // The mark is written as always_selected="1", a plain selection as "0".
    EXPECT_TRUE(text.contains("<code always_selected=\"1\">002</code>")) << text.toStdString();
    EXPECT_TRUE(text.contains("<code always_selected=\"0\">033</code>")) << text.toStdString();
    QProcess xmllint;
    // xmllint must be on PATH; --dtdvalid checks the file against filters.dtd and exits 0 only
    // when it is valid.
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--dtdvalid"),
                                              MainIniStorage().DTDDir + QStringLiteral("/filters.dtd"), userFile});
    ASSERT_TRUE(xmllint.waitForFinished(30000));
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
}

TEST_F(FormFilters, ARenameThatDiffersOnlyInCaseIsAccepted)
{
    // No always_selected attribute here; the dialog still loads these filters.
    writeFilters("<filter name=\"Alpha\"><code>001</code></filter><filter name=\"Beta\"><code>002</code></filter>");
    open();
    clickCell(probe().FilterGrid(), 0, filterRow("Beta"));
    // Duplicate names are compared case-sensitively: "alpha" beside "Alpha" is accepted and both
    // appear in the file.
    typeName(QStringLiteral("alpha"));
    EXPECT_EQ(form->State().Mode(), TFilterEditMode::Edited);
    click(probe().SaveButton());
    EXPECT_TRUE(notifier.shown.isEmpty()) << notifier.texts().join(u'\n').toStdString();
    EXPECT_TRUE(fileText().contains("name=\"Alpha\""));
    EXPECT_TRUE(fileText().contains("name=\"alpha\""));

    // The same name exactly is refused and nothing changes.
    typeName(QStringLiteral("Alpha"));
    click(probe().SaveButton());
    // The refused rename stays in Edited mode and the file still holds "alpha".
    EXPECT_EQ(notifier.texts(), QStringList({"Filter with this name already exists!"}));
    EXPECT_EQ(form->State().Mode(), TFilterEditMode::Edited);
    EXPECT_TRUE(fileText().contains("name=\"alpha\""));
}

TEST_F(FormFilters, CancelAfterNewRemovesItWithoutAQuestion)
{
    writeFilters(UnknownAndOther);
    open();
    click(probe().NewButton());
    // New adds a row to the list at once, making three filters.
    ASSERT_EQ(form->Filters().Count(), 3);
    // Cancel on an unsaved new row removes it without a question.
    click(probe().CancelButton());
    EXPECT_TRUE(notifier.shown.isEmpty());
    EXPECT_EQ(form->Filters().Count(), 2);
    EXPECT_FALSE(form->State().Adding());
    EXPECT_EQ(form->State().Mode(), TFilterEditMode::Browsing);
    // The old "Unknown" is still there with its fee.
    clickCell(probe().FilterGrid(), 0, filterRow("Unknown"));
    EXPECT_TRUE(shownFee("001")->Selected());
}

TEST_F(FormFilters, ANewFilterBesideAnExistingUnknownLeavesThatOneAlone)
{
    writeFilters(UnknownAndOther);
    open();
    click(probe().NewButton());
    typeName(QStringLiteral("Fresh"));
    probe().FeeGrid()->setFocus();
    clickCell(probe().FeeGrid(), 0, feeRow("005"));
    click(probe().SaveButton());
    EXPECT_TRUE(notifier.shown.isEmpty()) << notifier.texts().join(u'\n').toStdString();
    // The written layout puts each code on its own indented line, and "Unknown" keeps its mark of
    // 1.
    const QByteArray text = fileText();
    EXPECT_TRUE(text.contains("<filter name=\"Unknown\">\n    <code always_selected=\"1\">001</code>"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("<filter name=\"Fresh\">\n    <code always_selected=\"0\">005</code>"))
        << text.toStdString();
    EXPECT_EQ(currentFilterName(), "Fresh");
}

TEST_F(FormFilters, ASecondAlwaysSelectedFeeOfACodeClearsTheFirst)
{
    writeFilters(UnknownAndOther);
    open();
    clickCell(probe().FilterGrid(), 0, filterRow("Unknown"));
    probe().FeeGrid()->setFocus();
    // As the test name has it, 001 and 001e share a code, so marking 001e moves the mark off 001,
    // which stays selected.
    clickCell(probe().FeeGrid(), 1, feeRow("001e"));
    EXPECT_EQ(shownFee("001")->FilterMark, 0);
    EXPECT_TRUE(shownFee("001")->Selected());
    EXPECT_EQ(shownFee("001e")->FilterMark, 1);
    EXPECT_TRUE(shownFee("001e")->Selected());
    EXPECT_EQ(probe().SelectedFeesCount()->GetCaption(), "2 fees selected");
    // A second click on the same cell takes the mark back; the fee stays selected.
    clickCell(probe().FeeGrid(), 1, feeRow("001e"));
    EXPECT_EQ(shownFee("001e")->FilterMark, 0);
    EXPECT_TRUE(shownFee("001e")->Selected());
    EXPECT_TRUE(form->State().Modified());
}

TEST_F(FormFilters, SelectionTogglesByClickSpaceAndTheTitle)
{
    writeFilters(UnknownAndOther);
    open();
    probe().FeeGrid()->setFocus();
    clickCell(probe().FeeGrid(), 0, feeRow("033"));
    EXPECT_TRUE(shownFee("033")->Selected());
    // Space toggles the fee in the grid's current row, here 033 back to unselected.
    QTest::keyClick(probe().FeeGrid(), Qt::Key_Space);
    EXPECT_FALSE(shownFee("033")->Selected());
    // Unselecting takes the mark too; Space with a modifier does nothing.
    clickCell(probe().FeeGrid(), 0, feeRow("002"));
    // Shift+Space leaves 002, just unselected by the click, as it is.
    QTest::keyClick(probe().FeeGrid(), Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_FALSE(shownFee("002")->Selected());
    EXPECT_EQ(probe().Name()->Text(), "Other");
    // Fee changes alone switch the mode to Edited while the name stays "Other".
    EXPECT_EQ(form->State().Mode(), TFilterEditMode::Edited);

    // The title cell of column 0 selects all 16 fees; a second click clears them. The title
    // caption flips between the two keys checked below.
    clickCell(probe().FeeGrid(), 0, 0);
    for (int i = 0; i < form->Fees().View().Count(); ++i)
        EXPECT_TRUE(form->Fees().View().Items(i)->Selected()) << i;
    EXPECT_EQ(probe().FeeGrid()->Columns().GetColumn(0)->Title().Caption(), "3_check_title");
    EXPECT_EQ(probe().SelectedFeesCount()->GetCaption(), "16 fees selected");
    clickCell(probe().FeeGrid(), 0, 0);
    EXPECT_EQ(probe().SelectedFeesCount()->GetCaption(), "0 fees selected");
    EXPECT_EQ(probe().FeeGrid()->Columns().GetColumn(0)->Title().Caption(), "3_uncheck_title");
}

TEST_F(FormFilters, AFailedCommitKeepsTheRow)
{
    writeFilters(UnknownAndOther);
    open();
    // An empty name makes the commit on leaving the row fail: one error, the grid stays on row 1,
    // the mode stays Edited.
    typeName(QString());
    clickCell(probe().FilterGrid(), 0, filterRow("Unknown"));
    EXPECT_EQ(notifier.texts(), QStringList({"Filter name must be not empty!"}));
    EXPECT_EQ(probe().FilterGrid()->Row(), 1);
    EXPECT_EQ(form->State().Mode(), TFilterEditMode::Edited);

    // A rename that sorts elsewhere: the chosen filter is shown afterwards.
    typeName(QStringLiteral("Zulu"));
    // The row is computed before the click; the rename commits, "Zulu" sorts after "Unknown", and
    // the dialog follows the chosen filter by name, not by its old row.
    clickCell(probe().FilterGrid(), 0, filterRow("Unknown"));
    EXPECT_EQ(currentFilterName(), "Unknown");
    EXPECT_EQ(probe().Name()->Text(), "Unknown");
    EXPECT_EQ(form->State().Mode(), TFilterEditMode::Browsing);
    EXPECT_EQ(form->Filters().Filter(1)->Name, "Zulu");
}

TEST_F(FormFilters, TheSelectedViewShowsOnlyTheFilterFees)
{
    writeFilters(UnknownAndOther);
    open();
    probe().View()->setFocus();
    // The list is sorted: "Show selected fees" follows the default.
    QTest::keyClick(probe().View(), Qt::Key_Down);
    ASSERT_EQ(probe().View()->Text(), "Show selected fees");
    ASSERT_EQ(form->Fees().View().Count(), 1);
    EXPECT_EQ(form->Fees().View().Items(0)->FeeId(), "002");
    // Changing filter in that view shows only the new filter's single fee.
    clickCell(probe().FilterGrid(), 0, filterRow("Unknown"));
    ASSERT_EQ(form->Fees().View().Count(), 1);
    EXPECT_EQ(form->Fees().View().Items(0)->FeeId(), "001");

    // An edit that cannot be committed keeps the view.
    typeName(QString());
    probe().View()->setFocus();
    // Changing the view first commits the edit; with an empty name that fails, so the combo and
    // the fee view stay as they were.
    QTest::keyClick(probe().View(), Qt::Key_Up);
    EXPECT_EQ(notifier.texts(), QStringList({"Filter name must be not empty!"}));
    EXPECT_EQ(probe().View()->Text(), "Show selected fees");
    EXPECT_EQ(form->Fees().View().Count(), 1);
}

TEST_F(FormFilters, InFrenchTheDialogOpensOnAllFees)
{
    writeFilters(UnknownAndOther);
    MLCurrentLanguage = LangFrench;
    // TearDown's MLStop undoes this MLStart.
    MLStart();
    ASSERT_NE(MLLoadDictionary(QStringLiteral(BRENVIK_PROGRAM_DIR "/Brenviktool.lgf")), nullptr);
    LoadMessageTexts();
    open();
    EXPECT_EQ(probe().View()->Text(), QStringLiteral("Afficher toutes les taxes (par d\u00e9faut)"));
    // In French the default is the second entry, so the dialog must choose it other than by
    // position 0.
    EXPECT_EQ(probe().View()->ItemIndex(), 1);
    EXPECT_EQ(form->Fees().View().Count(), 16);
}

TEST_F(FormFilters, DeleteAsksAndOnlyYesDeletes)
{
    writeFilters(UnknownAndOther);
    open();
    // Answer 1 declines; the first click only records the question's text, caption and buttons.
    notifier.setAnswer(1);
    click(probe().DeleteButton());
    ASSERT_EQ(notifier.shown.size(), 1);
    EXPECT_EQ(notifier.shown[0].text, "Are you sure you want to delete the selected item?");
    EXPECT_EQ(notifier.shown[0].caption, "Ostrand Online Brenvik Tool");
    EXPECT_EQ(notifier.shown[0].buttons, QStringList({"&Yes", "&No"}));
    notifier.setAnswer(-1);
    click(probe().DeleteButton());
    // Neither 1 nor -1 deletes, and the state stays unmodified.
    EXPECT_EQ(form->Filters().Count(), 2);
    EXPECT_FALSE(form->State().Modified());

    notifier.setAnswer(0);
    // Answer 0 deletes "Other"; the remaining "Unknown" is shown and the list counts as modified.
    click(probe().DeleteButton());
    EXPECT_EQ(form->Filters().Count(), 1);
    EXPECT_EQ(probe().Name()->Text(), "Unknown");
    EXPECT_TRUE(form->State().Modified());
    // Deleting the last filter gives Empty mode with Save still enabled, and saving the empty list
    // leaves no file.
    click(probe().DeleteButton());
    EXPECT_EQ(form->State().Mode(), TFilterEditMode::Empty);
    EXPECT_EQ(enabled(), QList<bool>({true, false, false, true, true, false, false, false}));
    click(probe().SaveButton());
    EXPECT_FALSE(QFile::exists(userFile));
}

TEST_F(FormFilters, ClosingAfterAChangeAsksAndOnlyNoOrAWrittenFileClose)
{
    writeFilters(UnknownAndOther);
    open();
    typeName(QStringLiteral("Renamed"));
    // Answers 2 and -1 both ask once, keep the window open and keep the typed name.
    for (int answer : {2, -1}) {
        notifier.setAnswer(answer);
        notifier.shown.clear();
        click(probe().CloseButton());
        ASSERT_EQ(notifier.shown.size(), 1) << answer;
        EXPECT_EQ(notifier.shown[0].text, "Save changes to current filter?");
        EXPECT_EQ(notifier.shown[0].buttons, QStringList({"&Yes", "&No", "&Cancel"}));
        EXPECT_TRUE(form->isVisible()) << answer;
        EXPECT_EQ(probe().Name()->Text(), "Renamed");
    }
    // "&Yes" with a check that fails keeps the window open too.
    typeName(QString());
    notifier.setAnswer(0);
    notifier.shown.clear();
    click(probe().CloseButton());
    EXPECT_EQ(notifier.texts(), QStringList({"Save changes to current filter?", "Filter name must be not empty!"}));
    EXPECT_TRUE(form->isVisible());

    typeName(QStringLiteral("Renamed"));
    // The answer is still 0, so this close saves "Renamed" and hides the window.
    click(probe().CloseButton());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(fileText().contains("name=\"Renamed\""));
}

TEST_F(FormFilters, NoClosesWithoutWriting)
{
    writeFilters(UnknownAndOther);
    const QByteArray before = fileText();
    open();
    typeName(QStringLiteral("Renamed"));
    notifier.setAnswer(1);
    // "&No" hides the window and the file stays byte-for-byte as written before.
    click(probe().CloseButton());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(fileText(), before);
}

TEST_F(FormFilters, EveryShownTextHasAWordInEveryLanguage)
{
    // The texts are gathered from a form made by the factory, so no opened dialog is needed.
    const QList<TWindowText> texts = ShownWindowTexts([] { return std::make_unique<TFormFilters>(); });
    ASSERT_FALSE(texts.isEmpty());
    const QStringList missing =
        MissingDictionaryKeys(texts, QStringLiteral(BRENVIK_SOURCE_DIR "/data/lang/Brenviktool.txt"), 3);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FormFilters, TabWalksTheListTheFieldsThenTheButtons)
{
    writeFilters(UnknownAndOther);
    open();
    typeName(QStringLiteral("Renamed"));
    probe().FilterGrid()->setFocus();
    QStringList walk;
    // Nine presses from the filter grid cover a full cycle and return to it; Delete never appears
    // because it is disabled while a filter is being edited. A null focus widget is recorded as an
    // empty name.
    for (int i = 0; i < 9; ++i) {
        walk.append(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(walk.join(u' ').toStdString(), QStringList({"ddgFilters", "edtName", "cmbFilter", "ddgFees", "spbSave", "spbClose", "spbAdd",
                                 "spbCancel", "ddgFilters"}).join(u' ').toStdString());
}

TEST_F(FormFilters, AcceleratorsSaveAndClose)
{
    writeFilters(UnknownAndOther);
    open();
    typeName(QStringLiteral("Renamed"));
    // Alt+S saves from within the name edit without any message.
    QTest::keyClick(probe().Name(), Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(notifier.shown.isEmpty()) << notifier.texts().join(u'\n').toStdString();
    EXPECT_TRUE(fileText().contains("name=\"Renamed\""));
    EXPECT_FALSE(form->State().Modified());
    // After the save nothing is modified, so Alt+C closes without the closing question.
    QTest::keyClick(probe().Name(), Qt::Key_C, Qt::AltModifier);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(notifier.shown.isEmpty());
}

TEST_F(FormFilters, CancelShowsTheStoredFilterAgain)
{
    writeFilters(UnknownAndOther);
    open();
    typeName(QStringLiteral("Renamed"));
    probe().FeeGrid()->setFocus();
    clickCell(probe().FeeGrid(), 0, feeRow("033"));
    ASSERT_TRUE(shownFee("033")->Selected());
    // Cancel on an edited stored filter asks nothing and restores its saved name and fees; the
    // stored codes stay "002=0".
    click(probe().CancelButton());
    EXPECT_TRUE(notifier.shown.isEmpty());
    EXPECT_EQ(probe().Name()->Text(), "Other");
    EXPECT_FALSE(shownFee("033")->Selected());
    EXPECT_TRUE(shownFee("002")->Selected());
    EXPECT_EQ(form->State().Mode(), TFilterEditMode::Browsing);
    EXPECT_EQ(form->Filters().Filter(0)->Codes(), QStringList({"002=0"}));
}

// Writing sorts the filters by name; a write that fails leaves the list in
// the order the grid shows, the edited filter on its row, so that the next
// edit goes to the filter the user sees.
TEST_F(FormFilters, AFailedSaveOfAListSortedDownKeepsTheShownFilterOnItsRow)
{
    writeFilters(UnknownAndOther);
    open();
    // Two clicks on the title cell sort the list by name in reverse, putting "Unknown" at index 0.
    clickCell(probe().FilterGrid(), 0, 0);
    clickCell(probe().FilterGrid(), 0, 0);
    ASSERT_EQ(form->Filters().Filter(0)->Name, "Unknown") << "sorted down by name";
    clickCell(probe().FilterGrid(), 0, filterRow("Other"));
    typeName(QStringLiteral("Renamed"));
    const QString folder = filtersDir;
    // A folder path below a regular file makes the write fail.
    MainIniStorage().FiltersDir = userFile + QStringLiteral("/below-a-file");
    click(probe().SaveButton());
    ASSERT_EQ(notifier.shown.size(), 1);
    EXPECT_EQ(currentFilterName(), "Renamed");
    EXPECT_EQ(form->Filters().Filter(0)->Name, "Unknown") << "still in the order shown";

    typeName(QStringLiteral("Renamed again"));
    // The fixture's filtersDir restores the setting, so the second save writes and adds no
    // message.
    MainIniStorage().FiltersDir = folder;
    click(probe().SaveButton());
    EXPECT_EQ(notifier.shown.size(), 1);
    EXPECT_TRUE(fileText().contains("name=\"Renamed again\"")) << fileText().toStdString();
    EXPECT_TRUE(fileText().contains("name=\"Unknown\"")) << fileText().toStdString();
}

namespace {

using FormFiltersRealX = FormFilters;

// How the user saves: "&Save" then "&Close", or "&Close" and "&Yes" to the
// closing question.
enum class SaveBy { SaveButton, ClosingQuestion };

// A cause that keeps the filters from being written, arising while the
// dialog is open, and its removal.
struct BlockedFilters {
    // Shown through SCOPED_TRACE to tell the cases apart.
    const char *name;
    SaveBy saveBy;
    // Both functions get the filters folder and the user file; block runs after the dialog has
    // read the file, and unblock undoes it exactly.
    std::function<void(const QString &folder, const QString &file)> block;
    std::function<void(const QString &folder, const QString &file)> unblock;
};

} // namespace

// Under the real ShowModal: the user renames a filter and ticks a fee by
// keys; saving fails, the error is shown once and the dialog stays with the
// typed name and the ticked fee. Saving again once the cause is gone writes
// them and the dialog closes.
TEST_F(FormFiltersRealX, AFailedSaveKeepsTheDialogAndTheEditUntilTheFileIsWritten)
{
    REQUIRE_REAL_X();
    const QString saveQuestion = QStringLiteral("Save changes to current filter?");
    const BlockedFilters cases[] = {
        {"a regular file where the filters folder should be", SaveBy::SaveButton,
         [](const QString &folder, const QString &) {
             // The real folder is kept beside under ".away" and a file with the folder's name
             // takes its place.
             ASSERT_TRUE(QDir().rename(folder, folder + ".away"));
             TestFiles::writeFile(folder, "not a folder");
         },
         [](const QString &folder, const QString &) {
             ASSERT_TRUE(QFile::remove(folder));
             ASSERT_TRUE(QDir().rename(folder + ".away", folder));
         }},
        {"a folder where the filters file should be", SaveBy::ClosingQuestion,
         [](const QString &, const QString &file) {
             // A directory with the file's name makes the file unwritable.
             ASSERT_TRUE(QFile::remove(file));
             ASSERT_TRUE(QDir().mkdir(file));
         },
         [](const QString &, const QString &file) { ASSERT_TRUE(QDir().rmdir(file)); }},
    };
    for (const BlockedFilters &c : cases) {
        SCOPED_TRACE(c.name);
        writeFilters(UnknownAndOther);
        notifier.shown.clear();
        // Answer 0 is "&Yes", so in the closing-question case Close itself saves.
        notifier.setAnswer(0);
        // The form is not opened here; ShowModalRunning shows it and runs the steps in order while
        // it is modal.
        form = std::make_unique<TFormFilters>();
        const auto save = [&] { RealX::Click(c.saveBy == SaveBy::SaveButton ? probe().SaveButton() : probe().CloseButton()); };
        // QStringList::filter keeps texts containing the question, so this is minus the number of
        // other messages: ["Save changes to current filter?", one error] gives 1 - 2 = -1.
        const auto errors = [&] { return notifier.texts().filter(saveQuestion).size() - notifier.texts().size(); };
        QString tickedFee;
        bool ticked = false;
        const std::vector<std::function<void()>> steps = {[&] {
            ASSERT_TRUE(RealX::WaitFor([&] { return QApplication::focusWidget() == probe().Name(); }));
            ASSERT_EQ(probe().Name()->Text(), "Other");
            RealX::Keys(QStringLiteral("ctrl+a"));
            RealX::Type(QStringLiteral("Typed filter"));
            // Two Tabs go from the name edit past the view combo to the fee grid, as the tab order
            // test shows.
            RealX::Keys(QStringLiteral("Tab Tab"));
            ASSERT_TRUE(RealX::WaitFor([&] { return QApplication::focusWidget() == probe().FeeGrid(); }));
            const TFeeData *fee = form->Fees().View().Items(probe().FeeGrid()->Row() - 1);
            tickedFee = fee->FeeId();
            // The expected state after Space: true when the fee under the current row was
            // unselected before.
            ticked = !fee->Selected();
            RealX::Keys(QStringLiteral("space"));
            ASSERT_EQ(shownFee(tickedFee.toLatin1().constData())->Selected(), ticked);

            c.block(filtersDir, userFile);
            save();
        }, [&] {
            // Waits until a message other than the question arrives; the stream prints the state
            // needed to diagnose a hang.
            ASSERT_TRUE(RealX::WaitFor([&] { return errors() != 0; }))
                << notifier.texts().join(u'\n').toStdString() << form->isVisible() << form->State().Modified()
                << probe().Name()->Text().toStdString();
            ASSERT_TRUE(RealX::Sync());
            // -1 means exactly one error; the modal loop has not ended (mrNone) and the edits are
            // intact.
            EXPECT_EQ(errors(), -1) << notifier.texts().join(u'\n').toStdString();
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(form->ModalResult(), mrNone);
            EXPECT_EQ(probe().Name()->Text(), "Typed filter");
            EXPECT_EQ(shownFee(tickedFee.toLatin1().constData())->Selected(), ticked);
            EXPECT_TRUE(form->State().Modified());

            c.unblock(filtersDir, userFile);
            save();
            // After a successful save nothing is modified, so Close ends the modal loop without a
            // question.
            if (c.saveBy == SaveBy::SaveButton)
                RealX::Click(probe().CloseButton());
        }};
        ShowModalRunning(*form, steps);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(errors(), -1) << notifier.texts().join(u'\n').toStdString();
        const QByteArray text = fileText();
        EXPECT_TRUE(text.contains("name=\"Typed filter\"")) << text.toStdString();
        EXPECT_TRUE(text.contains("name=\"Unknown\"")) << text.toStdString();
        // The fee's code appears in the file exactly when it ended up selected.
        EXPECT_EQ(text.contains(">" + tickedFee.toLatin1() + "</code>"), ticked) << text.toStdString();
        // Each case starts from a rewritten file and a new form.
        form.reset();
    }
}

// Under the accessibility bus: Space on a fee's tick or on any other column
// of its row, and a screen reader hears the tick's new state.
class FormFiltersAtSpi : public FormFilters
{
};

TEST_F(FormFiltersAtSpi, SpaceOnAnyColumnTellsTheTicksNewState)
{
    REQUIRE_REAL_X();
    REQUIRE_AT_SPI();
    writeFilters(UnknownAndOther);
    open();
    Te3_DLDrawGrid *grid = probe().FeeGrid();
    grid->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(RealX::WaitFor([&] { return grid->hasFocus(); }));
    int tick = -1;
    int text = -1;
    for (int column = 0; column < grid->ColCount(); ++column) {
        // Data column 0 is the tick; the first other column not showing a checked state for 033
        // becomes the text column.
        if (grid->DataColumn(column) == 0)
            tick = column;
        else if (text < 0 && !grid->CellContent(column, feeRow("033")).Checked)
            text = column;
    }
    ASSERT_GE(tick, 0);
    ASSERT_GE(text, 0);
    // The text column runs twice so Space from a non-tick column is checked in both directions;
    // each result is the tick state heard and must be the flipped state.
    for (const int column : {tick, text, text}) {
        SCOPED_TRACE(QStringLiteral("column %1").arg(column).toStdString());
        const bool wasSelected = shownFee("033")->Selected();
        EXPECT_EQ(ExpectSpaceTellsTheTick(*grid, column, feeRow("033"), tick), !wasSelected);
        EXPECT_EQ(shownFee("033")->Selected(), !wasSelected);
    }
}
