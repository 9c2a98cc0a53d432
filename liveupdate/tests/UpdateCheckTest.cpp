/*
 * Tests TLiveUpdate's update check and interactive start against a python HTTP server serving a
 * per-test `origin` folder. Each check test writes a definition document, serves it, points the
 * engine's Urls at it and calls CheckForUpdates. It then inspects the status file (ServerTxtFile),
 * the merged list (ServerXmlFile) and the messages the RecordingNotifier saw. The fixture
 * redirects the global file names into a fresh folder and sets the CheckMode and Interactive
 * globals, which TearDown restores for later tests. ClientCheckProgramTest runs a copy of the
 * built client with "Check Quiet" and checks the files it writes beside itself.
 */
#include "ClientGlobals.h"
#include "CryptoLibrary.h"
#include "LUConst.h"
#include "LiveUpdate.h"
#include "RecordingNotifier.h"
#include "TSmtpCli.h"
#include "TestPeers.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace {

// The status file's whole content when a quiet check finds something to offer: "OK", then the
// question, each line ending in CRLF.
const QByteArray kNewUpdatesStatus = "OK\r\nNew updates found. Would you like to download them now?\r\n";
const QString kCouldNotContact = QStringLiteral("The server could not be contacted. Check your settings and try again.");

// A missing or unreadable file reads as an empty array, so a comparison against it fails instead
// of erroring.
QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Parent folders are created first, so a path such as pkcs/X.p7s needs no setup.
void WriteBytes(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // An ASSERT in this helper ends only the helper. Callers that must stop go through
    // ASSERT_NO_FATAL_FAILURE or check afterwards.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// A maintenance item with fixed size and dates whose package URL is on port 1, which no test
// serves. `mapItems` goes inside the element; with Countries set to {"AT"} in SetUp, a mapitem DE
// keeps the item out and a mapitem AT lets it in.
QByteArray Maintenance(const QByteArray &id, const QByteArray &mapItems = {})
{
    return "<maintenance-data-update id=\"" + id + "\" url=\"http://127.0.0.1:1/" + id
           + ".p7s\" fileSize=\"10\" fileDate=\"0\" crDate=\"45292\" colDate=\"45292\" effDate=\"45292\">" + mapItems
           + "</maintenance-data-update>";
}

// Wraps maintenance items in a version 2 definition with empty installations and patches.
QByteArray Definition(const QByteArray &maintenance)
{
    return "<?xml version=\"1.0\"?>\n<software-update-item version=\"2\"><installations/><patches/>"
           "<maintenance-data-updates>" + maintenance + "</maintenance-data-updates></software-update-item>";
}

class UpdateCheckTest : public ::testing::Test
{
protected:
    // Every path the engine reads or writes, and the installed ini, lies inside the test's fresh
    // folder, so tests cannot see each other's files.
    void SetUp() override
    {
        ResetClientTexts();
        // CheckMode true selects the check behaviour. Interactive false routes results to the
        // status file instead of the notifier.
        CheckMode = true;
        Interactive = false;
        UseLocalService = false;
        dir = TestEnvironment::freshDir(QStringLiteral("check"));
        origin = dir + "/origin";
        QDir().mkpath(origin);
        ServerXmlFile = dir + "/server.xml";
        ServerTxtFile = dir + "/server.txt";
        DownloadRecordFile = dir + "/live_update_def_3_20.xml";
        ClientIniFileName = dir + "/LUBrenviktool.ini";
        engine = std::make_unique<TLiveUpdate>();
        engine->Loader.PKCSDir = dir + "/pkcs/";
        engine->Loader.StallTimeoutMs = 3000;
        engine->InstalledIniName = dir + "/installed.ini";
        // One country and one installed form version make up the baseline the filtering tests
        // compare against: AT items are offered and JQFEES0005 is not.
        engine->Countries = {"AT"};
        engine->InstalledForms.AddVersion("JQFEES0005");
    }
    // CheckMode and Interactive are globals, so they are put back for the tests that follow.
    void TearDown() override
    {
        CheckMode = false;
        Interactive = true;
    }

    // Fails fatally when the server never accepted a connection, which is why callers wrap Serve()
    // in ASSERT_NO_FATAL_FAILURE.
    void Serve()
    {
        server = StartHttpServer(origin);
        ASSERT_TRUE(server->Started());
    }
    QString Url(const QString &name) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(server->port()).arg(name); }

    QString dir, origin;
    std::unique_ptr<PeerProcess> server;
    std::unique_ptr<TLiveUpdate> engine;
    RecordingNotifier notifier;
};

