/*
 * Drives TLoadDataUnit downloads and definition loads through the local update service, with fake
 * service processes or FakeHttpServer instances answering in its place, and checks the delivered
 * bytes, the error text and the files left behind. The fixture sets the globals UseLocalService
 * and ServicePort, which every test shares, so TearDown has to reset them before the next test
 * runs. Each error is expected as the URL, a CRLF and one reason text, compared exactly.
 */
#include "ClientGlobals.h"
#include "LoadData.h"
#include "TestPeers.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Expected both for the fake service's empty mode and for every ServicePort value where no service
// can be reached.
const QString kCouldNotContact = QStringLiteral("The server could not be contacted. Check your settings and try again.");
// Expected for the nofile and negative service modes.
const QString kDeliveredNothing =
    QStringLiteral("The local update service reported the transfer finished but delivered no file.");

// Returns an empty array when the file cannot be opened, so a missing target fails a comparison
// with non-empty content.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Transfers through the local update service: the client asks the service
// to fetch a URL into a file and follows the service's progress file.
class LocalServiceTest : public ::testing::Test
{
protected:
    // A short stall timeout and poll interval keep the failing cases fast; ApplyProxySettings
    // makes the loader take up its current proxy fields before any request.
    void SetUp() override
    {
        UseLocalService = true;
        loader.StallTimeoutMs = 800;
        loader.PollIntervalMs = 50;
        loader.ApplyProxySettings();
    }
    // Resets the shared globals, so no later test talks to the port of a service this test has
    // already stopped.
    void TearDown() override
    {
        UseLocalService = false;
        ServicePort = QStringLiteral("8081");
    }

    // Points the loader at the peer process's listening port through the global ServicePort.
    void UseService(const PeerProcess &service) { ServicePort = QString::number(service.port()); }

    // Lists only regular files, so a leftover partial or progress file shows up while
    // subdirectories are ignored.
    QStringList Leftovers(const QString &dir) const
    {
        return QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

    // Each test gets a new directory, so the leftover checks see only this test's files.
    QString folder = TestEnvironment::freshDir(QStringLiteral("service"));
    TLoadDataUnit loader;
};

} // namespace

