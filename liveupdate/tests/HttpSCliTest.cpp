/*
 * Runs THttpSCli against a FakeHttpServer on a local port. Each test sets URL, calls the blocking
 * Get, then checks the Failure kind, the status line and the bytes written to RcvdStream. The
 * fixture makes every callback append a token to events, so one list shows which answer the client
 * reported and in what order.
 */
#include "HttpSCli.h"
#include "ProgramEnd.h"
#include "TestPeers.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

class HttpSCliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A one-second stall limit keeps the /silent case, whose request never gets an answer,
        // from holding the test up for long.
        client.StallTimeoutMs = 1000;
        client.OnHeaderEnd = [this] { events << "header"; };
        client.OnDocBegin = [this] { events << "begin:" + QString::number(client.ContentLength); };
        // Repeated data callbacks collapse into one "data" entry, so the expected list does not
        // depend on how the 70000 bytes are split into reads.
        client.OnDocData = [this] {
            if (events.isEmpty() || events.last() != "data")
                events << "data";
        };
        client.OnDocEnd = [this] { events << "end:" + QString::number(client.RcvdCount); };
        // The buffer must be open for writing before Get runs; body then collects every received
        // byte.
        buffer.open(QIODevice::WriteOnly);
        client.RcvdStream = &buffer;
    }

    THttpSCli client;
    QStringList events;
    QByteArray body;
    QBuffer buffer{&body};
};

} // namespace

TEST_F(HttpSCliTest, EventsFrameTheFinalAnswerOnly)
{
    // /start answers with a redirect to /end, and any other target gets 70000 bytes.
    FakeHttpServer server([](const FakeHttpServer::Request &request, QTcpSocket *socket) {
        if (request.target == "/start")
            FakeHttpServer::Answer(socket, 302, "Found", "redirect page", {"Location: /end"});
        else
            FakeHttpServer::Answer(socket, 200, "OK", QByteArray(70000, 'b'));
    });
    client.URL = server.url("/start");
    EXPECT_TRUE(client.Get());
    // The 302 page is never reported: header, begin and end appear once, for the final 200 answer,
    // with ContentLength and RcvdCount both 70000.
    EXPECT_EQ(events, (QStringList{"header", "begin:70000", "data", "end:70000"}));
    EXPECT_EQ(client.StatusCode, 200);
    EXPECT_EQ(client.ReasonPhrase, "OK");
    EXPECT_EQ(body, QByteArray(70000, 'b'));
    EXPECT_EQ(client.Failure, THttpSCli::TFailure::None);
}

TEST_F(HttpSCliTest, FailuresAreToldApart)
{
    FakeHttpServer server([](const FakeHttpServer::Request &request, QTcpSocket *socket) {
        if (request.target == "/missing")
            FakeHttpServer::Answer(socket, 404, "Not Found", "no such page");
        else if (request.target == "/cut") {
            // Declares 50 bytes but sends 5 before closing, so the connection ends before the body
            // is complete.
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nshort");
            socket->disconnectFromHost();
        }
    });
    struct Case {
        QString url;
        THttpSCli::TFailure failure;
        int status;
    };
    // The last two cases need no server: a port with no listener, and an https URL while
    // SetSSL(false) is in force.
    for (const Case &c : {Case{server.url("/missing"), THttpSCli::TFailure::HttpStatus, 404},
                          Case{server.url("/cut"), THttpSCli::TFailure::CutShort, 200},
                          Case{server.url("/silent"), THttpSCli::TFailure::TimedOut, 0},
                          Case{QStringLiteral("http://127.0.0.1:%1/").arg(FreePort()),
                               THttpSCli::TFailure::ConnectFailed, 0},
                          Case{"https://127.0.0.1/", THttpSCli::TFailure::Refused, 0}}) {
        client.URL = c.url;
        client.SetSSL(false);
        EXPECT_FALSE(client.Get()) << c.url.toStdString();
        EXPECT_EQ(client.Failure, c.failure) << c.url.toStdString();
        EXPECT_EQ(client.StatusCode, c.status) << c.url.toStdString();
    }
}

// A server that gives no length ends the body by closing the connection.
// The program ending while such a body arrives (a logout ends every event
// loop) leaves a part of it: the transfer fails as cancelled, so the part is
// never taken for the whole.
TEST_F(HttpSCliTest, ATransferEndedByTheProgramsEndIsCancelledNotWhole)
{
    FakeHttpServer server([](const FakeHttpServer::Request &, QTcpSocket *socket) {
        socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n<software-update-item version=\"2\">");
    });
    client.URL = server.url("/def.xml");
    bool answer = true;
    // Get runs while the program is ended once the first data event has been seen. Get must then
    // return false with Cancelled rather than take the closed connection as the end of the body.
    ProgramEnd::RunEndedDuring([&] { answer = client.Get(); }, [&] { return events.contains("data"); });
    EXPECT_FALSE(answer);
    EXPECT_EQ(client.Failure, THttpSCli::TFailure::Cancelled);
    // The received part stays in the stream, so callers must go by Get's result, not by what the
    // stream holds.
    EXPECT_EQ(body, "<software-update-item version=\"2\">");
}
