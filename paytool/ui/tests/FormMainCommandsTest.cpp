/*
 * Tests for the main window's commands and layout storage. Each test builds its own window, mostly
 * through `window()` or `windowWithNewBatch()`, with settings set through `MainIniStorage`
 * beforehand, and drives menu items, toolbar buttons, actions or key sequences. Test doubles
 * installed for a scope take the place of the program's outside contact: `ScriptedFileChooser`
 * records file dialog requests and gives scripted answers, `RecordingNotifier` records messages
 * and gives a set answer, `EmptyUpdateChoice` picks templates, and `ShellOpen::setHandler` catches
 * what is handed to the shell. Layout tests let one window save and build a second one over the
 * same settings file, so the order of construction and destruction matters.
 */
#include "FormMain.h"

#include "Clock.h"
#include "FileUtils.h"
#include "FormMainProbe.h"
#include "IniFile.h"
#include "MainWindowProgram.h"
#include "MainDocument.h"
#include "MainIniStorage.h"
#include "MessageTexts.h"
#include "ProgramGlobals.h"
#include "BatchGridLists.h"
#include "FeeData.h"
#include "SyncFeeList.h"
#include "RecordingNotifier.h"
#include "ScriptedFileChooser.h"
#include "ShellOpen.h"
#include "TAction.h"
#include "TDLColumn.h"
#include "TMenuItem.h"
#include "TemplateChooser.h"
#include "TestEnvironment.h"
#include "Te3_ComboBox.h"
#include "Te3_DLDrawGrid.h"
#include "Te3_Edit.h"
#include "Te3_Panel.h"
#include "Te3_SpeedButton.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The answers of the save question.
constexpr int AnswerNo = 1;
// These are indexes into the question's buttons: 0 is "&Yes", as the delete case below uses it, 1
// is "&No" and 2 is Cancel.
constexpr int AnswerCancel = 2;

// The started payment tool of the main window's tests.
class FormMainCommandsTest : public MainWindowProgram
{
protected:
    // The recording handler captures `this`. Clearing it before the base teardown stops a later
    // test from calling into a fixture that no longer exists.
    void TearDown() override
    {
        ShellOpen::setHandler({});
        MainWindowProgram::TearDown();
    }

    // Every target handed to the shell is kept in `opened`; the shell
    // reports success.
    void recordShellOpens()
    {
        // Returning true makes the tool treat each open as succeeded. Tests that need a failure
        // install their own handler.
        ShellOpen::setHandler([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
    }
    // URLs appear in the order they were handed over. Only the tests clear the list.
    QList<QUrl> opened;

    // A shown window that skips its first activation.
    static std::unique_ptr<TFormMain> window(bool admin = false)
    {
        // The mode is stored before the window is built, so the window made on the next line is
        // the one tested for that mode.
        MainIniStorage().AdminMode = admin;
        auto form = std::make_unique<TFormMain>();
        form->SkipFirstActivation();
        form->show();
        return form;
    }

    // A window with a new batch, never saved, of one JQ payment that
    // passes the save checks.
    static std::unique_ptr<TFormMain> windowWithNewBatch()
    {
        auto form = window();
        const TFormMainProbe probe(*form);
        // The new document action leaves the model in `esEdited`. The application number and fee
        // 001 then give one payment that the save checks accept, and `CommitEntry(false)` puts it
        // into the batch, leaving it modified.
        EXPECT_TRUE(probe.NewDocumentAction()->Execute());
        EXPECT_EQ(form->Model().EditState(), esEdited);
        probe.AppNumber()->SetText(jq("00000001"));
        form->FeeList().View().FindByFeeId(QStringLiteral("001"))->SetSelected(true);
        form->CommitEntry(false);
        EXPECT_TRUE(form->Model().Modified());
        return form;
    }

    // Triggers `item` and answers the objectName of the modal window it
    // shows ("" when none), closing that window.
    static QString modalShownBy(TMenuItem *item)
    {
        // If `trigger()` runs a modal loop, the zero timer fires inside that loop, records the
        // dialog's name and closes it so `trigger()` can return. If no modal opens, the timer runs
        // in `processEvents()` below, finds none and leaves `shown` empty.
        QString shown;
        QTimer::singleShot(0, [&shown] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                shown = modal->objectName();
                modal->close();
            }
        });
        item->trigger();
        // This runs the queued check when `trigger()` returned without a modal loop, before
        // `shown` goes out of scope.
        QApplication::processEvents();
        return shown;
    }
};

