/*
 * Tests the main payment window by driving it the way a user would and checking the results. Each
 * test writes a batch file with writeBatch, or starts a new document, and then works the window's
 * controls through TFormMainProbe. It then checks three things: the document's payments, the
 * model's edit state and modified flag, and the texts recorded by ScriptedNotifier or
 * ScriptedFileChooser. Modal dialogs are answered from zero-delay timers that run inside the
 * dialog's own event loop. Questions the window posts for later are brought out with
 * QCoreApplication::processEvents. An open window holds a lock on its batch, so a test releases
 * the window before rereading or reopening the file.
 */
#include "FormMain.h"

#include "ApplicationLogger.h"
#include "BatchGridLists.h"
#include "Clock.h"
#include "DictionaryCompleteness.h"
#include "FeeFilter.h"
#include "FileUtils.h"
#include "FormLogProbe.h"
#include "FormMainProbe.h"
#include "IniFile.h"
#include "MainDocument.h"
#include "MainIniStorage.h"
#include "MainWindowProgram.h"
#include "MessageNotifier.h"
#include "MessageTexts.h"
#include "MLTranslate.h"
#include "ProgramGlobals.h"
#include "ScriptedFileChooser.h"
#include "ScriptedNotifier.h"
#include "SyncFeeList.h"
#include "TAction.h"
#include "Te3_ComboBox.h"
#include "Te3_DateEdit.h"
#include "Te3_DLDrawGrid.h"
#include "Te3_Edit.h"
#include "Te3_Label.h"
#include "Te3_Memo.h"
#include "Te3_RadioButton.h"
#include "Te3_SpeedButton.h"
#include "TestEnvironment.h"
#include "TFormLog.h"
#include "TMenuItem.h"
#include "TStatusBar.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The id is converted from Latin-1 before the lookup. Every caller dereferences the result at
// once, so the id must belong to a fee in that payment.
TFeeData *feeWithId(TPayment &payment, const char *id)
{
    return payment.Fees.FindByFeeId(QString::fromLatin1(id));
}

// The started payment tool of the main window's tests, with a second
// deposit account.
class FormMainTest : public MainWindowProgram
{
protected:
    // The base setup runs first, so the account is appended to the settings of the program that is
    // already started. Each test also gets its own batch folder.
    void SetUp() override
    {
        MainWindowProgram::SetUp();
        // Entries are stored as number, '=', holder. The account box shows them as number, blank,
        // holder, so this entry appears as "28000002 Second Holder".
        MainIniStorage().DepAccounts.append(QStringLiteral("28000002=Second Holder"));
        batchDir = TestEnvironment::freshDir(QStringLiteral("batches"));
    }

    // A saved batch of `numbers.size()` payments on the second account.
    QString writeBatch(const QStringList &numbers, const std::function<void(TMainDocument &)> &prepare = {})
    {
        // Every call writes the same path. A second writeBatch in one test replaces the first
        // file, which the looping tests rely on for each round.
        const QString file = batchDir + QStringLiteral("/batch.xml");
        MainWindowProgram::writeBatch(file, numbers, QStringLiteral("28000002"), prepare);
        return file;
    }

    // Deleting every template makes both New and opening fail with "Template not found!".
    // ASSERT_TRUE inside a helper only leaves this helper, not the calling test.
    static void removeTemplates()
    {
        const QDir folder(MainIniStorage().TemplateDir);
        for (const QString &name : folder.entryList(QDir::Files))
            ASSERT_TRUE(QFile::remove(folder.filePath(name)));
    }

    // The payment grid's first row is fixed. Setting row FixedRows()+1 gives currentRow 1 in a
    // later test, so grid row 1 is payment 0.
    static int currentRow(const TFormMain &form) { return TFormMainProbe(form).MainFees()->Row() - 1; }

    // The folder that writeBatch writes into, new for each test.
    QString batchDir;
};

} // namespace

// Every text the window shows must be found in the dictionary file, and any missing key is printed
// on its own line.
TEST_F(FormMainTest, EveryShownTextHasAWordInEveryLanguage)
{
    // The window is passed as a factory so that ShownWindowTexts builds and shows it itself.
    const QList<TWindowText> texts = ShownWindowTexts([] { return std::make_unique<TFormMain>(); });
    ASSERT_FALSE(texts.isEmpty());
    const QStringList missing =
        MissingDictionaryKeys(texts, QStringLiteral(BRENVIK_SOURCE_DIR "/data/lang/Brenviktool.txt"), 3);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FormMainTest, ANewBatchStartsWithOneNewPayment)
{
    TFormMain form;
    const TFormMainProbe probe(form);
    // Stops the first-activation question that TheFirstActivationRunsOnceAfterTheWindowIsShown
    // checks from appearing during this test.
    form.SkipFirstActivation();
    EXPECT_EQ(form.Caption(), QStringLiteral("Ostrand Online Brenvik Tool"));
    EXPECT_EQ(probe.StatusBar()->PanelText(), QStringLiteral("User mode"));
    // With no document open there is nothing to save.
    EXPECT_FALSE(probe.SaveDocumentAction()->Enabled());
    EXPECT_TRUE(probe.NewDocumentAction()->Execute());
    EXPECT_EQ(form.Caption(), QStringLiteral("New document - Ostrand Online Brenvik Tool"));
    EXPECT_EQ(form.Document().PaymentCount(), 1);
    // A new batch's only payment starts out edited, and the batch counts as modified before
    // anything is typed.
    EXPECT_EQ(form.Model().EditState(), esEdited);
    EXPECT_TRUE(form.Model().NewPayment());
    EXPECT_TRUE(form.Model().Modified());
    EXPECT_TRUE(probe.JQButton()->Checked());
    EXPECT_EQ(probe.Sender()->Text(), QStringLiteral("Sender Ltd"));
    EXPECT_EQ(probe.Accounts()->Text(), QStringLiteral("28000001 First Holder"));
    // Cancel is enabled for the new payment, but Delete is not.
    EXPECT_TRUE(probe.CancelOneAction()->Enabled());
    EXPECT_FALSE(probe.DeletePaymentAction()->Enabled());
    EXPECT_FALSE(probe.UPPButton()->isEnabled());
}

