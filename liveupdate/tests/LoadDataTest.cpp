/*
 * Tests TLoadDataUnit's HTTP downloads against three kinds of peers: a process that serves the
 * origin folder, an in-process FakeHttpServer whose handler answers and records each request, and
 * hostile peer processes. DownloadFile receives into the target name plus ".part", reports
 * progress to a TTransferProgressSink, and on any failure leaves no file in the target folder, not
 * even an older download. Its error is the URL, CRLF and a reason. LoadDefinition and
 * DownloadPackage build on it, adding parsing, package naming and size limits. The fixture cuts
 * the stall timeout to one second so silent peers end tests quickly, and it restores the globals
 * DownloadFile reads.
 */
#include "ClientGlobals.h"
#include "LUConst.h"
#include "LoadData.h"
#include "MLTranslate.h"
#include "TestPeers.h"
#include "TransferProgressSink.h"

#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <cstdio>

#include <gtest/gtest.h>

namespace {

// The reason given when nothing usable came back: a refused connection, no answer before the stall
// timeout, or an empty body.
const QString kCouldNotContact = QStringLiteral("The server could not be contacted. Check your settings and try again.");

// Keeps the last caption, text, maximum and progress, and counts opens and closes so tests can
// check they pair up. Maximum and progress start at -1 so a value that was never reported shows.
class RecordingSink final : public TTransferProgressSink
{
public:
    void Open(const QString &c, const QString &t, bool v) override
    {
        caption = c;
        text = t;
        visible = v;
        ++opened;
    }
    void SetMaximum(qint64 m) override { maximum = m; }
    void SetProgress(qint64 p) override { progress = p; }
    void Close() override { ++closed; }

    QString caption, text;
    bool visible = false;
    int opened = 0, closed = 0;
    qint64 maximum = -1, progress = -1;
};

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    // A missing file reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

class LoadDataTest : public ::testing::Test
{
protected:
    // ServerXmlFile is moved into the fresh folder because LoadDefinition receives into it.
    void SetUp() override
    {
        UseLocalService = false;
        ServicePort = QStringLiteral("8081");
        CheckMode = false;
        ServerXmlFile = folder + QStringLiteral("/server.xml");
        loader.StallTimeoutMs = 1000;
        loader.PollIntervalMs = 50;
        loader.ProgressSink = &sink;
        // Applied after the fields above are set, once per test.
        loader.ApplyProxySettings();
    }
    void TearDown() override { UseLocalService = false; }

    // Files in the origin folder that python's http.server publishes.
    QString Publish(const QString &name, const QByteArray &content)
    {
        WriteFile(origin + QLatin1Char('/') + name, content);
        return name;
    }

    // Leaves nothing but the expected files in the target folder.
    QStringList Leftovers(const QString &dir) const
    {
        // Only files are listed, so a leftover ".part" file or an old target kept after a failure
        // would show here.
        return QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

    QString folder = TestEnvironment::freshDir(QStringLiteral("loaddata"));
    QString origin = TestEnvironment::freshDir(QStringLiteral("origin"));
    RecordingSink sink;
    TLoadDataUnit loader;
};

// Repeatable bytes whose pattern shifts every 251 bytes, so a misplaced block changes the content:
// byte 1 is 7, and byte 251 is 1758, stored as 222.
QByteArray Package(int size)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char(i * 7 + i / 251);
    return data;
}

} // namespace

TEST_F(LoadDataTest, DirectDownloadWritesTheWholeFileAndReportsProgress)
{
    const QByteArray content = Package(200000);
    Publish(QStringLiteral("pkg.p7s"), content);
    auto server = StartHttpServer(origin);
    ASSERT_TRUE(server->Started());
    const QString url = QStringLiteral("http://127.0.0.1:%1/pkg.p7s").arg(server->port());
    const QString target = folder + QStringLiteral("/out.p7s");

    QString error = QStringLiteral("old");
    // The first argument shows the progress window, so visible must be true; the old error text
    // must be cleared on success.
    EXPECT_TRUE(loader.DownloadFile(true, url, error, target));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(ReadAll(target), content);
    EXPECT_EQ(Leftovers(folder), QStringList{"out.p7s"});
    EXPECT_EQ(sink.caption, "Checking for updates...");
    EXPECT_EQ(sink.text, "Checking for updates " + url);
    EXPECT_TRUE(sink.visible);
    // Content-Length gives the maximum, and progress ends at the full size.
    EXPECT_EQ(sink.maximum, content.size());
    EXPECT_EQ(sink.progress, content.size());
    EXPECT_EQ(sink.opened, 1);
    EXPECT_EQ(sink.closed, 1);
}

