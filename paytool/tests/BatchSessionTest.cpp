/*
 * Tests TBatchSession, which sits between the main window and the batch document. It covers
 * picking the template in force by the fixed clock and turning the stored deposit accounts into
 * choice lines. It also covers handling the account of an opened batch and the new, open and save
 * commands. Each test writes its settings file in a fresh folder that lists three accounts, one of
 * them without a holder name. Clock::setFixed decides which template is in force, and with no
 * template both NewBatch and OpenBatch refuse to build a batch.
 */
#include "BatchSession.h"

#include "Clock.h"
#include "IniFile.h"
#include "MainDocument.h"
#include "MainIniStorage.h"
#include "MainWindowModel.h"
#include "PaytoolFixtures.h"
#include "ProgramGlobals.h"
#include "RecordingNotifier.h"
#include "Template.h"
#include "TestEnvironment.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// The settings store of an installed program, its file in a folder of its own.
class SessionSettings : public PaytoolFixtures::InstalledProgramTest
{
protected:
    void SetUp() override
    {
        InstalledProgramTest::SetUp();
        // The settings file goes in a fresh folder and is not written at this point. Entries have
        // the form "number=holder", and their order is the order of the choice lines.
        MainIniStorage().IniFileName = TestEnvironment::freshDir(QStringLiteral("accounts")) + "/Brenviktool.ini";
        MainIniStorage().DepAccounts = {QStringLiteral("222=Beta Holder"), QStringLiteral("111=Alpha"),
                                        QStringLiteral("333")};
    }
};

} // namespace

TEST_F(SessionSettings, ABatchIsBuiltOnTheTemplateInForceOnlyWhileItsFileIsThere)
{
    // On the fixed date, the installed template file is in force. A date before every template
    // gives an empty name. An empty template folder also gives an empty name, even on the date
    // that had a template.
    Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    const QString inForce = TTemplate::FileInForceToday();
    EXPECT_EQ(QFileInfo(inForce).fileName(), QStringLiteral("20260101_t.xml"));
    EXPECT_TRUE(QFileInfo(inForce).isFile());
    Clock::setFixed(QDateTime(QDate(2000, 1, 1), QTime(9, 0)));
    EXPECT_EQ(TTemplate::FileInForceToday(), QString());
    MainIniStorage().TemplateDir = TestEnvironment::freshDir(QStringLiteral("no-templates"));
    Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    EXPECT_EQ(TTemplate::FileInForceToday(), QString());
}

TEST_F(SessionSettings, TheSettingsGiveOneLinePerAccount)
{
    // The lines keep the stored order. An account without a holder gives its number followed by a
    // blank, as in "333 ".
    EXPECT_EQ(TBatchSession::AccountLines(),
              QStringList({QStringLiteral("222 Beta Holder"), QStringLiteral("111 Alpha"), QStringLiteral("333 ")}));
}

