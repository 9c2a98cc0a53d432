#include "ClientGlobals.h"
#include "LUlib.h"
#include "LoadData.h"
#include "TestPeers.h"
#include "TransferProgressSink.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Keeps the text the transfer window would show.
class TextSink final : public TTransferProgressSink
{
public:
    void Open(const QString &, const QString &t, bool) override { text = t; }
    void SetMaximum(qint64) override {}
    void SetProgress(qint64) override {}
    void Close() override {}
    QString text;
};

// A URL with a user name and password, and the same URL as texts show it.
struct SecretUrl {
    QString full;
    QString shown;
};

SecretUrl UrlOf(const FakeHttpServer &server, const QString &path)
{
    return {QStringLiteral("http://user:secret@127.0.0.1:%1/%2").arg(server.port()).arg(path),
            QStringLiteral("http://127.0.0.1:%1/%2").arg(server.port()).arg(path)};
}

class UrlUserInfo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseLocalService = false;
        CheckMode = false;
        ServerXmlFile = folder + QStringLiteral("/server.xml");
        loader.StallTimeoutMs = 1000;
        loader.ProgressSink = &sink;
        loader.ApplyProxySettings();
    }

    QString folder = TestEnvironment::freshDir(QStringLiteral("userinfo"));
    TextSink sink;
    TLoadDataUnit loader;
};

} // namespace

TEST(DisplayUrl, LeavesOutUserInfoOnly)
{
    EXPECT_EQ(DisplayUrl("http://user:pw@host:8080/dir/a%20b.p7s?x=1"), "http://host:8080/dir/a%20b.p7s?x=1");
    EXPECT_EQ(DisplayUrl("http://user@host/a"), "http://host/a");
    EXPECT_EQ(DisplayUrl("http://host/dir/a%20b.p7s"), "http://host/dir/a%20b.p7s");
    EXPECT_EQ(DisplayUrl(""), "");
}

TEST_F(UrlUserInfo, TheTransferTextAndTheErrorNeverShowThePassword)
{
    FakeHttpServer server([](const FakeHttpServer::Request &, QTcpSocket *socket) {
        FakeHttpServer::Answer(socket, 404, "Not Found", "gone");
    });
    const SecretUrl url = UrlOf(server, QStringLiteral("pkg.p7s"));
    QString error;
    EXPECT_FALSE(loader.DownloadFile(true, url.full, error, folder + QStringLiteral("/pkg.p7s")));
    EXPECT_EQ(sink.text, "Checking for updates " + url.shown);
    EXPECT_EQ(error, url.shown + "\r\nError code 404. Not Found");
    ASSERT_EQ(server.requests.size(), 1) << "the full URL is still the one fetched";
}

TEST_F(UrlUserInfo, TheParseErrorNeverShowsThePassword)
{
    FakeHttpServer server([](const FakeHttpServer::Request &, QTcpSocket *socket) {
        FakeHttpServer::Answer(socket, 200, "OK", "<software-update-item>");
    });
    const SecretUrl url = UrlOf(server, QStringLiteral("def.xml"));
    QString error;
    EXPECT_FALSE(loader.LoadDefinition(false, url.full, error));
    EXPECT_EQ(error, url.shown + "\r\nAn error occurred while parsing the document");
}