// A New that fails after a batch was open closes that batch as well. The state, the payment count,
// the flag and the caption all fall back to having no document.
TEST_F(FormMainTest, AFailedNewBatchLeavesNoBatchOpen)
{
    const QString file = writeBatch({jq("00000001")});
    auto form = openWindow(file);
    const TFormMainProbe probe(*form);
    // The test must start from a browsed batch, so that the later esNoDocument can only come from
    // the failed New.
    ASSERT_EQ(form->Model().EditState(), esBrowsing);
    // The templates are removed only after opening, so the open succeeds and only New fails.
    removeTemplates();
    // Recording begins here, so the only text recorded is the one from New.
    ScriptedNotifier notifier;
    EXPECT_TRUE(probe.NewDocumentAction()->Execute());
    EXPECT_EQ(notifier.texts, QStringList({"Template not found!"}));
    EXPECT_EQ(form->Model().EditState(), esNoDocument);
    EXPECT_EQ(form->Document().PaymentCount(), 0);
    EXPECT_FALSE(form->Model().Modified());
    EXPECT_EQ(form->Caption(), QStringLiteral("Ostrand Online Brenvik Tool"));
}

// Without a template, even an existing batch is refused, and the window stays without a document.
TEST_F(FormMainTest, OpeningWithoutATemplateOpensNothing)
{
    const QString file = writeBatch({jq("00000001")});
    removeTemplates();
    ScriptedNotifier notifier;
    auto form = openWindow(file);
    EXPECT_EQ(notifier.texts, QStringList({"Template not found!"}));
    EXPECT_EQ(form->Model().EditState(), esNoDocument);
    EXPECT_EQ(form->Document().PaymentCount(), 0);
}

// The header fields, "File Sender" and "REF-1", come from the batch file, not from the settings.
// The second account is chosen because writeBatch names it.
TEST_F(FormMainTest, OpeningShowsTheHeaderAndTheFirstPayment)
{
    const QString file = writeBatch({jq("00000001"), jq("00000002")});
    auto form = openWindow(file);
    const TFormMainProbe probe(*form);
    EXPECT_EQ(form->Caption(), file + QStringLiteral(" - Ostrand Online Brenvik Tool"));
    EXPECT_EQ(probe.Sender()->Text(), QStringLiteral("File Sender"));
    EXPECT_EQ(probe.BatchRefNumber()->Text(), QStringLiteral("REF-1"));
    EXPECT_EQ(probe.Accounts()->Text(), QStringLiteral("28000002 Second Holder"));
    EXPECT_EQ(probe.AppNumber()->Text(), jq("00000001"));
    EXPECT_EQ(probe.Applicant()->Text(), QStringLiteral("Owner of ") + jq("00000001"));
    // Opening shows payment 0 in browse mode. Delete is enabled and Cancel is not, the reverse of
    // a new payment.
    EXPECT_EQ(currentRow(*form), 0);
    EXPECT_FALSE(form->Model().Modified());
    EXPECT_EQ(form->Model().EditState(), esBrowsing);
    EXPECT_TRUE(probe.DeletePaymentAction()->Enabled());
    EXPECT_FALSE(probe.CancelOneAction()->Enabled());
    EXPECT_FALSE(probe.TotalValue()->GetCaption().isEmpty());
}

// Expects `work` to raise an Exception whose message is `message`.
void expectRaises(const std::function<void()> &work, const QString &message)
{
    try {
        work();
        ADD_FAILURE() << "nothing raised, expected " << message.toStdString();
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), message);
    }
}

// An account missing from the settings is shown trimmed and stored with an empty holder. Values
// that cannot be stored leave both the box and the settings unchanged.
TEST_F(FormMainTest, AnUnknownAccountIsStoredAndAnUnstorableOneIsNeitherStoredNorChosen)
{
    {
        const QString file = writeBatch({jq("00000001")}, [](TMainDocument &document) {
            // The surrounding blanks test trimming: the box shows "28000099 ", and the settings
            // gain "28000099=".
            document.DepositAccount = QStringLiteral(" 28000099 ");
        });
        auto form = openWindow(file);
        const TFormMainProbe probe(*form);
        EXPECT_EQ(probe.Accounts()->Text(), QStringLiteral("28000099 "));
        EXPECT_TRUE(MainIniStorage().DepAccounts.contains(QStringLiteral("28000099=")));
        MainIniStorage().ReadAccountSettings();
        // Rereading the ini file proves the account was written to it, not just added in memory.
        // That makes three accounts: the base one, the second one and the new one.
        EXPECT_EQ(MainIniStorage().DepAccounts.size(), 3);
    }
    // An empty value, a value containing '=' and a value containing a blank cannot be stored in
    // the number=holder format.
    for (const char *account : {"", "28=99", "28 99"}) {
        SCOPED_TRACE(account);
        const QString file = writeBatch({jq("00000001")}, [&](TMainDocument &document) {
            document.DepositAccount = QString::fromLatin1(account);
        });
        // A copy of the settings list, taken to show that opening adds nothing.
        const QStringList before = MainIniStorage().DepAccounts;
        auto form = openWindow(file);
        const TFormMainProbe probe(*form);
        EXPECT_EQ(probe.Accounts()->ItemIndex(), -1);
        EXPECT_EQ(MainIniStorage().DepAccounts, before);
        // With no account chosen, the save check refuses to proceed.
        expectRaises([&] { form->CheckBeforeSave(); }, QStringLiteral("Deposit account must be not empty!"));
    }
}

