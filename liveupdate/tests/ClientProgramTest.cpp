#include "IniFile.h"
#include "RunAndWait.h"
#include "RunLock.h"
#include "TestPeers.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/stat.h>

namespace {

const QString kBuiltProgram = QStringLiteral(BRENVIK_PROGRAM_DIR "/LUBrenviktool");

// Runs the built client with its own common application data folder.
class ClientProgramTest : public ::testing::Test
{
protected:
    QProcessEnvironment Environment(bool display) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BRENVIK_COMMON_APPDATA"), appData);
        if (display) {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
                environment.remove(QString::fromLatin1(name));
        }
        environment.insert(QStringLiteral("BRENVIK_MESSAGE_TRANSCRIPT"), QStringLiteral("1"));
        return environment;
    }

    int Run(const QStringList &arguments, bool display = true, const QString &program = kBuiltProgram)
    {
        QProcess client;
        client.setProcessEnvironment(Environment(display));
        client.start(program, arguments);
        if (!client.waitForFinished(20000)) {
            client.kill();
            client.waitForFinished(2000);
            return -1;
        }
        output = QString::fromUtf8(client.readAllStandardError() + client.readAllStandardOutput());
        return client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1;
    }

    // The built program copied into `folder`, so that the files it leaves
    // beside itself land there; its path.
    QString CopyProgram(const QString &folder) const
    {
        for (const char *name : {"LUBrenviktool", "LUBrenviktool.ini", "LUBrenviktool.lgf"}) {
            const QString file = QString::fromLatin1(name);
            if (!QFile::copy(QStringLiteral(BRENVIK_PROGRAM_DIR "/") + file, folder + u'/' + file))
                return QString();
        }
        return folder + QStringLiteral("/LUBrenviktool");
    }

    // A check writes its server files beside a program whose folder is
    // writable: a copy of its own keeps them from another test's check.
    QString ProgramOfItsOwn() const
    {
        const QString program = CopyProgram(TestEnvironment::freshDir(QStringLiteral("client-program")));
        EXPECT_FALSE(program.isEmpty());
        return program;
    }

    void WriteSettings(const QByteArray &text) const
    {
        QDir().mkpath(QFileInfo(settings).absolutePath());
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QString appData = TestEnvironment::freshDir(QStringLiteral("client-appdata"));
    QString settings = appData + QStringLiteral("/Brenvik Tool/config/LUBrenviktool.ini");
    QString output;
};

} // namespace

TEST_F(ClientProgramTest, FirstStartMakesTheUsersSettingsFromTheDefault)
{
    EXPECT_EQ(Run({QStringLiteral("Check"), QStringLiteral("Quiet")}), 0) << output.toStdString();
    ASSERT_TRUE(QFileInfo::exists(settings));
    EXPECT_FALSE(output.contains("qori.ini"));
    const TIniFile ini(settings);
    for (const char *key : {"PKCSDir", "InstDir", "MaintDir", "UpdateDir"}) {
        const QString folder = ini.ReadString(QStringLiteral("Live Update"), QString::fromLatin1(key), QString());
        EXPECT_TRUE(folder.startsWith(appData + QStringLiteral("/Brenvik Tool/"))) << key << folder.toStdString();
        EXPECT_TRUE(QFileInfo(folder).isDir()) << key;
    }
    EXPECT_EQ(ini.ReadString(QStringLiteral("Common"), QStringLiteral("LUServicePort"), QString()), "8081");
}

// Only the quiet check may run without a screen; every other mode says so
// in one line and ends with an error code instead of aborting.
TEST_F(ClientProgramTest, WithoutADisplayOnlyTheQuietCheckRuns)
{
    for (const QStringList &arguments : {QStringList {QStringLiteral("Check")}, QStringList {},
                                         QStringList {QStringLiteral("Quiet")}}) {
        EXPECT_EQ(Run(arguments, false), 2) << arguments.join(' ').toStdString();
        EXPECT_EQ(output.trimmed(), "LUBrenviktool: no display; only \"Check Quiet\" runs without one")
            << output.toStdString();
    }
}

