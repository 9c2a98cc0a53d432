/*
 * Tests the Global Settings dialog for deposit accounts, language, sender and working folder,
 * driven through probes and, under REQUIRE_REAL_X, with real keys and clicks. SetUp seeds the
 * shared store with two accounts and a sender and writes them to the settings file. Before the
 * base teardown, TearDown restores the settings file name, because some tests point it at a path
 * that cannot be written. RecordingNotifier records message boxes and answers them, and
 * ScriptedFileChooser answers folder requests, so no test waits on a person. Each test checks the
 * dialog's controls and then the store or the written file after OK or Cancel.
 */
#include "StartedProgram.h"

#include "DictionaryCompleteness.h"
#include "FormDepositAccountsProbe.h"
#include "IniFile.h"
#include "ModalScript.h"
#include "RealX.h"
#include "RecordingNotifier.h"
#include "ScriptedFileChooser.h"
#include "Te3_ComboBox.h"
#include "Te3_Edit.h"
#include "Te3_ListBox.h"
#include "Te3_SpeedButton.h"
#include "TFormDepositAccounts.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>

namespace {

// The English texts the tests expect the notifier to record, compared exactly.
const QString kDuplicate = QStringLiteral("Deposit account with this number already exists!");
const QString kRestart =
    QStringLiteral("Language changes will take place after you restart the Ostrand Online Brenvik Tool");
const QString kDeleteQuestion = QStringLiteral("Are you sure you want to delete the selected item?");

// Returns the file's raw bytes, or an empty array when it cannot be opened; tests compare the
// bytes before and after to show the file was not touched.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FormDepositAccountsTest : public StartedProgram
{
protected:
    // The accounts are written as number=holder entries before any form is built, because the form
    // fills from the store and OK writes back to this file.
    void SetUp() override
    {
        StartedProgram::SetUp();
        TMainIniStorage &store = MainIniStorage();
        store.DepAccounts = {QStringLiteral("12345678=Smith"), QStringLiteral("23456789=Jones")};
        store.SenderName = QStringLiteral("Sender Ltd");
        store.WriteAccountSettings();
        // Kept so TearDown can undo tests that repoint IniFileName.
        iniFile = store.IniFileName;
    }

    void TearDown() override
    {
        MainIniStorage().IniFileName = iniFile;
        StartedProgram::TearDown();
    }

    // Reads the list as shown, for example "5 " for an account with an empty holder.
    static QStringList entries(const TFormDepositAccounts &form) { return Probe(form).Accounts()->Items(); }

    QString iniFile;
};

} // namespace

// Codes map to combo indices regardless of case; any other code, the empty one included, gives -1,
// and index -1 maps back to "en".
TEST(DepositAccountEntryTest, LanguageCodesMatchIgnoringCaseAndNoneIsEnglish)
{
    EXPECT_EQ(TFormDepositAccounts::LanguageIndexOfCode("en"), 0);
    EXPECT_EQ(TFormDepositAccounts::LanguageIndexOfCode("DE"), 1);
    EXPECT_EQ(TFormDepositAccounts::LanguageIndexOfCode("Fr"), 2);
    EXPECT_EQ(TFormDepositAccounts::LanguageIndexOfCode("it"), -1);
    EXPECT_EQ(TFormDepositAccounts::LanguageIndexOfCode(""), -1);
    EXPECT_EQ(TFormDepositAccounts::LanguageCodeOfIndex(1), "de");
    EXPECT_EQ(TFormDepositAccounts::LanguageCodeOfIndex(-1), "en");
}

// The store changes after SetUp's write, so the form fills from memory; entries sort as text, so
// "12345678" precedes "5" and "9", and an empty holder leaves a trailing space.
TEST_F(FormDepositAccountsTest, FillsFromTheStoreSortedAndSelectsTheLanguage)
{
    MainIniStorage().Language = QStringLiteral("DE");
    MainIniStorage().DepAccounts = {QStringLiteral("9=Zed"), QStringLiteral("12345678=Smith"), QStringLiteral("5=")};
    TFormDepositAccounts form;
    EXPECT_EQ(entries(form), QStringList({"12345678 Smith", "5 ", "9 Zed"}));
    EXPECT_EQ(Probe(form).Language()->ItemIndex(), 1);
    EXPECT_EQ(Probe(form).Sender()->Text(), "Sender Ltd");
    EXPECT_EQ(Probe(form).WorkingFolder()->Text(), MainIniStorage().DefDir);
}