// Of four items, JQFEES0006 is new and ATONLY0001 matches the country, while JQFEES0005 is
// installed and DEONLY0001 is for another country. Only the first two may reach the list.
TEST_F(UpdateCheckTest, NewItemsInQuietModeLeaveOkAndTheMergedList)
{
    WriteBytes(origin + "/def.xml", Definition(Maintenance("JQFEES0006") + Maintenance("JQFEES0005")
                                               + Maintenance("DEONLY0001", "<mapitem name=\"DE\"/>")
                                               + Maintenance("ATONLY0001", "<mapitem name=\"AT\"/>")));
    ASSERT_NO_FATAL_FAILURE(Serve());
    engine->Urls = {"URL1=" + Url("def.xml")};
    engine->CheckForUpdates();

    // The check finishes within CheckForUpdates, and in quiet mode with new items no message box
    // is shown.
    EXPECT_FALSE(engine->Running);
    EXPECT_TRUE(notifier.shown.isEmpty());
    EXPECT_EQ(ReadBytes(ServerTxtFile), kNewUpdatesStatus);
    const QByteArray list = ReadBytes(ServerXmlFile);
    EXPECT_TRUE(list.contains("version=\"2\""));
    EXPECT_TRUE(list.contains("id=\"JQFEES0006\""));
    EXPECT_TRUE(list.contains("id=\"ATONLY0001\""));
    EXPECT_FALSE(list.contains("id=\"JQFEES0005\"")) << "an installed form version is not offered";
    EXPECT_FALSE(list.contains("id=\"DEONLY0001\"")) << "a country not installed";
}

TEST_F(UpdateCheckTest, NothingNewShowsTheBoxEvenWhenQuiet)
{
    // JQFEES0007 already has its package (.p7s) and its package name file (.txt), so it counts as
    // downloaded. It is not new, yet it keeps the list alive.
    WriteBytes(origin + "/def.xml", Definition(Maintenance("JQFEES0005") + Maintenance("JQFEES0007")));
    WriteBytes(dir + "/pkcs/JQFEES0007.p7s", "x");
    WriteBytes(dir + "/pkcs/JQFEES0007.txt", "a.zip\r\n");
    ASSERT_NO_FATAL_FAILURE(Serve());
    engine->Urls = {"URL1=" + Url("def.xml")};
    engine->CheckForUpdates();

    ASSERT_EQ(notifier.shown.size(), 1);
    EXPECT_EQ(notifier.shown[0].text, "There are no new updates on the server.");
    EXPECT_FALSE(QFileInfo::exists(ServerTxtFile));
    EXPECT_TRUE(QFileInfo::exists(ServerXmlFile)) << "kept: something is downloaded";

    // Nothing downloaded either: the list goes.
    WriteBytes(origin + "/def.xml", Definition(Maintenance("JQFEES0005")));
    // The second pass offers only the installed version and nothing downloaded, so both files are
    // removed and the box is shown again.
    notifier.shown.clear();
    engine->CheckForUpdates();
    EXPECT_EQ(notifier.shown.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(ServerXmlFile));
    EXPECT_FALSE(QFileInfo::exists(ServerTxtFile));
}