TEST_F(ClientProgramTest, CheckQuietAgainstALocalServerEndsWell)
{
    const QString origin = TestEnvironment::freshDir(QStringLiteral("client-origin"));
    QFile definition(origin + QStringLiteral("/def.xml"));
    ASSERT_TRUE(definition.open(QIODevice::WriteOnly));
    definition.write("<software-update-item version=\"2\"><installations/><patches/><maintenance-data-updates/>"
                     "</software-update-item>");
    definition.close();
    auto server = StartHttpServer(origin);
    ASSERT_TRUE(server->Started());

    QDir().mkpath(QFileInfo(settings).absolutePath());
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("[Live Update URLs]\r\nURL1=http://127.0.0.1:%1/def.xml\r\n[Common]\r\nLUService=0\r\n")
                   .arg(server->port())
                   .toUtf8());
    file.close();
    EXPECT_EQ(Run({QStringLiteral("check"), QStringLiteral("quiet"), QStringLiteral("DefLanguage=de")}, true,
                  ProgramOfItsOwn()),
              0)
        << output.toStdString();
    // Nothing new is told even to a quiet caller, in the language asked for.
    EXPECT_TRUE(output.contains(QStringLiteral("Auf dem Server gibt es keine neuen Aktualisierungen.")))
        << output.toStdString();
}

// The quiet check through an NTLM proxy that has each request authenticate
// anew: the client's standard error holds only its own message, nothing of
// Qt's and nothing that names the proxy user.
TEST_F(ClientProgramTest, CheckQuietThroughAnNtlmProxyTellsOnlyItsOwnMessage)
{
    const std::unique_ptr<PeerProcess> proxy = StartMisbehavingProxy(QStringLiteral("ntlm-grant-once"));
    ASSERT_TRUE(proxy->Started());
    WriteSettings(QStringLiteral("[Live Update URLs]\r\nURL1=http://updates.example/def.xml\r\n"
                                 "URL2=http://updates.example/more.xml\r\n[Live Update]\r\n"
                                 "ProxyServer=127.0.0.1\r\nProxyPort=%1\r\nProxyUser=CORP\\alice\r\n"
                                 "ProxyPassword=%2\r\n[Common]\r\nLUService=0\r\n")
                      .arg(proxy->port())
                      .arg(QString::fromLatin1(QByteArray("Pa55word").toBase64()))
                      .toUtf8());
    EXPECT_EQ(Run({QStringLiteral("Check"), QStringLiteral("Quiet")}, true, ProgramOfItsOwn()), 0)
        << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("There are no new updates on the server."))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("QNetworkAccessCache"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("alice"))) << output.toStdString();
    EXPECT_GE(proxy->Finish().count(QStringLiteral("ntlm-3")), 2) << "both definitions came through the proxy";
}

