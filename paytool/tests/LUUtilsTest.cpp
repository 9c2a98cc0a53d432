// Live update in the payment tool, against a stand-in update client (a shell
// script placed as the client program) and Python's zipfile as the peer of
// the template packages.

#include "Clock.h"
#include "DayNumber.h"
#include "IniFile.h"
#include "KnownFolders.h"
#include "LUUtils.h"
#include "MainIniStorage.h"
#include "MessageTexts.h"
#include "ProgramEnd.h"
#include "ProgramGlobals.h"
#include "RecordingNotifier.h"
#include "TemplateChooser.h"
#include "TestEnvironment.h"
#include "TestFiles.h"
#include "ZipfilePeer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>

namespace {

using TestFiles::entriesOf;
using TestFiles::readFileOrMissing;
using TestFiles::writeFile;

using ZipfilePeer::Entry;

// The comment form the import takes: other.zip with no comment and upper.zip with only an
// upper-case tag stay in the update folder below, and CreateUpdate writes this same form.
const QString kPackageComment =
    QStringLiteral("QUERLIN___UPD__ CollectDate=20260301 MaintenanceID=JQMNTN3007 batch_payment_package");
const QString kUpdatedMessage = QStringLiteral("The templates have been updated successfully.");
// The fixed clock's day; stored last-update values are compared with DayNumber::fromDate of it.
const QDate kToday(2026, 3, 5);

// Records every run's arguments; a check leaves "server.xml" when an offer
// waits beside it, and the run without arguments delivers the offer into the
// update folder, as the real client does with the packages it installed.
const char *const kFakeClient = R"(#!/bin/sh
dir=$(dirname "$0")
{ printf 'run'; for a in "$@"; do printf ' <%s>' "$a"; done; printf '\n'; } >> "$dir/runs.log"
# Another client runs: this one says so and refuses (ClientRefusedExitCode).
if [ -f "$dir/running" ]; then exit 3; fi
# A check that lasts until it is told to end.
if [ -f "$dir/slow" ]; then : > "$dir/checking"; exec sleep 30; fi
if [ "$1" = check ]; then
  if [ -f "$dir/offer.zip" ]; then printf '<software-update-item/>' > "$dir/server.xml"; fi
else
  mkdir -p "$dir/packages" && mv "$dir/offer.zip" "$dir/packages/20260301.zip"
fi
exit 0
)";

// Answers the "Create Update" form of the template dialog as told.
class UpdateChooser final : public TTemplateChooser
{
public:
    // Sets itself as the program's template chooser for its lifetime; the destructor clears that,
    // so a later test finds none.
    explicit UpdateChooser(std::optional<TUpdatePackageChoice> answer) : m_answer(std::move(answer))
    {
        SetTemplateChooser(this);
    }
    ~UpdateChooser() override { SetTemplateChooser(nullptr); }

    // Returns -1 for any list, choosing no template.
    int Choose(const std::vector<std::unique_ptr<TTemplate>> &) override { return -1; }
    // With an answer, copies it into choice and returns true; without one, leaves choice alone and
    // returns false, as a cancelled dialog would.
    bool ChooseUpdatePackage(TUpdatePackageChoice &choice) override
    {
        if (m_answer)
            choice = *m_answer;
        return m_answer.has_value();
    }

private:
    std::optional<TUpdatePackageChoice> m_answer;
};

