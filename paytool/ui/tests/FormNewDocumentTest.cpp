/*
 * Drives the Select Template dialog through gtest and QTest against template files that the
 * fixture writes. The tests check which template is marked as current, which grid row is
 * highlighted, and what ShowModal and ChosenFile report. Grid row 1 holds the first template, so
 * marks() index i matches grid row i + 1. Steps for a modal run must be queued with whenOpen
 * before ShowModal, because ShowModal returns only when the dialog ends. TemplateChoiceTest
 * reaches the same dialog through the installed chooser and removes that chooser in TearDown.
 */
#include "FormNewDocument.h"

#include "DictionaryCompleteness.h"
#include "ExistingTemplatesDataList.h"
#include "FormNewDocumentProbe.h"
#include "LUUtils.h"
#include "ProgramBody.h"
#include "RealX.h"
#include "RecordingNotifier.h"
#include "SelectTemplateChooser.h"
#include "Te3_DateEdit.h"
#include "Te3_DLDrawGrid.h"
#include "Te3_Edit.h"
#include "Te3_Panel.h"
#include "Te3_SpeedButton.h"
#include "TemplateFolderFixture.h"
#include "TickEvents.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The dialog on a catalogue of a January and a March template, with the
// clock between them.
class FormNewDocumentTest : public TemplateFolderTest
{
protected:
    // Every test starts with the two files added here. The empty-catalogue test deletes them, and
    // TemplateChoiceTest adds two more.
    void SetUp() override
    {
        TemplateFolderTest::SetUp();
        january = addTemplate("20260101_t.xml", "January fees");
        march = addTemplate("20260301_t.xml", "March fees");
    }

    // A failed ASSERT here returns only from show, so the calling test goes on.
    static void show(TFormNewDocument &form)
    {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    // Mouse events must go to the grid's viewport. gridRow counts templates from 1, so (0, 2) is
    // the check picture of the second template.
    static void click(TFormNewDocument &form, int col, int gridRow)
    {
        Te3_DLDrawGrid &grid = *Probe(form).Templates();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(col, gridRow).center());
        // What a press leaves for later runs before the next step.
        QCoreApplication::processEvents();
    }

    static void key(TFormNewDocument &form, Qt::Key key)
    {
        QTest::keyClick(Probe(form).Templates(), key);
        QCoreApplication::processEvents();
    }

    // Returns IsCurrent for each template in DataList order, for example {true, false} while
    // January is marked.
    static QList<bool> marks(const TFormNewDocument &form)
    {
        QList<bool> marked;
        for (int i = 0; i < form.DataList().Count(); ++i)
            marked << form.DataList().Template(i).IsCurrent;
        return marked;
    }

    // Runs `step` on the modal dialog once it is open.
    static void whenOpen(const std::function<void(TFormNewDocument &)> &step)
    {
        // A zero-delay timer fires only once an event loop runs, here the one that ShowModal
        // starts. The step goes to the first visible TFormNewDocument among the top-level widgets.
        QTimer::singleShot(0, [step] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                auto *form = qobject_cast<TFormNewDocument *>(window);
                if (form && form->isVisible()) {
                    step(*form);
                    return;
                }
            }
            // A queued step that finds no open dialog is reported as a failure instead of being
            // dropped.
            ADD_FAILURE() << "no dialog open";
        });
    }

    QString january, march;
};

TEST_F(FormNewDocumentTest, ListsTheCatalogueWithTheTemplateInForceMarkedAndHighlighted)
{
    TFormNewDocument form;
    show(form);
    EXPECT_EQ(form.Caption(), "Select Template");
    EXPECT_EQ(form.ClientWidth(), 590);
    EXPECT_EQ(form.ClientHeight(), 400);
    EXPECT_FALSE(Probe(form).UpdatePackageFields()->Visible());
    ASSERT_EQ(form.DataList().Count(), 2);
    EXPECT_EQ(marks(form), QList<bool>({true, false}));
    // Row 1 is the marked January template, so the highlight and the mark start on the same row.
    EXPECT_EQ(Probe(form).Templates()->Row(), 1);
    EXPECT_EQ(Probe(form).UpdateDateEdit()->Date(), QDate(2026, 2, 1));
    // The mask must equal UpdateNumberMask of the running program's major version.
    EXPECT_EQ(Probe(form).UpdateNumberEdit()->EditMask(), UpdateNumberMask(GetFileMajorVersion(GetProgramFileName())));
}

