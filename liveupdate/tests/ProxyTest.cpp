#include "ClientGlobals.h"
#include "LoadData.h"
#include "TestPeers.h"

#include "TestEnvironment.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Direct transfers through a real proxy (tinyproxy with Basic
// authentication) to an origin server in this process.
class ProxyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseLocalService = false;
        loader.StallTimeoutMs = 3000;
        proxy = StartTinyproxy(folder, QStringLiteral("lu"), QStringLiteral("s3cr-t.w0rd"));
        ASSERT_TRUE(proxy->Started()) << proxy->Output().toStdString();
    }

    bool Fetch(const QString &server, const QString &port, const QString &user, const QString &password)
    {
        loader.ProxyServer = server;
        loader.ProxyPort = port;
        loader.ProxyUser = user;
        loader.ProxyPassword = password;
        loader.ApplyProxySettings();
        error.clear();
        return loader.DownloadFile(false, origin.url("/def.xml"), error, target);
    }

    QString folder = TestEnvironment::freshDir(QStringLiteral("proxy"));
    QString target = folder + QStringLiteral("/def.xml");
    FakeHttpServer origin{[](const FakeHttpServer::Request &, QTcpSocket *socket) {
        FakeHttpServer::Answer(socket, 200, "OK", "<definition/>");
    }};
    std::unique_ptr<PeerProcess> proxy;
    TLoadDataUnit loader;
    QString error;
};

} // namespace

TEST_F(ProxyTest, RightPasswordPassesThroughTheProxy)
{
    ASSERT_TRUE(Fetch(QStringLiteral("127.0.0.1"), QString::number(proxy->port()), QStringLiteral("lu"),
                      QStringLiteral("s3cr-t.w0rd")))
        << error.toStdString();
    EXPECT_EQ(ReadAll(target), "<definition/>");
    ASSERT_EQ(origin.requests.size(), 1);
    EXPECT_TRUE(origin.requests[0].headers.value("via").contains("tinyproxy"));
}