// "it" has no index, so no language is selected; OK saves index -1 as "en", and because that
// differs from the filled language the restart notice is shown.
TEST_F(FormDepositAccountsTest, AnUnknownLanguageSelectsNoneAndSavesEnglish)
{
    MainIniStorage().Language = QStringLiteral("it");
    RecordingNotifier notifier;
    TFormDepositAccounts form;
    EXPECT_EQ(Probe(form).Language()->ItemIndex(), -1);
    Probe(form).OKButton()->Click();
    EXPECT_EQ(form.ModalResult(), mrOk);
    EXPECT_EQ(TIniFile(iniFile).ReadString("Main", "Language", ""), "en");
    // "en" differs from the filled "it": the user is told of the restart.
    EXPECT_EQ(notifier.texts(), QStringList({kRestart}));
}

// First a new entry collides with Smith's number; later the Jones entry at index 1 is renumbered
// onto it. Each refusal adds one message and leaves the list alone. After the failed add, Save
// stays on and OK off, so the number can be corrected.
TEST_F(FormDepositAccountsTest, ADuplicateNumberIsRefusedAndTheEditStays)
{
    RecordingNotifier notifier;
    TFormDepositAccounts form;
    Probe(form).AddAccountButton()->Click();
    Probe(form).AccountNumber()->SetText("12345678");
    Probe(form).AccountHolder()->SetText("Other");
    ASSERT_TRUE(Probe(form).SaveAccountButton()->Enabled());
    Probe(form).SaveAccountButton()->Click();
    EXPECT_EQ(notifier.texts(), QStringList({kDuplicate}));
    EXPECT_EQ(entries(form), QStringList({"12345678 Smith", "23456789 Jones"}));
    EXPECT_TRUE(Probe(form).SaveAccountButton()->Enabled());
    EXPECT_FALSE(Probe(form).OKButton()->Enabled());
    EXPECT_EQ(Probe(form).AccountNumber()->Text(), "12345678");

    // Moving an account onto another's number is refused too.
    Probe(form).CancelAccountButton()->Click();
    Probe(form).Accounts()->SetItemIndex(1);
    Probe(form).AccountNumber()->SetText("12345678");
    Probe(form).SaveAccountButton()->Click();
    // Two texts means the rename brought a second duplicate message.
    EXPECT_EQ(notifier.texts().size(), 2);
    EXPECT_EQ(entries(form), QStringList({"12345678 Smith", "23456789 Jones"}));
}

// Saving the shown entry keeps its number and trims the holder's spaces; an empty holder is
// accepted, so "1" shows as "1 ". The new entry sorts first and is selected at index 0.
TEST_F(FormDepositAccountsTest, AnAccountKeepsItsOwnNumberAndANewOneIsAddedSorted)
{
    RecordingNotifier notifier;
    TFormDepositAccounts form;
    Probe(form).Accounts()->SetItemIndex(0);
    EXPECT_EQ(Probe(form).AccountNumber()->Text(), "12345678");
    EXPECT_EQ(Probe(form).AccountHolder()->Text(), "Smith");
    EXPECT_TRUE(Probe(form).OKButton()->Enabled()) << "showing an entry is no edit";
    Probe(form).AccountHolder()->SetText("  Smith & Sons ");
    Probe(form).SaveAccountButton()->Click();
    Probe(form).AddAccountButton()->Click();
    Probe(form).AccountNumber()->SetText("1");
    Probe(form).SaveAccountButton()->Click();
    EXPECT_TRUE(notifier.shown.isEmpty());
    EXPECT_EQ(entries(form), QStringList({"1 ", "12345678 Smith & Sons", "23456789 Jones"}));
    EXPECT_EQ(Probe(form).Accounts()->ItemIndex(), 0);

    // Written key by key (another copy's accounts stay): a changed account
    // keeps its line, a new one joins the end of the section.
    Probe(form).OKButton()->Click();
    // The file keeps its existing lines in order and adds the new account last, unlike the sorted
    // list.
    EXPECT_EQ(TIniFile(iniFile).ReadSectionValues("DepAccounts"),
              QStringList({"12345678=Smith & Sons", "23456789=Jones", "1="}));
}

