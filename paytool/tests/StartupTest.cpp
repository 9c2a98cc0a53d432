/*
 * Starts and shuts down the program against a seeded program folder and checks the settings store
 * it produces. The checks cover the user's settings file created from the default with absolute
 * paths, changed values surviving a restart, hand-edited lines left alone when they read the same,
 * and refused or failed writes. StartupTest seeds the folder in SetUp, and each test then calls
 * start() and shutdown(), reading or changing MainIniStorage() in between as the live settings.
 * Further tests cover the run's temporary folder, language codes for dates and the message text
 * table, including a scan of the program's sources for every literal key they ask for.
 */
#include "DayNumber.h"
#include "DepositAccountLine.h"
#include "EIniFileError.h"
#include "IniFile.h"
#include "KnownFolders.h"
#include "MainIniStorage.h"
#include "MessageTexts.h"
#include "PaytoolFixtures.h"
#include "ProgramGlobals.h"
#include "RecordingNotifier.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace PaytoolFixtures;
using TestFiles::writeFile;

// The program folder as the build lays it out: besides the default settings
// file, the program, the update client's settings and the installed samples.
class StartupTest : public ProgramFolderTest
{
protected:
    // A failed ASSERT in the base SetUp only leaves the base's SetUp, so HasFatalFailure is
    // checked to stop here too before files are written into a folder that may not exist.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        writeFile(programDir + "/Brenviktool", "program");
        // The update client's default settings are copied from the build's program folder, because
        // the first test reads the client's user file made from them.
        ASSERT_TRUE(QFile::copy(QStringLiteral(BRENVIK_PROGRAM_DIR "/LUBrenviktool.ini"),
                                programDir + "/LUBrenviktool.ini"));
        // One template and one filter file are seeded so the first start can be seen copying them
        // into the user's own folders.
        writeFile(programDir + "/templates/20240401_t.xml", "<fees/>");
        writeFile(programDir + "/filters/admin-filters.xml", "<filters/>");
        // configDir ends in a slash, so iniFile and the expected update client file name are built
        // by plain concatenation.
        configDir = appData + "/Brenvik Tool/config/";
        iniFile = configDir + "Brenviktool.ini";
    }

    QString configDir, iniFile;
};

} // namespace

TEST_F(StartupTest, FirstStartCreatesTheSettingsFileFromTheDefault)
{
    // The config folder must not exist yet, so this start is a true first start that has to make
    // the folder and the settings file.
    ASSERT_FALSE(QFileInfo::exists(configDir));
    start();
    EXPECT_TRUE(QFileInfo(iniFile).isFile());
    const TMainIniStorage &settings = MainIniStorage();
    EXPECT_EQ(settings.IniFileName, iniFile);
    EXPECT_EQ(settings.DTDDir, programDir + "/dtd");
    EXPECT_EQ(settings.BatchDtdPath, programDir + "/dtd/batch-payment-v2-00.dtd");
    EXPECT_EQ(settings.OldBatchDtdPath, programDir + "/dtd/batch-payment.dtd");
    EXPECT_EQ(settings.TemplateDtdPath, programDir + "/dtd/batch-payment-template-v2-00.dtd");
    // Only the folder of the print stylesheet is checked, not its file name.
    EXPECT_TRUE(settings.PrintXSLT.startsWith(programDir + "/print/"));
    EXPECT_EQ(settings.MainDir, programDir);
    EXPECT_EQ(settings.HelpFile, programDir + "/help/manual_en.html");
    EXPECT_EQ(settings.Language, "en");
    EXPECT_FALSE(settings.AdminMode);

    // The folders the program writes are the user's own, made and seeded.
    EXPECT_EQ(settings.TemplateDir, appData + "/Brenvik Tool/templates");
    // The seeded template and filter file are expected in the user's folders, so start copies what
    // the program folder installs.
    EXPECT_TRUE(QFileInfo::exists(settings.TemplateDir + "/20240401_t.xml"));
    EXPECT_TRUE(QFileInfo::exists(settings.FiltersDir + "/admin-filters.xml"));
    EXPECT_TRUE(QFileInfo(settings.SendDir).isDir());
    EXPECT_EQ(settings.DefDir, documents + "/Brenvik Tool/");
    EXPECT_TRUE(QFileInfo(settings.DefDir).isDir());

    // The user's file holds absolute paths.
    EXPECT_EQ(TIniFile(iniFile).ReadString("Main", "DTDDir", ""), programDir + "/dtd");

    // The update client's name and settings file follow the program's name, and its file lies
    // beside the program's own settings in configDir.
    EXPECT_EQ(UpdateClientExeName(), "LUBrenviktool");
    EXPECT_EQ(UpdateClientIniFileName(), configDir + "LUBrenviktool.ini");
    // The client's file comes from its own default, its folders the user's.
    const TIniFile client(UpdateClientIniFileName());
    // UpdateDir and PKCSDir are rewritten to the user's folders rather than kept from the copied
    // default.
    EXPECT_EQ(client.ReadString("Live Update", "UpdateDir", ""), appData + "/Brenvik Tool/updates");
    EXPECT_EQ(client.ReadString("Live Update", "PKCSDir", ""), appData + "/Brenvik Tool/packages");
    // The fallback "x" makes an empty result prove the key is present with a blank value, not
    // missing.
    EXPECT_EQ(client.ReadString("Live Update", "PKCSTrustStore", "x"), "");
    EXPECT_EQ(client.ReadString("Common", "LUServicePort", ""), "8081");
    EXPECT_EQ(GetProgramFileName(), programDir + "/Brenviktool");
}