// A started payment tool whose client folder (MainDir) has blanks and quotes
// in its name, whose client settings name an update folder inside it, and
// whose template folder holds one template in use.
class LUUtilsTest : public ::testing::Test
{
protected:
    // A program folder of its own, with copies of both ini files, so settings written during a
    // test go to the copies; the tool then starts at 10:00 on kToday.
    void SetUp() override
    {
        const QString programDir = TestEnvironment::freshDir(QStringLiteral("program"));
        const QString appData = TestEnvironment::freshDir(QStringLiteral("appdata"));
        qputenv("BRENVIK_COMMON_APPDATA", appData.toLocal8Bit());
        qputenv("BRENVIK_COMMON_DOCUMENTS", TestEnvironment::freshDir(QStringLiteral("documents")).toLocal8Bit());
        writeFile(programDir + "/Brenviktool", "program");
        ASSERT_TRUE(QFile::copy(QStringLiteral(BRENVIK_PROGRAM_DIR "/Brenviktool.ini"),
                                programDir + "/Brenviktool.ini"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(BRENVIK_PROGRAM_DIR "/LUBrenviktool.ini"),
                                programDir + "/LUBrenviktool.ini"));
        SetProgramFileNameForTesting(programDir + "/Brenviktool");
        Clock::setFixed(QDateTime(kToday, QTime(10, 0)));
        PaytoolUnitStart();
        LoadMessageTexts();

        base = TestEnvironment::freshDir(QStringLiteral("live-update"));
        // The client is started by this path, so a runs.log appearing here shows the path reached
        // the shell whole despite blanks and quotes.
        clientDir = base + "/Live \"Update\" client's folder";
        updateDir = clientDir + "/packages";
        templateDir = base + "/templates";
        ASSERT_TRUE(QDir().mkpath(updateDir));
        writeFile(templateDir + "/t.xml", "the template in use");
        // The client's own ini names the update folder; delivered packages wait there and
        // ImportTemplatePackages reads them from it.
        TIniFile(UpdateClientIniFileName()).WriteString("Live Update", "UpdateDir", updateDir);
        TMainIniStorage &settings = MainIniStorage();
        settings.MainDir = clientDir;
        settings.TemplateDir = templateDir;
        // SendDir does not exist yet; CreateUpdate makes it, and the cancelled case checks that it
        // stays absent.
        settings.SendDir = base + "/send/packages";
        settings.Update = true;
        // Days 3 with no LastUpdate makes an automatic check due at once; AutomaticCheckTest
        // varies both.
        settings.Days = 3;
        settings.LastUpdate = QDate();
    }

    void TearDown() override
    {
        PaytoolUnitEnd();
        FreeMainIniStorage();
        Clock::reset();
        SetProgramFileNameForTesting(QString());
        TestEnvironment::install();
    }

    // Writes the script under the name the tool starts and makes it executable for the owner;
    // tests that skip this see the start fail.
    void installFakeClient()
    {
        const QString program = clientDir + "/" + UpdateClientExeName();
        writeFile(program, kFakeClient);
        ASSERT_TRUE(QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner));
    }

    // Gives "<missing>" when the client never ran and so wrote no log, as the automatic cases
    // expect.
    QString runs() const { return QString::fromUtf8(readFileOrMissing(clientDir + "/runs.log")); }

    // Reads Last Update back from the ini file, so a test sees what reached the disk and not only
    // MainIniStorage; 0 means nothing was stored.
    qint32 storedLastUpdate() const
    {
        return TIniFile(MainIniStorage().IniFileName).ReadInteger("Live Update", "Last Update", 0);
    }

    QString base, clientDir, updateDir, templateDir;
};

} // namespace

TEST_F(LUUtilsTest, ClientIsRunOnceWithCheckWhenNothingNewIsOffered)
{
    installFakeClient();
    RecordingNotifier notifier;
    RunLiveUpdate(clientDir);
    // Without offer.zip the check leaves no server.xml, so there is no second run; no message is
    // shown, yet today is stored.
    EXPECT_EQ(runs(), "run <check>\n");
    EXPECT_EQ(storedLastUpdate(), DayNumber::fromDate(kToday));
    EXPECT_TRUE(notifier.shown.isEmpty());
}

TEST_F(LUUtilsTest, ClientRunsAgainWithoutArgumentsWhenItLeftServerXmlThenTheDeliveredPackageIsImported)
{
    installFakeClient();
    // The check writes server.xml, the second run moves the offer into the update folder as
    // 20260301.zip, and the import then takes it and empties the folder.
    ASSERT_TRUE(ZipfilePeer::write(clientDir + "/offer.zip",
                                   {{"20260301_t.xml", "march templates", true, {}}}, kPackageComment));
    RecordingNotifier notifier;
    RunLiveUpdate(clientDir);
    EXPECT_EQ(runs(), "run <check>\nrun\n");
    EXPECT_EQ(readFileOrMissing(templateDir + "/20260301_t.xml"), "march templates");
    EXPECT_EQ(entriesOf(updateDir), QStringList());
    EXPECT_EQ(notifier.texts(), QStringList{kUpdatedMessage});
    EXPECT_EQ(storedLastUpdate(), DayNumber::fromDate(kToday));
}