// Each listed item is triggered in both user and administrator mode, and its modal dialog is
// identified by objectName.
TEST_F(FormMainCommandsTest, EveryMenuItemReachesItsDialogInBothModes)
{
    struct Case {
        const char *item;
        const char *dialog;
    };
    const Case cases[] = {
        {"mniImportCsv", "FormImportCSV"},     {"mniDepositAccounts", "FormDepositAccounts"},
        {"mniLiveUpdate", "FormLiveUpdate"},   {"mniFilters", "FormFilters"},
        {"mniTemplates", "FormNewDocument"},   {"mniAbout", "FormAbout"},
        {"mniSupport", "FormSupport"},
    };
    // A fresh window per mode means the mode set in `window()` is the one each window was built
    // with.
    for (const bool admin : {false, true}) {
        auto form = window(admin);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.item) + (admin ? " admin" : " user"));
            auto *item = form->findChild<TMenuItem *>(QString::fromLatin1(c.item));
            ASSERT_NE(item, nullptr);
            // Hidden items still run when triggered; what the user can reach
            // is tested by their visibility below.
            EXPECT_EQ(modalShownBy(item), QString::fromLatin1(c.dialog));
        }
    }
}

// Templates, Create Update and Export CPA are visible only in administrator mode. Export CSV and
// Filters are visible in both modes.
TEST_F(FormMainCommandsTest, TheThreeAdministratorItemsAreShownInAdministratorModeOnly)
{
    for (const bool admin : {false, true}) {
        SCOPED_TRACE(admin);
        auto form = window(admin);
        const TFormMainProbe probe(*form);
        for (TMenuItem *item : {probe.TemplatesItem(), probe.CreateUpdateItem(), probe.ExportCPAItem()})
            EXPECT_EQ(item->isVisible(), admin) << item->objectName().toStdString();
        EXPECT_TRUE(probe.ExportCsvItem()->isVisible());
        EXPECT_TRUE(probe.FiltersItem()->isVisible());
    }
}