TEST_F(LoadDataTest, ErrorPageIsReportedWithItsStatusAndNoFileIsLeft)
{
    auto server = StartHttpServer(origin);
    ASSERT_TRUE(server->Started());
    const QString url = QStringLiteral("http://127.0.0.1:%1/missing.p7s").arg(server->port());
    const QString target = folder + QStringLiteral("/out.p7s");
    // An older file at the target must be gone after the failed download.
    WriteFile(target, "an older download");

    QString error;
    EXPECT_FALSE(loader.DownloadFile(false, url, error, target));
    // The error carries the status code and the server's reason phrase.
    EXPECT_EQ(error, url + "\r\nError code 404. File not found");
    EXPECT_TRUE(Leftovers(folder).isEmpty());
}

TEST_F(LoadDataTest, RefusedConnectionCouldNotBeContacted)
{
    // Nothing listens on a free port, so the connection is refused.
    const QString url = QStringLiteral("http://127.0.0.1:%1/x.xml").arg(FreePort());
    QString error;
    EXPECT_FALSE(loader.DownloadFile(false, url, error, folder + QStringLiteral("/x.xml")));
    EXPECT_EQ(error, url + "\r\n" + kCouldNotContact);
    EXPECT_TRUE(Leftovers(folder).isEmpty());
}

TEST_F(LoadDataTest, OnlyPlainHttpUrlsAreSent)
{
    FakeHttpServer server([](const FakeHttpServer::Request &, QTcpSocket *socket) {
        FakeHttpServer::Answer(socket, 200, "OK", "data");
    });
    struct Case {
        QString url;
        QString reason;
    };
    // https has its own reason; file and ftp are refused as not http. Each is refused before any
    // connection, as the empty request list shows.
    for (const Case &c : {Case{QStringLiteral("https://127.0.0.1:%1/a").arg(server.port()),
                               "Secure connections (https) are switched off."},
                          Case{"file:///etc/passwd", "The address is not an http URL."},
                          Case{"ftp://127.0.0.1/a", "The address is not an http URL."}}) {
        QString error;
        EXPECT_FALSE(loader.DownloadFile(false, c.url, error, folder + QStringLiteral("/a")));
        EXPECT_EQ(error, c.url + "\r\n" + c.reason);
    }
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_TRUE(Leftovers(folder).isEmpty());
}

TEST_F(LoadDataTest, RefusalsAreTranslated)
{
    // The refusal texts are client texts, so with the German dictionary registered they come out
    // in German; language and texts are restored at the end.
    const auto language = MLCurrentLanguage;
    MLCurrentLanguage = 3;
    MLStart();
    MLLoadDictionary(QStringLiteral(BRENVIK_PROGRAM_DIR "/LUBrenviktool.lgf"));
    RegisterClientTexts();
    MLStop();
    QString error;
    EXPECT_FALSE(loader.DownloadFile(false, "https://127.0.0.1:1/a", error, folder + QStringLiteral("/a")));
    EXPECT_EQ(error, "https://127.0.0.1:1/a\r\nSichere Verbindungen (https) sind ausgeschaltet.");
    EXPECT_FALSE(loader.DownloadFile(false, "ftp://127.0.0.1/a", error, folder + QStringLiteral("/a")));
    EXPECT_EQ(error, "ftp://127.0.0.1/a\r\nDie Adresse ist keine http-URL.");
    ResetClientTexts();
    MLCurrentLanguage = language;
}