TEST_F(FormNewDocumentTest, AClickOnADescriptionMovesNothingForGood)
{
    TFormNewDocument form;
    show(form);
    // Column 2 is a description cell of the March row. Clicking it must leave the mark on January
    // and the highlight on row 1.
    click(form, 2, 2);
    EXPECT_EQ(marks(form), QList<bool>({true, false}));
    EXPECT_EQ(Probe(form).Templates()->Row(), 1);
}

TEST_F(FormNewDocumentTest, ADragOverTheDescriptionsEndsOnTheMarkedTemplate)
{
    TFormNewDocument form;
    show(form);
    Te3_DLDrawGrid &grid = *Probe(form).Templates();
    // Press and release are split around a move, so the grid sees a drag inside one description
    // cell. The events queued by the press run before the move.
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(2, 2).center());
    QCoreApplication::processEvents();
    QTest::mouseMove(grid.viewport(), grid.CellRect(2, 2).center());
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(2, 2).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(marks(form), QList<bool>({true, false}));
    EXPECT_EQ(grid.Row(), 1);
}

TEST_F(FormNewDocumentTest, AClickOnTheCheckPictureMarksTheTemplate)
{
    TFormNewDocument form;
    show(form);
    // A click on the check picture of row 2 marks March, moves the highlight there and takes the
    // mark from January.
    click(form, 0, 2);
    EXPECT_EQ(marks(form), QList<bool>({false, true}));
    EXPECT_EQ(Probe(form).Templates()->Row(), 2);
    // Also on the row that is highlighted already.
    click(form, 2, 1);
    // Clicks on row 1's other columns must not move the highlight off row 2, which the ASSERT
    // guards for the steps after it.
    click(form, 1, 1);
    ASSERT_EQ(Probe(form).Templates()->Row(), 2);
    // With column 0 already current on the highlighted, marked row, a click on its tick must leave
    // March marked.
    Probe(form).Templates()->SetCol(0);
    click(form, 0, 2);
    EXPECT_EQ(marks(form), QList<bool>({false, true}));
    // After SetRow moves the highlight, a click on the tick of the unmarked January row gives it
    // the mark.
    Probe(form).Templates()->SetRow(1);
    click(form, 0, 1);
    EXPECT_EQ(marks(form), QList<bool>({true, false}));
}

TEST_F(FormNewDocumentTest, ArrowKeysMoveTheHighlightAndSpaceMarks)
{
    TFormNewDocument form;
    show(form);
    Probe(form).Templates()->setFocus();
    // Down moves the highlight from January to March without marking March.
    key(form, Qt::Key_Down);
    EXPECT_EQ(Probe(form).Templates()->Row(), 2);
    EXPECT_EQ(marks(form), QList<bool>({true, false}));
    // Painting the rows leaves the highlight where the keys put it.
    Probe(form).Templates()->repaint();
    EXPECT_EQ(Probe(form).Templates()->Row(), 2);
    // Space marks the highlighted March row and takes the mark from January.
    key(form, Qt::Key_Space);
    EXPECT_EQ(marks(form), QList<bool>({false, true}));
}