TEST_F(StartupTest, ChangedLanguageAndAccountsSurviveARestartUnwrittenKeysStayAsTheyWere)
{
    start();
    // A hand-edited line with blanks around its value.
    TIniFile(iniFile).WriteString("Main", "DTDDir", "/opt/own dtd");
    // The line is written through TIniFile first, then its bytes are patched to put blanks around
    // the value, as a hand edit would. The CRLF line end matches what the file writer produces.
    QByteArray edited = TestFiles::readFile(iniFile);
    edited.replace("DTDDir=/opt/own dtd\r\n", "DTDDir= /opt/own dtd \r\n");
    writeFile(iniFile, edited);
    MainIniStorage().Language = "de";
    MainIniStorage().SenderName = "Patent Office Clerk";
    MainIniStorage().DepAccounts = QStringList{"28000001=First Holder", "28000002=Second"};
    MainIniStorage().Days = 14;
    MainIniStorage().Update = true;
    // Shutdown writes the changed values. The next start reads them back, and the help file
    // follows the new language.
    shutdown();

    start();
    EXPECT_EQ(MainIniStorage().Language, "de");
    EXPECT_EQ(MainIniStorage().HelpFile, programDir + "/help/manual_de.html");
    EXPECT_EQ(MainIniStorage().SenderName, "Patent Office Clerk");
    EXPECT_EQ(MainIniStorage().DepAccounts, QStringList({"28000001=First Holder", "28000002=Second"}));
    EXPECT_EQ(MainIniStorage().Days, 14);
    EXPECT_TRUE(MainIniStorage().Update);
    // The padded value reads back trimmed, so it equals what the program holds.
    EXPECT_EQ(MainIniStorage().DTDDir, "/opt/own dtd");

    QFile file(iniFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // DTDDir was not changed, so its line keeps the hand-edited blanks byte for byte.
    EXPECT_TRUE(file.readAll().contains("DTDDir= /opt/own dtd \r\n"));
}

TEST_F(StartupTest, RemovedAccountLeavesTheSectionAndRefusedHolderKeepsTheOldFile)
{
    start();
    MainIniStorage().DepAccounts = QStringList{"1=a", "2=b", "3=c"};
    MainIniStorage().WriteAccountSettings();
    // removeAt(1) drops "2=b". The second write must delete key 2 from the section, not only write
    // the keys that are left.
    MainIniStorage().DepAccounts.removeAt(1);
    MainIniStorage().WriteAccountSettings();
    EXPECT_EQ(TIniFile(iniFile).ReadSectionValues("DepAccounts"), QStringList({"1=a", "3=c"}));

    QFile file(iniFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // A holder with a line break cannot be stored as one ini line. The write throws EIniFileError
    // and leaves the file's bytes as they were.
    MainIniStorage().DepAccounts.append("4=two\nlines");
    EXPECT_THROW(MainIniStorage().WriteAccountSettings(), EIniFileError);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();

    // At exit the same refusal is a message, and the file stays whole.
    RecordingNotifier notifier;
    // Shutdown writes the accounts again. The same refusal becomes exactly one message, which
    // names the key "4" in quotes, and the file is still unchanged.
    shutdown();
    ASSERT_EQ(notifier.shown.size(), 1);
    EXPECT_TRUE(notifier.shown[0].text.contains("\"4\""));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(StartupTest, FailedWriteAtExitIsAMessage)
{
    start();
    const QString regular = appData + "/plain";
    writeFile(regular, "x");
    // The settings path is put inside a regular file, so its folder cannot be made. The exit write
    // fails, and the OS reason is appended to the message.
    MainIniStorage().IniFileName = regular + "/Brenviktool.ini";
    RecordingNotifier notifier;
    shutdown();
    ASSERT_EQ(notifier.shown.size(), 1);
    EXPECT_EQ(notifier.shown[0].text,
              QStringLiteral("Cannot write file \"%1/Brenviktool.ini\". Not a directory").arg(regular));
}

TEST_F(StartupTest, StoredValuesAreReadAsTheSettingsStoreDefinesThem)
{
    QDir().mkpath(configDir);
    // AdminMode=2 and Update=yes both read as false, the stored Last Update number 45292 reads as
    // 1 January 2024, and a relative DefDir is replaced by the documents default.
    writeFile(iniFile, "[Main]\r\nAdminMode=2\r\nDTDDir=\r\n[Live Update]\r\nUpdate=yes\r\n"
                       "Last Update=45292\r\n[DepAccSettings]\r\nDefDir=relative/folder\r\n");
    start();
    const TMainIniStorage &settings = MainIniStorage();
    EXPECT_FALSE(settings.AdminMode);
    EXPECT_FALSE(settings.Update);
    EXPECT_EQ(settings.LastUpdate, QDate(2024, 1, 1));
    EXPECT_EQ(settings.DefDir, documents + "/Brenvik Tool/");
    // A blank DTD folder is "not configured": no path at the root.
    EXPECT_EQ(settings.BatchDtdPath, "");
    // With DTDDir blank, the DTD paths and the template folder stay empty instead of being joined
    // onto an empty folder.
    EXPECT_EQ(settings.TemplateDtdPath, "");
    EXPECT_EQ(settings.TemplateDir, "");
}

TEST_F(StartupTest, DepositAccountsStoredByEarlierRunsReadAsTheyWereWritten)
{
    QDir().mkpath(configDir);
    // As the settings dialog wrote them (a holder with "=", an account without
    // a holder), as opening a batch stored an unknown account (a quoted blank
    // for "no holder") and as a hand edit left one (blanks around both parts).
    writeFile(iniFile, "[DepAccounts]\r\n28000001=First Holder\r\n28000002=A=B & Sons\r\n28000003=\r\n"
                       "28000099=\" \"\r\n 28000004 =  Padded Holder \r\n");
    start();
    QStringList numbers, holders;
    // Each stored line is split by TDepositAccountLine::FromSettingsLine. Number and holder meet
    // at the first "=", a quoted blank reads as no holder, and padding is trimmed.
    for (const QString &line : MainIniStorage().DepAccounts) {
        const TDepositAccountLine account = TDepositAccountLine::FromSettingsLine(line);
        numbers.append(account.Number());
        holders.append(account.Holder());
    }
    EXPECT_EQ(numbers, QStringList({"28000001", "28000002", "28000003", "28000099", "28000004"}));
    EXPECT_EQ(holders, QStringList({"First Holder", "A=B & Sons", "", "", "Padded Holder"}));

    // Written back key by key: the quoted blank, which reads as another
    // holder than the empty one the program holds, is rewritten; the hand
    // edit, which reads as the program holds it, stays as it was.
    MainIniStorage().WriteAccountSettings();
    // Only key 28000099 is rewritten, as "28000099=". The other lines, including the padded one,
    // are compared byte for byte with what was stored.
    EXPECT_TRUE(TestFiles::readFile(iniFile).contains("[DepAccounts]\r\n28000001=First Holder\r\n"
                                                      "28000002=A=B & Sons\r\n28000003=\r\n28000099=\r\n"
                                                      " 28000004 =  Padded Holder \r\n"));
}

TEST_F(StartupTest, DefaultDirGetsItsSlashAndIsCreated)
{
    start();
    const QString own = appData + "/batches";
    MainIniStorage().SetDefaultDir(own);
    // SetDefaultDir appends the missing slash, creates the folder, and the log file name is then
    // taken from the new DefDir.
    EXPECT_EQ(MainIniStorage().DefDir, own + "/");
    EXPECT_TRUE(QFileInfo(own).isDir());
    EXPECT_EQ(MainIniStorage().GetLogFileName(), own + "/Brenviktool.log");
}

TEST_F(StartupTest, UnknownFolderIdFallsBackToTheProgramFolder)
{
    // Id 0 names no known folder, so the program folder with a trailing slash is returned.
    EXPECT_EQ(TMainIniStorage::GetCommonFolder(0), programDir + "/");
    EXPECT_EQ(TMainIniStorage::GetCommonFolder(TMainIniStorage::CommonDocumentsId),
              documents + "/Brenvik Tool/");
}

TEST_F(StartupTest, SetLastUpdateWritesOnlyAChange)
{
    start();
    MainIniStorage().SetLastUpdate(QDate(2026, 3, 1));
    TIniFile ini(iniFile);
    EXPECT_EQ(ini.ReadInteger("Live Update", "Last Update", 0), DayNumber::fromDate(QDate(2026, 3, 1)));
    // The stored value is changed behind the store's back to 1.
    ini.WriteInteger("Live Update", "Last Update", 1);
    // Setting the same date again must write nothing, so the file keeps 1. The store therefore
    // compares with its own last value, not with the file.
    MainIniStorage().SetLastUpdate(QDate(2026, 3, 1));
    EXPECT_EQ(ini.ReadInteger("Live Update", "Last Update", 0), 1);
}

TEST_F(StartupTest, RunTempFolderExistsOnlyWhenAskedAndGoesAtShutdown)
{
    start();
    const QString base = KnownFolders::privateTempBase();
    const QStringList before = QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    const QString folder = GetRunTempDir();
    EXPECT_TRUE(folder.startsWith(base + "/{"));
    // The folder is a braced GUID in upper-case hex with a trailing slash, directly under
    // privateTempBase.
    EXPECT_TRUE(QRegularExpression("/\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}/$")
                    .match(folder)
                    .hasMatch())
        << folder.toStdString();
    // A second call returns the same folder rather than a new one.
    EXPECT_EQ(GetRunTempDir(), folder);
    writeFile(folder + "/preview/out.html", "x");
    // After the folder is removed from outside, the next call makes it again under the same name.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_EQ(GetRunTempDir(), folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    writeFile(folder + "/preview/out.html", "x");
    // Shutdown removes the folder with its contents, and the base's list of subfolders is as it
    // was before start.
    shutdown();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot), before);
}

TEST_F(StartupTest, RunWithoutTempFolderLeavesNothingBehind)
{
    const QString base = KnownFolders::privateTempBase();
    const QStringList before = QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    start();
    // Without a call to GetRunTempDir, neither start nor shutdown leaves a folder under the base.
    shutdown();
    EXPECT_EQ(QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot), before);
}