TEST_F(LocalServiceTest, ServiceFetchesIntoATargetWithBlanks)
{
    const QString origin = TestEnvironment::freshDir(QStringLiteral("service-origin"));
    const QByteArray content(50000, 'p');
    {
        QFile file(origin + QStringLiteral("/pkg.p7s"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    auto http = StartHttpServer(origin);
    auto service = StartFakeService(QStringLiteral("normal"));
    ASSERT_TRUE(http->Started() && service->Started());
    UseService(*service);

    // Spaces in both the folder and the file name must survive the trip through the service.
    const QString dir = folder + QStringLiteral("/my packages");
    QDir().mkpath(dir);
    const QString target = dir + QStringLiteral("/the package.p7s");
    const QString url = QStringLiteral("http://127.0.0.1:%1/pkg.p7s").arg(http->port());
    QString error;
    EXPECT_TRUE(loader.DownloadFile(false, url, error, target)) << error.toStdString();
    EXPECT_EQ(ReadAll(target), content);
    // Only the final name may remain; no partial or progress file stays beside it.
    EXPECT_EQ(Leftovers(dir), QStringList{"the package.p7s"});
}

TEST_F(LocalServiceTest, RequestCarriesBothValuesPercentEncodedAndBypassesTheProxy)
{
    // Accepts the request but never writes progress, so the loader can only give up through its
    // stall timeout.
    FakeHttpServer service([](const FakeHttpServer::Request &, QTcpSocket *socket) {
        FakeHttpServer::Answer(socket, 200, "OK", "accepted");
    });
    // Any request reaching this proxy would get a 502; the test then checks that it saw none.
    FakeHttpServer proxy([](const FakeHttpServer::Request &, QTcpSocket *socket) {
        FakeHttpServer::Answer(socket, 502, "Bad Gateway", "no");
    });
    loader.ProxyServer = QStringLiteral("127.0.0.1");
    loader.ProxyPort = QString::number(proxy.port());
    loader.ApplyProxySettings();
    ServicePort = QString::number(service.port());
    // A shorter stall timeout makes the expected time-out come quickly.
    loader.StallTimeoutMs = 300;

    const QString target = folder + QStringLiteral("/a b/pkg 1.p7s");
    QDir().mkpath(folder + QStringLiteral("/a b"));
    const QString url = QStringLiteral("http://up.example/get?id=7&f=x.p7s");
    QString error;
    EXPECT_FALSE(loader.DownloadFile(false, url, error, target));
    ASSERT_EQ(service.requests.size(), 1);
    EXPECT_TRUE(proxy.requests.isEmpty());
    // The URL goes as u and the target with .part appended goes as f, each percent-encoded whole:
    // '/' becomes %2F, a space %20, '&' %26 and '=' %3D, so the query's own separators stay
    // unambiguous.
    const QByteArray expected = "/LU?u=http%3A%2F%2Fup.example%2Fget%3Fid%3D7%26f%3Dx.p7s&f="
                                + QUrl::toPercentEncoding(target + QStringLiteral(".part"));
    EXPECT_EQ(service.requests[0].target, expected);
    // Checks that the spaces in both the folder and the file name are encoded as %20.
    EXPECT_TRUE(expected.contains("%2Fa%20b%2Fpkg%201.p7s.part"));
    EXPECT_EQ(error, url + "\r\nConnection timed out.");
}

TEST_F(LocalServiceTest, ServiceOutcomesGiveTheirTexts)
{
    // Pairs a fake service mode with the reason text that must follow the URL in the error.
    struct Case {
        const char *mode;
        QString reason;
    };
    // The size-limit text built from kPackageSizeLimit, which all four oversized modes expect.
    const QString larger = QStringLiteral("The file is larger than %1 bytes; the transfer was stopped.")
                               .arg(TLoadDataUnit::kPackageSizeLimit);
    for (const Case &c : {Case{"stall", "Connection timed out."}, Case{"fail", "Remote file not found."},
                          Case{"fail-unfinished", "Remote file not found."}, Case{"empty", kCouldNotContact},
                          Case{"reject", "Error code 500. Internal Server Error"},
                          // The service's failure, not one of the package folder.
                          Case{"nofile", kDeliveredNothing}, Case{"negative", kDeliveredNothing},
                          // Each ends at the announcement, long before the stall guard would,
                          // also with lengths beyond the 32-bit range: 2 GiB, 4 GiB, 2^40 bytes.
                          Case{"oversized", larger}, Case{"oversized-2147483648", larger},
                          Case{"oversized-4294967296", larger}, Case{"oversized-1099511627776", larger}}) {
        // Started anew for each mode, on its own port, which UseService then points the loader at.
        auto service = StartFakeService(QString::fromLatin1(c.mode));
        ASSERT_TRUE(service->Started());
        UseService(*service);
        const QString target = folder + QStringLiteral("/p.p7s");
        // The outcome is set by the service mode; the URL is checked only as the first line of the
        // error.
        const QString url = QStringLiteral("http://127.0.0.1:1/p.p7s");
        QString error;
        EXPECT_FALSE(loader.DownloadFile(false, url, error, target)) << c.mode;
        EXPECT_EQ(error, url + "\r\n" + c.reason) << c.mode << ": " << error.toStdString();
        // Every outcome, the oversized ones included, must leave no file at all in the folder.
        EXPECT_TRUE(Leftovers(folder).isEmpty()) << c.mode << ": " << Leftovers(folder).join(' ').toStdString();
    }
}

TEST_F(LocalServiceTest, ServiceThatIsNotRunningCouldNotBeContacted)
{
    // A closed port, a value with path and query characters, an empty string, one past the highest
    // port and port zero must all give the same contact error.
    for (const QString &port : {QString::number(FreePort()), QStringLiteral("80/x?"), QString(), QStringLiteral("65536"),
                                QStringLiteral("0")}) {
        ServicePort = port;
        const QString url = QStringLiteral("http://127.0.0.1:1/p.p7s");
        QString error;
        EXPECT_FALSE(loader.DownloadFile(false, url, error, folder + QStringLiteral("/p.p7s")));
        EXPECT_EQ(error, url + "\r\n" + kCouldNotContact) << port.toStdString();
    }
}

// The highest port there is: the service that listens on it is used.
TEST_F(LocalServiceTest, AServiceOnTheHighestPortIsUsed)
{
    {
        // The probe closes at the end of this block, before the service binds the same port; a
        // busy port skips the test instead of failing it.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 65535))
            GTEST_SKIP() << "port 65535 is in use on this machine";
    }
    const QString origin = TestEnvironment::freshDir(QStringLiteral("service-origin-65535"));
    {
        QFile file(origin + QStringLiteral("/pkg.p7s"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("package on the last port");
    }
    auto http = StartHttpServer(origin);
    // Runs the fake service script in normal mode on port 65535, passing the same port to
    // PeerProcess.
    PeerProcess service(Python(),
                        {QStringLiteral(BRENVIK_SOURCE_DIR "/liveupdate/tests/fake_lu_service.py"),
                         QStringLiteral("65535"), QStringLiteral("normal")},
                        65535);
    ASSERT_TRUE(http->Started() && service.Started());
    // Set as text, the highest value that still names a valid port.
    ServicePort = QStringLiteral("65535");
    const QString target = folder + QStringLiteral("/p.p7s");
    QString error;
    EXPECT_TRUE(loader.DownloadFile(false, QStringLiteral("http://127.0.0.1:%1/pkg.p7s").arg(http->port()), error,
                                    target))
        << error.toStdString();
    EXPECT_EQ(ReadAll(target), "package on the last port");
}

TEST_F(LocalServiceTest, StaleProgressFileDoesNotEndTheWait)
{
    FakeHttpServer service([](const FakeHttpServer::Request &, QTcpSocket *socket) {
        FakeHttpServer::Answer(socket, 200, "OK", "accepted");
    });
    ServicePort = QString::number(service.port());
    const QString target = folder + QStringLiteral("/s.p7s");
    {
        // A progress file that already says Finish, written before the request, must not count as
        // the end of this transfer.
        QFile stale(target + QStringLiteral(".tmp"));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("[General]\r\nStatus=Finish\r\nRcvdCount=10\r\n");
    }
    QString error;
    // The service only accepts, so the wait ends through the stall timeout and nothing is
    // delivered.
    EXPECT_FALSE(loader.DownloadFile(false, QStringLiteral("http://h/s.p7s"), error, target));
    EXPECT_EQ(error, "http://h/s.p7s\r\nConnection timed out.");
}

TEST_F(LocalServiceTest, TheServicesTransferHasTheSameBounds)
{
    auto service = StartFakeService(QStringLiteral("normal"));
    auto endless = StartHostileServer(QStringLiteral("endless"));
    auto trickle = StartHostileServer(QStringLiteral("trickle"));
    ASSERT_TRUE(service->Started() && endless->Started() && trickle->Started());
    UseService(*service);
    // LoadDefinition writes to ServerXmlFile, so the global is moved into the test folder.
    ServerXmlFile = folder + QStringLiteral("/server.xml");
    // A small limit lets the endless server cross it quickly.
    loader.DefinitionSizeLimit = 200000;

    const QString large = QStringLiteral("http://127.0.0.1:%1/server.xml").arg(endless->port());
    QString error;
    // The size bound holds when the service does the fetch, too.
    EXPECT_FALSE(loader.LoadDefinition(false, large, error));
    EXPECT_EQ(error, large + "\r\nThe file is larger than 200000 bytes; the transfer was stopped.");

    // One byte every 50 ms is fewer than 1 KiB in any window. (The service
    // goes on with the first fetch, which no request can stop: another file.)
    ServerXmlFile = folder + QStringLiteral("/second/server.xml");
    QDir().mkpath(folder + QStringLiteral("/second"));
    const QString slow = QStringLiteral("http://127.0.0.1:%1/server.xml").arg(trickle->port());
    EXPECT_FALSE(loader.LoadDefinition(false, slow, error));
    EXPECT_EQ(error, slow + "\r\nConnection timed out.");
    // The timed-out definition must not be written.
    EXPECT_FALSE(QFileInfo::exists(ServerXmlFile));
}