// While an account is added, OK, the list and Delete are disabled. Save needs a non-blank number,
// so a single space keeps it off. Cancel returns to browsing and leaves the two entries.
TEST_F(FormDepositAccountsTest, OkAndTheListWaitWhileAnAccountIsTyped)
{
    TFormDepositAccounts form;
    Probe(form).AddAccountButton()->Click();
    EXPECT_FALSE(Probe(form).OKButton()->Enabled());
    EXPECT_FALSE(Probe(form).Accounts()->Enabled());
    EXPECT_FALSE(Probe(form).DeleteAccountButton()->Enabled());
    EXPECT_FALSE(Probe(form).SaveAccountButton()->Enabled()) << "no number yet";
    Probe(form).AccountNumber()->SetText(" ");
    EXPECT_FALSE(Probe(form).SaveAccountButton()->Enabled()) << "a blank number cannot be saved";
    Probe(form).AccountNumber()->SetText("3");
    EXPECT_TRUE(Probe(form).SaveAccountButton()->Enabled());
    Probe(form).CancelAccountButton()->Click();
    EXPECT_TRUE(Probe(form).OKButton()->Enabled());
    EXPECT_EQ(entries(form).size(), 2);
}

// The notifier's argument is the button index it answers with; only 0, the first button "&Yes",
// deletes, while 1 and -1 keep both entries. After a delete, index 0 selects the remaining
// account.
TEST_F(FormDepositAccountsTest, OnlyYesDeletes)
{
    const struct {
        int answer;
        bool deleted;
    } cases[] = {{0, true}, {1, false}, {-1, false}};
    for (const auto &c : cases) {
        RecordingNotifier notifier(c.answer);
        TFormDepositAccounts form;
        Probe(form).Accounts()->SetItemIndex(0);
        Probe(form).DeleteAccountButton()->Click();
        ASSERT_EQ(notifier.shown.size(), 1);
        EXPECT_EQ(notifier.shown[0].text, kDeleteQuestion);
        EXPECT_EQ(notifier.shown[0].buttons, QStringList({"&Yes", "&No"}));
        EXPECT_EQ(entries(form).size(), c.deleted ? 1 : 2) << "answer " << c.answer;
        if (c.deleted) {
            EXPECT_EQ(Probe(form).Accounts()->ItemIndex(), 0);
            EXPECT_EQ(Probe(form).AccountNumber()->Text(), "23456789");
        }
    }
}

// The restart notice is an information message shown once, after the write; the second dialog
// fills with "de" from the store, so its OK sees no change and shows nothing.
TEST_F(FormDepositAccountsTest, GermanGivesTheRestartMessageOnceAfterTheWrite)
{
    RecordingNotifier notifier;
    {
        TFormDepositAccounts form;
        Probe(form).Language()->SetItemIndex(1);
        Probe(form).OKButton()->Click();
        EXPECT_EQ(form.ModalResult(), mrOk);
        ASSERT_EQ(notifier.shown.size(), 1);
        EXPECT_EQ(notifier.shown[0].text, kRestart);
        EXPECT_EQ(notifier.shown[0].type, TMsgDlgType::mtInformation);
        EXPECT_EQ(TIniFile(iniFile).ReadString("Main", "Language", ""), "de");
    }
    TFormDepositAccounts again;
    EXPECT_EQ(Probe(again).Language()->ItemIndex(), 1);
    Probe(again).OKButton()->Click();
    EXPECT_EQ(notifier.shown.size(), 1);
}