TEST_F(UpdateCheckTest, AnUnreachableFirstServerIsNoError)
{
    WriteBytes(origin + "/def.xml", Definition(Maintenance("JQFEES0006")));
    ASSERT_NO_FATAL_FAILURE(Serve());
    // The first URL points at a probed port nobody listens on. The check falls through to the
    // second URL and ends with OK.
    engine->Urls = {QStringLiteral("URL1=http://127.0.0.1:%1/def.xml").arg(FreePort()), "URL2=" + Url("def.xml")};
    engine->CheckForUpdates();
    EXPECT_EQ(ReadBytes(ServerTxtFile), kNewUpdatesStatus);
}

TEST_F(UpdateCheckTest, WhenNoServerCanBeReadEveryErrorIsReported)
{
    WriteBytes(origin + "/broken.xml", "this is not xml");
    // The element parses as XML, but "ten" is not a number and no other attributes are given, so
    // the document is reported as a parse error.
    WriteBytes(origin + "/badnumber.xml",
               Definition("<maintenance-data-update id=\"JQFEES0006\" url=\"u\" fileSize=\"ten\"/>"));
    ASSERT_NO_FATAL_FAILURE(Serve());
    // A list left from an earlier check must be deleted when every server fails.
    WriteBytes(ServerXmlFile, "old list");
    const QString down = QStringLiteral("http://127.0.0.1:%1/def.xml").arg(FreePort());
    engine->Urls = {"URL1=" + down, "URL2=" + Url("broken.xml"), "URL3=" + Url("badnumber.xml")};
    engine->CheckForUpdates();

    const QString status = QString::fromLatin1(ReadBytes(ServerTxtFile));
    ASSERT_TRUE(status.startsWith("ERROR\r\n" + down + "\r\n")) << status.toStdString();
    // The status is "ERROR", CRLF, then one report per URL (its URL, CRLF, the message), with
    // reports separated by an empty line and a final CRLF. mid(7) drops "ERROR\r\n", chopped(2)
    // drops the last CRLF, and splitting on CRLF CRLF gives one report per URL, 3 here.
    const QStringList reports = status.mid(7).chopped(2).split("\r\n\r\n");
    ASSERT_EQ(reports.size(), 3) << status.toStdString();
    EXPECT_EQ(reports[1], Url("broken.xml") + "\r\nAn error occurred while parsing the document");
    EXPECT_EQ(reports[2], Url("badnumber.xml") + "\r\nAn error occurred while parsing the document");
    EXPECT_FALSE(QFileInfo::exists(ServerXmlFile));
    EXPECT_TRUE(notifier.shown.isEmpty());
}

TEST_F(UpdateCheckTest, AnUnreadableDefinitionKeepsNoneOfItsItems)
{
    // The second item lacks the size and date attributes, so the whole document is rejected. Its
    // valid first item must not reach the list, and since URL2 succeeds the result is still OK.
    WriteBytes(origin + "/half.xml", Definition(Maintenance("HALFOK0001")
                                                + "<maintenance-data-update id=\"HALFNO0001\" url=\"u\"/>"));
    WriteBytes(origin + "/def.xml", Definition(Maintenance("JQFEES0006")));
    ASSERT_NO_FATAL_FAILURE(Serve());
    engine->Urls = {"URL1=" + Url("half.xml"), "URL2=" + Url("def.xml")};
    engine->CheckForUpdates();
    EXPECT_EQ(ReadBytes(ServerTxtFile), kNewUpdatesStatus);
    const QByteArray list = ReadBytes(ServerXmlFile);
    EXPECT_FALSE(list.contains("HALFOK0001"));
    EXPECT_TRUE(list.contains("JQFEES0006"));
}

// With no URLs at all the status is the could-not-contact error, and an old list is removed.
TEST_F(UpdateCheckTest, WithoutUrlsTheServerCouldNotBeContacted)
{
    WriteBytes(ServerXmlFile, "old list");
    engine->CheckForUpdates();
    EXPECT_EQ(ReadBytes(ServerTxtFile), ("ERROR\r\n" + kCouldNotContact + "\r\n").toLatin1());
    EXPECT_FALSE(QFileInfo::exists(ServerXmlFile));

    // An empty URL counts the same.
    QFile::remove(ServerTxtFile);
    engine->Urls = {"URL1=xx "};
    engine->CheckForUpdates();
    EXPECT_EQ(ReadBytes(ServerTxtFile), ("ERROR\r\n" + kCouldNotContact + "\r\n").toLatin1());
}