// Two clients with one settings folder, as two real processes: while the
// first fetches a definition from a slow server, every further start says
// that the client is already running (the quiet check on standard error,
// never in the status file, which is the first one's) and ends without
// touching the first one's files. Half-received files are
// removed only at a start while no client runs.
TEST_F(ClientProgramTest, ASecondClientEndsAndLeavesTheRunningOneWhole)
{
    const QString origin = TestEnvironment::freshDir(QStringLiteral("two-clients-origin"));
    const QString prog = TestEnvironment::freshDir(QStringLiteral("two-clients-prog"));
    const QString program = CopyProgram(prog);
    ASSERT_FALSE(program.isEmpty());
    {
        QFile definition(origin + QStringLiteral("/def.xml"));
        ASSERT_TRUE(definition.open(QIODevice::WriteOnly));
        definition.write("<?xml version=\"1.0\"?>\n<software-update-item version=\"2\"><installations/><patches/>"
                         "<maintenance-data-updates><maintenance-data-update id=\"JQFEES0006\""
                         " url=\"http://127.0.0.1:1/JQFEES0006.p7s\" fileSize=\"10\" fileDate=\"1479295488\""
                         " crDate=\"45292\" colDate=\"45293\" effDate=\"45300\" descEn=\"Fees\"/>"
                         "</maintenance-data-updates></software-update-item>\n<!-- "
                         + QByteArray(60000, 'x') + " -->\n");
    }
    // 20 slices 0.2 s apart: the first client fetches for four seconds.
    auto server = StartHostileServer(QStringLiteral("slow=") + origin + QStringLiteral("/def.xml"));
    ASSERT_TRUE(server->Started());
    const QString packages = appData + QStringLiteral("/packages");
    WriteSettings(QStringLiteral("[Live Update]\r\nPKCSDir=%1\r\n[Live Update URLs]\r\n"
                                 "URL1=http://127.0.0.1:%2/def.xml\r\n[Common]\r\nLUService=0\r\n")
                      .arg(packages)
                      .arg(server->port())
                      .toUtf8());

    QProcess first;
    first.setProcessEnvironment(Environment(false));
    first.start(program, {QStringLiteral("Check"), QStringLiteral("Quiet")});
    const QString receiving = prog + QStringLiteral("/server.xml.part");
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(receiving); }, 10000)) << "the first client fetches nothing";
    // Left by a run that was killed.
    ASSERT_TRUE(QDir().mkpath(packages));
    const QString stale = packages + QStringLiteral("/JQFEES0005.p7s.part");
    {
        QFile file(stale);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half");
    }

    // The status file is the first client's: whatever stands there stays.
    QFile status(prog + QStringLiteral("/server.txt"));
    ASSERT_TRUE(status.open(QIODevice::WriteOnly));
    status.write("the first client's\r\n");
    status.close();

    // It ends with the code that tells a caller not to start it again and
    // says why on standard error only.
    EXPECT_EQ(Run({QStringLiteral("Check"), QStringLiteral("Quiet")}, false, program), ClientRefusedExitCode)
        << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("The Live Update Client is already running."))) << output.toStdString();
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    EXPECT_EQ(status.readAll(), "the first client's\r\n");
    status.close();
    // The window is not opened either: the message, in the language asked for.
    EXPECT_EQ(Run({QStringLiteral("DefLanguage=de")}, true, program), ClientRefusedExitCode)
        << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("Der Live-Update-Client läuft bereits."))) << output.toStdString();

    EXPECT_EQ(first.state(), QProcess::Running) << "the first client ended too early for this test";
    EXPECT_TRUE(QFileInfo::exists(receiving));
    EXPECT_TRUE(QFileInfo::exists(stale));
    ASSERT_TRUE(first.waitForFinished(30000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    EXPECT_EQ(status.readAll(), "OK\r\nNew updates found. Would you like to download them now?\r\n");
    status.close();
    EXPECT_TRUE(QFileInfo::exists(prog + QStringLiteral("/server.xml")));
    EXPECT_FALSE(QFileInfo::exists(receiving));

    // With no client running, the next start clears what a killed run left.
    EXPECT_TRUE(QFileInfo::exists(stale));
    WriteSettings(QStringLiteral("[Live Update]\r\nPKCSDir=%1\r\n[Common]\r\nLUService=0\r\n").arg(packages).toUtf8());
    EXPECT_EQ(Run({QStringLiteral("Check"), QStringLiteral("Quiet")}, false, program), 0) << output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(stale));
}