// A client that refused the check (another one runs, and it said so) is not
// started again for the list an earlier check left: the user hears it once.
TEST_F(LUUtilsTest, ClientThatRefusesTheCheckIsNotStartedAgain)
{
    installFakeClient();
    // A server.xml from an earlier check would call for the second run, but the running flag makes
    // the client exit with 3 and the tool stops there.
    writeFile(clientDir + "/server.xml", "<software-update-item/>");
    writeFile(clientDir + "/running", "");
    RecordingNotifier notifier;
    RunLiveUpdate(clientDir);
    EXPECT_EQ(runs(), "run <check>\n");
    EXPECT_EQ(storedLastUpdate(), DayNumber::fromDate(kToday));
}

TEST_F(LUUtilsTest, ClientThatCannotStartIsReportedAndTheRunGoesOn)
{
    // No client is installed, so the start fails: that failure is shown first, then the waiting
    // package is still imported and today stored.
    ASSERT_TRUE(ZipfilePeer::write(updateDir + "/20260301.zip", {{"20260301_t.xml", "march", false, {}}},
                                   kPackageComment));
    RecordingNotifier notifier;
    RunLiveUpdate(clientDir);
    ASSERT_EQ(notifier.shown.size(), 2);
    EXPECT_TRUE(notifier.shown[0].text.startsWith("Cannot start application " + clientDir + "/LUBrenviktool"))
        << notifier.shown[0].text.toStdString();
    EXPECT_EQ(notifier.shown[1].text, kUpdatedMessage);
    EXPECT_EQ(readFileOrMissing(templateDir + "/20260301_t.xml"), "march");
    EXPECT_EQ(storedLastUpdate(), DayNumber::fromDate(kToday));
}

// A logout while the check runs ends the program's event loops: the run
// stops there. The client is told to end, is not started again for the list
// an earlier check left, today is not stored as the last update and the
// waiting package stays.
TEST_F(LUUtilsTest, TheProgramsEndDuringTheCheckStartsRecordsAndImportsNothing)
{
    // The slow flag makes the check write "checking" and sleep; RunEndedDuring ends the program
    // once that file exists, so the end comes while the check runs.
    installFakeClient();
    writeFile(clientDir + "/slow", "");
    writeFile(clientDir + "/server.xml", "<software-update-item/>");
    ASSERT_TRUE(ZipfilePeer::write(updateDir + "/20260301.zip", {{"20260301_t.xml", "march", false, {}}},
                                   kPackageComment));
    // Answers 0, the "&Yes" button, so the on-demand check starts the client.
    RecordingNotifier notifier(0);
    ProgramEnd::RunEndedDuring([] { CheckLiveUpdate(false); },
                               [&] { return QFileInfo::exists(clientDir + "/checking"); });
    EXPECT_EQ(runs(), "run <check>\n");
    EXPECT_EQ(notifier.texts(), QStringList{"Would you like to run Live Update?"});
    // Neither the ini value nor the setting changes, unlike every finished run above.
    EXPECT_EQ(storedLastUpdate(), 0);
    EXPECT_FALSE(MainIniStorage().LastUpdate.isValid());
    EXPECT_EQ(entriesOf(updateDir), QStringList{"20260301.zip"});
}

TEST_F(LUUtilsTest, BlankClientFolderIsRefusedWithAMessage)
{
    ASSERT_TRUE(ZipfilePeer::write(updateDir + "/20260301.zip", {{"new_t.xml", "new", false, {}}},
                                   kPackageComment));
    RecordingNotifier notifier;
    // A folder of blanks counts as not set: nothing is run, imported or stored.
    RunLiveUpdate(QStringLiteral("  "));
    EXPECT_EQ(notifier.texts(),
              QStringList{"Live Update cannot run: the folder of the update client is not set."});
    EXPECT_EQ(storedLastUpdate(), 0);
    EXPECT_EQ(entriesOf(updateDir), QStringList{"20260301.zip"});
}