TEST_F(LoadDataTest, RequestIsAPlainGetAndAnswerHeadersGainTheCacheLines)
{
    FakeHttpServer server([](const FakeHttpServer::Request &, QTcpSocket *socket) {
        FakeHttpServer::Answer(socket, 200, "OK", "<x/>", {"X-Test: yes"});
    });
    QString error;
    ASSERT_TRUE(loader.DownloadFile(false, server.url("/def/a.xml"), error, folder + QStringLiteral("/a.xml")));
    ASSERT_EQ(server.requests.size(), 1);
    const FakeHttpServer::Request &request = server.requests[0];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/def/a.xml");
    EXPECT_EQ(request.headers.value("host"), "127.0.0.1:" + QByteArray::number(server.port()));
    // Asking for identity encoding means the body arrives as stored.
    EXPECT_EQ(request.headers.value("accept-encoding"), "identity");
    const QStringList header = loader.HttpClient->RcvdHeader;
    EXPECT_TRUE(header.contains("X-Test: yes"));
    // The four cache lines are appended after the server's own header lines.
    EXPECT_EQ(header.mid(header.size() - 4),
              (QStringList{"Expires: Mon, 26 Jul 1997 05:00:00 GMT", "Cache-Control: no-store, no-cache, must-revalidate",
                           "Cache-Control: post-check=0, pre-check=0", "Pragma: no-cache"}));
}

TEST_F(LoadDataTest, RedirectsAreFollowedWithinTheSchemeAtMostFiveTimes)
{
    FakeHttpServer server([](const FakeHttpServer::Request &request, QTcpSocket *socket) {
        const QByteArray target = request.target;
        if (target.startsWith("/hop/")) {
            const int n = target.mid(5).toInt();
            FakeHttpServer::Answer(socket, 302, "Found", "moved", {"Location: /hop/" + QByteArray::number(n + 1)});
        } else if (target == "/to-https") {
            FakeHttpServer::Answer(socket, 301, "Moved Permanently", "", {"Location: https://127.0.0.1/x"});
        } else if (target == "/to-final") {
            FakeHttpServer::Answer(socket, 307, "Temporary Redirect", "moved", {"Location: /final"});
        } else {
            FakeHttpServer::Answer(socket, 200, "OK", "final body");
        }
    });
    const QString target = folder + QStringLiteral("/r.bin");
    QString error;
    // A relative Location on a 307 is followed to the final body.
    EXPECT_TRUE(loader.DownloadFile(false, server.url("/to-final"), error, target)) << error.toStdString();
    EXPECT_EQ(ReadAll(target), "final body");

    // A redirect to https is not followed; the 301 itself is reported and the target removed.
    EXPECT_FALSE(loader.DownloadFile(false, server.url("/to-https"), error, target));
    EXPECT_EQ(error, server.url("/to-https") + "\r\nError code 301. Moved Permanently");
    EXPECT_FALSE(QFileInfo::exists(target));

    server.requests.clear();
    // Each hop answers with the next, so the chain never ends.
    EXPECT_FALSE(loader.DownloadFile(false, server.url("/hop/0"), error, target));
    EXPECT_EQ(error, server.url("/hop/0") + "\r\nError code 302. Found") << error.toStdString();
    // The first request and five followed redirects make six; the sixth 302 is then reported.
    EXPECT_EQ(server.requests.size(), 6);
    EXPECT_TRUE(Leftovers(folder).isEmpty());
}

TEST_F(LoadDataTest, StalledServerEndsTheTransferInTime)
{
    FakeHttpServer server([](const FakeHttpServer::Request &request, QTcpSocket *socket) {
        if (request.target == "/late")
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789");
        // "/silent" gets no answer at all.
    });
    const QString target = folder + QStringLiteral("/s.bin");
    QString error;
    // No bytes at all before the stall timeout count as no contact.
    EXPECT_FALSE(loader.DownloadFile(false, server.url("/silent"), error, target));
    EXPECT_EQ(error, server.url("/silent") + "\r\n" + kCouldNotContact);

    // Headers followed by a stall count as a timeout.
    EXPECT_FALSE(loader.DownloadFile(false, server.url("/late"), error, target));
    EXPECT_EQ(error, server.url("/late") + "\r\nConnection timed out.");
    EXPECT_TRUE(Leftovers(folder).isEmpty());
}

TEST_F(LoadDataTest, ServerThatClosesEarlyLeavesNoFile)
{
    FakeHttpServer server([](const FakeHttpServer::Request &, QTcpSocket *socket) {
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789");
        socket->flush();
        socket->disconnectFromHost();
    });
    const QString target = folder + QStringLiteral("/c.bin");
    QString error;
    // Ten of the 100 announced bytes arrive before the close.
    EXPECT_FALSE(loader.DownloadFile(false, server.url("/c"), error, target));
    EXPECT_EQ(error, server.url("/c") + "\r\nThe transfer was cut short; the file did not arrive whole.");
    EXPECT_TRUE(Leftovers(folder).isEmpty());
}