// The window is built in administrator mode, where the Tools menu shows its admin-only items.
// Separators are listed as "-".
TEST_F(FormMainCommandsTest, TheMenuHasItsItemsAndSeparatorsInOrder)
{
    auto form = window(true);
    const TFormMainProbe probe(*form);
    QStringList names;
    for (const TMenuItem *item : probe.FileMenu()->Items())
        names.append(item->isSeparator() ? QStringLiteral("-") : item->text());
    EXPECT_EQ(names, QStringList({"&New batch", "&Open...", "&Save", "Save &As...", "-", "&Import CSV...",
                                  "&Export CSV...", "Export diskette...", "-", "Print Pre&view", "-", "E&xit"}));
    names.clear();
    for (const TMenuItem *item : probe.ToolsMenu()->Items())
        names.append(item->isSeparator() ? QStringLiteral("-") : item->text());
    EXPECT_EQ(names, QStringList({"&Global Settings...", "Live &Update...", "&Templates...", "Filte&rs...", "-",
                                  "&Create Update..."}));
    EXPECT_EQ(probe.NewItem()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(probe.PrintPreviewItem()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
}

// The file commands and the toolbar buttons, each from the state it is used
// in: the file dialog it asks (kind and title) or the batch it leaves.
TEST_F(FormMainCommandsTest, EveryFileCommandAndToolbarButtonReachesItsEffect)
{
    // `NoDocument` uses a bare window. The other starts begin from the one-payment new batch and
    // then add a save or a begun payment.
    enum class Start { NoDocument, NewBatch, SavedBatch, PaymentBegun };
    enum class Effect { OpenDialog, SaveDialog, SavedInPlace, NewDocument, PaymentAdded, PaymentDeleted, PaymentCancelled };
    struct Case {
        const char *control;
        Start start;
        Effect effect;
    };
    const Case cases[] = {
        {"mniNew", Start::NoDocument, Effect::NewDocument},
        {"spbNew", Start::NoDocument, Effect::NewDocument},
        {"mniOpen", Start::NoDocument, Effect::OpenDialog},
        {"spbOpen", Start::NoDocument, Effect::OpenDialog},
        {"mniSave", Start::NewBatch, Effect::SaveDialog},
        {"spbSave", Start::NewBatch, Effect::SaveDialog},
        {"mniSave", Start::SavedBatch, Effect::SavedInPlace},
        {"spbSave", Start::SavedBatch, Effect::SavedInPlace},
        {"mniSaveAS", Start::SavedBatch, Effect::SaveDialog},
        {"spbAdd", Start::NewBatch, Effect::PaymentAdded},
        {"spbDel", Start::NewBatch, Effect::PaymentDeleted},
        {"spbCancel", Start::PaymentBegun, Effect::PaymentCancelled},
    };
    // One folder is shared by all cases. Each `SavedBatch` case reuses saved.xml.
    const QString folder = TestEnvironment::freshDir(QStringLiteral("batches"));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.control) + " from start " + std::to_string(int(c.start)));
        std::unique_ptr<TFormMain> form = c.start == Start::NoDocument ? window() : windowWithNewBatch();
        const TFormMainProbe probe(*form);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        const QString saved = folder + QStringLiteral("/saved.xml");
        if (c.start == Start::SavedBatch) {
            // The old file is removed so each `SavedBatch` start makes its first save to a path
            // with no file on it.
            QFile::remove(saved);
            ScriptedFileChooser firstSave;
            firstSave.answers = {saved};
            EXPECT_TRUE(probe.SaveDocumentAction()->Execute());
            ASSERT_EQ(form->Document().FileName, saved);
            // The batch is marked modified again so that a save in place has work to do, and so
            // that `Modified()` being false afterwards proves it saved.
            form->Model().SetModified(true);
        }
        if (c.start == Start::PaymentBegun) {
            EXPECT_TRUE(probe.NewPaymentAction()->Execute());
        }
        // The count is taken after the start state is set up. For `PaymentBegun` it already
        // includes the begun payment, which the cancel case then subtracts.
        const int payments = form->Document().PaymentCount();
        // No answers are scripted, so each file dialog the command asks for is recorded and
        // cancelled.
        ScriptedFileChooser files;
        RecordingNotifier notifier(0); // "&Yes" to the delete question
        QObject *control = form->findChild<QObject *>(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr);
        // Menu items are triggered directly. Buttons are clicked with the mouse, so a button is
        // first asserted enabled; a click on a disabled button would do nothing and the case would
        // fail for the wrong reason.
        if (auto *item = qobject_cast<TMenuItem *>(control)) {
            item->trigger();
        } else {
            auto *button = qobject_cast<Te3_SpeedButton *>(control);
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(button->Enabled());
            QTest::mouseClick(button, Qt::LeftButton);
        }
        // This runs anything the command queued before the effect is checked.
        QApplication::processEvents();

        switch (c.effect) {
        case Effect::OpenDialog:
        case Effect::SaveDialog: {
            ASSERT_EQ(files.requests.size(), 1);
            const bool open = c.effect == Effect::OpenDialog;
            EXPECT_EQ(files.requests[0].kind, open ? ScriptedFileChooser::Kind::Open : ScriptedFileChooser::Kind::Save);
            EXPECT_EQ(files.requests[0].options.Title, open ? QStringLiteral("Select file") : QStringLiteral("Save file as"));
            // The dialog was cancelled: the batch is as it was.
            EXPECT_EQ(form->Model().EditState() == esNoDocument, c.start == Start::NoDocument);
            // A cancelled dialog leaves `NoDocument` without a document and unmodified, and leaves
            // a batch still modified.
            EXPECT_EQ(form->Model().Modified(), c.start != Start::NoDocument);
            break;
        }
        case Effect::SavedInPlace:
            EXPECT_TRUE(files.requests.isEmpty());
            EXPECT_FALSE(form->Model().Modified());
            EXPECT_EQ(form->Document().FileName, saved);
            break;
        case Effect::NewDocument:
            EXPECT_TRUE(files.requests.isEmpty());
            EXPECT_NE(form->Model().EditState(), esNoDocument);
            EXPECT_EQ(form->windowTitle(), QStringLiteral("New document - Ostrand Online Brenvik Tool"));
            break;
        case Effect::PaymentAdded:
            EXPECT_EQ(form->Document().PaymentCount(), payments + 1);
            EXPECT_TRUE(form->Model().NewPayment());
            EXPECT_EQ(form->Model().EditState(), esEdited);
            break;
        case Effect::PaymentDeleted:
            EXPECT_EQ(notifier.texts(),
                      QStringList({QStringLiteral("Are you sure you want to delete the selected item?")}));
            // A batch keeps one payment: the only one gives way to a blank one.
            ASSERT_EQ(form->Document().PaymentCount(), std::max(payments - 1, 1));
            // Take one payment: max(1 − 1, 1) gives 1, and the payment left is not the one with
            // number 00000001.
            EXPECT_NE(form->Document().GetPayment(0)->AppNumber, jq("00000001"));
            break;
        case Effect::PaymentCancelled:
            // The payment never committed goes without a question.
            EXPECT_TRUE(notifier.texts().isEmpty());
            // The begun payment goes and the count drops back by one, for example from 2 to 1.
            // Editing returns to browsing.
            EXPECT_EQ(form->Document().PaymentCount(), payments - 1);
            EXPECT_FALSE(form->Model().NewPayment());
            EXPECT_EQ(form->Model().EditState(), esBrowsing);
            break;
        }
    }
}