// Each case breaks one rule. The case checks the message, which payment the list moves to, and
// that the file on disk is untouched.
TEST_F(FormMainTest, SavingIsRefusedForEachMissingPartAndTheListMovesToTheFailingPayment)
{
    struct Case {
        const char *what;
        std::function<void(TMainDocument &)> prepare;
        std::function<void(TFormMain &)> change;
        const char *message;
        // The index of the payment that fails the check; it stays 0 when the fault is in the
        // header.
        int row; // the payment the list shows afterwards
    };
    // Payment 1 pays its designation fee for two states and designates one.
    const auto wrongCountries = [](TMainDocument &document) {
        TPayment &payment = *document.GetPayment(1);
        TFeeData *designation = payment.DesignationFee();
        designation->SetSelected(true);
        designation->Quantity = 2;
        // Recalculate is called after the quantity change, so the fee's values match the new
        // quantity.
        designation->Recalculate();
        for (const auto &state : payment.States)
            state->Selected = false;
        payment.States.front()->Selected = true;
    };
    // The last case has two faults: a country mismatch on payment 1 and no fee on payment 2. The
    // fee message and row 2 are expected, so the no-fee check over all payments comes before the
    // country check, even though the country fault is on an earlier payment.
    const Case cases[] = {
        {"sender", {}, [](TFormMain &form) { TFormMainProbe(form).Sender()->SetText(QStringLiteral("  ")); },
         "Sender name must be not empty!", 0},
        {"account", {}, [](TFormMain &form) { TFormMainProbe(form).Accounts()->SetItemIndex(-1); },
         "Deposit account must be not empty!", 0},
        {"fee",
         [](TMainDocument &document) { feeWithId(*document.GetPayment(2), "001")->SetSelected(false); },
         {}, "At least one fee must be chosen!", 2},
        {"countries", wrongCountries, {}, "Number of items in country list not equal to fee factor.", 1},
        {"fee after countries",
         [&](TMainDocument &document) {
             wrongCountries(document);
             feeWithId(*document.GetPayment(2), "001")->SetSelected(false);
         },
         {}, "At least one fee must be chosen!", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The batch has a duplicate number too: a failing check ends the save
        // before the duplicate-number log.
        const QString file = writeBatch({jq("00000001"), jq("00000002"), jq("00000003"), jq("00000001")}, c.prepare);
        // The file's bytes are kept so that the refused save can be shown to have written nothing.
        const QByteArray before = [&] {
            QFile in(file);
            in.open(QIODevice::ReadOnly);
            return in.readAll();
        }();
        auto form = openWindow(file);
        const TFormMainProbe probe(*form);
        if (c.change)
            c.change(*form);
        // Ends a log that shows; stopped with this case when none does.
        bool logShown = false;
        QTimer closeLog;
        closeLog.setSingleShot(true);
        QObject::connect(&closeLog, &QTimer::timeout, [&] {
            if (auto *log = qobject_cast<TFormLog *>(QApplication::activeModalWidget())) {
                logShown = true;
                Probe(*log).CancelButton()->Click();
            }
        });
        closeLog.start(0);
        expectRaises([&] { form->SaveDocument(false, QString()); }, QString::fromLatin1(c.message));
        // A log here would mean the duplicate check ran before the failing one.
        EXPECT_FALSE(logShown);
        EXPECT_EQ(currentRow(*form), c.row);
        // The entry shows the failing payment's number, so the grid and the entry move together.
        EXPECT_EQ(probe.AppNumber()->Text(), form->Document().GetPayment(c.row)->AppNumber);
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        EXPECT_EQ(in.readAll(), before);
    }
}

// "Save as" proposes the batch's own folder and name. A batch that was never saved gets a name
// built from the test clock's day in the default folder.
TEST_F(FormMainTest, SaveAsProposesTheBatchsOwnNameOrTodaysNameInTheDefaultFolder)
{
    ScriptedFileChooser chooser;
    const QString file = writeBatch({jq("00000001")});
    {
        auto form = openWindow(file);
        // The chooser has no queued answer, so the request is recorded and nothing is saved.
        TFormMainProbe(*form).SaveAsItem()->trigger(); // cancelled
        ASSERT_EQ(chooser.requests.size(), 1);
        EXPECT_EQ(chooser.requests[0].kind, ScriptedFileChooser::Kind::Save);
        EXPECT_EQ(chooser.requests[0].options.Title, QStringLiteral("Save file as"));
        EXPECT_EQ(chooser.requests[0].options.InitialDir, QFileInfo(file).absolutePath());
        EXPECT_EQ(chooser.requests[0].options.FileName, QStringLiteral("batch.xml"));
        EXPECT_EQ(chooser.requests[0].options.DefaultExt, QStringLiteral("xml"));
        EXPECT_FALSE(chooser.requests[0].options.OverwriteQuestion.isEmpty());
    }
    TFormMain form;
    const TFormMainProbe probe(form);
    form.SkipFirstActivation();
    EXPECT_TRUE(probe.NewDocumentAction()->Execute());
    // A number and one selected fee let this payment pass the save checks.
    probe.AppNumber()->SetText(jq("00000005"));
    form.FeeList().View().FindByFeeId(QStringLiteral("001"))->SetSelected(true);
    const QString saved = batchDir + QStringLiteral("/new.xml");
    // The answer is queued before the save, so the chooser returns this path for the save request.
    chooser.answers << saved;
    EXPECT_TRUE(probe.SaveDocumentAction()->Execute());
    ASSERT_EQ(chooser.requests.size(), 2);
    EXPECT_EQ(chooser.requests[1].options.FileName, QStringLiteral("20260305.xml"));
    // GetDefaultDir ends with a slash and the proposed folder does not, so one slash is added
    // before comparing.
    EXPECT_EQ(chooser.requests[1].options.InitialDir + QLatin1Char('/'), MainIniStorage().GetDefaultDir());
    EXPECT_TRUE(QFileInfo(saved).isFile());
    EXPECT_FALSE(form.Model().Modified());
    EXPECT_EQ(form.Caption(), saved + QStringLiteral(" - Ostrand Online Brenvik Tool"));
    // A saved batch saves without asking.
    probe.Applicant()->SetText(QStringLiteral("Changed"));
    // The batch now has a file name, so the chooser is not asked again and the request count stays
    // 2.
    EXPECT_TRUE(probe.SaveDocumentAction()->Execute());
    EXPECT_EQ(chooser.requests.size(), 2);
    EXPECT_FALSE(form.Model().Modified());
}

// The account is kept by its value, not by its position, after the list changes. Only when the
// account is removed does the first listed one get chosen.
TEST_F(FormMainTest, ConfirmedGlobalSettingsKeepTheChosenAccountWhileItIsListed)
{
    auto form = openWindow(writeBatch({jq("00000001")}));
    const TFormMainProbe probe(*form);
    ASSERT_EQ(probe.Accounts()->Text(), QStringLiteral("28000002 Second Holder"));
    // Putting an entry in front moves the chosen account from index 1 to index 2, while its text
    // stays the same.
    MainIniStorage().DepAccounts.prepend(QStringLiteral("11111111=Earlier Holder"));
    form->FillHeader(true);
    EXPECT_EQ(probe.Accounts()->Text(), QStringLiteral("28000002 Second Holder"));
    EXPECT_EQ(probe.Sender()->Text(), QStringLiteral("File Sender"));
    // Refilling the header with true marks the batch as modified.
    EXPECT_TRUE(form->Model().Modified());
    // The list is now 11111111, 28000001, 28000002, so index 2 removes the chosen account.
    MainIniStorage().DepAccounts.removeAt(2);
    form->FillHeader(true);
    EXPECT_EQ(probe.Accounts()->Text(), QStringLiteral("11111111 Earlier Holder"));
}

// The lock refuses a second window in both rounds; in the second round the first window has
// already saved, so saving keeps the lock.
TEST_F(FormMainTest, ASecondWindowGetsTheLockedMessageAlsoAfterASave)
{
    const QString file = writeBatch({jq("00000001")});
    auto first = openWindow(file);
    ScriptedNotifier notifier;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Only this round's messages are compared.
        notifier.texts.clear();
        auto second = openWindow(file);
        EXPECT_EQ(notifier.texts,
                  QStringList({QStringLiteral("File \"%1\" is locked for editing by another user.").arg(file)}));
        EXPECT_EQ(second->Model().EditState(), esNoDocument);
        TFormMainProbe(*first).Applicant()->SetText(QStringLiteral("Changed"));
        EXPECT_TRUE(TFormMainProbe(*first).SaveDocumentAction()->Execute());
        ASSERT_FALSE(first->Model().Modified());
    }
}

