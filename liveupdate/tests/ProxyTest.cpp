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