TEST(DateLanguageOfCode, MapsByPositionInTheCodeList)
{
    // Codes match regardless of case. Unknown, empty and one-letter codes fall back to en, while
    // "sy" already maps to sys.
    const struct {
        const char *code;
        TDateLanguages language;
    } cases[] = {
        {"DE", TDateLanguages::de}, {"en", TDateLanguages::en}, {"pl", TDateLanguages::en},
        {"fr", TDateLanguages::fr}, {"Es", TDateLanguages::es}, {"ja", TDateLanguages::ja},
        {"ru", TDateLanguages::ru}, {"sys", TDateLanguages::sys}, {"sy", TDateLanguages::sys},
        {"", TDateLanguages::en},   {"s", TDateLanguages::en},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DateLanguageOfCode(c.code), c.language) << c.code;
}

TEST(MessageTexts, TableHoldsEveryTextWithItsKeyAndDefault)
{
    LoadMessageTexts();
    const QStringList keys = MessageTextKeys();
    ASSERT_EQ(keys.size(), MessageTextCount);
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), MessageTextCount);
    EXPECT_EQ(keys.front(), "There are no items to show in this view");
    EXPECT_TRUE(keys.contains("Selected States - ie not more than %d countries."));
    // Every key shows as itself in English except the two checked below, whose texts differ from
    // their keys.
    for (const QString &key : keys) {
        if (key == "FILTER_Unknown" || key == "Templates have been updated successfully.")
            continue;
        EXPECT_EQ(MessageText(key), key);
    }
    EXPECT_EQ(MessageText("FILTER_Unknown"), "Unknown");
    EXPECT_EQ(MessageText("Templates have been updated successfully."),
              "The templates have been updated successfully.");
    EXPECT_EQ(MessageText(QStringLiteral("Total:          (%d fees) %s €")),
              QStringLiteral("Total:          (%d fees) %s €"));
    EXPECT_TRUE(keys.contains("List separator not specified. List separator value as set in "
                              "Regional Options in  the Control Panel is used."));
    EXPECT_TRUE(keys.contains("\"Invalid typecast.\" At element %s invalid value %s replaced with 0."));
    EXPECT_TRUE(keys.contains("Save result as "));
    // "Unknown" appears once as a key, even though FILTER_Unknown also shows "Unknown".
    EXPECT_EQ(keys.count("Unknown"), 1);
    // The table's order is checked too: FILTER_Unknown comes directly before "Show all fees
    // (default)".
    EXPECT_EQ(keys.indexOf("FILTER_Unknown") + 1, keys.indexOf("Show all fees (default)"));
}