TEST_F(LoadDataTest, EmptyAnswerCouldNotBeContacted)
{
    FakeHttpServer server([](const FakeHttpServer::Request &, QTcpSocket *socket) {
        FakeHttpServer::Answer(socket, 200, "OK", "");
    });
    QString error;
    // A 200 with an empty body counts as no contact.
    EXPECT_FALSE(loader.DownloadFile(false, server.url("/e"), error, folder + QStringLiteral("/e")));
    EXPECT_EQ(error, server.url("/e") + "\r\n" + kCouldNotContact);
}

TEST_F(LoadDataTest, TargetThatCannotBeCreatedIsReported)
{
    FakeHttpServer server([](const FakeHttpServer::Request &, QTcpSocket *socket) {
        FakeHttpServer::Answer(socket, 200, "OK", "data");
    });
    // A file where a folder is needed makes the ".part" file impossible to create.
    WriteFile(folder + QStringLiteral("/plain"), "a file, not a folder");
    const QString target = folder + QStringLiteral("/plain/x.bin");
    QString error;
    EXPECT_FALSE(loader.DownloadFile(false, server.url("/x"), error, target));
    EXPECT_EQ(error, "Cannot create " + target + ".part.");
    // The sink is closed even on this failure.
    EXPECT_EQ(sink.closed, sink.opened);
}

namespace {

// Set for the child run of the full disk: the folder on which a tmpfs too
// small for the package is mounted.
const char *const FullDiskVariable = "BRENVIK_FULL_DISK_CHILD";
// Passed as --gtest_filter so the child process runs only that test.
const char *const FullDiskChildTest = "LoadDataTest.ChildDownloadsOntoAFullDisk";

} // namespace

// The child's part: a package larger than the disk's room, fetched in English
// and in German.
TEST_F(LoadDataTest, ChildDownloadsOntoAFullDisk)
{
    // The path comes from the parent's environment; run any other way, the test does nothing.
    const QString disk = QString::fromLocal8Bit(qgetenv(FullDiskVariable));
    if (disk.isEmpty())
        GTEST_SKIP() << "runs only as the child of AFullDiskSaysTheFileCannotBeWrittenAndWhy";
    FakeHttpServer server([](const FakeHttpServer::Request &, QTcpSocket *socket) {
        // One MiB, far more than the 64 KiB disk holds.
        FakeHttpServer::Answer(socket, 200, "OK", Package(1024 * 1024));
    });
    const auto language = MLCurrentLanguage;
    // Round 0 runs with English texts and round 1 with German ones, so the system's reason is
    // checked in both.
    for (const int shownIn : {0, 1}) {
        if (shownIn == 1) {
            // As the client runs: the dictionary stays loaded, for the
            // system's texts too.
            MLCurrentLanguage = 3;
            MLStart();
            MLLoadDictionary(QStringLiteral(BRENVIK_PROGRAM_DIR "/LUBrenviktool.lgf"));
            RegisterClientTexts();
        }
        QString error;
        const bool done = loader.DownloadFile(false, server.url("/p"), error, disk + QStringLiteral("/package.p7s"));
        // One RESULT line per value, with the round number added to the key, for the parent to
        // parse.
        std::printf("RESULT done%d %s\nRESULT error%d %s\nRESULT left%d %s\n", shownIn, done ? "yes" : "no",
                    shownIn, error.toUtf8().constData(), shownIn, Leftovers(disk).join(u' ').toUtf8().constData());
    }
    // Flushed so the parent reads every line once the child exits.
    std::fflush(stdout);
    MLStop();
    ResetClientTexts();
    MLCurrentLanguage = language;
}