TEST_F(LUUtilsTest, CheckLiveUpdateOnDemandAsksWhateverTheSettingsAndYesRunsTheClient)
{
    installFakeClient();
    // Update off and a check yesterday would stop an automatic check; asked on demand, the tool
    // shows the question anyway.
    MainIniStorage().Update = false;
    MainIniStorage().LastUpdate = kToday.addDays(-1);
    RecordingNotifier notifier(0);
    CheckLiveUpdate(false);
    ASSERT_EQ(notifier.shown.size(), 1);
    EXPECT_EQ(notifier.shown[0].caption, "Ostrand Online Brenvik Tool");
    EXPECT_EQ(notifier.shown[0].text, "Would you like to run Live Update?");
    EXPECT_EQ(notifier.shown[0].buttons, QStringList({"&Yes", "&No"}));
    EXPECT_EQ(runs(), "run <check>\n");
    EXPECT_EQ(storedLastUpdate(), DayNumber::fromDate(kToday));
}

// One automatic-check case: the Update setting, an optional MainDir override, days since the last
// check, and whether the question is expected.
struct AutomaticCase {
    const char *name;
    bool update;
    const char *mainDir; // nullptr: the client folder of the fixture
    int daysAgo;         // -1: never checked
    bool asks;
};

class AutomaticCheckTest : public LUUtilsTest, public ::testing::WithParamInterface<AutomaticCase>
{
};

TEST_P(AutomaticCheckTest, AsksOnlyWhenItIsDueAndAnsweringNoStillStoresToday)
{
    installFakeClient();
    const AutomaticCase &c = GetParam();
    TMainIniStorage &settings = MainIniStorage();
    settings.Update = c.update;
    if (c.mainDir)
        settings.MainDir = QString::fromUtf8(c.mainDir);
    const QDate last = c.daysAgo < 0 ? QDate() : kToday.addDays(-c.daysAgo);
    settings.LastUpdate = last;
    // Answers 1, the "&No" button, so the client never runs even where the question comes.
    RecordingNotifier notifier(1);

    CheckLiveUpdate(true);

    EXPECT_EQ(notifier.shown.size(), c.asks ? 1 : 0);
    // Asking stores today whatever the answer; without the question both the setting and the file
    // keep their old values.
    EXPECT_EQ(settings.LastUpdate, c.asks ? kToday : last);
    EXPECT_EQ(storedLastUpdate(), c.asks ? DayNumber::fromDate(kToday) : 0);
    EXPECT_EQ(runs(), "<missing>");
}

// With Days 3 from SetUp: 2 days ago is too soon, exactly 3 days is due, and no earlier check is
// due too.
INSTANTIATE_TEST_SUITE_P(Cases, AutomaticCheckTest,
    ::testing::Values(AutomaticCase{"UpdateOff", false, nullptr, 10, false},
                      AutomaticCase{"BlankClientFolder", true, "   ", 10, false},
                      AutomaticCase{"TooFewDays", true, nullptr, 2, false},
                      AutomaticCase{"ExactlyTheDays", true, nullptr, 3, true},
                      AutomaticCase{"NeverChecked", true, nullptr, -1, true}),
    [](const ::testing::TestParamInfo<AutomaticCase> &info) { return std::string(info.param.name); });