// In interactive mode the result goes to the notifier, and the status file is never written.
TEST_F(UpdateCheckTest, InteractiveChecksAskAndNoDeletesTheList)
{
    Interactive = true;
    WriteBytes(origin + "/def.xml", Definition(Maintenance("JQFEES0006")));
    ASSERT_NO_FATAL_FAILURE(Serve());
    engine->Urls = {"URL1=" + Url("def.xml")};

    // Button 0 is "&Yes": the list is kept for the download that follows.
    notifier.setAnswer(0); // "&Yes"
    engine->CheckForUpdates();
    ASSERT_EQ(notifier.shown.size(), 1);
    EXPECT_EQ(notifier.shown[0].text, "New updates found. Would you like to download them now?");
    EXPECT_EQ(notifier.shown[0].buttons, (QStringList{"&Yes", "&No"}));
    EXPECT_TRUE(QFileInfo::exists(ServerXmlFile));
    EXPECT_FALSE(QFileInfo::exists(ServerTxtFile));

    // "&No" deletes the list again.
    notifier.setAnswer(1); // "&No"
    engine->CheckForUpdates();
    EXPECT_FALSE(QFileInfo::exists(ServerXmlFile));

    // Errors are shown, not written.
    engine->Urls.clear();
    engine->CheckForUpdates();
    EXPECT_EQ(notifier.shown.last().text, kCouldNotContact);
    EXPECT_FALSE(QFileInfo::exists(ServerTxtFile));
}

// A python SMTP sink prints its port as its first line, then one JSON line per message with
// "from", "to" and base64 "content". TSmtpCli is pointed at that port for this test only.
TEST_F(UpdateCheckTest, NewItemsSendTheNoticeToEveryAddress)
{
    QProcess sink;
    sink.start(QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3"),
               {QStringLiteral(BRENVIK_SOURCE_DIR "/liveupdate/tests/smtp_sink.py")});
    ASSERT_TRUE(sink.waitForStarted(5000));
    ASSERT_TRUE(WaitUntil([&sink] { return sink.canReadLine(); }, 10000));
    TSmtpCli::setPortForTests(sink.readLine().trimmed().toUShort());
    // The guard resets the SMTP port and closes the sink's input so it can end, killing it if it
    // has not finished after 5 s.
    const auto restore = qScopeGuard([&sink] {
        TSmtpCli::setPortForTests(0);
        sink.closeWriteChannel();
        if (!sink.waitForFinished(5000))
            sink.kill();
    });
    // Mail2 holds two addresses separated by "; ", so the notice goes to three recipients in this
    // order.
    WriteBytes(ClientIniFileName, "[Live Update]\r\nEMailServer=127.0.0.1\r\nEMailFrom=lu@example.test\r\n"
                                  "[Live Update e-mails]\r\nMail1=first@example.test\r\n"
                                  "Mail2=second@example.test; third@example.test\r\n");
    WriteBytes(origin + "/def.xml", Definition(Maintenance("JQFEES0006")));
    ASSERT_NO_FATAL_FAILURE(Serve());
    engine->Urls = {"URL1=" + Url("def.xml")};
    engine->CheckForUpdates();

    ASSERT_TRUE(WaitUntil([&sink] { return sink.canReadLine(); }, 5000));
    // Only the first line the sink writes after the check is read, so the notice must arrive as
    // one message.
    const QJsonObject message = QJsonDocument::fromJson(sink.readLine()).object();
    EXPECT_EQ(message["from"].toString(), "lu@example.test");
    EXPECT_EQ(message["to"].toArray().toVariantList(),
              (QVariantList{"first@example.test", "second@example.test", "third@example.test"}));
    const QByteArray content = QByteArray::fromBase64(message["content"].toString().toLatin1());
    EXPECT_TRUE(content.contains("\r\nTo: first@example.test\r\n"));
    EXPECT_TRUE(content.endsWith("To all users of the Ostrand's Sendro software\r\n--\r\nlu@example.test\r\n"));
    EXPECT_EQ(ReadBytes(ServerTxtFile), kNewUpdatesStatus);
}