// An unmodified window closes without a question. A modified one closes only on "&No", or on a
// "&Yes" whose save succeeds.
TEST_F(FormMainTest, ClosingAsksExactlyWhenSomethingIsUnsaved)
{
    const QString file = writeBatch({jq("00000001")});
    {
        auto form = openWindow(file);
        ScriptedNotifier notifier;
        EXPECT_TRUE(form->close());
        EXPECT_TRUE(notifier.texts.isEmpty());
    }
    struct Case {
        const char *answer;
        bool closes;
    };
    // An empty answer, as when the question box is dismissed, keeps the window open just as
    // "&Cancel" does.
    for (const Case c : {Case{"&Cancel", false}, Case{"", false}, Case{"&No", true}}) {
        SCOPED_TRACE(c.answer);
        auto form = openWindow(file);
        const TFormMainProbe probe(*form);
        probe.Applicant()->SetText(QStringLiteral("Changed"));
        ScriptedNotifier notifier;
        notifier.answers = {QString::fromLatin1(c.answer)};
        EXPECT_EQ(form->close(), c.closes);
        EXPECT_EQ(form->isVisible(), !c.closes);
        EXPECT_EQ(notifier.texts, QStringList({QStringLiteral("Save changes to %1 document?").arg(file)}));
        // The question is shown with the program's title as its caption.
        EXPECT_EQ(notifier.captions.value(0), QStringLiteral("Ostrand Online Brenvik Tool"));
    }
    // "&Yes" with a failing check keeps the window and shows why.
    auto form = openWindow(file);
    const TFormMainProbe probe(*form);
    probe.Sender()->SetText(QString());
    ScriptedNotifier notifier;
    notifier.answers = {QStringLiteral("&Yes")};
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    // Index 0 holds the save question, and index 1 holds the failing check's message.
    EXPECT_EQ(notifier.texts.value(1), QStringLiteral("Sender name must be not empty!"));
    // "&Yes" that saves closes.
    probe.Sender()->SetText(QStringLiteral("Sender"));
    notifier.answers = {QStringLiteral("&Yes")};
    EXPECT_TRUE(form->close());
    form.reset(); // releases the batch's lock
    // The file is read back with a separate document, to show that "&Yes" wrote the new sender.
    TMainDocument reread(QString(), templateFile());
    reread.LoadFromFile(file);
    EXPECT_EQ(reread.SenderName, QStringLiteral("Sender"));
}

// Adding a payment first stores the edited entry into the document. If that store fails, no
// payment is added.
TEST_F(FormMainTest, AddingCommitsTheEditedPaymentFirstAndAddsNothingWhenItFails)
{
    auto form = openWindow(writeBatch({jq("00000001")}));
    const TFormMainProbe probe(*form);
    probe.Applicant()->SetText(QStringLiteral("New owner"));
    ASSERT_EQ(form->Model().EditState(), esEdited);
    probe.NewPaymentAction()->Execute();
    EXPECT_EQ(form->Document().GetPayment(0)->OwnerName, QStringLiteral("New owner"));
    ASSERT_EQ(form->Document().PaymentCount(), 2);
    EXPECT_EQ(currentRow(*form), 1);
    EXPECT_TRUE(form->Model().NewPayment());
    EXPECT_TRUE(probe.AppNumber()->Text().startsWith(QLatin1String("JQ")));
    // Removing J, Q, dots and blanks leaves nothing, so the new payment's number holds no digits
    // yet.
    EXPECT_EQ(probe.AppNumber()->Text().remove(QRegularExpression(QStringLiteral("[JQ. ]"))), QString());

    // The new payment has a bad number: Add refuses and adds nothing. The
    // rule's message is shown, and the program's log stays for faults.
    probe.AppNumber()->SetText(QStringLiteral("JQ12345678.0"));
    ScriptedNotifier notifier;
    // The logger writes to a new file and is stopped right after the click, so only the Add's
    // logging is observed.
    const QString logFile = TestEnvironment::freshDir(QStringLiteral("mainlog")) + QStringLiteral("/Pay_ext.log");
    StartApplicationLogger(std::make_unique<TApplicationLogger>(logFile));
    // Click returns false because the check refuses the number.
    EXPECT_FALSE(probe.AddButton()->Click());
    StopApplicationLogger();
    EXPECT_EQ(form->Document().PaymentCount(), 2);
    EXPECT_EQ(currentRow(*form), 1);
    EXPECT_EQ(form->Model().EditState(), esEdited);
    ASSERT_EQ(notifier.texts.size(), 1);
    EXPECT_TRUE(notifier.texts[0].startsWith(QLatin1String("Incorrect Ostrand application number check digit")))
        << notifier.texts[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(logFile)) << "the rule's message was logged";
    // The refused number never reaches the document; the new payment still holds the MessageText
    // "Unknown" value.
    EXPECT_EQ(form->Document().GetPayment(1)->AppNumber, MessageText(QStringLiteral("Unknown")));
}