// A package that does not fit on the disk (a small tmpfs, mounted in a user
// and mount namespace of the child's own) is reported as a file that cannot
// be written, with the system's reason in the user's language, and nothing
// of it is left.
TEST_F(LoadDataTest, AFullDiskSaysTheFileCannotBeWrittenAndWhy)
{
    const QString disk = TestEnvironment::freshDir(QStringLiteral("full-disk"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(FullDiskVariable), disk);
    child.setProcessEnvironment(environment);
    // unshare gives the child its own user namespace with root mapped and its own mount namespace.
    // The shell mounts a 64 KiB tmpfs on the folder passed as $0, then execs the test program with
    // the filter.
    child.start(QStringLiteral("unshare"),
                {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                 QStringLiteral("sh"), QStringLiteral("-c"),
                 QStringLiteral("mount -t tmpfs -o size=64k brenvik-full \"$0\" && exec \"$@\""), disk,
                 QCoreApplication::applicationFilePath(),
                 QStringLiteral("--gtest_filter=") + QString::fromLatin1(FullDiskChildTest)});
    // Up to 60 seconds for the child run.
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAllStandardOutput();
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(child.exitCode(), 0) << output.constData() << child.readAllStandardError().constData();
    QMap<QByteArray, QByteArray> results;
    for (const QByteArray &line : output.split('\n')) {
        // The search starts after "RESULT ", which is 7 characters, so "RESULT done0 no" gives the
        // key "done0" and the value "no".
        const qsizetype blank = line.indexOf(' ', 7);
        if (line.startsWith("RESULT ") && blank > 0)
            results.insert(line.mid(7, blank - 7), line.mid(blank + 1));
    }
    const QByteArray part = (disk + QStringLiteral("/package.p7s.part")).toUtf8();
    EXPECT_EQ(results.value("done0"), "no");
    EXPECT_EQ(results.value("error0"), "Cannot write file \"" + part + "\". No space left on device");
    EXPECT_EQ(results.value("done1"), "no");
    EXPECT_EQ(results.value("error1"), "Die Datei \"" + part
                                           + "\" kann nicht geschrieben werden. Auf dem Gerät ist kein "
                                             "Speicherplatz mehr verfügbar");
    // An empty value means Leftovers found nothing on the full disk.
    EXPECT_EQ(results.value("left0"), "");
    EXPECT_EQ(results.value("left1"), "");
}

TEST_F(LoadDataTest, CancelEndsTheRunningTransfer)
{
    FakeHttpServer server([](const FakeHttpServer::Request &, QTcpSocket *socket) {
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789");
    });
    // Raised so that only the cancel, not the stall check, can end the transfer.
    loader.StallTimeoutMs = 10000;
    // Fires after 200 ms, while DownloadFile is still waiting for the rest of the body.
    QTimer::singleShot(200, [this] { loader.CancelTransfer(); });
    QString error;
    EXPECT_FALSE(loader.DownloadFile(false, server.url("/slow"), error, folder + QStringLiteral("/slow")));
    // The headers already arrived, so the error starts with their status 200.
    EXPECT_TRUE(error.startsWith(server.url("/slow") + "\r\nError code 200. ")) << error.toStdString();
    EXPECT_TRUE(Leftovers(folder).isEmpty());
}

TEST_F(LoadDataTest, DefinitionIsParsedAndItsFileRemoved)
{
    Publish(QStringLiteral("def.xml"), "<software-update-item version=\"2\"><a/><b/><c/></software-update-item>");
    Publish(QStringLiteral("bad.xml"), "<software-update-item>");
    auto server = StartHttpServer(origin);
    ASSERT_TRUE(server->Started());
    QString error;
    // The definition is received into ServerXmlFile, parsed into Document, and the file is removed
    // once parsed.
    ASSERT_TRUE(loader.LoadDefinition(false, QStringLiteral("http://127.0.0.1:%1/def.xml").arg(server->port()), error));
    EXPECT_EQ(XmlNode::AttributeText(loader.Document.DocumentElement(), "version"), "2");
    EXPECT_FALSE(QFileInfo::exists(ServerXmlFile));

    const QString bad = QStringLiteral("http://127.0.0.1:%1/bad.xml").arg(server->port());
    EXPECT_FALSE(loader.LoadDefinition(false, bad, error));
    EXPECT_EQ(error, bad + "\r\nAn error occurred while parsing the document");
    // A document that fails to parse keeps its received file.
    EXPECT_TRUE(QFileInfo::exists(ServerXmlFile));
}

class PackageTest : public LoadDataTest
{
protected:
    // The package folder does not exist yet; DownloadPackage creates it.
    void SetUp() override
    {
        LoadDataTest::SetUp();
        packages = folder + QStringLiteral("/packages/");
        loader.PKCSDir = packages;
    }

    QString packages;
};

TEST_F(PackageTest, PackageIsNamedByItsIdAndTheUrlsExtension)
{
    Publish(QStringLiteral("dir/pkg.tar.p7s"), "signed");
    Publish(QStringLiteral("dir/noext"), "signed too");
    auto server = StartHttpServer(origin);
    ASSERT_TRUE(server->Started());
    const QString base = QStringLiteral("http://127.0.0.1:%1/dir/").arg(server->port());

    TPatch patch(QStringLiteral("QO00010012"));
    patch.Url = base + QStringLiteral("pkg.tar.p7s");
    QString error;
    // The name is the id plus the URL's last extension: "pkg.tar.p7s" gives ".p7s".
    ASSERT_TRUE(loader.DownloadPackage(patch, error)) << error.toStdString();
    EXPECT_EQ(patch.Path, packages + QStringLiteral("QO00010012.p7s"));
    EXPECT_EQ(ReadAll(patch.Path), "signed");

    TInstall install(QStringLiteral("QO0001"));
    install.Url = base + QStringLiteral("noext");
    // A URL with no extension gives the id alone.
    ASSERT_TRUE(loader.DownloadPackage(install, error));
    EXPECT_EQ(install.Path, packages + QStringLiteral("QO0001"));
    EXPECT_EQ(Leftovers(packages), (QStringList{"QO0001", "QO00010012.p7s"}));
}

TEST_F(PackageTest, MaintenancePackageGetsItsNameFile)
{
    Publish(QStringLiteral("maint 1.p7s"), "maint");
    auto server = StartHttpServer(origin);
    ASSERT_TRUE(server->Started());
    TMaint maint(QStringLiteral("FRMA010003"));
    maint.Url = QStringLiteral("http://127.0.0.1:%1/maint%201.p7s").arg(server->port());
    QString error;
    ASSERT_TRUE(loader.DownloadPackage(maint, error)) << error.toStdString();
    // A maintenance package also gets <id>.txt holding the URL's decoded file name and CRLF.
    EXPECT_EQ(ReadAll(packages + QStringLiteral("FRMA010003.txt")), "maint 1.p7s\r\n");
    EXPECT_EQ(ReadAll(packages + QStringLiteral("FRMA010003.p7s")), "maint");
}

TEST_F(PackageTest, IdOrNameWithAFolderPartWritesNothing)
{
    FakeHttpServer server([](const FakeHttpServer::Request &, QTcpSocket *socket) {
        FakeHttpServer::Answer(socket, 200, "OK", "data");
    });
    struct Case {
        QString id;
        QString path;
        QString target;
    };
    // Ids with a folder part, a drive-like colon, "..", or nothing at all are refused before any
    // request, and the error names the path that would have been made.
    for (const Case &c : {Case{"../escape", "/p.p7s", "../escape.p7s"}, Case{"a/b", "/p.p7s", "a/b.p7s"},
                          Case{"c:x", "/p.p7s", "c:x.p7s"}, Case{"..", "/p", ".."}, Case{"", "/p.p7s", ".p7s"}}) {
        TPatch patch(c.id);
        patch.Url = server.url(c.path);
        QString error;
        EXPECT_FALSE(loader.DownloadPackage(patch, error)) << c.id.toStdString();
        EXPECT_EQ(error, "Cannot create " + packages + c.target + ".");
    }
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_TRUE(Leftovers(folder).isEmpty());
}

TEST_F(PackageTest, AUrlThatNamesNoFileIsReportedWithTheUrl)
{
    FakeHttpServer server([](const FakeHttpServer::Request &, QTcpSocket *socket) {
        FakeHttpServer::Answer(socket, 200, "OK", "<html>a folder listing</html>");
    });
    // The name is the decoded last path segment: a folder part hidden in it
    // by encoding, or one of "." and "..", is no file name either.
    for (const QString path : {"/packages/", "/", "/?a=1", "/packages/#p.p7s", "/..", "/a\\..\\b.p7s", "/a%2Fb.p7s",
                               "/x/%2E%2E", "/c%3Ap.p7s", "/p%00.p7s"}) {
        TMaint maint(QStringLiteral("JQFEES0006"));
        maint.Url = server.url(path);
        QString error;
        EXPECT_FALSE(loader.DownloadPackage(maint, error));
        EXPECT_EQ(error, maint.Url + "\r\nThe address names no file.") << path.toStdString();
    }
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_TRUE(Leftovers(packages).isEmpty());
}

TEST_F(PackageTest, UnsetOrUnmakeablePackageFolderIsReported)
{
    TPatch patch(QStringLiteral("QO0002"));
    patch.Url = QStringLiteral("http://127.0.0.1:1/p.p7s");
    QString error;
    loader.PKCSDir.clear();
    // With no folder set, the error names the setting itself.
    EXPECT_FALSE(loader.DownloadPackage(patch, error));
    EXPECT_EQ(error, "Cannot create PKCSDir.");

    WriteFile(folder + QStringLiteral("/file"), "x");
    loader.PKCSDir = folder + QStringLiteral("/file/sub/");
    // The folder cannot be made through a file; the error names it without its trailing slash.
    EXPECT_FALSE(loader.DownloadPackage(patch, error));
    EXPECT_EQ(error, "Cannot create " + folder + "/file/sub.");
}

TEST_F(PackageTest, FailedPackageDownloadRemovesAnOldPackage)
{
    const QString old = packages + QStringLiteral("QO0002.p7s");
    WriteFile(old, "old package");
    TPatch patch(QStringLiteral("QO0002"));
    patch.Url = QStringLiteral("http://127.0.0.1:%1/p.p7s").arg(FreePort());
    QString error;
    // Even a failure before any data arrived removes the earlier package of the same name and
    // clears Path.
    EXPECT_FALSE(loader.DownloadPackage(patch, error));
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_TRUE(patch.Path.isEmpty());
}

// A hostile server can keep no transfer beyond its bounds, and what it sent
// is not left behind.
class BoundedTransferTest : public PackageTest
{
protected:
    // Uses EXPECT, not ASSERT, so the server is returned even if it failed to start.
    std::unique_ptr<PeerProcess> Hostile(const QString &mode)
    {
        auto server = StartHostileServer(mode);
        EXPECT_TRUE(server->Started()) << mode.toStdString();
        return server;
    }
    static QString Url(const PeerProcess &server, const QString &path)
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server.port()).arg(path);
    }
    // The refusal for a body larger than its limit.
    static QString TooLarge(const QString &url, qint64 limit)
    {
        return url + "\r\nThe file is larger than " + QString::number(limit) + " bytes; the transfer was stopped.";
    }
};