// With Cancel, the question is asked once, no dialog shows, and the batch stays open and modified.
// With "&No", the batch is closed and the Filters dialog opens.
TEST_F(FormMainCommandsTest, FiltersWithUnsavedChangesAsksAndCancelKeepsTheBatchAndShowsNoDialog)
{
    auto form = windowWithNewBatch();
    const TFormMainProbe probe(*form);
    RecordingNotifier notifier(AnswerCancel);
    EXPECT_EQ(modalShownBy(probe.FiltersItem()), QString());
    EXPECT_EQ(notifier.texts().size(), 1);
    EXPECT_NE(form->Model().EditState(), esNoDocument);
    EXPECT_TRUE(form->Model().Modified());
    // "&No" closes the batch and shows the dialog.
    notifier.setAnswer(AnswerNo);
    EXPECT_EQ(modalShownBy(probe.FiltersItem()), QStringLiteral("FormFilters"));
    EXPECT_EQ(form->Model().EditState(), esNoDocument);
}

// This chooser installs itself as the template chooser for its lifetime and removes itself on
// destruction. It chooses no template (-1), and accepts an update package whose template file name
// is only blanks.
class EmptyUpdateChoice final : public TTemplateChooser
{
public:
    EmptyUpdateChoice() { SetTemplateChooser(this); }
    ~EmptyUpdateChoice() override { SetTemplateChooser(nullptr); }
    int Choose(const std::vector<std::unique_ptr<TTemplate>> &) override { return -1; }
    bool ChooseUpdatePackage(TUpdatePackageChoice &choice) override
    {
        choice.TemplateFile = QStringLiteral("  ");
        return true;
    }
};

TEST_F(FormMainCommandsTest, CreateUpdateWithoutATemplateSaysSoAndWritesNothing)
{
    const QString sendDir = TestEnvironment::freshDir(QStringLiteral("send"));
    // The send folder is fresh, so it being empty afterwards shows nothing was written there.
    MainIniStorage().SendDir = sendDir;
    auto form = window(true);
    const TFormMainProbe probe(*form);
    EmptyUpdateChoice chooser;
    RecordingNotifier notifier;
    probe.CreateUpdateItem()->trigger();
    EXPECT_EQ(notifier.texts(), QStringList({QStringLiteral("Template not found!")}));
    EXPECT_TRUE(QDir(sendDir).isEmpty());
}