TEST_F(FormMainTest, DeleteAsksAndOnlyYesDeletes)
{
    auto form = openWindow(writeBatch({jq("00000001"), jq("00000002")}));
    const TFormMainProbe probe(*form);
    ScriptedNotifier notifier;
    // "&No" and an empty answer both keep the payment.
    for (const char *answer : {"&No", ""}) {
        notifier.answers = {QString::fromLatin1(answer)};
        probe.DeletePaymentAction()->Execute();
        EXPECT_EQ(form->Document().PaymentCount(), 2) << answer;
    }
    EXPECT_EQ(notifier.texts.value(0), QStringLiteral("Are you sure you want to delete the selected item?"));
    notifier.answers = {QStringLiteral("&Yes")};
    probe.DeletePaymentAction()->Execute();
    ASSERT_EQ(form->Document().PaymentCount(), 1);
    // Deleting payment 0 leaves the former second payment shown.
    EXPECT_EQ(probe.AppNumber()->Text(), jq("00000002"));
    EXPECT_TRUE(form->Model().Modified());
    // The last payment deleted leaves one new payment.
    notifier.answers = {QStringLiteral("&Yes")};
    // Deleting the only payment replaces it with a new one, so the count stays 1 and the entry is
    // in edit mode.
    probe.DeletePaymentAction()->Execute();
    ASSERT_EQ(form->Document().PaymentCount(), 1);
    EXPECT_TRUE(form->Model().NewPayment());
    EXPECT_EQ(form->Model().EditState(), esEdited);
}

// Cancel throws away the entry's changes, fee selections included, and shows the stored values
// again.
TEST_F(FormMainTest, CancelShowsTheStoredPaymentAgain)
{
    auto form = openWindow(writeBatch({jq("00000001"), jq("00000002")}));
    const TFormMainProbe probe(*form);
    TSyncFeeList &view = form->FeeList().View();
    view.FindByFeeId(QStringLiteral("001"))->SetSelected(false);
    view.FindByFeeId(QStringLiteral("002"))->SetSelected(true);
    probe.Applicant()->SetText(QStringLiteral("Typed"));
    probe.CancelOneAction()->Execute();
    EXPECT_EQ(form->Model().EditState(), esBrowsing);
    EXPECT_EQ(probe.Applicant()->Text(), QStringLiteral("Owner of ") + jq("00000001"));
    EXPECT_TRUE(form->FeeList().View().FindByFeeId(QStringLiteral("001"))->Selected());
    EXPECT_FALSE(form->FeeList().View().FindByFeeId(QStringLiteral("002"))->Selected());
    // The fee view's change never reached the stored payment.
    EXPECT_FALSE(feeWithId(*form->Document().GetPayment(0), "002")->Selected());

    // A new payment cancelled is gone; the one shown then is stored.
    probe.NewPaymentAction()->Execute();
    ASSERT_EQ(form->Document().PaymentCount(), 3);
    probe.CancelOneAction()->Execute();
    EXPECT_EQ(form->Document().PaymentCount(), 2);
    EXPECT_FALSE(form->Model().NewPayment());
    EXPECT_EQ(probe.AppNumber()->Text(), jq("00000002"));
}

// When the batch holds only a new payment, Cancel replaces it with another new payment that has a
// different Id, rather than leaving the batch empty.
TEST_F(FormMainTest, CancelOnABatchWhoseOnlyPaymentIsNewGivesAFreshOne)
{
    TFormMain form;
    const TFormMainProbe probe(form);
    form.SkipFirstActivation();
    EXPECT_TRUE(probe.NewDocumentAction()->Execute());
    const int firstId = form.Document().GetPayment(0)->Id;
    probe.CancelOneAction()->Execute();
    ASSERT_EQ(form.Document().PaymentCount(), 1);
    EXPECT_NE(form.Document().GetPayment(0)->Id, firstId);
    EXPECT_TRUE(form.Model().NewPayment());
}

// The entry's mask has a blank between the country and the year; the stored number drops it, and
// Procedure becomes "PCT".
TEST_F(FormMainTest, APctNumberIsStoredWithoutItsBlankAndShownWithIt)
{
    auto form = openWindow(writeBatch({jq("00000001"), jq("00000002")}));
    const TFormMainProbe probe(*form);
    probe.PCTButton()->SetChecked(true);
    EXPECT_EQ(probe.AppNumber()->EditMask(), QStringLiteral("P\\CT/ll 9999/99999"));
    probe.AppNumber()->setFocus();
    // Position 4 is just after the fixed "PCT/" prefix, so the typed letters fill the country.
    probe.AppNumber()->setCursorPosition(4);
    QTest::keyClicks(probe.AppNumber(), QStringLiteral("JP2003"));
    QCoreApplication::processEvents();
    // The mask is checked after the year, before the serial, so the serial's length is settled
    // before its digits are typed; 2003 keeps five digits.
    EXPECT_EQ(probe.AppNumber()->EditMask(), QStringLiteral("P\\CT/ll 9999/99999"));
    QTest::keyClicks(probe.AppNumber(), QStringLiteral("12345"));
    EXPECT_EQ(probe.AppNumber()->EditText(), QStringLiteral("PCT/JP 2003/12345"));
    form->CommitEntry(true);
    EXPECT_EQ(form->Document().GetPayment(0)->AppNumber, QStringLiteral("PCT/JP2003/12345"));
    EXPECT_EQ(form->Document().GetPayment(0)->Procedure, QStringLiteral("PCT"));

    // Moving away and back shows that the procedure button follows each payment's stored number,
    // and that showing a payment leaves the window in browse mode.
    form->ShowPayment(1);
    EXPECT_TRUE(probe.JQButton()->Checked());
    form->ShowPayment(0);
    EXPECT_TRUE(probe.PCTButton()->Checked());
    EXPECT_EQ(probe.AppNumber()->EditText(), QStringLiteral("PCT/JP 2003/12345"));
    EXPECT_EQ(form->Model().EditState(), esBrowsing);

    // From 2004 on the serial has six digits, already while typing.
    form->ShowPayment(1);
    probe.PCTButton()->SetChecked(true);
    probe.AppNumber()->setFocus();
    probe.AppNumber()->setCursorPosition(4);
    QTest::keyClicks(probe.AppNumber(), QStringLiteral("JP2004"));
    QCoreApplication::processEvents();
    // The year 2004 switches the serial part of the mask to six digits.
    EXPECT_EQ(probe.AppNumber()->EditMask(), QStringLiteral("P\\CT/ll 9999/999999"));
    QTest::keyClicks(probe.AppNumber(), QStringLiteral("123456"));
    EXPECT_EQ(probe.AppNumber()->EditText(), QStringLiteral("PCT/JP 2004/123456"));
}