TEST_F(SessionSettings, TheChosenAccountStaysAfterTheSettingsDialogOnly)
{
    const QStringList lines = {QStringLiteral("111 Alpha"), QStringLiteral("222 Beta Holder")};
    struct Case {
        const char *chosen;
        bool fromSettings;
        int line;
    };
    // The chosen line's index is kept only when the choice comes from the settings dialog.
    // Otherwise, an unknown choice or an empty one gives the first line, 0. An empty list gives
    // -1.
    const Case cases[] = {
        {"222 Beta Holder", true, 1}, {"222 Beta Holder", false, 0}, {"999 Gone", true, 0}, {"", true, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TBatchSession::AccountLineToChoose(lines, QString::fromLatin1(c.chosen), c.fromSettings), c.line)
            << c.chosen << c.fromSettings;
    EXPECT_EQ(TBatchSession::AccountLineToChoose({}, QStringLiteral("111 Alpha"), true), -1);
}

TEST_F(SessionSettings, AnOpenedBatchsUnlistedAccountJoinsTheSettingsFile)
{
    const QStringList lines = TBatchSession::AccountLines();
    struct Case {
        const char *account;
        const char *newLine;
        const char *chosen;
    };
    // The account is trimmed before it is looked up. A listed account gives no new line. An
    // unlisted run of digits gives a new line ending in a blank. A text with an inner blank gives
    // neither an account nor a new line.
    const Case cases[] = {
        {" 111 ", "", "111"},
        {"444", "444 ", "444"},
        {"4 44", "", ""},
        {"", "", ""},
    };
    QList<TOpenedAccount> answers;
    for (const Case &c : cases) {
        const TOpenedAccount opened = TBatchSession::OpenedAccount(lines, QString::fromLatin1(c.account));
        EXPECT_EQ(opened.NewLine, QString::fromLatin1(c.newLine)) << c.account;
        EXPECT_EQ(opened.Account, QString::fromLatin1(c.chosen)) << c.account;
        answers.append(opened);
    }
    // The answers alone change no settings; the window stores them.
    EXPECT_EQ(MainIniStorage().DepAccounts.size(), 3);
    EXPECT_FALSE(QFileInfo::exists(MainIniStorage().IniFileName));
    for (const TOpenedAccount &opened : answers)
        TBatchSession::StoreOpenedAccount(opened);
    EXPECT_EQ(MainIniStorage().DepAccounts.size(), 4);
    const TIniFile ini(MainIniStorage().IniFileName);
    // The default "none" tells a missing key apart from one stored with an empty holder; the
    // trimmed result must be empty.
    EXPECT_EQ(ini.ReadString(QStringLiteral("DepAccounts"), QStringLiteral("444"), QStringLiteral("none")).trimmed(),
              QString());
    EXPECT_EQ(ini.ReadString(QStringLiteral("DepAccounts"), QStringLiteral("222"), QString()),
              QStringLiteral("Beta Holder"));
}

TEST_F(SessionSettings, NewOpenAndSaveBuildReadAndWriteTheBatchOnTheTemplateInForce)
{
    Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    const QString file = TestEnvironment::freshDir(QStringLiteral("commands")) + QStringLiteral("/batch.xml");
    {
        // The writer sits in its own block, so it is destroyed before the reader opens the same
        // file.
        TBatchSession writer;
        writer.NewBatch();
        EXPECT_EQ(writer.Document().GetTemplateFile(), TTemplate::FileInForceToday());
        EXPECT_EQ(writer.Document().PaymentCount(), 0);
        PaytoolFixtures::addFourPayments(writer.Document());
        writer.SetModified(true);

        // A batch without a file, and Save As, ask for one; a given file is written as it is.
        EXPECT_EQ(writer.SaveTarget(false, QString()), QString());
        // With no file name, or with Save As, SaveTarget returns empty, meaning a file must be
        // asked for. After a save, the saved file becomes the target, and SaveBatch clears the
        // modified flag.
        EXPECT_EQ(writer.SaveTarget(false, file), file);
        EXPECT_EQ(writer.SaveTarget(true, file), QString());
        ASSERT_TRUE(writer.SaveBatch(file, false, QStringLiteral(" Sender "), QStringLiteral("28000002 Holder"),
                                     QStringLiteral("Ref")));
        EXPECT_FALSE(writer.Modified());
        EXPECT_EQ(writer.SaveTarget(false, QString()), file);
        EXPECT_EQ(writer.SaveTarget(true, QString()), QString());
    }

    // The batch read replaces a changed one.
    TBatchSession reader;
    reader.NewBatch();
    reader.SetModified(true);
    // Opening replaces the modified new batch and clears the flag. The sender comes back trimmed.
    // The account "28000002" is not in the lines, so it comes back with a new line.
    const TOpenedBatch opened = reader.OpenBatch(file, TBatchSession::AccountLines());
    EXPECT_TRUE(opened.Opened);
    EXPECT_FALSE(reader.Modified());
    EXPECT_FALSE(opened.Error);
    EXPECT_EQ(opened.Sender, QStringLiteral("Sender"));
    EXPECT_EQ(opened.BatchReference, QStringLiteral("Ref"));
    EXPECT_EQ(opened.Account.Account, QStringLiteral("28000002"));
    EXPECT_EQ(opened.Account.NewLine, QStringLiteral("28000002 "));
    EXPECT_EQ(reader.Document().PaymentCount(), 4);
    EXPECT_EQ(reader.Document().FileName, file);
    // Releases the file that the reader's document holds before the next open.
    reader.Document().UnlockFile();

    // A file that is no batch has said why itself; nothing is open.
    {
        RecordingNotifier notifier;
        const QString garbage = file + QStringLiteral(".garbage.xml");
        QFile written(garbage);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write("<not a batch");
        written.close();
        // A file that is not a batch reports through the notifier. The result has no message and
        // no error flag, and it leaves the document with no payments.
        const TOpenedBatch notRead = reader.OpenBatch(garbage, {});
        EXPECT_FALSE(notRead.Opened);
        EXPECT_TRUE(notRead.Message.isEmpty());
        EXPECT_FALSE(notRead.Error);
        EXPECT_FALSE(notifier.texts().isEmpty());
        EXPECT_EQ(reader.Document().PaymentCount(), 0);
    }

    // No template in force: neither command builds a batch.
    Clock::setFixed(QDateTime(QDate(2000, 1, 1), QTime(9, 0)));
    // With no template in force, OpenBatch returns the message "Template not found!", and NewBatch
    // throws an Exception with that same message.
    const TOpenedBatch untemplated = reader.OpenBatch(file, {});
    EXPECT_FALSE(untemplated.Opened);
    EXPECT_EQ(untemplated.Message, QStringLiteral("Template not found!"));
    EXPECT_EQ(reader.Document().PaymentCount(), 0);
    try {
        reader.NewBatch();
        ADD_FAILURE() << "a new batch without a template";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Template not found!"));
    }
}

// The owner shows a batch read as stored at once, before the window stores
// its account, which may fail: no payment is being added any more.
TEST_F(SessionSettings, AnOpenedBatchReplacesOneBeingAddedTo)
{
    Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    const QString file = TestEnvironment::freshDir(QStringLiteral("owner")) + QStringLiteral("/batch.xml");
    {
        TBatchSession writer;
        writer.NewBatch();
        PaytoolFixtures::addFourPayments(writer.Document());
        ASSERT_TRUE(writer.SaveBatch(file, false, QStringLiteral("Sender"), QStringLiteral("111 Alpha"), QString()));
    }
    TMainWindowModel model;
    model.Session().NewBatch();
    // Starts adding a payment and marks the batch modified, so the test can check that opening the
    // batch ends that state.
    model.BeginPayment();
    model.NewPaymentShown();
    model.SetModified(true);
    // After the open, the model is not modified, no new payment is pending, and deleting is
    // ignored.
    ASSERT_TRUE(model.OpenBatch(file, TBatchSession::AccountLines()).Opened);
    EXPECT_FALSE(model.Modified());
    EXPECT_FALSE(model.NewPayment());
    EXPECT_EQ(model.DeleteDecision(), TDeleteDecision::Ignore);
    model.Document().UnlockFile();
}