TEST_F(FormMainCommandsTest, ExportWithAnEmptySenderSaysSoBeforeAnyFileDialog)
{
    using Item = TMenuItem *(TFormMainProbe::*)() const;
    // The same check runs for both export items through pointers to the probe's getters, each on
    // its own new window.
    for (Item item : {&TFormMainProbe::ExportCsvItem, &TFormMainProbe::ExportCPAItem}) {
        auto form = windowWithNewBatch();
        const TFormMainProbe probe(*form);
        // Only the sender is emptied. The rest of the batch still passes, so the message must come
        // from the sender check.
        probe.Sender()->SetText(QString());
        ScriptedFileChooser files;
        RecordingNotifier notifier;
        (probe.*item)()->trigger();
        EXPECT_EQ(notifier.texts(), QStringList({QStringLiteral("Sender name must be not empty!")}));
        EXPECT_TRUE(files.requests.isEmpty());
        notifier.setAnswer(AnswerNo);
    }
}

TEST_F(FormMainCommandsTest, ExportAsksForTheFileInTheDefaultFolderAndLeavesTheBatchAsItWas)
{
    // The target has no extension. With the default extension "csv", a written export is expected
    // at `target + ".csv"`.
    const QString target = TestEnvironment::freshDir(QStringLiteral("export")) + QStringLiteral("/out");
    auto form = windowWithNewBatch();
    const TFormMainProbe probe(*form);
    form->CommitEntry(false);
    ScriptedFileChooser files;
    files.answers = {target};
    RecordingNotifier notifier;
    probe.ExportCsvItem()->trigger();
    ASSERT_EQ(files.requests.size(), 1);
    EXPECT_EQ(files.requests[0].options.Filter, QStringLiteral("CSV file (*.csv)|*.CSV|Any file (*.*)|*.*"));
    EXPECT_EQ(files.requests[0].options.DefaultExt, QStringLiteral("csv"));
    // The dialog starts in the settings' default folder and sets an overwrite question.
    EXPECT_EQ(files.requests[0].options.InitialDir, MainIniStorage().GetDefaultDir());
    EXPECT_FALSE(files.requests[0].options.OverwriteQuestion.isEmpty());
    // Exporting neither gives the batch a file name nor clears its modified state.
    EXPECT_TRUE(form->Document().FileName.isEmpty());
    EXPECT_TRUE(form->Model().Modified());
    // "Export complete." only with the file written.
    EXPECT_EQ(notifier.texts().value(notifier.texts().size() - 1) == QStringLiteral("Export complete."),
              QFileInfo::exists(target + QStringLiteral(".csv")));
}

// Each action shortcut and the three menu shortcuts are tried once with focus in an edit and once
// in the payment grid.
TEST_F(FormMainCommandsTest, EachShortcutRunsItsCommandOnceAlsoFromAnEdit)
{
    auto form = windowWithNewBatch();
    const TFormMainProbe probe(*form);
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    struct Case {
        TAction *action;
        QKeySequence key;
    };
    int runs = 0;
    const Case actions[] = {{probe.NewDocumentAction(), QKeySequence(Qt::CTRL | Qt::Key_N)},
                            {probe.OpenDocumentAction(), QKeySequence(Qt::CTRL | Qt::Key_O)},
                            {probe.SaveDocumentAction(), QKeySequence(Qt::CTRL | Qt::Key_S)},
                            {probe.NewPaymentAction(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N)},
                            {probe.DeletePaymentAction(), QKeySequence(Qt::CTRL | Qt::Key_D)},
                            {probe.CancelOneAction(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C)}};
    for (QWidget *focus : std::initializer_list<QWidget *>{probe.Applicant(), probe.MainFees()}) {
        for (const Case &c : actions) {
            SCOPED_TRACE(c.key.toString().toStdString());
            // `OnUpdate` is replaced with a no-op so the action's own update cannot disable it
            // again. `OnExecute` only counts, so the real commands never run.
            c.action->SetEnabled(true);
            c.action->OnUpdate = [] {};
            c.action->OnExecute = [&runs] { ++runs; };
            focus->setFocus();
            // Counting restarts for each key. Exactly 1 shows the key neither failed to reach the
            // action nor ran it twice, once through the edit and once through the window.
            runs = 0;
            QTest::keySequence(focus, c.key);
            EXPECT_EQ(runs, 1);
        }
        for (TMenuItem *item : {probe.ImportCsvItem(), probe.ExportCsvItem(), probe.PrintPreviewItem()}) {
            SCOPED_TRACE(item->objectName().toStdString());
            // The item is disconnected from the form so its real import, export or preview does
            // not run. The spy still counts each trigger.
            item->disconnect(form.get());
            QSignalSpy spy(item, &QAction::triggered);
            focus->setFocus();
            QTest::keySequence(focus, item->shortcut());
            EXPECT_EQ(spy.count(), 1);
        }
    }
}

