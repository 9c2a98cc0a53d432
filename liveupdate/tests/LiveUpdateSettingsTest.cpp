/*
 * Tests the client's startup and settings reading: command-line words, the status files kept
 * beside the program and the run lock, server URL extraction, and the settings INI read into a
 * TLiveUpdate engine (proxy, folders, URLs, language, service port, time stamp, applications,
 * installation facts). It also covers the stored proxy password forms and the client texts taken
 * from a dictionary. Many tests change process-wide globals such as CheckMode, Interactive,
 * ClientLanguage, ServicePort, UseLocalService and the client texts. So the fixture resets them in
 * SetUp and TearDown, and the free tests end with ReadCommandLine({}), which the first test shows
 * gives the defaults back. A RecordingNotifier catches message boxes so tests can inspect them
 * instead of showing them.
 */
#include "ClientGlobals.h"
#include "ClientStartup.h"
#include "DataProtection.h"
#include "DictionaryBuilder.h"
#include "DictionaryFile.h"
#include "ItemSession.h"
#include "KnownFolders.h"
#include "LUConst.h"
#include "LiveUpdate.h"
#include "MLTranslate.h"
#include "RunLock.h"
#include "VersionResource.h"

#include "NumberLocales.h"
#include "RecordingNotifier.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>

#include <gtest/gtest.h>

namespace {

// Creates the parent folders first, so tests can write into nested paths of a fresh folder; a
// failed open ends only this helper, as gtest's ASSERT returns from the function it is in.
void WriteFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Each test gets a fresh folder, and the settings file name points into its config subfolder, so a
// test that writes no settings sees no settings file at all.
class LiveUpdateSettingsTest : public ::testing::Test
{
protected:
    // Member initializers run before SetUp, so folder already holds the fresh path when the
    // settings file name is built from it.
    void SetUp() override
    {
        CheckMode = false;
        Interactive = true;
        ClientLanguage.clear();
        ClientIniFileName = folder + QStringLiteral("/config/LUBrenviktool.ini");
    }
    // Restores the globals that ReadSettings and the dictionary tests change, so a port, service
    // flag or translated text does not carry over into the next test.
    void TearDown() override
    {
        ServicePort = QStringLiteral("8081");
        UseLocalService = false;
        Interactive = true;
        ResetClientTexts();
    }

    void WriteSettings(const QByteArray &content) { WriteFile(ClientIniFileName, content); }