TEST_F(LUUtilsTest, PackagesAreImportedOldestFirstAndOthersLeftAlone)
{
    // The March package replaces t.xml and adds a new template; the January one holds t.xml inside
    // a templates/ folder of the archive.
    ASSERT_TRUE(ZipfilePeer::write(updateDir + "/20260301.zip",
                                   {{"t.xml", "march", true, {}}, {"20260301_t.xml", "new in march", false, {}}},
                                   kPackageComment));
    // The upper-case .ZIP ending is still taken; CollectDate 20260101 is older, so this package is
    // imported first.
    ASSERT_TRUE(ZipfilePeer::write(updateDir + "/20260101.ZIP",
                                   {{"templates/", "", false, "dir"}, {"templates/t.xml", "january", true, {}}},
                                   "QUERLIN___UPD__ CollectDate=20260101 MaintenanceID=JQMNTN3001 "
                                   "batch_payment_package"));
    ASSERT_TRUE(ZipfilePeer::write(updateDir + "/other.zip", {{"other.xml", "other", false, {}}}));
    ASSERT_TRUE(ZipfilePeer::write(updateDir + "/upper.zip", {{"upper.xml", "upper", false, {}}},
                                   "BATCH_PAYMENT_PACKAGE"));
    RecordingNotifier notifier;

    ImportTemplatePackages();

    // "march" shows the oldest-first order; January's nested entry landed as t.xml itself, since
    // no templates folder appears in the listing below.
    EXPECT_EQ(readFileOrMissing(templateDir + "/t.xml"), "march");
    EXPECT_EQ(readFileOrMissing(templateDir + "/20260301_t.xml"), "new in march");
    EXPECT_EQ(entriesOf(templateDir), QStringList({"20260301_t.xml", "t.xml"}));
    // Imported packages are removed; packages without the expected comment stay untouched.
    EXPECT_EQ(entriesOf(updateDir), QStringList({"other.zip", "upper.zip"}));
    ASSERT_EQ(notifier.shown.size(), 1);
    // Two packages imported, one message shown.
    EXPECT_EQ(notifier.shown[0].text, kUpdatedMessage);
    EXPECT_EQ(notifier.shown[0].caption, "Ostrand Online Brenvik Tool");
}

TEST_F(LUUtilsTest, HostilePackageWritesOnlyIntoTheTemplateFolder)
{
    // Names that point outside the folder by "..", a leading slash or a backslash, and one entry
    // stored as a symbolic link.
    ASSERT_TRUE(ZipfilePeer::write(updateDir + "/20260301.zip",
                                   {{"../evil.xml", "1", false, {}},
                                    {"/abs/evil2.xml", "2", false, {}},
                                    {"a/../../evil3.xml", "3", true, {}},
                                    {"..\\evil4.xml", "4", false, {}},
                                    {"link.xml", "/etc/passwd", false, "link"}},
                                   kPackageComment));
    RecordingNotifier notifier;

    ImportTemplatePackages();

    // Each named entry is written by its last name part into the template folder, and link.xml is
    // not written at all.
    EXPECT_EQ(entriesOf(templateDir), QStringList({"evil.xml", "evil2.xml", "evil3.xml", "evil4.xml", "t.xml"}));
    EXPECT_EQ(readFileOrMissing(templateDir + "/evil3.xml"), "3");
    EXPECT_EQ(readFileOrMissing(templateDir + "/evil4.xml"), "4");
    // Nothing appears beside the template folder or in the client folder, and the package is
    // removed.
    EXPECT_EQ(entriesOf(base), QStringList({"Live \"Update\" client's folder", "templates"}));
    EXPECT_EQ(entriesOf(clientDir), QStringList{"packages"});
    EXPECT_EQ(entriesOf(updateDir), QStringList());
}

TEST_F(LUUtilsTest, AnEntryWithAnUnsafeNameIsSkippedAndNamed)
{
    // An entry named only ".." is skipped and named in the message, while the other entry in the
    // package is imported.
    ASSERT_TRUE(ZipfilePeer::write(updateDir + "/20260301.zip",
                                   {{"..", "dots", false, {}}, {"20260301_t.xml", "new in march", false, {}}},
                                   kPackageComment));
    RecordingNotifier notifier;

    ImportTemplatePackages();

    EXPECT_EQ(readFileOrMissing(templateDir + "/20260301_t.xml"), "new in march");
    EXPECT_EQ(entriesOf(updateDir), QStringList()) << "the package is not offered again";
    ASSERT_EQ(notifier.shown.size(), 1);
    // The skipped names follow the success text on a new line.
    EXPECT_EQ(notifier.shown[0].text, kUpdatedMessage + "\nEntries with unsafe names were skipped: ..");
}