TEST_F(UpdateCheckTest, SendNoticeWithABlankServerSendsNothing)
{
    // A server name made only of spaces counts as none: SendNotice answers -1.
    WriteBytes(ClientIniFileName, "[Live Update]\r\nEMailServer=   \r\nEMailFrom=lu@example.test\r\n"
                                  "[Live Update e-mails]\r\nMail1=first@example.test\r\n");
    EXPECT_EQ(engine->SendNotice(), -1);
}

// StartInteractive loads the kept list and drops download record entries whose package file no
// longer exists.
TEST_F(UpdateCheckTest, InteractiveStartLoadsTheListAndPrunesTheRecord)
{
    CheckMode = false;
    // The list holds two items, and VersionLevel is taken from its version="2".
    WriteBytes(ServerXmlFile, Definition(Maintenance("JQFEES0006") + Maintenance("JQFEES0007")));
    WriteBytes(dir + "/pkcs/JQFEES0006.p7s", "x");
    // JQFEES0006's package exists on disk and GONE000001's does not, so only the second entry is
    // pruned.
    WriteBytes(DownloadRecordFile,
               Definition("<maintenance-data-update id=\"JQFEES0006\" url=\"u\" path=\"" + (dir + "/pkcs/JQFEES0006.p7s").toUtf8()
                          + "\" fileSize=\"1\" fileDate=\"0\" crDate=\"0\" colDate=\"0\" effDate=\"0\"/>"
                            "<maintenance-data-update id=\"GONE000001\" url=\"u\" path=\"" + (dir + "/pkcs/gone.p7s").toUtf8()
                          + "\" fileSize=\"1\" fileDate=\"0\" crDate=\"0\" colDate=\"0\" effDate=\"0\"/>"));
    engine->StartInteractive();
    EXPECT_TRUE(engine->Running);
    EXPECT_EQ(engine->Items.size(), 2u);
    EXPECT_EQ(engine->VersionLevel, 2);
    const QByteArray record = ReadBytes(DownloadRecordFile);
    EXPECT_TRUE(record.contains("JQFEES0006"));
    EXPECT_FALSE(record.contains("GONE000001"));

    // Neither item has a .txt package name file, so both keep the status New.
    engine->UpdateStatuses();
    engine->FilterByStatus(csNew);
    ASSERT_EQ(engine->FilteredItems.size(), 2); // no package name file: still New

    // An item that became an installed version leaves the list and every view.
    engine->SelectedItems = engine->FilteredItems;
    // Once JQFEES0006 counts as installed, UpdateStatuses removes it from Items and from the
    // selected and filtered views, which held pointers to it.
    engine->InstalledForms.AddVersion("JQFEES0006");
    engine->UpdateStatuses();
    EXPECT_EQ(engine->Items.size(), 1u);
    ASSERT_EQ(engine->SelectedItems.size(), 1);
    EXPECT_EQ(engine->SelectedItems[0]->Id, "JQFEES0007");
    EXPECT_EQ(engine->FilteredItems.size(), 1);
}

// Without a server.xml the interactive start ends at once, silently.
TEST_F(UpdateCheckTest, InteractiveStartEndsWithoutAList)
{
    CheckMode = false;
    engine->StartInteractive();
    EXPECT_FALSE(engine->Running);
    EXPECT_TRUE(notifier.shown.isEmpty());
}