// A number of this kind with a patent number is shown as unitary. That button is checked but
// cannot be clicked, and the patent field is editable.
TEST_F(FormMainTest, AJQNumberWithAPatentNumberIsShownAsUnitary)
{
    auto form = openWindow(writeBatch({jq("00000001"), jq("00000002")}, [](TMainDocument &document) {
        document.GetPayment(0)->PatentNumber = QStringLiteral("JQ1234567");
        document.GetPayment(0)->Procedure = QStringLiteral("UP");
    }));
    const TFormMainProbe probe(*form);
    EXPECT_TRUE(probe.UPPButton()->Checked());
    EXPECT_FALSE(probe.UPPButton()->isEnabled());
    EXPECT_EQ(probe.PatentNumber()->Text(), QStringLiteral("JQ1234567"));
    EXPECT_TRUE(probe.PatentNumber()->isEnabled());
    probe.PatentNumber()->SetText(QStringLiteral("JQ7654321"));
    form->CommitEntry(true);
    // Committing keeps the "UP" procedure and stores the edited patent number.
    EXPECT_EQ(form->Document().GetPayment(0)->Procedure, QStringLiteral("UP"));
    EXPECT_EQ(form->Document().GetPayment(0)->PatentNumber, QStringLiteral("JQ7654321"));

    // The numbers decide, not the stored procedure.
    TPayment &second = *form->Document().GetPayment(1);
    // The document is changed directly, and ShowPayment reads it again. No Procedure is set here,
    // so only the patent number decides.
    second.PatentNumber = QStringLiteral("JQ1111111");
    form->ShowPayment(1);
    EXPECT_TRUE(probe.UPPButton()->Checked());
    second.PatentNumber.clear();
    form->ShowPayment(1);
    EXPECT_TRUE(probe.JQButton()->Checked());
    EXPECT_FALSE(probe.PatentNumber()->isEnabled());
}

// Reached by a click in the payment list, as after opening, a unitary
// payment has both its numbers to edit.
TEST_F(FormMainTest, AUnitaryPaymentClickedInTheListHasItsPatentNumberEnabled)
{
    auto form = openWindow(writeBatch({jq("00000001"), jq("00000002")}, [](TMainDocument &document) {
        document.GetPayment(1)->PatentNumber = QStringLiteral("JQ1234567");
        document.GetPayment(1)->Procedure = QStringLiteral("UP");
    }));
    const TFormMainProbe probe(*form);
    // The list's click, as the mouse gives it.
    Te3_DLDrawGrid &list = *probe.MainFees();
    // FixedRows()+1 is payment 1. A row change through the grid takes the same path as a mouse
    // click, not ShowPayment.
    list.SetRow(list.FixedRows() + 1);
    ASSERT_EQ(currentRow(*form), 1);
    EXPECT_TRUE(probe.UPPButton()->Checked());
    EXPECT_EQ(form->Model().EditState(), esBrowsing);
    EXPECT_TRUE(probe.PatentNumber()->isEnabled());
    EXPECT_TRUE(probe.AppNumber()->isEnabled());
    // Going back to payment 0 disables the patent field again.
    list.SetRow(list.FixedRows());
    EXPECT_TRUE(probe.JQButton()->Checked());
    EXPECT_FALSE(probe.PatentNumber()->isEnabled());
}

// Opening another batch shows the fee grid from its first row, whose
// selected fee the total counts.
TEST_F(FormMainTest, AnotherBatchOpensAtTheFirstFee)
{
    const QString file = writeBatch({jq("00000001")});
    auto form = openWindow(file);
    const TFormMainProbe probe(*form);
    Te3_DLDrawGrid &fees = *probe.DetailFees();
    // At minimum size the fee grid scrolls, so selecting its last row moves TopRow past the
    // header.
    form->resize(form->minimumSize());
    QCoreApplication::processEvents();
    fees.SetRow(fees.RowCount() - 1);
    ASSERT_GT(fees.TopRow(), fees.FixedRows());
    // Clears the flag so that reopening does not ask to save first.
    form->Model().SetModified(false);
    form->OpenDocument(file);
    // Reopening resets the selection, the top row and the scroll bar to the first fee.
    EXPECT_EQ(fees.Row(), fees.FixedRows());
    EXPECT_EQ(fees.TopRow(), fees.FixedRows());
    EXPECT_EQ(fees.verticalScrollBar()->value(), fees.verticalScrollBar()->minimum());
}

// The save question's "&Yes" asks about a duplicate number itself before
// saving: no box opens while another is up. "&No" there keeps the window.
TEST_F(FormMainTest, TheCloseQuestionsYesShowsOneBoxAtATime)
{
    // Each round gives payment 1 the number of payment 0 and empties the sender. "&Yes" then
    // passes the duplicate question and reaches the sender check, while "&No" stops at the
    // duplicate question.
    const QString file = writeBatch({jq("00000001"), jq("00000002")});
    for (const char *answer : {"&Yes", "&No"}) {
        SCOPED_TRACE(answer);
        auto form = openWindow(file);
        const TFormMainProbe probe(*form);
        probe.MainFees()->SetRow(probe.MainFees()->FixedRows() + 1);
        probe.AppNumber()->SetText(jq("00000001"));
        // A failing check after the commit shows a box of its own.
        probe.Sender()->SetText(QString());
        ScriptedNotifier notifier;
        // A modal notifier lets nested counts catch a box opened while another one is still up.
        notifier.modal = true;
        // The first answer is for the save question, and the second is for the duplicate question.
        notifier.answers = {QStringLiteral("&Yes"), QString::fromLatin1(answer)};
        EXPECT_FALSE(form->close());
        QCoreApplication::processEvents();
        const QString duplicate =
            QStringLiteral("This application number is already available in the list. Do you want to proceed?");
        QStringList expected = {QStringLiteral("Save changes to %1 document?").arg(file), duplicate};
        if (QLatin1String(answer) == QLatin1String("&Yes"))
            expected << QStringLiteral("Sender name must be not empty!");
        EXPECT_EQ(notifier.texts, expected);
        EXPECT_EQ(notifier.nested, 0);
        EXPECT_TRUE(form->isVisible());
        // Resetting the flag and returning to browse lets the window be destroyed without another
        // question.
        form->Model().SetModified(false);
        form->Model().Browse();
    }
}