// One way to spoil a package: its single entry, text replacements made in the written archive, and
// a length the archive is cut to.
struct DamageCase {
    const char *name;
    Entry entry;
    QJsonArray patches;
    int cut;
};

class DamagedPackageTest : public LUUtilsTest, public ::testing::WithParamInterface<DamageCase>
{
};

TEST_P(DamagedPackageTest, LeavesTheTemplatesWholeAndThePackageWaiting)
{
    const DamageCase &c = GetParam();
    ASSERT_TRUE(ZipfilePeer::write(updateDir + "/20260301.zip", {c.entry}, kPackageComment, c.patches, c.cut));
    RecordingNotifier notifier;

    ImportTemplatePackages();

    // No half-done import: t.xml keeps its old text, no new file appears, the package waits and no
    // message is shown.
    EXPECT_EQ(readFileOrMissing(templateDir + "/t.xml"), "the template in use");
    EXPECT_EQ(entriesOf(templateDir), QStringList{"t.xml"});
    EXPECT_EQ(entriesOf(updateDir), QStringList{"20260301.zip"});
    EXPECT_TRUE(notifier.shown.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedPackageTest,
    ::testing::Values(
        // Stored data changed after writing: the checksum no longer matches.
        DamageCase{"ChecksumMismatch", {"t.xml", "GOOD TEMPLATE", false, {}},
                   QJsonArray{QJsonValue(QJsonArray{"GOOD TEMPLATE", "EVIL TEMPLATE"})}, -1},
        DamageCase{"Truncated", {"t.xml", QString(3000, QLatin1Char('m')), true, {}}, {}, 80}),
    [](const ::testing::TestParamInfo<DamageCase> &info) { return std::string(info.param.name); });

TEST_F(LUUtilsTest, CreateUpdateBuildsThePackageThatZipfileReadsAndThatImports)
{
    writeFile(templateDir + "/20260305_t.xml", "<fees>new</fees>");
    // The date gives both CollectDate and the package name 20260305.zip, and 42 ends the
    // MaintenanceID.
    UpdateChooser chooser(TUpdatePackageChoice{templateDir + "/20260305_t.xml", QDate(2026, 3, 5), "42"});
    RecordingNotifier notifier;

    CreateUpdate();

    EXPECT_TRUE(notifier.shown.isEmpty()) << notifier.texts().join('|').toStdString();
    const QString package = base + "/send/packages/20260305.zip";
    const QJsonObject seen = ZipfilePeer::read(package);
    EXPECT_EQ(seen["comment"].toString(),
              "QUERLIN___UPD__ CollectDate=20260305 MaintenanceID=JQMNTN42 batch_payment_package");
    EXPECT_TRUE(seen["bad"].isNull());
    const QJsonArray entries = seen["entries"].toArray();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0]["name"].toString(), "20260305_t.xml");
    // Method 8 is deflate, as zipfile reports it.
    EXPECT_EQ(entries[0]["method"].toInt(), 8);
    EXPECT_EQ(entries[0]["data"].toString(), "<fees>new</fees>");
    EXPECT_EQ(entriesOf(base + "/send/packages"), QStringList{"20260305.zip"});
    // The staging folder under the run's temporary folder is left empty after the build.
    EXPECT_EQ(entriesOf(GetRunTempDir() + "luupdate"), QStringList());

    // The package travels to a user, whose tool imports it.
    ASSERT_TRUE(QFile::remove(templateDir + "/20260305_t.xml"));
    ASSERT_TRUE(QFile::copy(package, updateDir + "/20260305.zip"));
    ImportTemplatePackages();
    EXPECT_EQ(readFileOrMissing(templateDir + "/20260305_t.xml"), "<fees>new</fees>");
    EXPECT_EQ(notifier.texts(), QStringList{kUpdatedMessage});
}