// Naming a crypto library that does not exist makes initialization fail. The scope guard restores
// the default name for later tests.
TEST_F(UpdateCheckTest, InteractiveStartGivesUpWithoutTheCryptoLibrary)
{
    CheckMode = false;
    WriteBytes(ServerXmlFile, Definition(Maintenance("JQFEES0006")));
    TCryptoLibrary::setLibraryNameForTests(QStringLiteral("libno-such-crypto.so.3"));
    const auto restore = qScopeGuard([] { TCryptoLibrary::setLibraryNameForTests(QString()); });

    Interactive = true;
    engine->StartInteractive();
    EXPECT_FALSE(engine->Running);
    ASSERT_EQ(notifier.shown.size(), 1);
    EXPECT_EQ(notifier.shown[0].text, "OpenSSL library initialization failed.");
    EXPECT_TRUE(engine->Items.empty());

    // The same failure outside interactive mode is written as an ERROR status.
    Interactive = false;
    engine->StartInteractive();
    EXPECT_EQ(ReadBytes(ServerTxtFile), "ERROR\r\nOpenSSL library initialization failed.\r\n");
}

// A missing download record is created with an empty maintenance list.
TEST_F(UpdateCheckTest, InteractiveStartMakesAMissingRecord)
{
    CheckMode = false;
    WriteBytes(ServerXmlFile, Definition(Maintenance("JQFEES0006")));
    engine->StartInteractive();
    EXPECT_TRUE(engine->Running);
    EXPECT_TRUE(ReadBytes(DownloadRecordFile).contains("<maintenance-data-updates/>"));
}

// The built client, copied into a folder of its own so that the files it
// writes beside itself ("server.txt", "server.xml") are this test's alone.
class ClientCheckProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test copies the client into its own bin folder, so server.txt and server.xml are
        // written there.
        program = dir + "/bin/LUBrenviktool";
        QDir().mkpath(dir + "/bin");
        ASSERT_TRUE(QFile::copy(QStringLiteral(BRENVIK_PROGRAM_DIR "/LUBrenviktool"), program));
        QDir().mkpath(origin);
    }

    // With `display` false the client gets no window system at all, as a
    // scheduled task on a machine nobody is logged in to.
    int Run(bool display = true)
    {
        // BRENVIK_COMMON_APPDATA points the client at the folder where Settings() writes its ini
        // file.
        QProcess client;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BRENVIK_COMMON_APPDATA"), dir + "/appdata");
        if (display) {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
                environment.remove(QString::fromLatin1(name));
        }
        client.setProcessEnvironment(environment);
        client.start(program, {QStringLiteral("Check"), QStringLiteral("Quiet")});
        // A client still running after 30 s is killed and counts as -1, as does one that crashed.
        if (!client.waitForFinished(30000)) {
            client.kill();
            client.waitForFinished(2000);
            return -1;
        }
        // Any exit that is not normal gives -1, so only a real exit code can match the 0 the tests
        // expect.
        return client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1;
    }

    // URLs are numbered from URL1 in list order, the order in which the client tries them.
    void Settings(const QStringList &urls)
    {
        QByteArray text = "[Live Update URLs]\r\n";
        for (int i = 0; i < urls.size(); ++i)
            text += "URL" + QByteArray::number(i + 1) + "=" + urls[i].toUtf8() + "\r\n";
        // LUService=0 is written to the [Common] section of every test's settings.
        text += "[Common]\r\nLUService=0\r\n";
        WriteBytes(dir + "/appdata/Brenvik Tool/config/LUBrenviktool.ini", text);
    }

    // Members are initialized when each test's fixture is constructed, so every test gets its own
    // fresh folder.
    QString dir = TestEnvironment::freshDir(QStringLiteral("client-check"));
    QString origin = dir + "/origin";
    QString program;
};