// The one-instance lock is held only by a running client (the two-process
// case is above): with a plain file with other content, a dangling symbolic
// link or a link to another file at the lock's name a start runs its check
// to the end (here: no server is configured), and the file a link points to
// is left as it was. A lock file that cannot be used at all (a folder, a
// FIFO) says which file it is and why.
TEST_F(ClientProgramTest, ALockFileThatNoRunningClientHoldsNeverBlocksAStart)
{
    const QString prog = TestEnvironment::freshDir(QStringLiteral("lock-prog"));
    const QString program = CopyProgram(prog);
    ASSERT_FALSE(program.isEmpty());
    WriteSettings("[Common]\r\nLUService=0\r\n");
    const QString lock = QFileInfo(settings).absolutePath() + QStringLiteral("/LUBrenviktool.lock");
    const QString other = appData + QStringLiteral("/other.txt");
    const QString status = prog + QStringLiteral("/server.txt");
    const auto statusText = [&status] {
        QFile file(status);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    const QString checked =
        QStringLiteral("ERROR\r\nThe server could not be contacted. Check your settings and try again.\r\n");
    const QString unusable =
        QStringLiteral("ERROR\r\nThe Live Update Client cannot start: its lock file \"%1\" cannot be used. %2\r\n");
    const struct {
        const char *name;
        std::function<void()> leave;
        QString status; // server.txt after the start
    } rows[] = {
        {"a file with other content",
         [&] {
             QFile file(lock);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("4242\nLUBrenviktool\nanother-host\n");
         },
         checked},
        {"a dangling link", [&] { ASSERT_TRUE(QFile::link(appData + QStringLiteral("/nowhere/lock"), lock)); },
         checked},
        {"a link to another file", [&] { ASSERT_TRUE(QFile::link(other, lock)); }, checked},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(lock)); }, unusable.arg(lock, QStringLiteral("Is a directory"))},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0); },
         unusable.arg(lock, QStringLiteral("Invalid argument"))},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(lock);
        QDir(lock).removeRecursively();
        QFile::remove(status);
        {
            QFile file(other);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("keep");
        }
        row.leave();
        Run({QStringLiteral("Check"), QStringLiteral("Quiet")}, false, program);
        EXPECT_EQ(statusText(), row.status);
        EXPECT_FALSE(output.contains(QStringLiteral("already running"))) << output.toStdString();
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "keep");
    }
}

namespace {

// Whether process `pid` sleeps in an event loop: it waits for its windows'
// events, no longer starting up.
bool WaitsForEvents(qint64 pid)
{
    QFile wchan(QStringLiteral("/proc/%1/wchan").arg(pid));
    return wchan.open(QIODevice::ReadOnly) && wchan.readAll().contains("poll");
}

} // namespace

// A logout, a hang-up or a Ctrl+C while the client's window start shows a
// message box (another client runs): the box ends, and the program with it
// within 5 s, with the exit code its start gives.
TEST_F(ClientProgramTest, ASignalEndsTheClientWhileItsMessageBoxIsOpen)
{
    WriteSettings("[Common]\r\nLUService=0\r\n");
    TRunLock running;
    ASSERT_EQ(running.Take(QFileInfo(settings).absolutePath() + QStringLiteral("/LUBrenviktool.lock")),
              TRunLock::TResult::Taken);
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        QProcess client;
        QProcessEnvironment environment = Environment(true);
        // The message dialog itself, not its transcript.
        environment.remove(QStringLiteral("BRENVIK_MESSAGE_TRANSCRIPT"));
        client.setProcessEnvironment(environment);
        client.start(kBuiltProgram, {});
        ASSERT_TRUE(client.waitForStarted(10000));
        ASSERT_TRUE(WaitUntil([&] { return WaitsForEvents(client.processId()); }, 20000))
            << "the client never waited for its box";
        ASSERT_EQ(::kill(pid_t(client.processId()), signalNumber), 0);
        const bool ended = client.waitForFinished(5000);
        if (!ended) {
            client.kill();
            client.waitForFinished(10000);
        }
        ASSERT_TRUE(ended) << "still running 5 s after the signal";
        EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(client.exitCode(), ClientRefusedExitCode);
    }
}