TEST_F(FormMainCommandsTest, ExitWithChangesAsksOnce)
{
    auto form = windowWithNewBatch();
    const TFormMainProbe probe(*form);
    // "&No" to the save question lets the window close without saving. One recorded text means the
    // question was asked once.
    RecordingNotifier notifier(AnswerNo);
    probe.ExitItem()->trigger();
    EXPECT_EQ(notifier.texts().size(), 1);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(FormMainCommandsTest, ClosingWithoutQuestionsAsksNothingAndSavesNothing)
{
    auto form = windowWithNewBatch();
    RecordingNotifier notifier;
    // No question is asked, the window hides, and the never-saved batch still has no file name.
    form->CloseWithoutQuestions();
    EXPECT_TRUE(notifier.texts().isEmpty());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->Document().FileName.isEmpty());
}

TEST_F(FormMainCommandsTest, TheManualGoesToTheShellOrSaysItIsMissing)
{
    recordShellOpens();
    auto form = window();
    const TFormMainProbe probe(*form);
    RecordingNotifier notifier;
    // An empty help file setting gives the not-found message, and nothing is handed to the shell.
    MainIniStorage().HelpFile.clear();
    probe.ManualItem()->trigger();
    EXPECT_EQ(notifier.texts(), QStringList({QStringLiteral("The specified file was not found.")}));
    EXPECT_TRUE(opened.isEmpty());

    // An empty file is enough: the tool only needs the file to exist before it hands its URL over.
    const QString manual = TestEnvironment::freshDir(QStringLiteral("help")) + QStringLiteral("/manual.pdf");
    QFile file(manual);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    MainIniStorage().HelpFile = manual;
    probe.ManualItem()->trigger();
    EXPECT_EQ(opened, QList<QUrl>({QUrl::fromLocalFile(manual)}));
    // The count stays at 1, the message from the first try, so the second trigger showed nothing.
    EXPECT_EQ(notifier.texts().size(), 1);
}

TEST_F(FormMainCommandsTest, PrintPreviewHandsOverTodaysPageAndLeavesTheBatchUnsaved)
{
    recordShellOpens();
    auto form = windowWithNewBatch();
    const TFormMainProbe probe(*form);
    probe.Applicant()->SetText(QStringLiteral("Owner"));
    RecordingNotifier notifier;
    probe.PrintPreviewItem()->trigger();
    ASSERT_EQ(opened.size(), 1) << notifier.texts().join(QLatin1Char('\n')).toStdString();
    // The page is written in the run's temp folder under a name built from the date, and handed to
    // the shell as a local file.
    EXPECT_EQ(opened[0].toLocalFile(), GetRunTempDir() + QStringLiteral("20260305.html"));
    EXPECT_TRUE(form->Document().FileName.isEmpty());
    EXPECT_TRUE(form->Model().Modified());
    EXPECT_EQ(form->Caption(), QStringLiteral("New document - Ostrand Online Brenvik Tool"));

    // An empty sender: its message, nothing handed over.
    opened.clear();
    // Clearing the recorded messages makes the next check see only this trigger's texts.
    notifier.shown.clear();
    probe.Sender()->SetText(QString());
    probe.PrintPreviewItem()->trigger();
    EXPECT_EQ(notifier.texts(), QStringList({QStringLiteral("Sender name must be not empty!")}));
    EXPECT_TRUE(opened.isEmpty());

    // A shell without a handler for the page.
    probe.Sender()->SetText(QStringLiteral("Sender"));
    // A shell that cannot open the page makes the tool show the missing-association message as its
    // last text.
    ShellOpen::setHandler([](const QUrl &) { return false; });
    notifier.shown.clear();
    probe.PrintPreviewItem()->trigger();
    EXPECT_EQ(notifier.texts().value(notifier.texts().size() - 1),
              QStringLiteral("There is no application associated with the given filename extension."));
}