TEST_F(ClientCheckProgramTest, NewItemsGiveOkAndKeepTheList)
{
    WriteBytes(origin + "/def.xml", Definition(Maintenance("JQFEES0006")));
    auto server = StartHttpServer(origin);
    ASSERT_TRUE(server->Started());
    Settings({QStringLiteral("http://127.0.0.1:%1/def.xml").arg(server->port())});
    // The same check runs once with an offscreen display and once with none. server.txt is removed
    // first, so each run must write its own.
    for (const bool display : {true, false}) {
        QFile::remove(dir + "/bin/server.txt");
        EXPECT_EQ(Run(display), 0) << "display " << display;
        EXPECT_EQ(ReadBytes(dir + "/bin/server.txt"), kNewUpdatesStatus) << "display " << display;
        EXPECT_TRUE(ReadBytes(dir + "/bin/server.xml").contains("JQFEES0006")) << "display " << display;
    }
}

TEST_F(ClientCheckProgramTest, AllServersDownGiveTheCollectedErrors)
{
    // Both servers are probed free ports with nothing listening, so each connection fails.
    const QString first = QStringLiteral("http://127.0.0.1:%1/a.xml").arg(FreePort());
    const QString second = QStringLiteral("http://127.0.0.1:%1/b.xml").arg(FreePort());
    Settings({first, second});
    WriteBytes(dir + "/bin/server.xml", "left by an older run");
    // The client still exits with 0 when every server failed; the errors go to server.txt.
    EXPECT_EQ(Run(), 0);
    const QString status = QString::fromLatin1(ReadBytes(dir + "/bin/server.txt"));
    EXPECT_TRUE(status.startsWith("ERROR\r\n" + first + "\r\n")) << status.toStdString();
    EXPECT_TRUE(status.contains("\r\n\r\n" + second + "\r\n")) << status.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir + "/bin/server.xml"));
}

// Truncated HTML is not a definition document, and the status holds exactly one parse-error
// report.
TEST_F(ClientCheckProgramTest, ADefinitionThatIsNotXmlIsAnError)
{
    WriteBytes(origin + "/def.xml", "<html>Server maintenance</html");
    auto server = StartHttpServer(origin);
    ASSERT_TRUE(server->Started());
    const QString url = QStringLiteral("http://127.0.0.1:%1/def.xml").arg(server->port());
    Settings({url});
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(QString::fromLatin1(ReadBytes(dir + "/bin/server.txt")),
              "ERROR\r\n" + url + "\r\nAn error occurred while parsing the document\r\n");
}

TEST_F(ClientCheckProgramTest, HalfReceivedFilesOfAKilledRunAreRemovedAtTheStart)
{
    WriteBytes(origin + "/def.xml", Definition(Maintenance("JQFEES0006")));
    auto server = StartHttpServer(origin);
    ASSERT_TRUE(server->Started());
    Settings({QStringLiteral("http://127.0.0.1:%1/def.xml").arg(server->port())});
    const QString settings = dir + "/appdata/Brenvik Tool/config/LUBrenviktool.ini";
    // Appending a [Live Update] section with PKCSDir points the client's package folder into the
    // test folder.
    WriteBytes(settings, ReadBytes(settings) + "[Live Update]\r\nPKCSDir=" + (dir + "/pkcs").toUtf8() + "\r\n");
    // Files ending in .part count as half received and must be gone after the run, while the
    // complete .p7s beside them stays.
    WriteBytes(dir + "/bin/server.xml.part", "cut off by a kill");
    WriteBytes(dir + "/pkcs/JQFEES0005.p7s.part", "cut off by a kill");
    WriteBytes(dir + "/pkcs/JQFEES0005.p7s", "a whole package");
    EXPECT_EQ(Run(), 0);
    EXPECT_FALSE(QFileInfo::exists(dir + "/bin/server.xml.part"));
    EXPECT_FALSE(QFileInfo::exists(dir + "/pkcs/JQFEES0005.p7s.part"));
    EXPECT_TRUE(QFileInfo::exists(dir + "/pkcs/JQFEES0005.p7s"));
    EXPECT_EQ(ReadBytes(dir + "/bin/server.txt"), kNewUpdatesStatus);
}

} // namespace