// Moving to another row stores a duplicate number at once and asks afterwards. "&No" restores the
// old number on that payment, which is found by its Id even after a sort.
TEST_F(FormMainTest, MovingOnWithADuplicateNumberAsksAfterwardsAndNoPutsTheOldNumberBack)
{
    for (const bool sortFirst : {false, true}) {
        SCOPED_TRACE(sortFirst);
        auto form = openWindow(writeBatch({jq("00000003"), jq("00000002"), jq("00000001")}));
        const TFormMainProbe probe(*form);
        probe.AppNumber()->SetText(jq("00000002"));
        ScriptedNotifier notifier;
        notifier.answers = {QStringLiteral("&No")};
        // Grid row 3 is payment 2. Leaving payment 0 commits its duplicate number without a box.
        probe.MainFees()->SetRow(3); // commits without asking
        EXPECT_EQ(form->Document().GetPayment(0)->AppNumber, jq("00000002"));
        EXPECT_TRUE(notifier.texts.isEmpty());
        if (sortFirst)
            form->PaymentList().Sort(0, QLatin1Char('A'));
        QCoreApplication::processEvents();
        ASSERT_EQ(notifier.texts.size(), 1);
        EXPECT_EQ(notifier.captions[0], QStringLiteral("Warning"));
        // Sorting can move the changed payment, so its grid index is looked up by Id before
        // comparing rows.
        const int index = form->PaymentList().IndexOfPaymentId(form->Document().Payments[sortFirst ? 2 : 0]->Id);
        EXPECT_EQ(form->Document().GetPayment(index)->AppNumber, jq("00000003"));
        EXPECT_EQ(currentRow(*form), index);
        EXPECT_EQ(probe.AppNumber()->Text(), jq("00000003"));
    }
    // "&Yes" keeps the new number.
    auto form = openWindow(writeBatch({jq("00000003"), jq("00000002")}));
    const TFormMainProbe probe(*form);
    probe.AppNumber()->SetText(jq("00000002"));
    ScriptedNotifier notifier;
    notifier.answers = {QStringLiteral("&Yes")};
    // Grid row 2 is payment 1. After "&Yes" the number stays, and the list stays on the row that
    // was clicked.
    probe.MainFees()->SetRow(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Document().GetPayment(0)->AppNumber, jq("00000002"));
    EXPECT_EQ(currentRow(*form), 1);
}

TEST_F(FormMainTest, ADeletedPaymentDropsItsDeferredQuestion)
{
    auto form = openWindow(writeBatch({jq("00000003"), jq("00000002")}));
    const TFormMainProbe probe(*form);
    probe.AppNumber()->SetText(jq("00000002"));
    // Leaving the row posts the duplicate question, and the payment is then deleted before events
    // are processed.
    probe.MainFees()->SetRow(2);
    form->Document().DeletePayment(0);
    // The notifier exists before processEvents, so a box, if one were shown, would be recorded.
    ScriptedNotifier notifier;
    QCoreApplication::processEvents();
    EXPECT_TRUE(notifier.texts.isEmpty());
}

TEST_F(FormMainTest, ADueDateInThePastWarnsWhenTheFieldIsLeft)
{
    auto form = openWindow(writeBatch({jq("00000001")}));
    const TFormMainProbe probe(*form);
    ScriptedNotifier notifier;
    // Today and tomorrow pass silently. Only yesterday warns, once, when focus leaves the field,
    // and the date is kept.
    for (const QDate &date : {Clock::today(), Clock::today().addDays(1), Clock::today().addDays(-1)}) {
        probe.DueDate()->setFocus();
        probe.DueDate()->SetDate(date);
        probe.Applicant()->setFocus();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(notifier.texts, QStringList({"You have selected a due date in the past"}));
    EXPECT_EQ(probe.DueDate()->Date(), Clock::today().addDays(-1));
}

// A three-payment batch with its entry filled, in English, German and French: every
// label keeps its whole caption. With BRENVIK_SHOWCASE_SECONDS set the window
// stays on the screen that long, for a screenshot under a real X server.
class FormMainShowcase : public FormMainTest, public ::testing::WithParamInterface<const char *>
{
};

// The language is written both to the ini file and to the storage in memory before the
// translations and message texts are reloaded.
TEST_P(FormMainShowcase, AThreePaymentBatchShowsEveryCaptionWhole)
{
    TIniFile ini(MainIniStorage().IniFileName);
    ini.WriteString(QStringLiteral("Main"), QStringLiteral("Language"), QString::fromLatin1(GetParam()));
    MainIniStorage().Language = QString::fromLatin1(GetParam());
    LoadTranslations();
    LoadMessageTexts();
    const QString file = writeBatch({jq("00000001"), QStringLiteral("PCT/JP2003/12345"), jq("00000003")},
                                    [](TMainDocument &document) {
                                        TPayment &payment = *document.GetPayment(0);
                                        payment.FileReference = QStringLiteral("FR-2026-001");
                                        payment.DueDate = QDate(2026, 4, 30);
                                        feeWithId(payment, "002")->SetSelected(true);
                                    });
    auto form = openWindow(file);
    const TFormMainProbe probe(*form);
    form->move(0, 0);
    const int seconds = qEnvironmentVariableIntValue("BRENVIK_SHOWCASE_SECONDS");
    // The short default wait lets the window lay out before the widths are measured.
    QTest::qWait(seconds > 0 ? seconds * 1000 : 50);
    for (Te3_Label *label : form->findChildren<Te3_Label *>()) {
        if (label->isVisible() && label != probe.TotalValue()) {
            // '&' marks a shortcut letter and is not drawn, so it is removed before measuring.
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->GetCaption().remove(QLatin1Char('&'))),
                      label->width())
                << label->objectName().toStdString() << ": " << label->GetCaption().toStdString();
        }
    }
    for (Te3_SpeedButton *button : form->findChildren<Te3_SpeedButton *>())
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->Caption()) + 8, button->width())
            << button->objectName().toStdString();
    // Clearing the flag lets the window close without a question, and the translations are stopped
    // after it is gone.
    form->Model().SetModified(false);
    form.reset();
    MLStop();
}

// Runs the showcase once each for English, German and French.
INSTANTIATE_TEST_SUITE_P(Languages, FormMainShowcase, ::testing::Values("en", "de", "fr"));