TEST_F(FormMainCommandsTest, AMaximisedWindowStoresItsNormalRectangleAndComesBackMaximisedOverIt)
{
    const QRect normal(40, 50, 1010, 600);
    {
        auto form = window();
        const TFormMainProbe probe(*form);
        form->setGeometry(normal);
        // Wider than drawn, within what the 800-pixel screen leaves the list
        // beside the entry and the fee grid.
        probe.MainFeesPanel()->SetBounds(0, 0, 280, probe.MainFeesPanel()->height());
        // `SaveLayout` is called while the window is maximised. `WinState` is then stored as 2,
        // and the stored width and left come from the normal rectangle, not the maximised one.
        form->showMaximized();
        QApplication::processEvents();
        form->SaveLayout();
    }
    const TIniFile ini(MainIniStorage().IniFileName);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Main"), QStringLiteral("WinState"), -1), 2);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Main"), QStringLiteral("WinWidth"), -1), normal.width());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Main"), QStringLiteral("WinLeft"), -1), normal.left());

    MainIniStorage().AdminMode = false;
    TFormMain again;
    EXPECT_TRUE(again.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(again.normalGeometry().size(), normal.size());
    // The panel width set before saving, 280, comes back along with the maximised state over the
    // stored normal size.
    EXPECT_EQ(TFormMainProbe(again).MainFeesPanel()->width(), 280);
}

TEST_F(FormMainCommandsTest, AWindowNeverPlacedIsLeftToTheWindowManagerToPlace)
{
    // Moved to the unplaced rectangle's corner, the framed window would have
    // its title bar above the screen.
    {
        TFormMain first;
        // A window built without stored position has not been moved, so the window manager places
        // it.
        EXPECT_FALSE(first.testAttribute(Qt::WA_Moved));
        first.move(60, 70);
        first.SaveLayout();
    }
    TFormMain next;
    // After one window saved a position, the next is moved there, here to (60, 70).
    EXPECT_TRUE(next.testAttribute(Qt::WA_Moved));
    EXPECT_EQ(next.normalGeometry().topLeft(), QPoint(60, 70));
}

TEST_F(FormMainCommandsTest, StoredColumnWidthsComeBackAndSurviveTheFirstScaling)
{
    {
        TFormMain form;
        const TFormMainProbe probe(form);
        probe.MainFees()->Columns().GetColumn(0)->SetWidth(77);
        probe.DetailFees()->Columns().GetColumn(2)->SetWidth(55);
        form.SaveLayout();
    }
    TFormMain form;
    const TFormMainProbe probe(form);
    EXPECT_EQ(probe.MainFees()->ColWidths(0), 77);
    EXPECT_EQ(probe.DetailFees()->ColWidths(2), 55);
    // Scaling keeps their proportion instead of going back to the widths
    // the list was created with.
    const double ratio = 77.0 / probe.MainFees()->ColWidths(1);
    probe.MainFees()->ScaleColumns();
    EXPECT_NEAR(double(probe.MainFees()->ColWidths(0)) / probe.MainFees()->ColWidths(1), ratio, 0.1);
}

TEST_F(FormMainCommandsTest, BadStoredValuesKeepTheCreatedLayout)
{
    QRect created;
    int panelWidth = 0;
    {
        TFormMain form;
        const TFormMainProbe probe(form);
        // This records the geometry and panel width a window gets when the settings give it
        // nothing usable.
        created = form.normalGeometry();
        panelWidth = probe.MainFeesPanel()->width();
    }
    TIniFile ini(MainIniStorage().IniFileName);
    // A non-number width, a negative panel width and a state of 7 are each ignored. The window
    // keeps the size, panel width and non-maximised state it was created with.
    ini.WriteString(QStringLiteral("Main"), QStringLiteral("WinWidth"), QStringLiteral("wide"));
    ini.WriteString(QStringLiteral("Main"), QStringLiteral("pnlMainFees.Width"), QStringLiteral("-5"));
    ini.WriteString(QStringLiteral("Main"), QStringLiteral("WinState"), QStringLiteral("7"));
    TFormMain form;
    const TFormMainProbe probe(form);
    EXPECT_EQ(form.normalGeometry().width(), created.width());
    EXPECT_EQ(probe.MainFeesPanel()->width(), panelWidth);
    EXPECT_FALSE(form.windowState() & Qt::WindowMaximized);
}