// On OK, an empty folder becomes a subfolder of the documents folder with a trailing slash; it is
// created, shown, stored and written, while the sender keeps its spaces.
TEST_F(FormDepositAccountsTest, AClearedFolderStoresAndShowsTheDefaultDocumentsFolder)
{
    TFormDepositAccounts form;
    Probe(form).WorkingFolder()->SetText(QString());
    Probe(form).Sender()->SetText("  New Sender ");
    Probe(form).OKButton()->Click();
    const QString expected = documents + "/Brenvik Tool/";
    EXPECT_EQ(Probe(form).WorkingFolder()->Text(), expected);
    EXPECT_EQ(MainIniStorage().DefDir, expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    const TIniFile ini(iniFile);
    EXPECT_EQ(ini.ReadString("DepAccSettings", "DefDir", ""), expected);
    EXPECT_EQ(MainIniStorage().SenderName, "  New Sender ") << "the sender is stored as typed";
}

// The chooser's first answer is empty and leaves the edit as it was; the second answer fills it.
// The request asks for a folder with the given title, starting at the edit's current text.
TEST_F(FormDepositAccountsTest, TheFolderButtonAsksAtTheEditsFolderAndCancelKeepsTheText)
{
    ScriptedFileChooser chooser;
    chooser.answers << "" << appData + "/work";
    TFormDepositAccounts form;
    const QString before = Probe(form).WorkingFolder()->Text();
    Probe(form).ChooseFolderButton()->Click();
    EXPECT_EQ(Probe(form).WorkingFolder()->Text(), before);
    Probe(form).ChooseFolderButton()->Click();
    EXPECT_EQ(Probe(form).WorkingFolder()->Text(), appData + "/work");
    ASSERT_EQ(chooser.requests.size(), 2);
    EXPECT_EQ(chooser.requests[0].kind, ScriptedFileChooser::Kind::Folder);
    EXPECT_EQ(chooser.requests[0].options.Title, "Select Default Working Directory");
    EXPECT_EQ(chooser.requests[0].options.InitialDir, before);
}

// Notifier answer 0 confirms the delete; together with the changed language and sender, Cancel
// must still leave the file bytes and the store as SetUp left them.
TEST_F(FormDepositAccountsTest, CancelLeavesTheFileAsItWas)
{
    const QByteArray before = bytesOf(iniFile);
    TFormDepositAccounts form;
    Probe(form).Language()->SetItemIndex(2);
    Probe(form).Sender()->SetText("Other");
    Probe(form).Accounts()->SetItemIndex(0);
    RecordingNotifier notifier(0);
    Probe(form).DeleteAccountButton()->Click();
    Probe(form).CancelButton()->Click();
    EXPECT_EQ(form.ModalResult(), mrCancel);
    EXPECT_EQ(bytesOf(iniFile), before);
    EXPECT_EQ(MainIniStorage().SenderName, "Sender Ltd");
    EXPECT_EQ(MainIniStorage().DepAccounts.size(), 2);
}

// The settings path runs through a regular file, so the write fails with "Not a directory". OK
// leaves mrNone and shows only the error. The store keeps its earlier language, sender, accounts
// and folder, so nothing typed is applied.
TEST_F(FormDepositAccountsTest, AFailedWriteIsShownKeepsTheDialogOpenAndTheStoreUnchanged)
{
    const QString blocker = regularFile("not-a-folder");
    TMainIniStorage &store = MainIniStorage();
    store.IniFileName = blocker + "/Brenviktool.ini";
    const QStringList accounts = store.DepAccounts;
    const QString folder = store.DefDir;

    RecordingNotifier notifier;
    TFormDepositAccounts form;
    Probe(form).Language()->SetItemIndex(1);
    Probe(form).Sender()->SetText("Changed");
    Probe(form).AddAccountButton()->Click();
    Probe(form).AccountNumber()->SetText("3");
    Probe(form).SaveAccountButton()->Click();
    Probe(form).OKButton()->Click();
    EXPECT_EQ(form.ModalResult(), mrNone);
    ASSERT_EQ(notifier.shown.size(), 1) << "the error only, no restart message";
    EXPECT_EQ(notifier.shown[0].type, TMsgDlgType::mtError);
    EXPECT_EQ(notifier.shown[0].text, "Cannot write file \"" + blocker + "/Brenviktool.ini\". Not a directory");
    EXPECT_EQ(store.Language, "en");
    EXPECT_EQ(store.SenderName, "Sender Ltd");
    EXPECT_EQ(store.DepAccounts, accounts);
    EXPECT_EQ(store.DefDir, folder);
}

// A folder under a regular file cannot be created; the message names it with the trailing slash
// the dialog adds, and neither the file nor the store takes it.
TEST_F(FormDepositAccountsTest, AWorkingFolderThatCannotBeMadeIsRefused)
{
    const QString blocker = regularFile("file");
    const QByteArray before = bytesOf(iniFile);
    RecordingNotifier notifier;
    TFormDepositAccounts form;
    Probe(form).WorkingFolder()->SetText(blocker + "/work");
    Probe(form).OKButton()->Click();
    EXPECT_EQ(form.ModalResult(), mrNone);
    ASSERT_EQ(notifier.shown.size(), 1);
    EXPECT_TRUE(notifier.shown[0].text.contains(blocker + "/work/")) << notifier.shown[0].text.toStdString();
    EXPECT_EQ(bytesOf(iniFile), before);
    EXPECT_NE(MainIniStorage().DefDir, blocker + "/work/");
}

// Every text the built dialog shows must be found in the dictionary file, so the list of missing
// keys must be empty.
TEST_F(FormDepositAccountsTest, EveryShownTextHasAWordInEveryLanguage)
{
    const QList<TWindowText> texts = ShownWindowTexts([] { return std::make_unique<TFormDepositAccounts>(); });
    EXPECT_FALSE(texts.isEmpty());
    EXPECT_EQ(MissingDictionaryKeys(texts, QStringLiteral(BRENVIK_SOURCE_DIR "/data/lang/Brenviktool.txt"), 3),
              QStringList());
}

// ShowModal runs its own loop, so the zero-delay timer fires inside it, and the OK click there
// ends it with mrOk.
TEST_F(FormDepositAccountsTest, ShownTheWorkingFolderHasTheFocusAndOkEndsTheModalDialog)
{
    TFormDepositAccounts form;
    QWidget *focused = nullptr;
    QTimer::singleShot(0, &form, [&] {
        // The queued focus comes after the one showing gives the first control.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == Probe(form).WorkingFolder(); }, 10000));
        focused = QApplication::focusWidget();
        Probe(form).OKButton()->Click();
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(focused, Probe(form).WorkingFolder());
}

namespace {

using FormDepositAccountsRealX = FormDepositAccountsTest;

// The names of the controls Tab reaches from the focused one, once round
// the dialog.
QStringList tabRound(const QWidget &form)
{
    QStringList reached;
    const QWidget *start = QApplication::focusWidget();
    // At most 30 presses; the loop stops when focus is back at the start, has left the dialog or
    // is on no widget, so the start is never listed.
    for (int step = 0; step < 30; ++step) {
        RealX::Keys(QStringLiteral("Tab"));
        const QWidget *focused = QApplication::focusWidget();
        if (!focused || focused == start || !form.isAncestorOf(focused))
            break;
        reached.append(focused->objectName());
    }
    return reached;
}

} // namespace

// Browsing (with accounts or, as on the first start, none) and while an
// account is typed, Tab goes round every control the dialog has enabled,
// the account buttons among them.
TEST_F(FormDepositAccountsRealX, TabReachesEveryEnabledButton)
{
    REQUIRE_REAL_X();
    struct Case {
        QStringList accounts;
        QStringList browsing;
    };
    // Without accounts, the number and holder edits, Delete and the list drop out of the browsing
    // round. The working folder, where each browsing round starts, is not listed.
    const Case cases[] = {
        {MainIniStorage().DepAccounts,
         {"spbAddDir", "edSenderName", "edtDepAccNum", "edtDefAccHolder", "spbAddDepAccount", "spbDelDepAccount",
          "lbxDepAccounts", "btnOK", "btnCancel", "cmbLanguage"}},
        {{}, {"spbAddDir", "edSenderName", "spbAddDepAccount", "btnOK", "btnCancel", "cmbLanguage"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.accounts.join(u' ').toStdString());
        MainIniStorage().DepAccounts = c.accounts;
        TFormDepositAccounts form;
        ASSERT_TRUE(RealX::ShowActive(&form));
        ASSERT_TRUE(RealX::WaitFor([&] { return QApplication::focusWidget() == Probe(form).WorkingFolder(); }));
        EXPECT_EQ(tabRound(form), c.browsing);

        RealX::Click(Probe(form).AddAccountButton());
        ASSERT_TRUE(RealX::WaitFor([&] { return QApplication::focusWidget() == Probe(form).AccountNumber(); }));
        RealX::Type(QStringLiteral("345"));
        ASSERT_TRUE(Probe(form).SaveAccountButton()->Enabled());
        // While typing, Add, Delete, the list and OK drop out and the account's Save and Cancel
        // join; the round starts at the number edit, so that edit is not listed.
        EXPECT_EQ(tabRound(form), QStringList({"edtDefAccHolder", "spbSave", "spbCancel", "btnCancel", "cmbLanguage",
                                               "edDefWorkDir", "spbAddDir", "edSenderName"}));
    }
}

// A number copied in another program and pasted with a real Ctrl+V into the
// full account number: the paste is refused as a typed digit is, and the
// dialog stays browsing (OK enabled, Save and Cancel of the account not).
TEST_F(FormDepositAccountsRealX, ARefusedPasteLeavesTheDialogBrowsing)
{
    REQUIRE_REAL_X();
    TFormDepositAccounts form;
    ASSERT_TRUE(RealX::ShowActive(&form));
    Te3_Edit *number = Probe(form).AccountNumber();
    // The first account chosen in the list, as the user does.
    RealX::Click(Probe(form).Accounts(), QPoint(10, 6));
    ASSERT_TRUE(RealX::WaitFor([&] { return number->Text() == QLatin1String("12345678"); }));
    // The click near the right edge puts the caret after the eighth digit, and the wait below
    // confirms position 8.
    RealX::Click(number, QPoint(number->width() - 4, number->height() / 2));
    ASSERT_TRUE(RealX::WaitFor([&] { return QApplication::focusWidget() == number; }));
    ASSERT_TRUE(RealX::WaitFor([&] { return number->cursorPosition() == 8; }));
    ASSERT_TRUE(RealX::SetForeignClipboard(QStringLiteral("0,125")));
    // Each input tries to lengthen the full number; afterwards the number, OK and the account
    // buttons must be as they were while browsing.
    const std::pair<const char *, std::function<void()>> refusedInputs[] = {
        {"Ctrl+V", [] { RealX::Keys(QStringLiteral("ctrl+v")); }},
        {"a typed digit", [] { RealX::Type(QStringLiteral("9")); }},
    };
    for (const auto &[name, input] : refusedInputs) {
        SCOPED_TRACE(name);
        input();
        // Home after the refused input: once the caret is there, the input
        // before it has been handled.
        RealX::Keys(QStringLiteral("Home"));
        ASSERT_TRUE(RealX::WaitFor([&] { return number->cursorPosition() == 0; }));
        EXPECT_EQ(number->Text(), QStringLiteral("12345678"));
        EXPECT_TRUE(Probe(form).OKButton()->Enabled());
        EXPECT_FALSE(Probe(form).SaveAccountButton()->Enabled());
        EXPECT_FALSE(Probe(form).CancelAccountButton()->Enabled());
        // End puts the caret back at 8 so the next input meets the same state.
        RealX::Keys(QStringLiteral("End"));
        ASSERT_TRUE(RealX::WaitFor([&] { return number->cursorPosition() == 8; }));
    }
}

namespace {

// A cause that keeps "&OK" from writing: made before the dialog is filled,
// removed before the second "&OK". `folder` is the working folder the user
// types; `iniFile` the settings file that is written in the end.
struct BlockedWrite {
    const char *name;
    std::function<void(const QString &appData, QString &folder, QString &iniFile)> block;
    std::function<void(const QString &appData)> unblock;
};

} // namespace

// Under the real ShowModal: the user types a working folder, a sender and a
// new account and presses "&OK"; the write fails, the error is shown once and
// the dialog stays with everything typed. A second "&OK" after the cause is
// gone writes it all.
TEST_F(FormDepositAccountsRealX, AFailedWriteKeepsTheDialogAndEveryTypedValueUntilOkWrites)
{
    REQUIRE_REAL_X();
    // In the first case, a regular file named blocker stands where the folder's parent must be,
    // and unblock deletes it. In the second, a directory sits at the settings file's path, and
    // unblock removes that empty directory.
    const BlockedWrite cases[] = {
        {"a working folder that cannot be made",
         [this](const QString &data, QString &folder, QString &) {
             regularFile(QStringLiteral("blocker"));
             folder = data + "/blocker/work";
         },
         [](const QString &data) { ASSERT_TRUE(QFile::remove(data + "/blocker")); }},
        {"a folder where the settings file should be",
         [](const QString &data, QString &folder, QString &ini) {
             folder = data + "/work";
             ini = data + "/settings.ini";
             ASSERT_TRUE(QDir().mkpath(ini));
         },
         [](const QString &data) { ASSERT_TRUE(QDir().rmdir(data + "/settings.ini")); }},
    };
    for (const BlockedWrite &c : cases) {
        SCOPED_TRACE(c.name);
        QString folder;
        // ini starts as the fixture's file, and only the second case replaces it.
        QString ini = iniFile;
        c.block(appData, folder, ini);
        // Set before the form is built so OK writes here; TearDown restores the original name.
        MainIniStorage().IniFileName = ini;
        MainIniStorage().DepAccounts = {QStringLiteral("12345678=Smith"), QStringLiteral("23456789=Jones")};
        RecordingNotifier notifier;
        TFormDepositAccounts form;
        const QStringList typedEntries = {"12345678 Smith", "23456789 Jones", "345 Typed Holder"};
        // The script runs while the real ShowModal loop is running, so its keys and clicks reach
        // the modal dialog.
        const int result = ShowModalRunning(form, {[&] {
            ASSERT_TRUE(RealX::WaitFor([&] { return QApplication::focusWidget() == Probe(form).WorkingFolder(); }));
            // ctrl+a selects the current folder so the typed one replaces it.
            RealX::Keys(QStringLiteral("ctrl+a"));
            RealX::Type(folder);
            // Two Tabs go from the folder edit past spbAddDir to the sender, as the Tab round
            // shows; ctrl+a then selects its text.
            RealX::Keys(QStringLiteral("Tab Tab ctrl+a"));
            ASSERT_EQ(QApplication::focusWidget(), Probe(form).Sender());
            RealX::Type(QStringLiteral("Typed Sender"));
            RealX::Click(Probe(form).AddAccountButton());
            ASSERT_TRUE(RealX::WaitFor([&] { return QApplication::focusWidget() == Probe(form).AccountNumber(); }));
            RealX::Type(QStringLiteral("345"));
            RealX::Keys(QStringLiteral("Tab"));
            RealX::Type(QStringLiteral("Typed Holder"));
            RealX::Click(Probe(form).SaveAccountButton());
            ASSERT_TRUE(RealX::WaitFor([&] { return entries(form) == typedEntries; }));

            RealX::Click(Probe(form).OKButton());
            ASSERT_TRUE(RealX::WaitFor([&] { return !notifier.shown.isEmpty(); }));
            // The Sync lets any further message arrive before the recorded texts are counted.
            ASSERT_TRUE(RealX::Sync());
            EXPECT_EQ(notifier.texts(), QStringList({notifier.shown[0].text}));
            EXPECT_EQ(notifier.shown[0].type, TMsgDlgType::mtError) << notifier.shown[0].text.toStdString();
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.ModalResult(), mrNone);
            EXPECT_EQ(Probe(form).WorkingFolder()->Text(), folder);
            EXPECT_EQ(Probe(form).Sender()->Text(), "Typed Sender");
            EXPECT_EQ(entries(form), typedEntries);

            // With the cause removed, a second OK must write every value still shown and add no
            // message.
            c.unblock(appData);
            RealX::Click(Probe(form).OKButton());
            EXPECT_TRUE(RealX::WaitFor([&] { return form.ModalResult() == mrOk; }));
        }});
        EXPECT_EQ(result, mrOk);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(notifier.shown.size(), 1) << "the error once, nothing after the write";
        const TIniFile written(ini);
        // The folder is written with a trailing slash added to what was typed.
        EXPECT_EQ(written.ReadString("DepAccSettings", "DefDir", ""), folder + u'/');
        EXPECT_EQ(written.ReadString("DepAccSettings", "SenderName", ""), "Typed Sender");
        EXPECT_EQ(written.ReadSectionValues("DepAccounts"),
                  QStringList({"12345678=Smith", "23456789=Jones", "345=Typed Holder"}));
        EXPECT_TRUE(QFileInfo(folder).isDir());
    }
}