// A key that is not in the table shows its English key in every language, so
// each text the payment tool's code asks for by a literal key must be there.
TEST(MessageTexts, EveryKeyTheProgramAsksForIsInTheTable)
{
    // Matches MessageText, MessageTextWith or MessageTextArgs called with a QStringLiteral. The
    // literal may be several adjacent string literals, which C++ joins, so group 1 takes them all.
    static const QRegularExpression call(
        QStringLiteral(R"re(MessageText(?:With|Args)?\(\s*QStringLiteral\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\))re"));
    // Picks the content of each literal in group 1, so the pieces can be joined into one key.
    static const QRegularExpression piece(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    const QStringList keys = MessageTextKeys();
    int asked = 0;
    QDirIterator sources(QStringLiteral(BRENVIK_SOURCE_DIR "/paytool"), {QStringLiteral("*.cpp")}, QDir::Files,
                         QDirIterator::Subdirectories);
    while (sources.hasNext()) {
        const QString path = sources.next();
        // The test sources themselves are skipped, so the keys used here are not counted as the
        // program's.
        if (path.contains(QLatin1String("/tests/")))
            continue;
        const QString text = QString::fromUtf8(TestFiles::readFile(path));
        for (const QRegularExpressionMatch &match : call.globalMatch(text)) {
            QString key;
            for (const QRegularExpressionMatch &part : piece.globalMatch(match.captured(1)))
                key += part.captured(1);
            // Escaped quotes are turned back into the quotes the compiled string holds.
            key.replace(QLatin1String("\\\""), QLatin1String("\""));
            static const QRegularExpression universal(QStringLiteral(R"re(\\u([0-9A-Fa-f]{4}))re"));
            for (QRegularExpressionMatch code = universal.match(key); code.hasMatch(); code = universal.match(key))
                key.replace(code.capturedStart(), code.capturedLength(), QChar(code.captured(1).toUShort(nullptr, 16)));
            ++asked;
            EXPECT_TRUE(keys.contains(key)) << (path + QStringLiteral(": ") + key).toStdString();
        }
    }
    // More than 50 found calls show the pattern and the source path still work, so an empty scan
    // cannot pass.
    EXPECT_GT(asked, 50) << "the scan found the program's calls";
}