TEST_F(LUUtilsTest, CreateUpdateWithoutADateNamesThePackageByToday)
{
    // No date given: today, 5 March, names the package and fills CollectDate.
    UpdateChooser chooser(TUpdatePackageChoice{templateDir + "/t.xml", QDate(), "3007"});
    RecordingNotifier notifier;
    CreateUpdate();
    EXPECT_EQ(ZipfilePeer::read(base + "/send/packages/20260305.zip")["comment"].toString(),
              "QUERLIN___UPD__ CollectDate=20260305 MaintenanceID=JQMNTN3007 batch_payment_package");
}

TEST_F(LUUtilsTest, CreateUpdateCancelledOrWithoutTemplateWritesNothing)
{
    RecordingNotifier notifier;
    {
        UpdateChooser cancelled(std::nullopt);
        CreateUpdate();
        EXPECT_TRUE(notifier.shown.isEmpty());
    }
    {
        // A blank template name is reported as not found; neither this nor the cancel creates the
        // send folder.
        UpdateChooser none(TUpdatePackageChoice{" ", QDate(2026, 3, 5), "42"});
        CreateUpdate();
        EXPECT_EQ(notifier.texts(), QStringList{"Template not found!"});
    }
    EXPECT_FALSE(QFileInfo::exists(base + "/send"));
}

TEST_F(LUUtilsTest, CreateUpdateWithoutSendFolderRefusesWithTheReason)
{
    // No send folder is set: the message names the reason and nothing is created under base.
    MainIniStorage().SendDir = QString();
    UpdateChooser chooser(TUpdatePackageChoice{templateDir + "/t.xml", QDate(2026, 3, 5), "42"});
    RecordingNotifier notifier;
    CreateUpdate();
    EXPECT_EQ(notifier.texts(),
              QStringList{"The update package could not be created: the folder for update packages is not set"});
    EXPECT_EQ(entriesOf(base), QStringList({"Live \"Update\" client's folder", "templates"}));
}

TEST_F(LUUtilsTest, FailedPackageIsReportedAndLeavesTheOldPackage)
{
    // A package built earlier sits at the target path; each failure below must leave it as it was.
    const QString zipName = base + "/send/20260305.zip";
    writeFile(zipName, "the package built earlier");
    const QString comment = "QUERLIN___UPD__ CollectDate=20260305 MaintenanceID=JQMNTN42 batch_payment_package";
    RecordingNotifier notifier;

    // The template to copy does not exist.
    EXPECT_FALSE(CreateTemplatePackage(zipName, templateDir + "/missing_t.xml", comment));
    // A regular file stands where the package's folder should be.
    writeFile(base + "/blocked", "a file");
    EXPECT_FALSE(CreateTemplatePackage(base + "/blocked/20260305.zip", templateDir + "/t.xml", comment));
    // A regular file stands where the staging folder should be.
    ASSERT_TRUE(QDir(GetRunTempDir() + "luupdate").removeRecursively());
    writeFile(GetRunTempDir() + "luupdate", "a file");
    EXPECT_FALSE(CreateTemplatePackage(zipName, templateDir + "/t.xml", comment));

    EXPECT_EQ(notifier.texts(),
              QStringList({"The update package could not be created: the template " + templateDir
                               + "/missing_t.xml cannot be copied",
                           "The update package could not be created: the package " + base
                               + "/blocked/20260305.zip cannot be written",
                           "The update package could not be created: the folder " + GetRunTempDir()
                               + "luupdate cannot be created"}));
    // The old package is neither removed nor replaced, and no other file is left in its folder.
    EXPECT_EQ(readFileOrMissing(zipName), "the package built earlier");
    EXPECT_EQ(entriesOf(base + "/send"), QStringList{"20260305.zip"});
}

TEST_F(LUUtilsTest, MajorVersionOfOurProgramIsTheCompiledOneOfAnyOtherFileTwo)
{
    // The program file gives its compiled major version, 3; a template or a missing file gives 2.
    EXPECT_EQ(GetFileMajorVersion(KnownFolders::programFilePath()), "3");
    EXPECT_EQ(GetFileMajorVersion(templateDir + "/t.xml"), "2");
    EXPECT_EQ(GetFileMajorVersion(base + "/missing.exe"), "2");
}