TEST_F(FormNewDocumentTest, OkTakesTheMarkedTemplateNotTheHighlightedOne)
{
    TFormNewDocument form;
    whenOpen([](TFormNewDocument &dialog) {
        // The highlight moves to March, yet OK returns January, the marked file.
        Probe(dialog).Templates()->SetRow(2);
        Probe(dialog).OKButton()->Click();
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(form.ChosenFile, january);
}

TEST_F(FormNewDocumentTest, OkWithNothingMarkedGivesOkAndNoFile)
{
    TFormNewDocument form;
    // Clearing the only mark before the dialog opens leaves OK with no template. The result is
    // still mrOk, and ChosenFile stays empty.
    form.DataList().Template(0).IsCurrent = false;
    whenOpen([](TFormNewDocument &dialog) { Probe(dialog).OKButton()->Click(); });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(form.ChosenFile, "");
}

TEST_F(FormNewDocumentTest, EscapeAndTheCloseButtonCloseAsCancel)
{
    using TClose = std::function<void(TFormNewDocument &)>;
    // Each closer gets a fresh form. Escape goes to the grid, close() closes the window as its
    // close button would, and the third closer presses Cancel.
    for (const auto &close :
         {TClose([](TFormNewDocument &dialog) { QTest::keyClick(Probe(dialog).Templates(), Qt::Key_Escape); }),
          TClose([](TFormNewDocument &dialog) { dialog.close(); }),
          TClose([](TFormNewDocument &dialog) { Probe(dialog).CancelButton()->Click(); })}) {
        TFormNewDocument form;
        whenOpen(close);
        EXPECT_EQ(form.ShowModal(), mrCancel);
        EXPECT_EQ(form.ChosenFile, "");
    }
}

TEST_F(FormNewDocumentTest, TheButtonsAnswerTheirAccelerators)
{
    for (const auto &[letter, result] : {std::pair{Qt::Key_O, int(mrOk)}, std::pair{Qt::Key_C, int(mrCancel)}}) {
        TFormNewDocument form;
        whenOpen([key = letter](TFormNewDocument &dialog) {
            // Qt shortcuts fire only in the active window, so activation is awaited before Alt
            // plus the letter is sent.
            dialog.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            QTest::keyClick(&dialog, key, Qt::AltModifier);
            // Should the key do nothing, the dialog still ends.
            QTimer::singleShot(2000, &dialog, [&dialog] { dialog.SetModalResult(mrAbort); });
        });
        // The 2000 ms fallback sets mrAbort, which matches neither expected result. A dead
        // accelerator therefore fails this comparison instead of hanging. The fallback timer is
        // parented to the dialog, so it goes away with it.
        EXPECT_EQ(form.ShowModal(), result);
    }
}

TEST_F(FormNewDocumentTest, WithTheUpdateFieldsOkNeedsAFullIdentifier)
{
    RecordingNotifier notifier;
    TFormNewDocument form;
    // Showing the update panel before the dialog opens turns on the identifier check for OK.
    Probe(form).UpdatePackageFields()->SetVisible(true);
    QString typed;
    bool stayedOpen = false;
    bool focusInNumber = false;
    QStringList saidAtOnce;
    whenOpen([&](TFormNewDocument &dialog) {
        Probe(dialog).UpdateNumberEdit()->setFocus();
        // After trimming, the typed identifier is expected to hold three characters, one short of
        // the four that the successful end shows, so this first OK must be refused.
        QTest::keyClicks(Probe(dialog).UpdateNumberEdit(), "12");
        typed = Probe(dialog).UpdateNumberEdit()->Text();
        Probe(dialog).OKButton()->Click();
        // This step is queued behind the first OK, so its refusal, message and focus change have
        // all run before they are read. One more digit then completes the identifier.
        QTimer::singleShot(0, [&] {
            saidAtOnce = notifier.texts();
            stayedOpen = dialog.isVisible() && dialog.ModalResult() == mrNone;
            focusInNumber = dialog.focusWidget() == Probe(dialog).UpdateNumberEdit();
            QTest::keyClicks(Probe(dialog).UpdateNumberEdit(), "3");
            Probe(dialog).OKButton()->Click();
        });
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(typed.trimmed().size(), 3) << typed.toStdString();
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(focusInNumber);
    // The refusal gives exactly one message. The next check shows that the second OK added none.
    EXPECT_EQ(saidAtOnce, QStringList{QStringLiteral("The update identifier is not complete.")});
    EXPECT_EQ(notifier.texts(), saidAtOnce) << "a full identifier closes without a word";
    EXPECT_EQ(Probe(form).UpdateNumberEdit()->Text().trimmed().size(), 4);
}

TEST_F(FormNewDocumentTest, AnEmptyCatalogueIgnoresClicksAndSpace)
{
    // Both files are removed before the form is built, so the dialog loads an empty catalogue.
    QFile::remove(january);
    QFile::remove(march);
    TFormNewDocument form;
    show(form);
    EXPECT_EQ(form.DataList().Count(), 0);
    EXPECT_TRUE(form.DataList().EmptyGrid());
    // A click on the first row, Space and SelectRow(0) must neither fail nor create a template.
    click(form, 0, 1);
    key(form, Qt::Key_Space);
    form.SelectRow(0);
    EXPECT_EQ(form.DataList().Count(), 0);
    whenOpen([](TFormNewDocument &dialog) { Probe(dialog).OKButton()->Click(); });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(form.ChosenFile, "");
}

TEST_F(FormNewDocumentTest, TheIdentifierMaskKeepsTheWholeVersionLiteral)
{
    // Each version digit gets its own backslash: "10" becomes \1\0 before the 000 tail, so no
    // version digit falls outside the literal part.
    EXPECT_EQ(UpdateNumberMask("2"), "\\2000");
    EXPECT_EQ(UpdateNumberMask("10"), "\\1\\0000");
}

// Two templates in force on one day, chosen through the program's chooser.
class TemplateChoiceTest : public FormNewDocumentTest
{
protected:
    void SetUp() override
    {
        FormNewDocumentTest::SetUp();
        // Both files share one day. chosen() asks for a later date, the chooser then opens the
        // dialog, and so each case queues its steps with whenOpen first.
        first = addTemplate("20260201_a_t.xml", "First of February");
        second = addTemplate("20260201_b_t.xml", "Second of February");
        // ChooseForDate and ChooseUpdatePackage go through this chooser. TearDown uninstalls it
        // before the fixture, and with it the chooser, is destroyed.
        SetTemplateChooser(&chooser);
    }
    void TearDown() override
    {
        SetTemplateChooser(nullptr);
        FormNewDocumentTest::TearDown();
    }

    QString chosen()
    {
        QString file;
        TTemplate::ChooseForDate(file, QDate(2026, 2, 10));
        return file;
    }

    TSelectTemplateChooser chooser;
    QString first, second;
};

TEST_F(TemplateChoiceTest, OkChoosesTheMarkedFileAndCancelNone)
{
    QList<bool> offered;
    whenOpen([&](TFormNewDocument &dialog) {
        // The dialog opened for that date offers two templates with the first one marked, and OK
        // alone returns the first.
        offered = marks(dialog);
        Probe(dialog).OKButton()->Click();
    });
    EXPECT_EQ(chosen(), first);
    EXPECT_EQ(offered, QList<bool>({true, false}));

    whenOpen([](TFormNewDocument &dialog) {
        // SelectRow(1) moves the mark to the second entry, which OK then returns.
        dialog.SelectRow(1);
        Probe(dialog).OKButton()->Click();
    });
    EXPECT_EQ(chosen(), second);

    // Cancel leaves ChooseForDate with an empty file.
    whenOpen([](TFormNewDocument &dialog) { Probe(dialog).CancelButton()->Click(); });
    EXPECT_EQ(chosen(), "");
}

TEST_F(TemplateChoiceTest, ARefusedOkFollowedByCancelChoosesNothing)
{
    TUpdatePackageChoice choice;
    whenOpen([](TFormNewDocument &dialog) {
        // No identifier has been typed, so this OK is refused. Cancel is queued to run after the
        // refusal, and the chooser must then return false with no template file.
        Probe(dialog).OKButton()->Click();
        QTimer::singleShot(0, [&dialog] { Probe(dialog).CancelButton()->Click(); });
    });
    EXPECT_FALSE(chooser.ChooseUpdatePackage(choice));
    EXPECT_EQ(choice.TemplateFile, "");
}

TEST_F(TemplateChoiceTest, TheUpdatePackageFormGivesTemplateDateAndIdentifier)
{
    TUpdatePackageChoice choice;
    QString caption;
    whenOpen([&](TFormNewDocument &dialog) {
        caption = dialog.Caption();
        // The update form returns the marked template together with the date that was set and the
        // three digits typed into the identifier.
        dialog.SelectRow(2);
        Probe(dialog).UpdateDateEdit()->SetDate(QDate(2026, 2, 20));
        Probe(dialog).UpdateNumberEdit()->setFocus();
        QTest::keyClicks(Probe(dialog).UpdateNumberEdit(), "123");
        Probe(dialog).OKButton()->Click();
    });
    ASSERT_TRUE(chooser.ChooseUpdatePackage(choice));
    EXPECT_EQ(caption, "Create Update");
    EXPECT_EQ(choice.TemplateFile, second);
    EXPECT_EQ(choice.Date, QDate(2026, 2, 20));
    // The expected identifier is the mask without its backslashes, minus its last three
    // characters, plus the typed digits. For the mask \2000 that gives 2 followed by 123, which is
    // 2123.
    EXPECT_EQ(choice.Number, UpdateNumberMask(GetFileMajorVersion(GetProgramFileName())).remove('\\').chopped(3) + "123");
}

TEST_F(FormNewDocumentTest, EveryWindowTextHasAWordInEveryLanguage)
{
    const QList<TWindowText> texts = ShownWindowTexts([] { return std::make_unique<TFormNewDocument>(); });
    // An empty list would leave no key to check and would let the next check pass without testing
    // anything.
    ASSERT_FALSE(texts.isEmpty());
    const QStringList missing =
        MissingDictionaryKeys(texts, QStringLiteral(BRENVIK_SOURCE_DIR "/data/lang/Brenviktool.txt"), 3);
    EXPECT_TRUE(missing.isEmpty()) << missing.join('\n').toStdString();
}

TEST(TemplateChooserInstallation, TheProgramOffersTheDialogWhileItRuns)
{
    // The program body runs against a fresh common-appdata folder and a program path under the
    // build's program directory.
    qputenv("BRENVIK_COMMON_APPDATA", TestEnvironment::freshDir(QStringLiteral("appdata")).toLocal8Bit());
    SetProgramFileNameForTesting(QStringLiteral(BRENVIK_PROGRAM_DIR "/Brenviktool"));
    bool installed = false;
    // This check runs inside the program's own event loop while the body is running. exit(0) ends
    // that loop, so RunProgramBody returns 0.
    QTimer::singleShot(0, [&] {
        installed = dynamic_cast<TSelectTemplateChooser *>(&TemplateChooser()) != nullptr;
        QApplication::exit(0);
    });
    EXPECT_EQ(RunProgramBody({}), 0);
    EXPECT_TRUE(installed);
    // Once the body has returned, the installed chooser must no longer be a
    // TSelectTemplateChooser.
    EXPECT_EQ(dynamic_cast<TSelectTemplateChooser *>(&TemplateChooser()), nullptr);
    // The program path is cleared and the test environment is installed again for the tests that
    // follow.
    SetProgramFileNameForTesting(QString());
    TestEnvironment::install();
}

} // namespace

// Under the accessibility bus: Space marks the highlighted template from its
// tick or from its description, and a screen reader hears the new tick.
class FormNewDocumentAtSpi : public FormNewDocumentTest
{
};

TEST_F(FormNewDocumentAtSpi, SpaceOnAnyColumnTellsTheTicksNewState)
{
    REQUIRE_REAL_X();
    REQUIRE_AT_SPI();
    TFormNewDocument form;
    ASSERT_TRUE(RealX::ShowActive(&form));
    Te3_DLDrawGrid *grid = Probe(form).Templates();
    grid->setFocus(Qt::TabFocusReason);
    // The wait makes sure the grid has focus before any Space is sent.
    ASSERT_TRUE(RealX::WaitFor([&] { return grid->hasFocus(); }));
    // Space from the description column of row 2 marks March, and Space from the tick column of
    // row 1 marks January again, as the marks checks after each call show.
    EXPECT_TRUE(ExpectSpaceTellsTheTick(*grid, 2, 2, 0));
    EXPECT_EQ(marks(form), QList<bool>({false, true}));
    EXPECT_TRUE(ExpectSpaceTellsTheTick(*grid, 0, 1, 0));
    EXPECT_EQ(marks(form), QList<bool>({true, false}));
}