TEST_F(FormMainCommandsTest, AFailedLayoutWriteIsShownAndNotThrown)
{
    TFormMain form;
    // A plain file stands where the settings file's folder should be, so writing the settings
    // fails with "Not a directory".
    const QString blocker = TestEnvironment::freshDir(QStringLiteral("blocked")) + QStringLiteral("/file");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    MainIniStorage().IniFileName = blocker + QStringLiteral("/Brenviktool.ini");
    RecordingNotifier notifier;
    // The failure reaches the user as exactly one message. No exception escapes `SaveLayout`.
    EXPECT_NO_THROW(form.SaveLayout());
    ASSERT_EQ(notifier.shown.size(), 1);
    EXPECT_EQ(notifier.shown[0].text, "Cannot write file \"" + blocker + "/Brenviktool.ini\". Not a directory");
}

// An opened batch brings an account the settings lack, and the settings
// file cannot take it: the write's failure is shown once the batch is shown,
// open and stored, with the account chosen, and goes no further.
TEST_F(FormMainCommandsTest, AnOpenedBatchStaysShownAsStoredWhenItsNewAccountCannotBeWritten)
{
    const QString batch = TestEnvironment::freshDir(QStringLiteral("batches")) + QStringLiteral("/batch.xml");
    // Account 28000099 is the one the settings lack. Its addition to the settings hits the same
    // unwritable path as above.
    writeBatch(batch, {jq("00000001")}, QStringLiteral("28000099"));
    const QString blocker = TestEnvironment::freshDir(QStringLiteral("blocked")) + QStringLiteral("/file");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    MainIniStorage().IniFileName = blocker + QStringLiteral("/Brenviktool.ini");

    auto form = window();
    const TFormMainProbe probe(*form);
    RecordingNotifier notifier;
    EXPECT_NO_THROW(form->OpenDocument(batch));
    ASSERT_EQ(notifier.shown.size(), 1);
    EXPECT_EQ(notifier.shown[0].text, "Cannot write file \"" + blocker + "/Brenviktool.ini\". Not a directory");
    // Despite the failed write, the batch is open with its one payment, unmodified, saveable, and
    // showing the account.
    EXPECT_EQ(form->Document().PaymentCount(), 1);
    EXPECT_EQ(form->Model().EditState(), esBrowsing);
    EXPECT_FALSE(form->Model().Modified());
    EXPECT_FALSE(form->Model().NewPayment());
    EXPECT_TRUE(probe.SaveDocumentAction()->Enabled());
    EXPECT_EQ(probe.Accounts()->Text(), QStringLiteral("28000099 "));
    form->Document().UnlockFile();
}

// Showing an opened batch's sender and reference is the window filling its
// fields from the file, not an edit: opening over another batch leaves the
// new one unmodified, so the next command closes it without asking.
TEST_F(FormMainCommandsTest, OpeningOverAnotherBatchLeavesTheNewOneUnmodified)
{
    const QString folder = TestEnvironment::freshDir(QStringLiteral("batches"));
    const QString first = folder + QStringLiteral("/first.xml");
    const QString second = folder + QStringLiteral("/second.xml");
    // Only the first batch gets its own sender and reference. The second is written with what
    // `writeBatch` gives it.
    writeBatch(first, {jq("00000001")}, QStringLiteral("28000099"), [](TMainDocument &document) {
        document.SenderName = QStringLiteral("First Sender");
        document.PaymentReference = QStringLiteral("FIRST-REF");
    });
    writeBatch(second, {jq("00000002")}, QStringLiteral("28000099"));
    auto form = window();
    const TFormMainProbe probe(*form);
    form->OpenDocument(first);
    form->Document().UnlockFile();
    form->OpenDocument(second);
    // The fields show the second file's values, not the first's, and filling them did not mark the
    // batch as needing a save.
    EXPECT_EQ(probe.Sender()->Text(), QStringLiteral("File Sender"));
    EXPECT_EQ(probe.BatchRefNumber()->Text(), QStringLiteral("REF-1"));
    EXPECT_FALSE(form->Model().AsksToSave());
    form->Document().UnlockFile();
}

} // namespace