// A posted zero-amount warning moves the fee grid to that fee and column. It is skipped when the
// commit already reported it, and when the fee has left the grid.
TEST_F(FormMainTest, TheZeroAmountWarningComesOnceAndOnlyForAFeeStillShown)
{
    auto form = openWindow(writeBatch({jq("00000001")}));
    const TFormMainProbe probe(*form);
    TSyncFeeList &view = form->FeeList().View();
    const int row = 2;
    ScriptedNotifier notifier;
    form->PostZeroAmount(view.Items(row)->Id, 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(notifier.texts, QStringList({QStringLiteral("The amount for fee %1 is zero. Please change the amount.")
                                               .arg(view.Items(row)->FeeCodeText())}));
    // The grid's row is the fee's index plus one for the fixed header row.
    EXPECT_EQ(probe.DetailFees()->Row(), row + 1);
    EXPECT_EQ(probe.DetailFees()->Col(), 3);

    // Already reported by the commit: no second box, but the flag is spent.
    form->Model().Entry().ZeroAmountRefused();
    form->PostZeroAmount(view.Items(row)->Id, 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(notifier.texts.size(), 1);
    EXPECT_FALSE(form->Model().Entry().ZeroAmountReported());

    // A copy that the fee grid no longer holds drops its message.
    const int goneId = view.Items(row)->Id;
    form->PostZeroAmount(goneId, 3);
    // Reloading with the selected-fees filter removes this fee from the grid before the posted
    // message runs.
    form->FeeList().Reload(0, SelectedFeesFilterId, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(notifier.texts.size(), 1);
}

// Header edits mark a batch as modified only when one is open, and never move it out of browse
// mode.
TEST_F(FormMainTest, HeaderChangesMarkAnOpenBatchOnly)
{
    TFormMain form;
    const TFormMainProbe probe(form);
    probe.BatchRefNumber()->SetText(QStringLiteral("X"));
    EXPECT_FALSE(form.Model().Modified());
    auto opened = openWindow(writeBatch({jq("00000001")}));
    TFormMainProbe(*opened).BatchRefNumber()->SetText(QStringLiteral("X"));
    EXPECT_TRUE(opened->Model().Modified());
    EXPECT_EQ(opened->Model().EditState(), esBrowsing);
}

// A filter that preselects fee 002 applies only to the new payment. After that payment is
// cancelled, the stored payment shown next keeps its own empty fee selection.
TEST_F(FormMainTest, ADeletedNewPaymentLeavesNoPreselectionInTheStoredOneShownNext)
{
    auto form = openWindow(writeBatch({jq("00000001"), jq("00000002")}, [](TMainDocument &document) {
        feeWithId(*document.GetPayment(1), "001")->SetSelected(false);
    }));
    const TFormMainProbe probe(*form);
    // The filter is appended to the global list, and its Id is given to the model's fee settings.
    FilterList().push_back(std::make_unique<TFilterInfo>(QStringLiteral("Search"), QStringList({"002=1"})));
    form->Model().Fees().SetFeeFilterId(FilterList().back()->Id);
    probe.NewPaymentAction()->Execute();
    ASSERT_TRUE(form->FeeList().View().FindByFeeId(QStringLiteral("002"))->Selected());
    probe.CancelOneAction()->Execute();
    ASSERT_EQ(form->Document().PaymentCount(), 2);
    EXPECT_EQ(currentRow(*form), 1);
    EXPECT_FALSE(form->Model().NewPayment());
    EXPECT_FALSE(form->FeeList().View().FindByFeeId(QStringLiteral("002"))->Selected());
    // Changing the applicant gives the commit an edit to store, so the save check then sees the
    // payment without a fee.
    probe.Applicant()->SetText(QStringLiteral("Changed"));
    expectRaises([&] { form->CommitEntry(true); form->CheckBeforeSave(); },
                 QStringLiteral("At least one fee must be chosen!"));
}

// The first activation asks its question only after the show has returned and events are
// processed, and it never asks again after hiding and showing.
TEST_F(FormMainTest, TheFirstActivationRunsOnceAfterTheWindowIsShown)
{
    TMainIniStorage &settings = MainIniStorage();
    settings.Update = true;
    settings.Days = 0;
    settings.MainDir = TestEnvironment::freshDir(QStringLiteral("client"));
    ScriptedNotifier notifier;
    // Two answers are queued, but only one question is expected.
    notifier.answers = {QStringLiteral("&No"), QStringLiteral("&No")};
    TFormMain form;
    EXPECT_TRUE(form.FirstActivationPending());
    form.show();
    EXPECT_TRUE(notifier.texts.isEmpty()); // not from inside the show
    QCoreApplication::processEvents();
    EXPECT_EQ(notifier.texts, QStringList({"Would you like to run Live Update?"}));
    EXPECT_FALSE(form.FirstActivationPending());
    form.hide();
    form.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(notifier.texts.size(), 1);
}

// Five numbers with two of them repeated produce a log that names each duplicate once. Only the
// log's Save writes the file; the other ways of closing it leave both the file and the modified
// flag as they were.
TEST_F(FormMainTest, TheDuplicateLogListsEachNumberOnceAndOnlySaveWrites)
{
    struct Case {
        const char *how;
        std::function<void(TFormLog &)> close;
        bool writes;
    };
    const Case cases[] = {
        {"Back to edit", [](TFormLog &log) { Probe(log).CancelButton()->Click(); }, false},
        {"Escape", [](TFormLog &log) { QTest::keyClick(&log, Qt::Key_Escape); }, false},
        {"title bar", [](TFormLog &log) { log.close(); }, false},
        {"Save", [](TFormLog &log) { Probe(log).SaveButton()->Click(); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        const QString file =
            writeBatch({jq("00000001"), jq("00000002"), jq("00000001"), jq("00000002"), jq("00000001")});
        auto form = openWindow(file);
        const TFormMainProbe probe(*form);
        // A header change gives the save something to write and makes it visible in the reread
        // file.
        probe.BatchRefNumber()->SetText(QStringLiteral("Changed"));
        QStringList lines;
        // The timer fires inside the log's modal loop, reads the log lines and closes it the
        // case's way.
        QTimer::singleShot(0, [&] {
            auto *log = qobject_cast<TFormLog *>(QApplication::activeModalWidget());
            if (!log) {
                ADD_FAILURE() << "no log shown";
                return;
            }
            lines = Probe(*log).Log()->Lines();
            c.close(*log);
        });
        probe.SaveButton()->Click();
        EXPECT_EQ(lines, QStringList({QStringLiteral("Application number %1 is already available in the list.")
                                          .arg(jq("00000001")),
                                      QStringLiteral("Application number %1 is already available in the list.")
                                          .arg(jq("00000002"))}));
        // Closing the log without Save leaves the batch modified.
        EXPECT_EQ(form->Model().Modified(), !c.writes);
        form.reset();
        TMainDocument reread(QString(), templateFile());
        reread.LoadFromFile(file);
        // "REF-1" is the reference that writeBatch stored, so it shows that nothing was written.
        EXPECT_EQ(reread.PaymentReference, c.writes ? QStringLiteral("Changed") : QStringLiteral("REF-1"));
    }
}