TEST_F(ProxyTest, WrongOrMissingPasswordIsRefused)
{
    for (const QString &password : {QStringLiteral("wrong"), QString()}) {
        EXPECT_FALSE(Fetch(QStringLiteral("127.0.0.1"), QString::number(proxy->port()), QStringLiteral("lu"), password));
        EXPECT_TRUE(error.startsWith(origin.url("/def.xml") + "\r\n")) << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    EXPECT_FALSE(Fetch(QStringLiteral("127.0.0.1"), QString::number(proxy->port()), QString(), QString()));
    EXPECT_TRUE(origin.requests.isEmpty());
}

TEST_F(ProxyTest, ProxyGivenAsHttpUrlIsUsed)
{
    const QString port = QString::number(proxy->port());
    for (const QString &server : {"http://127.0.0.1:" + port, "HTTP://127.0.0.1:" + port + "/"}) {
        ASSERT_TRUE(Fetch(server, QString(), QStringLiteral("lu"), QStringLiteral("s3cr-t.w0rd"))) << error.toStdString();
        EXPECT_EQ(ReadAll(target), "<definition/>");
    }
    EXPECT_EQ(origin.requests.size(), 2);
}

TEST(ProxySettings, ValuesBecomeTheClientsProxy)
{
    struct Case {
        QString server, port;
        QString host, usedPort;
    };
    for (const Case &c : {Case{"", "3128", "", ""}, Case{"  ", "", "", ""},
                          Case{"httpcache.corp", "3128", "httpcache.corp", "3128"},
                          Case{"http://proxy.corp:8080", "", "proxy.corp", "8080"},
                          Case{"Http://proxy.corp:8080/", "3128", "proxy.corp", "3128"},
                          Case{"http://proxy.corp", "", "proxy.corp", ""}}) {
        TLoadDataUnit loader;
        loader.ProxyServer = c.server;
        loader.ProxyPort = c.port;
        loader.ProxyUser = QStringLiteral("user");
        loader.ApplyProxySettings();
        EXPECT_FALSE(loader.HttpClient->SSL());
        EXPECT_EQ(loader.HttpClient->Proxy, c.host) << c.server.toStdString();
        EXPECT_EQ(loader.HttpClient->ProxyPort, c.usedPort) << c.server.toStdString();
        EXPECT_EQ(loader.HttpClient->ProxyUsername, c.host.isEmpty() ? QString() : QStringLiteral("user"));
    }
}

namespace {

// A peer that never lets the request through, and what the client says.
struct TMisbehaviour {
    const char *mode; // of misbehaving_proxy.py
    const char *user; // the proxy user; "" for a server reached without proxy
    const char *says; // "proxy", "credentials" or "server"
};

const QString kProxyNotPassed = QStringLiteral(
    "The proxy server %1 could not be contacted, or it closed the connection. Check the proxy settings and try again.");
const QString kProxyRefusedCredentials = QStringLiteral(
    "The proxy server %1 did not accept the proxy user name and password. Check the proxy settings and try again.");

} // namespace

// Each way a proxy can keep a request from going through ends the request
// after a few sends, with a message that names the proxy; a server that
// drops every connection ends as soon, as one that cannot be contacted. The
// peer counts the connections and requests it was given.
TEST(MisbehavingPeers, RetriesAreBoundedAndTheProxyIsNamed)
{
    UseLocalService = false;
    const TMisbehaviour cases[] = {
        {"ntlm-drop-after-challenge", "CORP\\alice", "proxy"},
        {"ntlm-drop-after-answer", "CORP\\alice", "proxy"},
        {"ntlm-407-forever", "CORP\\alice", "credentials"},
        {"basic-407-forever", "alice", "credentials"},
        {"basic-drop-after-answer", "alice", "proxy"},
        {"drop", "alice", "proxy"},
        {"drop", "", "server"},
    };
    const QString folder = TestEnvironment::freshDir(QStringLiteral("misbehaving"));
    for (const TMisbehaviour &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " user " + c.user);
        const std::unique_ptr<PeerProcess> peer = StartMisbehavingProxy(QString::fromLatin1(c.mode));
        ASSERT_TRUE(peer->Started());
        const QString address = QStringLiteral("127.0.0.1:%1").arg(peer->port());
        const bool viaProxy = *c.user != '\0';
        const QString url = viaProxy ? QStringLiteral("http://127.0.0.1:%1/def.xml").arg(FreePort())
                                     : QStringLiteral("http://%1/def.xml").arg(address);
        TLoadDataUnit loader;
        // Only the bound on the sends ends the request in time; without it
        // the transfer's own time limit would.
        loader.StallTimeoutMs = 600000;
        if (viaProxy) {
            loader.ProxyServer = QStringLiteral("127.0.0.1");
            loader.ProxyPort = QString::number(peer->port());
            loader.ProxyUser = QString::fromLatin1(c.user);
            loader.ProxyPassword = QStringLiteral("Pa55word");
        }
        loader.ApplyProxySettings();
        QString error;
        EXPECT_FALSE(loader.DownloadFile(false, url, error, folder + QStringLiteral("/def.xml"),
                                         {TLoadDataUnit::kPackageSizeLimit, 20000}));
        const QString says = QLatin1String(c.says);
        const QString message = says == QLatin1String("proxy")         ? kProxyNotPassed.arg(address)
                                : says == QLatin1String("credentials") ? kProxyRefusedCredentials.arg(address)
                                                                       : QStringLiteral(
                                                                           "The server could not be contacted. Check "
                                                                           "your settings and try again.");
        EXPECT_EQ(error, url + "\r\n" + message);
        const QStringList seen = peer->Finish().split(u'\n', Qt::SkipEmptyParts);
        const qsizetype connections = seen.count(QStringLiteral("connection"));
        EXPECT_GE(connections, 1);
        // Each send, and one more that is ended as soon as it went out.
        EXPECT_LE(seen.size() - connections, THttpSCli::kMaxSends + 1) << seen.join(u' ').toStdString();
        EXPECT_LE(connections, THttpSCli::kMaxSends + 1);
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/def.xml")));
    }
}

namespace {

QStringList g_qtMessages;

void RecordQtMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_qtMessages.append(text);
}

} // namespace

// A check through a working NTLM proxy, a definition and then packages on
// one client, prints nothing, whether the proxy keeps the authenticated
// connection or each request authenticates anew: Qt's network layer says
// nothing of the credentials it keeps (its warnings name the proxy user).
TEST(WorkingNtlmProxy, TransfersPassAndQtSaysNothing)
{
    UseLocalService = false;
    for (const QString &mode : {QStringLiteral("ntlm-grant"), QStringLiteral("ntlm-grant-once")}) {
        SCOPED_TRACE(mode.toStdString());
        const std::unique_ptr<PeerProcess> peer = StartMisbehavingProxy(mode);
        ASSERT_TRUE(peer->Started());
        const QString folder = TestEnvironment::freshDir(QStringLiteral("ntlm-grant"));
        TLoadDataUnit loader;
        loader.ProxyServer = QStringLiteral("127.0.0.1");
        loader.ProxyPort = QString::number(peer->port());
        loader.ProxyUser = QStringLiteral("CORP\\alice");
        loader.ProxyPassword = QStringLiteral("Pa55word");
        loader.ApplyProxySettings();
        g_qtMessages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(RecordQtMessage);
        QStringList errors;
        for (const QString &name : {QStringLiteral("def.xml"), QStringLiteral("a.p7s"), QStringLiteral("b.p7s")}) {
            QString error;
            loader.DownloadFile(false, QStringLiteral("http://updates.example/") + name, error, folder + u'/' + name);
            errors.append(error);
        }
        qInstallMessageHandler(previous);
        EXPECT_EQ(errors, QStringList({QString(), QString(), QString()}));
        EXPECT_TRUE(ReadAll(folder + QStringLiteral("/b.p7s")).startsWith("<software-update-item"));
        EXPECT_EQ(g_qtMessages, QStringList());
    }
}