TEST_F(BoundedTransferTest, AnEndlessDefinitionEndsAtItsSizeLimit)
{
    auto server = Hostile(QStringLiteral("endless"));
    // The definition stops after 1 << 20, that is 1048576, bytes.
    loader.DefinitionSizeLimit = 1 << 20;
    const QString url = Url(*server, QStringLiteral("/server.xml"));
    QString error;
    EXPECT_FALSE(loader.LoadDefinition(false, url, error));
    EXPECT_EQ(error, TooLarge(url, 1 << 20));
    EXPECT_EQ(Leftovers(folder), QStringList());
}

TEST_F(BoundedTransferTest, APackageIsNoLargerThanItsItemAnnounces)
{
    Publish(QStringLiteral("p.p7s"), Package(5000));
    auto files = StartHttpServer(origin);
    ASSERT_TRUE(files->Started());
    auto endless = Hostile(QStringLiteral("endless"));
    auto huge = Hostile(QStringLiteral("huge-length"));
    // Without a length: exactly the limit, one byte more in the same block,
    // and one byte more in a block of its own.
    auto exact = Hostile(QStringLiteral("sized=5000"));
    auto over = Hostile(QStringLiteral("sized=5001"));
    auto overLater = Hostile(QStringLiteral("sized-split=5001"));
    // The limit is the item's announced FileSize when set, else PackageSizeLimit. So announcing
    // 4999 of 5000 bytes fails at 4999, and 0 with a huge length fails at 200000.
    loader.PackageSizeLimit = 200000;
    struct Case {
        QString url;
        int announced;
        qint64 limit; // -1: the package arrives
    };
    // An announced 300000 beats the 200000 limit; 5000 bytes with 5000 announced arrive, and 5001
    // fail whether the extra byte comes with the rest or alone.
    for (const Case &c : {Case{Url(*files, "/p.p7s"), 5000, -1}, Case{Url(*files, "/p.p7s"), 4999, 4999},
                          Case{Url(*endless, "/p.p7s"), 0, 200000}, Case{Url(*huge, "/p.p7s"), 0, 200000},
                          Case{Url(*huge, "/p.p7s"), 300000, 300000}, Case{Url(*exact, "/p.p7s"), 5000, -1},
                          Case{Url(*over, "/p.p7s"), 5000, 5000}, Case{Url(*overLater, "/p.p7s"), 5000, 5000}}) {
        TPatch patch(QStringLiteral("QO0003"));
        patch.Url = c.url;
        patch.FileSize = c.announced;
        QString error;
        const bool arrived = loader.DownloadPackage(patch, error);
        EXPECT_EQ(arrived, c.limit < 0) << c.url.toStdString() << " " << c.announced;
        EXPECT_EQ(error, arrived ? QString() : TooLarge(c.url, c.limit));
        EXPECT_EQ(Leftovers(packages), arrived ? QStringList{"QO0003.p7s"} : QStringList());
    }
}