    QString folder = TestEnvironment::freshDir(QStringLiteral("settings"));
    // Collects the messages the code under test would show; tests read them through shown and
    // texts().
    RecordingNotifier notifier;
};

// The settings file stores ProxyPassword as Base64, so tests build those values with this.
QString Base64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

// Only whole arguments count, matched without regard to case: "-Check", "/check" and "Checks" set
// nothing. Of two DefLanguage arguments the first wins ("FR" over "de"), and an empty value or
// "DefLanguageX" leaves the language empty.
TEST(ClientCommandLine, WordsMatchWholeArgumentsWithoutRegardToCase)
{
    struct Case {
        QStringList arguments;
        bool check;
        bool interactive;
        QString language;
    };
    for (const Case &c : {Case{{}, false, true, ""}, Case{{"Check"}, true, true, ""},
                          Case{{"cHeCk", "QUIET"}, true, false, ""}, Case{{"-Check", "/check", "Checks"}, false, true, ""},
                          Case{{"quiet", "DefLanguage=de"}, false, false, "de"},
                          Case{{"deflanguage=FR", "DefLanguage=de"}, false, true, "FR"},
                          Case{{"DefLanguage="}, false, true, ""}, Case{{"DefLanguageX=de"}, false, true, ""}}) {
        ReadCommandLine(c.arguments);
        EXPECT_EQ(CheckMode, c.check) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(Interactive, c.interactive) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(ClientLanguage, c.language) << c.arguments.join(' ').toStdString();
    }
    // The globals outlive the test; empty arguments put them back to their defaults.
    ReadCommandLine({});
}

TEST(ClientProgramFiles, StatusFileOfTheLastRunIsDeleted)
{
    // The status file sits beside the program, not in a fresh folder, so it is shared with every
    // other test that starts a client.
    const QString status = KnownFolders::programFolder() + QStringLiteral("/server.txt");
    WriteFile(status, "OK\r\n");
    // A settings file with LUService=0 lets StartClient run without the local service.
    WriteFile(GetClientIniFileName(), "[Common]\r\nLUService=0\r\n");
    const RecordingNotifier notifier;
    TLiveUpdate engine;
    EXPECT_TRUE(StartClient(engine, {}));
    ReadCommandLine({});
    EXPECT_EQ(ServerTxtFile, status);
    EXPECT_EQ(ServerXmlFile, KnownFolders::programFolder() + QStringLiteral("/server.xml"));
    EXPECT_EQ(DownloadRecordFile, KnownFolders::programFolder() + QStringLiteral("/live_update_def_3_20.xml"));
    // StartClient both sets the three program-file paths and deletes the previous run's status
    // file.
    EXPECT_FALSE(QFileInfo::exists(status));
}

// While a client runs (it holds the run lock), a second start in a mode
// that tells its refusal in a message box touches none of the running
// client's files beside the program: not its status file, its update list
// or its download record.
TEST(ClientProgramFiles, AClientRefusedByTheRunLockLeavesTheRunningOnesFilesAlone)
{
    const QString settings = GetClientIniFileName();
    WriteFile(settings, "[Common]\r\nLUService=0\r\n");
    // Taking the lock in the settings folder stands for a client that is already running.
    TRunLock running;
    ASSERT_EQ(running.Take(QFileInfo(settings).absolutePath() + QStringLiteral("/LUBrenviktool.lock")),
              TRunLock::TResult::Taken);
    // Fills ServerTxtFile, ServerXmlFile and DownloadRecordFile so the files can be written before
    // the refused start.
    LocateProgramFiles();
    const QList<QPair<QString, QByteArray>> files = {
        {ServerTxtFile, "OK\r\nNew updates found. Would you like to download them now?\r\n"},
        {ServerXmlFile, "<software-update-item version=\"2\"/>"},
        {DownloadRecordFile, "<software-update-item/>"},
    };
    // Both the plain start and Check mode must refuse with the message and touch nothing.
    for (const QStringList &arguments : {QStringList{}, QStringList{QStringLiteral("Check")}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        // The files are rewritten in each round, so a round that deleted one would show up as a
        // missing file.
        for (const auto &[path, content] : files)
            WriteFile(path, content);
        const RecordingNotifier notifier;
        TLiveUpdate engine;
        EXPECT_FALSE(StartClient(engine, arguments));
        EXPECT_TRUE(engine.RefusedToRun);
        // Exactly one message is shown: the refusal.
        EXPECT_EQ(notifier.texts(), QStringList{csMsgClientAlreadyRunning});
        for (const auto &[path, content] : files) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString() << " is gone";
            EXPECT_EQ(file.readAll(), content) << path.toStdString();
        }
    }
    // These files live beside the program and are shared, so they are removed here.
    for (const auto &[path, content] : files)
        QFile::remove(path);
    ReadCommandLine({});
}

// A value whose scheme is http, in any case, is kept as it is. Otherwise the first three
// characters are cut, as for the "01 " prefix. "ab" and "" give an empty URL, and "12 " plus 300
// x's gives the 300 x's cut to 255.
TEST(ClientServerUrls, SchemeOrThreeCharactersCut)
{
    struct Case {
        QString value;
        QString url;
    };
    const QString longTail(300, u'x');
    for (const Case &c : {Case{"http://a/def.xml", "http://a/def.xml"}, Case{"HTTP://A/def.xml", "HTTP://A/def.xml"},
                          Case{"HtTp://a", "HtTp://a"}, Case{"01 http://a/def.xml", "http://a/def.xml"},
                          Case{"ab", ""}, Case{"", ""}, Case{"12 " + longTail, longTail.left(255)}}) {
        EXPECT_EQ(TLiveUpdate::ServerUrl(c.value), c.url) << c.value.toStdString();
    }
}

TEST_F(LiveUpdateSettingsTest, MissingSettingsFileEndsTheRunWithAMessageOnlyWhenInteractive)
{
    for (const bool interactive : {true, false}) {
        // The fixture's notifier is shared by both rounds, so it is cleared for each.
        notifier.shown.clear();
        Interactive = interactive;
        TLiveUpdate engine;
        // The fixture points the settings name at a file that was never written.
        engine.ReadSettings();
        EXPECT_FALSE(engine.Running);
        ASSERT_EQ(notifier.shown.size(), interactive ? 1 : 0);
        if (interactive) {
            EXPECT_EQ(notifier.shown[0].text, "File qori.ini is not found.");
        }
        // After a failed read, the installation read finds no forms and no URLs.
        engine.ReadInstallation();
        EXPECT_EQ(engine.InstalledForms.Count(), 0);
        EXPECT_TRUE(engine.Urls.isEmpty());
    }
}

TEST_F(LiveUpdateSettingsTest, EmptyFileGivesEveryDefault)
{
    WriteSettings("");
    TLiveUpdate engine;
    engine.ReadSettings();
    EXPECT_TRUE(engine.Running);
    EXPECT_TRUE(notifier.shown.isEmpty());
    EXPECT_EQ(ServicePort, "8081");
    EXPECT_FALSE(UseLocalService);
    EXPECT_EQ(ClientLanguage, "en");
    EXPECT_TRUE(engine.Loader.PKCSDir.isEmpty());
    EXPECT_TRUE(engine.InstDir.isEmpty());
    EXPECT_TRUE(engine.Loader.HttpClient->Proxy.isEmpty());
    EXPECT_FALSE(engine.Loader.HttpClient->SSL());
    EXPECT_EQ(engine.TimeStamp, 0);
    // With no InstalledIniName, installed.ini is taken from the settings file's own folder.
    EXPECT_EQ(engine.InstalledIniName, folder + "/config/installed.ini");
}

TEST_F(LiveUpdateSettingsTest, EverySettingIsReadWhateverTheCaseOfItsName)
{
    const QString packages = folder + QStringLiteral("/pk");
    // Section and key names appear in other cases than the defaults to show the lookup ignores
    // case; MaintDir holds only a blank.
    WriteSettings(("[live update]\r\nproxyserver=proxy.corp\r\nPROXYPORT=3128\r\nProxyUser=lu\r\n"
                   "ProxyPassword=" + Base64("plain pw").toUtf8() + "\r\n"
                   "pkcsdir=" + packages.toUtf8() + "\r\nInstDir=" + folder.toUtf8() + "/inst/\r\n"
                   "MaintDir= \r\nUpdateDir=" + folder.toUtf8() + "/upd\r\nInstalledIniName=" + folder.toUtf8() +
                   "/state.ini\r\n"
                   "[LIVE UPDATE URLS]\r\nURL1=http://one/def.xml\r\nURL2=02 http://two/def.xml\r\n"
                   "[common]\r\ndefault LANGUAGE=de\r\nluserviceport=9090\r\nLUSERVICE=1\r\n"
                   "[General]\r\ntime stamp=45292.5\r\n"
                   "[eVQZ Applications]\r\nQoro=" + folder.toUtf8() + "/qoro.ini\r\n"));
    TLiveUpdate engine;
    engine.ReadSettings();
    EXPECT_TRUE(engine.Running);
    EXPECT_EQ(engine.Loader.ProxyServer, "proxy.corp");
    EXPECT_EQ(engine.Loader.HttpClient->Proxy, "proxy.corp");
    EXPECT_EQ(engine.Loader.HttpClient->ProxyPort, "3128");
    EXPECT_EQ(engine.Loader.ProxyUser, "lu");
    EXPECT_EQ(engine.Loader.ProxyPassword, "plain pw");
    // A trailing slash is added to PKCSDir and UpdateDir, InstDir keeps its single one, and the
    // blank MaintDir becomes empty; the package folder is also created.
    EXPECT_EQ(engine.Loader.PKCSDir, packages + "/");
    EXPECT_TRUE(QFileInfo(packages).isDir());
    EXPECT_EQ(engine.InstDir, folder + "/inst/");
    EXPECT_TRUE(engine.MaintDir.isEmpty());
    EXPECT_EQ(engine.UpdateDir, folder + "/upd/");
    EXPECT_EQ(engine.InstalledIniName, folder + "/state.ini");
    // URL lines are kept whole as key=value; the "02 " prefix is cut only later, by ServerUrl.
    EXPECT_EQ(engine.Urls, (QStringList{"URL1=http://one/def.xml", "URL2=02 http://two/def.xml"}));
    EXPECT_EQ(ClientLanguage, "de");
    EXPECT_EQ(ServicePort, "9090");
    EXPECT_TRUE(UseLocalService);
    EXPECT_DOUBLE_EQ(engine.TimeStamp, 45292.5);
    EXPECT_EQ(engine.Applications, QStringList{"Qoro"});
}

TEST_F(LiveUpdateSettingsTest, LanguageOnTheCommandLineWinsOverTheSettingsFile)
{
    WriteSettings("[Common]\r\nDefault language=de\r\n");
    // A language set beforehand, as the command line would, is kept over the file's "de".
    ClientLanguage = QStringLiteral("fr");
    TLiveUpdate engine;
    engine.ReadSettings();
    EXPECT_EQ(ClientLanguage, "fr");
    EXPECT_EQ(MLCurrentLanguage, 2) << "no dictionary: back to English";
    EXPECT_EQ(csApplicationTitle, "Live Update");
}

// The installer wrote the time stamp with its machine's separator; the user's
// locale now may have the other one.
TEST_F(LiveUpdateSettingsTest, TimeStampReadsEitherDecimalSeparatorUnderEveryLocale)
{
    // Each locale is in force for one round through its scope object; both the comma and the point
    // must read as 45292.25 under each.
    for (const char *locale : {NumberLocales::CUtf8, NumberLocales::DeDe}) {
        const NumberLocales::Scope scope(locale);
        for (const char *written : {"45292,25", "45292.25"}) {
            WriteSettings(QByteArray("[General]\r\nTime stamp=") + written + "\r\n");
            TLiveUpdate engine;
            engine.ReadSettings();
            EXPECT_DOUBLE_EQ(engine.TimeStamp, 45292.25) << written << " under " << locale;
        }
    }
}

TEST_F(LiveUpdateSettingsTest, StoredProxyPasswordForms)
{
    const QString keyFile = DataProtection::defaultKeyFile();
    // The password is UTF-8 with a non-ASCII letter, protected with the default key file.
    const auto protectedBlock = DataProtection::protect(QByteArray("g\xc3\xa9heim"), keyFile);
    ASSERT_TRUE(protectedBlock.has_value());
    QByteArray tampered = *protectedBlock;
    // Flipping one bit near the end of the block makes it fail to unprotect, which must give an
    // empty password rather than garbage.
    tampered[tampered.size() - 3] = char(tampered[tampered.size() - 3] ^ 0x40);

    struct Case {
        const char *name;
        QString stored;
        QString password;
    };
    // Plain Base64 is decoded. Bytes that are not UTF-8 are read as Windows-1252, and a protected
    // block is unprotected. A tampered block or text that is not Base64 gives an empty password.
    for (const Case &c : {Case{"empty", "", ""}, Case{"plain Base64", Base64("s3cret"), "s3cret"},
                          Case{"plain Windows-1252", Base64("gr\xfc\xdf"), QString::fromUtf8("grüß")},
                          Case{"protected", Base64(*protectedBlock), QString::fromUtf8("géheim")},
                          Case{"tampered", Base64(tampered), ""}, Case{"not Base64", "abc", ""}}) {
        WriteSettings("[Live Update]\r\nProxyPassword=" + c.stored.toUtf8() + "\r\n");
        TLiveUpdate engine;
        engine.ReadSettings();
        EXPECT_EQ(engine.Loader.ProxyPassword, c.password) << c.name;
    }
    // The stored protected form does not contain the password's bytes.
    EXPECT_FALSE(QByteArray::fromBase64(Base64(*protectedBlock).toLatin1()).contains("g\xc3\xa9heim"));
}

TEST_F(LiveUpdateSettingsTest, InstallationFactsComeFromEveryInstalledApplication)
{
    const QString qoroIni = folder + QStringLiteral("/qoro.ini");
    const QString otherIni = folder + QStringLiteral("/other.ini");
    const QString state = folder + QStringLiteral("/state.ini");
    const QString qoroExe = folder + QStringLiteral("/qoro");
    WriteFile(qoroIni, ("[General]\r\nFormBuild=FRMA010003\r\n[Location]\r\nExeName=" + qoroExe + "\r\n").toUtf8());
    WriteFile(otherIni, ("[General]\r\nFormBuild=FRMA010007\r\n[Location]\r\nExeName=" + folder + "/none\r\n").toUtf8());
    WriteFile(qoroExe, "program");
    WriteFile(state, "[Installed]\r\nDEFO020001=1\r\n");
    // Forms come from the settings' own FormBuild, each application's ini, the extension section's
    // values and the installed-state file. An empty extension value and an application whose ini
    // is missing add none.
    WriteSettings(("[Live Update]\r\nInstalledIniName=" + state + "\r\n[General]\r\nFormBuild=QOAB010100\r\n"
                   "[Countries]\r\nDE=1\r\nfr=\r\n"
                   "[eVQZ Applications]\r\nOther=" + otherIni + "\r\nMissing=" + folder + "/missing.ini\r\nQoro=" +
                   qoroIni + "\r\n"
                   "[eVQZ Applications Extension]\r\nx=XYZZ010002\r\ny=\r\n").toUtf8());
    TLiveUpdate engine;
    engine.ReadSettings();
    engine.ReadInstallation();
    // Country keys are listed even with an empty value, as for "fr".
    EXPECT_EQ(engine.Countries, (QStringList{"DE", "fr"}));
    EXPECT_TRUE(engine.InstalledForms.HasVersion("QOAB010100"));
    EXPECT_TRUE(engine.InstalledForms.HasVersion("FRMA010003"));
    // Form lookup ignores case.
    EXPECT_TRUE(engine.InstalledForms.HasVersion("frma010007"));
    // Builds 3 and 7 of FRMA01 are known, but 5, which lies between them, is not.
    EXPECT_FALSE(engine.InstalledForms.HasVersion("FRMA010005"));
    EXPECT_TRUE(engine.InstalledForms.HasVersion("XYZZ010002"));
    EXPECT_TRUE(engine.InstalledForms.HasVersion("DEFO020001"));
    // Four forms: QOAB01, FRMA01 (both builds in one form), XYZZ01 and DEFO02.
    EXPECT_EQ(engine.InstalledForms.Count(), 4);
    EXPECT_EQ(engine.InstalledForms.FindForm("FRMA01")->Build, 7);

    // Only applications whose program file exists are listed: Other's program is absent and
    // Missing has no ini. A version of 1.1.0000.00 is what GetExeVersion gives for a file other
    // than the client itself.
    engine.ReadInstalledSoftware(engine.Applications, engine.InstalledSoftware);
    ASSERT_EQ(engine.InstalledSoftware.Files.size(), 1u);
    EXPECT_EQ(engine.InstalledSoftware.Files[0]->Name, "Qoro");
    EXPECT_EQ(engine.InstalledSoftware.Files[0]->Version, "1.1.0000.00");
}

TEST_F(LiveUpdateSettingsTest, QoroIsListedFirst)
{
    QByteArray applications = "[eVQZ Applications]\r\n";
    for (const char *name : {"Alpha", "Beta", "Qoro"}) {
        const QString ini = folder + "/" + name + ".ini";
        WriteFile(ini, ("[Location]\r\nExeName=" + folder + "/" + name + ".bin\r\n").toUtf8());
        WriteFile(folder + "/" + name + ".bin", "x");
        applications += QByteArray(name) + "=" + ini.toUtf8() + "\r\n";
    }
    WriteSettings(applications);
    TLiveUpdate engine;
    engine.ReadSettings();
    engine.ReadInstalledSoftware(engine.Applications, engine.InstalledSoftware);
    QStringList names;
    for (const auto &file : engine.InstalledSoftware.Files)
        names << file->Name;
    // Qoro comes first; the rest keep the settings file's order.
    EXPECT_EQ(names, (QStringList{"Qoro", "Alpha", "Beta"}));
}

TEST_F(LiveUpdateSettingsTest, ClientTextsComeFromTheDictionary)
{
    EXPECT_EQ(csApplicationTitle, "Live Update");
    EXPECT_EQ(csMsgCannotCreateDir, "Cannot create %s.");
    const QString dictionary = folder + QStringLiteral("/client.lgf");
    // Each line holds a key followed by the English, German and French texts; the French text for
    // csMsgCannotCreateDir is empty.
    const auto session = TDictionaryBuilder::FromText(
        QStringLiteral("SRC.csApplicationTitle\tLive Update Client\tLive-Update-Client\tClient de mise à jour\n"
                       "SRC.csMsgCannotCreateDir\tCannot create %s.\t%s kann nicht angelegt werden.\t\n"));
    QString error;
    ASSERT_TRUE(TDictionaryFile::Write(*session, dictionary, false, error)) << error.toStdString();
    // Language 3 picks the column after the English one, as the expected German texts show.
    MLCurrentLanguage = 3;
    MLStart();
    MLLoadDictionary(dictionary);
    // Texts are taken while the dictionary is loaded; after MLStop they keep the values taken.
    RegisterClientTexts();
    MLStop();
    EXPECT_EQ(csApplicationTitle, "Live-Update-Client");
    EXPECT_EQ(csMsgCannotCreateDir, "%s kann nicht angelegt werden.");
    EXPECT_EQ(FormatText(csMsgCannotCreateDir, "PKCSDir"), "PKCSDir kann nicht angelegt werden.");
    // A text absent from the dictionary keeps its English form, marked as untranslated.
    EXPECT_EQ(csNoNewUpdates, MLMarkUntranslated("There are no new updates on the server."));
}

TEST_F(LiveUpdateSettingsTest, TheClientsDictionaryTranslatesEveryText)
{
    // Clearing first makes RegisterClientTexts give the English defaults, not a previous test's
    // translations.
    ResetClientTexts();
    RegisterClientTexts(); // without a dictionary: the English defaults
    QStringList english;
    // Each table entry pairs a key with a pointer to its text, in the same order on every call, so
    // index i matches across languages.
    for (const auto &[key, text] : ClientTextTable())
        english << *text;
    for (const quint8 language : {quint8(2), quint8(3), quint8(5)}) {
        MLCurrentLanguage = language;
        MLStart();
        MLLoadDictionary(QStringLiteral(BRENVIK_PROGRAM_DIR "/LUBrenviktool.lgf"));
        RegisterClientTexts();
        MLStop();
        const auto table = ClientTextTable();
        for (qsizetype i = 0; i < table.size(); ++i) {
            const QString &text = *table[i].second;
            // An untranslated text would show with underscores for its blanks.
            EXPECT_FALSE(text.isEmpty() || text.contains(u'_')) << table[i].first.toStdString() << " " << language;
            // Language 2 must give back exactly the English defaults.
            if (language == 2) {
                EXPECT_EQ(text, english[i]);
            }
        }
        if (language == 3) {
            EXPECT_EQ(csMsgTransferCutShort,
                      "Die Übertragung wurde vorzeitig beendet; die Datei ist nicht vollständig angekommen.");
        }
        if (language == 5) {
            EXPECT_TRUE(csMsgMainTxtFileNotExists.contains("n'existe pas.\r\nTéléchargez"));
            EXPECT_EQ(csMsgHttpsSwitchedOff, "Les connexions sécurisées (https) sont désactivées.");
        }
    }
}

TEST(ClientExeVersion, OwnProgramHasItsCompiledVersionOtherFilesNone)
{
    const QString compiled = TVersionResource::Compiled().Strings.value(QStringLiteral("ProductVersion"));
    ASSERT_FALSE(compiled.isEmpty());
    // The client's own program reports a version that begins with its compiled ProductVersion.
    EXPECT_TRUE(GetExeVersion(KnownFolders::programFilePath()).startsWith(compiled));
    EXPECT_EQ(GetExeVersion(QStringLiteral("/bin/sh")), "1.1.0000.00");
}