TEST_F(BoundedTransferTest, ATrickleEndsAsTimedOut)
{
    auto server = Hostile(QStringLiteral("trickle"));
    const QString url = Url(*server, QStringLiteral("/server.xml"));
    QElapsedTimer clock;
    clock.start();
    QString error;
    // One byte every 50 ms would bring the whole 613 bytes in half a minute.
    EXPECT_FALSE(loader.LoadDefinition(false, url, error));
    EXPECT_EQ(error, url + "\r\nConnection timed out.");
    // Bytes keep arriving well inside the one-second stall window, yet the transfer ends in under
    // 10 seconds.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(Leftovers(folder), QStringList());
}

TEST_F(BoundedTransferTest, ADefinitionThatNeverEndsStopsAfterItsTime)
{
    auto server = Hostile(QStringLiteral("steady"));
    // A total time bound for the definition, separate from the stall timeout.
    loader.DefinitionTimeoutMs = 1500;
    const QString url = Url(*server, QStringLiteral("/server.xml"));
    QString error;
    EXPECT_FALSE(loader.LoadDefinition(false, url, error));
    EXPECT_EQ(error, url + "\r\nConnection timed out.");
    EXPECT_EQ(Leftovers(folder), QStringList());
}

TEST_F(BoundedTransferTest, ABodyCutShortOrABadLengthSaysSo)
{
    // A short body and Content-Length values that are negative, not a number, written with an
    // exponent or listed twice are all reported as cut short.
    for (const QString mode : {"short", "bad-length=-5", "bad-length=abc", "bad-length=1e3", "bad-length=200, 300"}) {
        auto server = Hostile(mode);
        const QString url = Url(*server, QStringLiteral("/p.p7s"));
        QString error;
        EXPECT_FALSE(loader.DownloadFile(false, url, error, folder + QStringLiteral("/p.p7s"))) << mode.toStdString();
        EXPECT_EQ(error, url + "\r\nThe transfer was cut short; the file did not arrive whole.") << mode.toStdString();
        EXPECT_EQ(Leftovers(folder), QStringList());
    }
}

TEST(StaleReceiveFiles, OnlyHalfReceivedFilesAreRemoved)
{
    const QString dir = TestEnvironment::freshDir(QStringLiteral("stale"));
    for (const QString name : {"server.xml.part", "QO0001.p7s.part", ".part", "QO0001.p7s", "part", "a.part.txt"})
        WriteFile(dir + u'/' + name, "x");
    // Removes every name ending in ".part", even ".part" alone, and keeps names that only contain
    // "part".
    TLoadDataUnit::RemoveStaleReceiveFiles(dir + u'/');
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase),
              (QStringList{"a.part.txt", "part", "QO0001.p7s"}));
    // An empty folder means the folder is not configured, so nothing is removed.
    TLoadDataUnit::RemoveStaleReceiveFiles(QString()); // not configured: nothing happens
}
