/*
 * Exercises TTunnelProxySocket opening an HTTP CONNECT tunnel through a proxy, directly or after
 * Basic or NTLM proxy authentication, against scripted fake proxies and against real tinyproxy and
 * Python proxy processes. Each fixture attaches an Observer to the socket's callbacks, calls
 * Connect and waits until the first session-connected event, then compares what the fake proxy
 * received, which codes and texts were reported and what the debug sink showed. FakeProxy splits
 * incoming bytes into requests at the blank line and hands each one to a per-test answer, while
 * connections marked open echo data back upper-cased. The answer timeout is a static setting that
 * SetUp shortens and TearDown restores.
 */
#include "TEncryption.h"
#include "TNTLM.h"
#include "TTunnelProxySocket.h"
#include "TestPeers.h"

#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A proxy played by the test: every complete request (up to its empty line)
// on any connection goes to `answer`, which replies through the connection.
class FakeProxy
{
public:
    // connection is the index the proxy gave the TCP connection in accept order, starting at 0, so
    // a test can tell a retry on a new connection from one on the kept connection.
    struct Request {
        int connection;
        QByteArray text;
    };
    using Answer = std::function<void(QTcpSocket *connection, int connectionIndex, const QByteArray &request)>;

    // The proxy listens on an ephemeral localhost port; port() reports the one chosen.
    explicit FakeProxy(Answer answer) : m_answer(std::move(answer))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *connection = m_server.nextPendingConnection()) {
                const int index = connections++;
                // Each connection has its own buffer, so a request split across reads is joined
                // before it is handed on, and bytes after a blank line wait for the next request.
                auto buffer = std::make_shared<QByteArray>();
                // The slot's context is the connection itself, so it is dropped with that
                // connection.
                QObject::connect(connection, &QTcpSocket::readyRead, connection, [=, this] {
                    // After the tunnel stands, the bytes are tunnel data, not requests, and
                    // upper-casing them shows the reply came back through this connection.
                    if (open.contains(connection)) {
                        connection->write(connection->readAll().toUpper());
                        return;
                    }
                    *buffer += connection->readAll();
                    qsizetype end;
                    // A loop, because one read may carry several requests; each recorded request
                    // keeps its terminating blank line.
                    while ((end = buffer->indexOf("\r\n\r\n")) >= 0) {
                        const QByteArray request = buffer->left(end + 4);
                        buffer->remove(0, end + 4);
                        requests.push_back({index, request});
                        m_answer(connection, index, request);
                    }
                });
            }
        });
    }

    QString port() const { return QString::number(m_server.serverPort()); }

    int connections = 0;
    std::vector<Request> requests;
    // Connections whose tunnel stands: they answer what they get upper-cased.
    QSet<QTcpSocket *> open;

private:
    QTcpServer m_server;
    Answer m_answer;
};

// What the layer above the socket saw.
struct Observer {
    std::vector<int> proxyConnected;
    std::vector<int> sessionConnected;
    std::vector<std::pair<int, QString>> tunnelErrors;
    std::vector<QString> socketErrors;
    int sessionClosed = 0;
    QByteArray data;
    QStringList debug;

    // Every callback records into this observer; tests that need another sink overwrite one of
    // them after attach.
    void attach(TTunnelProxySocket &socket)
    {
        socket.OnTunnelProxyConnected = [this](TTunnelProxySocket *, int error) { proxyConnected.push_back(error); };
        socket.OnSessionConnected = [this](TTunnelProxySocket *, int error) { sessionConnected.push_back(error); };
        socket.OnTunnelProxyError = [this](TTunnelProxySocket *, int error, const QString &msg) {
            tunnelErrors.push_back({error, msg});
        };
        socket.OnError = [this](TTunnelProxySocket *, const QString &msg) { socketErrors.push_back(msg); };
        socket.OnSessionClosed = [this](TTunnelProxySocket *, int) { ++sessionClosed; };
        socket.OnDataAvailable = [this](TTunnelProxySocket *s) { data += s->ReceiveAll(); };
        socket.DebugDisplay = [this](const QString &text) { debug << text; };
    }
    // The first session-connected event ends a connect attempt, whether it carries 0 or an error
    // code, so tests wait on this.
    bool settled() const { return !sessionConnected.empty(); }
};

const QByteArray kEstablished("HTTP/1.0 200 Connection established\r\n\r\n");
const QByteArray kAskBasic("HTTP/1.0 407 Proxy Authentication Required\r\n"
                           "Proxy-Authenticate: Basic realm=\"proxy\"\r\nContent-Length: 0\r\n\r\n");
const QByteArray kAskNtlm("HTTP/1.1 407 Proxy Authentication Required\r\n"
                          "Proxy-Authenticate: NTLM\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");

// Builds a Base64 challenge message for the NTLM tests: the signature, fixed header fields, the
// 8-byte challenge every caller passes, and 16 zero bytes.
QByteArray type2Message(const QByteArray &challenge)
{
    QByteArray message("NTLMSSP\0", 8);
    message += QByteArray("\x02\x00\x00\x00", 4) + QByteArray("\x00\x00\x00\x00\x30\x00\x00\x00", 8)
               + QByteArray("\x01\x82\x00\x00", 4) + challenge + QByteArray(16, '\0');
    return TEncryption::Base64Encode(message);
}

// Lines are split on LF and the trailing CR is trimmed away; the first line starting with the
// exact name followed by ": " wins, and a missing header gives an empty array.
QByteArray headerValue(const QByteArray &request, const QByteArray &name)
{
    for (const QByteArray &line : request.split('\n'))
        if (line.startsWith(name + ": "))
            return line.mid(name.size() + 2).trimmed();
    return {};
}

// Reads a field descriptor at offset: a little-endian 16-bit length, then 4 bytes further a 32-bit
// position, and returns that slice; for offset 28 the length is at bytes 28–29 and the position at
// 32–35.
QByteArray type3Field(const QByteArray &message, int offset)
{
    return message.mid(qFromLittleEndian<quint32>(message.constData() + offset + 4),
                       qFromLittleEndian<quint16>(message.constData() + offset));
}

// An echo server standing in for the tunnel's target.
class EchoServer
{
public:
    // Echoes every byte it receives unchanged, so data sent through a tunnel can be seen coming
    // back.
    EchoServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *connection = m_server.nextPendingConnection())
                QObject::connect(connection, &QTcpSocket::readyRead, connection,
                                 [connection] { connection->write(connection->readAll()); });
        });
    }
    QString port() const { return QString::number(m_server.serverPort()); }

private:
    QTcpServer m_server;
};

class TTunnelProxySocketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Three seconds keeps failing waits short; the value is static and shared by all socket
        // objects, hence the reset in TearDown.
        TTunnelProxySocket::setAnswerTimeoutForTests(3000);
        observer.attach(socket);
        socket.Addr = QStringLiteral("example.test");
        socket.Port = QStringLiteral("443");
    }
    void TearDown() override { TTunnelProxySocket::setAnswerTimeoutForTests(30000); }

    // An ASSERT inside this helper returns only from the helper, so callers' later checks still
    // run after a timed-out wait.
    void connectThrough(const FakeProxy &proxy)
    {
        socket.setTunnelProxyServer(QStringLiteral("127.0.0.1"));
        socket.setTunnelProxyPort(proxy.port());
        socket.Connect();
        ASSERT_TRUE(WaitUntil([this] { return observer.settled(); }));
    }

    TTunnelProxySocket socket;
    Observer observer;
};

TEST_F(TTunnelProxySocketTest, SendsTheExactConnectRequestAndOpensOnTwoHundred)
{
    FakeProxy proxy([](QTcpSocket *c, int, const QByteArray &) { c->write(kEstablished); });
    // The request must carry 443 for the service name, and the target credentials set here must
    // not show up in the request sent to the proxy.
    socket.Port = QStringLiteral("https"); // a service name resolves to its number
    socket.setTunnelUserName(QStringLiteral("target-user"));
    socket.setTunnelPassWord(QStringLiteral("target-secret"));
    connectThrough(proxy);

    ASSERT_EQ(proxy.requests.size(), 1u);
    EXPECT_EQ(proxy.requests[0].text,
              "CONNECT example.test:443 HTTP/1.0\r\n"
              "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Win32)\r\n"
              "Host: example.test\r\n"
              "Content-Length: 0\r\n"
              "Pragma: no-cache\r\n"
              "\r\n");
    // One proxy connect and one session connect, both with 0, with exactly one debug entry for
    // what was sent and one for the proxy's answer.
    EXPECT_EQ(observer.proxyConnected, std::vector<int>{0});
    EXPECT_EQ(observer.sessionConnected, std::vector<int>{0});
    EXPECT_TRUE(observer.tunnelErrors.empty());
    ASSERT_EQ(observer.debug.size(), 2);
    EXPECT_TRUE(observer.debug[0].startsWith("<Send to ProxyServer:>\r\nCONNECT example.test:443"));
    EXPECT_TRUE(observer.debug[0].endsWith("</Send to ProxyServer:>"));
    EXPECT_EQ(observer.debug[1], "<Response from ProxyServer:>\r\n" + kEstablished + "</Response from ProxyServer:>");
}

TEST_F(TTunnelProxySocketTest, ReplacementLinesTakeThePlaceOfTheirDefaults)
{
    socket.setTunnelProxyServer(QStringLiteral("127.0.0.1"));
    socket.ReplacementRequestLine = QStringLiteral("CONNECT other:1 HTTP/1.1");
    socket.ReplacementHostLine = QStringLiteral("Host: other");
    socket.ExtraHeaderLine = QStringLiteral("X-Extra: 1");
    EXPECT_EQ(socket.BuildConnectRequest(),
              "CONNECT other:1 HTTP/1.1\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Win32)\r\n"
              "Host: other\r\nContent-Length: 0\r\nX-Extra: 1\r\nPragma: no-cache\r\n");
}

TEST_F(TTunnelProxySocketTest, BytesAfterTheAnswerBelongToTheLayerAbove)
{
    // The answer has to reach the proxy it belongs to, but that proxy does not exist while its
    // answer is built, so the pointer is filled in right after; no request arrives before
    // connectThrough.
    FakeProxy *fake = nullptr;
    FakeProxy proxy([&fake](QTcpSocket *c, int, const QByteArray &) {
        c->write("HTTP/1.1 200 OK\r\nProxy-agent: fake\r\n\r\nHELLO");
        fake->open.insert(c);
    });
    fake = &proxy;
    connectThrough(proxy);
    // "HELLO" came in the same segment as the answer's header, so the socket must pass it up as
    // data instead of dropping it with the header.
    ASSERT_TRUE(WaitUntil([this] { return observer.data == "HELLO"; }));
    socket.Send("ping");
    // "PING" proves "ping" went through the tunnel connection and came back through the open echo.
    EXPECT_TRUE(WaitUntil([this] { return observer.data == "HELLOPING"; }));
    EXPECT_TRUE(observer.tunnelErrors.empty());
}

TEST_F(TTunnelProxySocketTest, BasicRetryReconnectsWithTheProxyCredentialsOnly)
{
    // The first connection gets a 407 asking for Basic and is closed; every later connection is
    // granted, so the test passes only if the socket reconnects and retries.
    FakeProxy proxy([](QTcpSocket *c, int index, const QByteArray &) {
        c->write(index == 0 ? kAskBasic : kEstablished);
        if (index == 0)
            c->disconnectFromHost();
    });
    socket.setTunnelProxyUsercode(QStringLiteral("alice"));
    socket.setTunnelProxyPassword(QStringLiteral("s3cret"));
    socket.setTunnelUserName(QStringLiteral("target-user"));
    socket.setTunnelPassWord(QStringLiteral("target-secret"));
    connectThrough(proxy);

    EXPECT_EQ(observer.sessionConnected, std::vector<int>{0});
    EXPECT_TRUE(observer.tunnelErrors.empty());
    ASSERT_EQ(proxy.requests.size(), 2u);
    EXPECT_EQ(proxy.requests[1].connection, 1);
    const QByteArray second = proxy.requests[1].text;
    // The retry carries only the proxy user code and password, Base64 encoded; the target
    // credentials must not appear as an Authorization header.
    EXPECT_EQ(headerValue(second, "Proxy-Authorization"), "Basic " + QByteArray("alice:s3cret").toBase64());
    EXPECT_FALSE(second.contains("\r\nAuthorization:"));
    EXPECT_EQ(second, socket.BuildConnectRequest() + "Proxy-Authorization: Basic YWxpY2U6czNjcmV0\r\n\r\n");
    // Two connects to the proxy, the first closed quietly (no closed event).
    EXPECT_EQ(observer.proxyConnected, (std::vector<int>{0, 0}));
    EXPECT_EQ(observer.sessionClosed, 0);

    // The debug output shows the header with the credentials masked, and neither the encoded value
    // nor the plain password may appear in it.
    const QString shown = observer.debug.join(u'\n');
    EXPECT_TRUE(shown.contains("Proxy-Authorization: Basic ***"));
    EXPECT_FALSE(shown.contains("YWxpY2U6czNjcmV0"));
    EXPECT_FALSE(shown.contains("s3cret"));
}

// The proxy keeps asking for Basic and never closes, so the socket retries only once (two
// connections) and then reports the second answer's full text as the tunnel error before closing.
TEST_F(TTunnelProxySocketTest, AProxyAskingForBasicTwiceEndsWithItsAnswer)
{
    FakeProxy proxy([](QTcpSocket *c, int, const QByteArray &) { c->write(kAskBasic); });
    socket.setTunnelProxyUsercode(QStringLiteral("alice"));
    socket.setTunnelProxyPassword(QStringLiteral("wrong"));
    connectThrough(proxy);

    EXPECT_EQ(proxy.connections, 2);
    ASSERT_EQ(observer.tunnelErrors.size(), 1u);
    EXPECT_EQ(observer.tunnelErrors[0].first, 30002);
    EXPECT_EQ(observer.tunnelErrors[0].second, QString::fromLatin1(kAskBasic));
    EXPECT_EQ(observer.sessionConnected, std::vector<int>{30002});
    EXPECT_TRUE(WaitUntil([this] { return socket.IsClosed(); }));
}

TEST_F(TTunnelProxySocketTest, OnlyTheStatusLineDecides)
{
    // Every answer holds "200" somewhere but never as the three-digit status code, and a 407 that
    // asks only for Digest is not retried, so each must fail with the full answer as the error
    // text.
    const QByteArray answers[] = {
        "HTTP/1.0 500 Error\r\nContent-Length: 200\r\n\r\n",
        "HTTP/1.0 403 Forbidden 200\r\n\r\n",
        "HTTP/1.0 502 Bad Gateway, tried a long time 200\r\n\r\n",
        "HTTP/1.0 2000 Odd\r\n\r\n",
        "SSH-2.0-OpenSSH 200\r\n\r\n",
        "HTTP/1.0 407 Proxy Authentication Required\r\nProxy-Authenticate: Digest realm=\"x\"\r\n\r\n",
    };
    for (const QByteArray &answer : answers) {
        // Each answer gets its own socket, observer and proxy, so nothing from one attempt can
        // satisfy the next wait.
        TTunnelProxySocket probe;
        Observer seen;
        seen.attach(probe);
        probe.Addr = QStringLiteral("example.test");
        probe.Port = QStringLiteral("443");
        FakeProxy proxy([&answer](QTcpSocket *c, int, const QByteArray &) { c->write(answer); });
        probe.setTunnelProxyServer(QStringLiteral("127.0.0.1"));
        probe.setTunnelProxyPort(proxy.port());
        probe.Connect();
        ASSERT_TRUE(WaitUntil([&seen] { return seen.settled(); })) << answer.constData();
        EXPECT_EQ(seen.sessionConnected, std::vector<int>{30002}) << answer.constData();
        ASSERT_EQ(seen.tunnelErrors.size(), 1u);
        EXPECT_EQ(seen.tunnelErrors[0].second, QString::fromLatin1(answer));
    }
}

TEST_F(TTunnelProxySocketTest, AProxyClosingBeforeAnsweringIsAConnectError)
{
    // The proxy closes after an empty, a cut-off status line, or a header without its blank line;
    // each must give the fixed connect error text and exactly one session-closed event.
    for (const QByteArray &partial : {QByteArray(), QByteArray("HTTP/1.0 200 Conn"),
                                     QByteArray("HTTP/1.0 407 Proxy Authentication Required\r\n")}) {
        TTunnelProxySocket probe;
        Observer seen;
        seen.attach(probe);
        probe.Addr = QStringLiteral("example.test");
        probe.Port = QStringLiteral("443");
        FakeProxy proxy([&partial](QTcpSocket *c, int, const QByteArray &) {
            c->write(partial);
            c->disconnectFromHost();
        });
        probe.setTunnelProxyServer(QStringLiteral("127.0.0.1"));
        probe.setTunnelProxyPort(proxy.port());
        probe.Connect();
        ASSERT_TRUE(WaitUntil([&seen] { return seen.sessionClosed > 0; })) << partial.constData();
        ASSERT_EQ(seen.tunnelErrors.size(), 1u);
        EXPECT_EQ(seen.tunnelErrors[0], std::make_pair(30002, QStringLiteral("TunnelProxy connect error")));
        EXPECT_EQ(seen.sessionConnected, std::vector<int>{30002});
        EXPECT_EQ(seen.sessionClosed, 1);
    }
}

TEST_F(TTunnelProxySocketTest, AProxyThatNeverAnswersTimesOut)
{
    TTunnelProxySocket::setAnswerTimeoutForTests(200);
    FakeProxy proxy([](QTcpSocket *, int, const QByteArray &) {});
    connectThrough(proxy);
    EXPECT_EQ(observer.sessionConnected, std::vector<int>{30002});
    ASSERT_EQ(observer.tunnelErrors.size(), 1u);
    EXPECT_EQ(observer.tunnelErrors[0].second, "TunnelProxy connect error");
}

// The header never ends, and 20000 bytes of it must be refused with the same code the other
// refused answers give, rather than buffered until the timeout.
TEST_F(TTunnelProxySocketTest, AnOversizedAnswerHeaderIsRefused)
{
    FakeProxy proxy([](QTcpSocket *c, int, const QByteArray &) {
        c->write("HTTP/1.0 200 OK\r\nX-Filler: " + QByteArray(20000, 'a'));
    });
    connectThrough(proxy);
    EXPECT_EQ(observer.sessionConnected, std::vector<int>{30002});
}

TEST_F(TTunnelProxySocketTest, AFailureWhileJudgingTheAnswerIsAnInternalError)
{
    FakeProxy proxy([](QTcpSocket *c, int, const QByteArray &) { c->write(kEstablished); });
    // A sink that throws while the answer is being shown must be caught and turned into its own
    // code and message, not left to escape the socket.
    socket.DebugDisplay = [](const QString &text) {
        if (text.startsWith("<Response"))
            throw std::runtime_error("sink failed");
    };
    connectThrough(proxy);
    EXPECT_EQ(observer.sessionConnected, std::vector<int>{30013});
    ASSERT_EQ(observer.tunnelErrors.size(), 1u);
    EXPECT_EQ(observer.tunnelErrors[0], std::make_pair(30013, QStringLiteral("internal TunnelProxy error")));
}

TEST_F(TTunnelProxySocketTest, NtlmSendsType1ThenType3OnTheKeptConnection)
{
    const QByteArray challenge = QByteArray::fromHex("0123456789abcdef");
    // Connection 0 asks for NTLM and closes; on the next connection the first request carries the
    // type 1 message and any other request is taken as the type 3 answer and granted.
    FakeProxy proxy([&challenge](QTcpSocket *c, int index, const QByteArray &request) {
        if (index == 0) {
            c->write(kAskNtlm);
            c->disconnectFromHost();
        } else if (!request.contains("NTLM " + TNTLM::BuildType1())) {
            // The type 3 request: tunnel granted.
            c->write(kEstablished);
        } else {
            // A challenge with a body that arrives in two pieces.
            c->write("HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: NTLM "
                     + type2Message(challenge) + "\r\nProxy-Connection: Keep-Alive\r\nContent-Length: 10\r\n\r\n01234");
            c->flush();
            QTimer::singleShot(50, c, [c] { c->write("56789"); });
        }
    });
    // The domain is given before the backslash in lower case; the type 3 fields below expect it
    // upper-cased and the user name as typed.
    socket.setTunnelProxyUsercode(QStringLiteral("corp\\alice"));
    socket.setTunnelProxyPassword(QStringLiteral("Password"));
    connectThrough(proxy);

    EXPECT_EQ(observer.sessionConnected, std::vector<int>{0});
    EXPECT_TRUE(observer.tunnelErrors.empty());
    ASSERT_EQ(proxy.requests.size(), 3u);
    EXPECT_EQ(proxy.connections, 2);
    EXPECT_EQ(proxy.requests[1].connection, 1);
    EXPECT_EQ(proxy.requests[2].connection, 1);
    // The type 1 request asks for keep-alive, and its encoded message must match exactly.
    EXPECT_EQ(proxy.requests[1].text, socket.BuildConnectRequest() + "Proxy-Connection: Keep-Alive\r\n"
                                          "Proxy-Authorization: NTLM TlRMTVNTUAABAAAAB4IAAAAAAAAgAAAAAAAAACAAAAA=\r\n\r\n");

    const QByteArray third = proxy.requests[2].text;
    ASSERT_TRUE(third.startsWith(socket.BuildConnectRequest() + "Proxy-Connection: Keep-Alive\r\n"));
    const QByteArray type3 = *TEncryption::Base64Decode(headerValue(third, "Proxy-Authorization").mid(5));
    EXPECT_EQ(type3Field(type3, 28), TNTLM::ToUnicode(QStringLiteral("CORP")));
    EXPECT_EQ(type3Field(type3, 36), TNTLM::ToUnicode(QStringLiteral("alice")));
    // The workstation field is this machine's host name up to the first dot, upper-cased, and the
    // NT response is compared with one computed from the password and the challenge.
    EXPECT_EQ(type3Field(type3, 44),
              TNTLM::ToUnicode(QSysInfo::machineHostName().section(u'.', 0, 0).toUpper()));
    EXPECT_EQ(type3Field(type3, 20), TNTLM::NtResponse(QStringLiteral("Password"), challenge));

    // Both the NTLM messages sent and the challenge received are masked in the debug output, with
    // the exchange steps labelled.
    const QString shown = observer.debug.join(u'\n');
    EXPECT_TRUE(shown.contains("<Get from ProxyServer (NTLM2):>\r\n"));
    EXPECT_TRUE(shown.contains("<Send to ProxyServer (NTLM3):>\r\n"));
    EXPECT_TRUE(shown.contains("Proxy-Authorization: NTLM ***"));
    EXPECT_TRUE(shown.contains("Proxy-Authenticate: NTLM ***"));
    EXPECT_FALSE(shown.contains(TNTLM::BuildType1()));
    EXPECT_FALSE(shown.contains(type2Message(challenge)));
}

TEST_F(TTunnelProxySocketTest, AUserCodeWithoutDomainSendsAnEmptyDomain)
{
    QByteArray type3;
    // Answers here depend on the Proxy-Authorization value alone, not on the connection index, so
    // the exchange passes whether or not the socket reconnects.
    FakeProxy proxy([&](QTcpSocket *c, int, const QByteArray &request) {
        const QByteArray value = headerValue(request, "Proxy-Authorization");
        if (value.isEmpty())
            c->write(kAskNtlm);
        else if (value == "NTLM " + TNTLM::BuildType1())
            c->write("HTTP/1.1 407 Auth\r\nProxy-Authenticate: NTLM " + type2Message("12345678") + "\r\n\r\n");
        else {
            type3 = *TEncryption::Base64Decode(value.mid(5));
            c->write(kEstablished);
        }
    });
    socket.setTunnelProxyUsercode(QStringLiteral("bob"));
    socket.setTunnelProxyPassword(QStringLiteral("pw"));
    connectThrough(proxy);
    ASSERT_EQ(observer.sessionConnected, std::vector<int>{0});
    EXPECT_EQ(type3Field(type3, 28), QByteArray());
    EXPECT_EQ(type3Field(type3, 36), TNTLM::ToUnicode(QStringLiteral("bob")));
}

TEST_F(TTunnelProxySocketTest, BadNtlmChallengesEndWithTheAnswer)
{
    // Each header is broken in a different way; the socket must stop after type 1, send no type 3,
    // and report the whole 407 answer.
    const QByteArray challenges[] = {
        "",                                                        // no challenge at all
        "!!notbase64!!",                                           // not Base64
        TEncryption::Base64Encode("NTLMSSP"),                      // too short
        type2Message("12345678").left(63),                        // cut short: not whole Base64
        TNTLM::BuildType1(),                                       // the wrong message type
    };
    for (const QByteArray &bad : challenges) {
        TTunnelProxySocket probe;
        Observer seen;
        seen.attach(probe);
        probe.Addr = QStringLiteral("example.test");
        probe.Port = QStringLiteral("443");
        const QByteArray answer = "HTTP/1.1 407 Auth\r\nProxy-Authenticate: NTLM " + bad + "\r\n\r\n";
        FakeProxy proxy([&](QTcpSocket *c, int index, const QByteArray &) { c->write(index == 0 ? kAskNtlm : answer); });
        probe.setTunnelProxyServer(QStringLiteral("127.0.0.1"));
        probe.setTunnelProxyPort(proxy.port());
        probe.setTunnelProxyUsercode(QStringLiteral("bob"));
        probe.Connect();
        ASSERT_TRUE(WaitUntil([&seen] { return seen.settled(); })) << bad.constData();
        EXPECT_EQ(seen.sessionConnected, std::vector<int>{30002}) << bad.constData();
        ASSERT_EQ(seen.tunnelErrors.size(), 1u);
        EXPECT_EQ(seen.tunnelErrors[0].second, QString::fromLatin1(answer));
        EXPECT_EQ(proxy.requests.size(), 2u) << "no type 3 after a bad challenge";
    }
}

TEST_F(TTunnelProxySocketTest, ARefusedType3EndsWithTheAnswer)
{
    // A 407 after type 3 ends the attempt with that answer as the error text, after exactly three
    // requests, with no further retry.
    const QByteArray refusal = "HTTP/1.1 407 Auth\r\nProxy-Authenticate: NTLM\r\n\r\n";
    FakeProxy proxy([&](QTcpSocket *c, int index, const QByteArray &request) {
        if (index == 0)
            c->write(kAskNtlm);
        else if (request.contains("NTLM " + TNTLM::BuildType1()))
            c->write("HTTP/1.1 407 Auth\r\nProxy-Authenticate: NTLM " + type2Message("12345678") + "\r\n\r\n");
        else
            c->write(refusal);
    });
    socket.setTunnelProxyUsercode(QStringLiteral("bob"));
    connectThrough(proxy);
    EXPECT_EQ(observer.sessionConnected, std::vector<int>{30002});
    ASSERT_EQ(observer.tunnelErrors.size(), 1u);
    EXPECT_EQ(observer.tunnelErrors[0].second, QString::fromLatin1(refusal));
    EXPECT_EQ(proxy.requests.size(), 3u);
}

TEST_F(TTunnelProxySocketTest, ARefusedProxyConnectionIsReportedTwice)
{
    socket.setTunnelProxyServer(QStringLiteral("127.0.0.1"));
    // A free port with no listener gives a refused TCP connect, whose code reaches both the
    // proxy-connected and the session-connected callbacks, with no tunnel error.
    socket.setTunnelProxyPort(QString::number(FreePort()));
    socket.Connect();
    ASSERT_TRUE(WaitUntil([this] { return observer.settled(); }));
    EXPECT_EQ(observer.proxyConnected, std::vector<int>{10061});
    EXPECT_EQ(observer.sessionConnected, std::vector<int>{10061});
    EXPECT_TRUE(observer.tunnelErrors.empty());
}

TEST_F(TTunnelProxySocketTest, ResolutionFailuresGoThroughTheErrorPathWithoutConnecting)
{
    socket.setTunnelProxyServer(QStringLiteral("127.0.0.1"));
    socket.setTunnelProxyPort(QStringLiteral("no-such-service"));
    // The failure is checked right after Connect without waiting, so an unknown service name or
    // host is reported through OnError during the call, and the socket ends closed.
    socket.Connect();
    ASSERT_EQ(observer.socketErrors.size(), 1u);
    EXPECT_TRUE(observer.socketErrors[0].startsWith("connect: "));
    EXPECT_TRUE(socket.IsClosed());

    socket.setTunnelProxyPort(QStringLiteral("3128"));
    socket.setTunnelProxyServer(QStringLiteral("no-such-host.invalid"));
    socket.Connect();
    ASSERT_EQ(observer.socketErrors.size(), 2u);
    EXPECT_TRUE(observer.socketErrors[1].startsWith("connect: "));
    EXPECT_TRUE(socket.IsClosed());
}

TEST_F(TTunnelProxySocketTest, ProxySettingsChangeOnlyWhileClosed)
{
    FakeProxy proxy([](QTcpSocket *, int, const QByteArray &) {});
    // Server and port are trimmed, and a port of only spaces leaves the previous port in place.
    socket.setTunnelProxyServer(QStringLiteral("  127.0.0.1 "));
    EXPECT_EQ(socket.TunnelProxyServer(), "127.0.0.1");
    socket.setTunnelProxyPort(QStringLiteral(" ") + proxy.port());
    EXPECT_EQ(socket.TunnelProxyPort(), proxy.port());
    socket.setTunnelProxyPort(QStringLiteral("   ")); // a blank port is ignored
    EXPECT_EQ(socket.TunnelProxyPort(), proxy.port());

    socket.Connect();
    ASSERT_TRUE(WaitUntil([&proxy] { return !proxy.requests.empty(); }));
    // While a connection is open, a change is refused through OnError and the old value stays;
    // without an OnError handler the same refusal throws ESocketException.
    socket.setTunnelProxyServer(QStringLiteral("10.0.0.1"));
    socket.setTunnelProxyPort(QStringLiteral("8080"));
    EXPECT_EQ(observer.socketErrors, (std::vector<QString>{QStringLiteral("Can't change socks server if not closed"),
                                                           QStringLiteral("Can't change socks port if not closed")}));
    EXPECT_EQ(socket.TunnelProxyServer(), "127.0.0.1");

    socket.OnError = nullptr;
    EXPECT_THROW(socket.setTunnelProxyServer(QStringLiteral("10.0.0.1")), ESocketException);
    socket.Close();
    socket.setTunnelProxyServer(QStringLiteral("10.0.0.1"));
    EXPECT_EQ(socket.TunnelProxyServer(), "10.0.0.1");
}

// With no tunnel server set the socket connects straight to Addr and Port, raises no proxy
// callbacks and writes no debug output.
TEST_F(TTunnelProxySocketTest, WithoutATunnelTheSocketConnectsStraightToTheTarget)
{
    EchoServer target;
    socket.Addr = QStringLiteral("127.0.0.1");
    socket.Port = target.port();
    socket.Connect();
    ASSERT_TRUE(WaitUntil([this] { return observer.settled(); }));
    EXPECT_EQ(observer.sessionConnected, std::vector<int>{0});
    EXPECT_TRUE(observer.proxyConnected.empty());
    socket.Send("plain");
    EXPECT_TRUE(WaitUntil([this] { return observer.data == "plain"; }));
    EXPECT_TRUE(observer.debug.isEmpty());
}

// tinyproxy with BasicAuth, tunnelling to an echo server on this machine.
class TinyproxyTest : public TTunnelProxySocketTest
{
protected:
    // Writes a tinyproxy config on a free localhost port with BasicAuth, starts it, and polls
    // until the port accepts connections before the socket is pointed at it.
    void SetUp() override
    {
        TTunnelProxySocketTest::SetUp();
        const QString program = QStandardPaths::findExecutable(QStringLiteral("tinyproxy"));
        ASSERT_FALSE(program.isEmpty()) << "tinyproxy is missing (scripts/deps installs it)";
        const QString dir = TestEnvironment::freshDir(QStringLiteral("tinyproxy"));
        port = QString::number(FreePort());
        QFile config(dir + QStringLiteral("/tinyproxy.conf"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        QTextStream(&config) << "Port " << port << "\nListen 127.0.0.1\nTimeout 10\nAllow 127.0.0.1\n"
                             << "MaxClients 10\nLogLevel Warning\nLogFile \"" << dir << "/tinyproxy.log\"\n"
                             << "BasicAuth alice s3cret\n";
        config.close();
        proxy.start(program, {QStringLiteral("-d"), QStringLiteral("-c"), config.fileName()});
        ASSERT_TRUE(proxy.waitForStarted(5000));
        ASSERT_TRUE(WaitUntil([this] {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port.toUShort());
            return probe.waitForConnected(200);
        })) << "tinyproxy did not start listening";
        socket.Addr = QStringLiteral("127.0.0.1");
        socket.Port = target.port();
        socket.setTunnelProxyServer(QStringLiteral("127.0.0.1"));
        socket.setTunnelProxyPort(port);
        // Only the user code is set here; each test supplies the password, so one setup serves
        // both the right and the wrong password.
        socket.setTunnelProxyUsercode(QStringLiteral("alice"));
    }
    void TearDown() override
    {
        proxy.kill();
        proxy.waitForFinished(5000);
        TTunnelProxySocketTest::TearDown();
    }

    EchoServer target;
    QProcess proxy;
    QString port;
};

TEST_F(TinyproxyTest, TheRightPasswordOpensTheTunnelAfterTheBasicRetry)
{
    socket.setTunnelProxyPassword(QStringLiteral("s3cret"));
    socket.Connect();
    ASSERT_TRUE(WaitUntil([this] { return observer.settled(); }));
    EXPECT_EQ(observer.sessionConnected, std::vector<int>{0});
    // Two proxy connects: the first attempt without credentials is refused and the second, after
    // the Basic retry, carries them.
    EXPECT_EQ(observer.proxyConnected.size(), 2u);
    socket.Send("through the tunnel");
    EXPECT_TRUE(WaitUntil([this] { return observer.data == "through the tunnel"; }));
}

TEST_F(TinyproxyTest, AWrongPasswordEndsWithTheProxysRefusal)
{
    socket.setTunnelProxyPassword(QStringLiteral("wrong"));
    socket.Connect();
    ASSERT_TRUE(WaitUntil([this] { return observer.settled(); }));
    EXPECT_EQ(observer.sessionConnected, std::vector<int>{30002});
    ASSERT_EQ(observer.tunnelErrors.size(), 1u);
    // The retry with credentials happened; tinyproxy refuses a wrong password with 401.
    EXPECT_EQ(observer.proxyConnected.size(), 2u);
    EXPECT_TRUE(observer.tunnelErrors[0].second.startsWith("HTTP/1.0 401")) << observer.tunnelErrors[0].second.toStdString();
}

// A small Python proxy that demands NTLM and grants the tunnel only to the
// right NT response; it echoes what passes through.
class NtlmProxyTest : public TTunnelProxySocketTest
{
protected:
    // The proxy script is given the expected user, domain and a password with non-ASCII
    // characters; the socket's port is read from the first line the script prints.
    void startProxy()
    {
        proxy.start(Python(), {QStringLiteral(BRENVIK_SOURCE_DIR "/liveupdate/tests/ntlm_proxy.py"),
                               QStringLiteral("--user"), QStringLiteral("alice"), QStringLiteral("--domain"),
                               QStringLiteral("CORP"), QStringLiteral("--password"), QStringLiteral("Pa\u00df\u20acword")});
        ASSERT_TRUE(proxy.waitForStarted(5000));
        ASSERT_TRUE(WaitUntil([this] { return proxy.canReadLine(); }))
            << proxy.readAllStandardError().toStdString();
        socket.setTunnelProxyServer(QStringLiteral("127.0.0.1"));
        socket.setTunnelProxyPort(QString::fromLatin1(proxy.readLine().trimmed()));
        // The lower-case domain in the user code must match the script's upper-case domain, which
        // depends on the socket upper-casing it.
        socket.setTunnelProxyUsercode(QStringLiteral("corp\\alice"));
    }
    void TearDown() override
    {
        // Closing the script's input lets it exit by itself; it is killed only if it has not
        // finished within three seconds.
        proxy.closeWriteChannel();
        if (!proxy.waitForFinished(3000))
            proxy.kill();
        proxy.waitForFinished(3000);
        TTunnelProxySocketTest::TearDown();
    }

    QProcess proxy;
};

TEST_F(NtlmProxyTest, TheRightPasswordOpensTheTunnel)
{
    ASSERT_NO_FATAL_FAILURE(startProxy());
    // The password with non-ASCII characters matches the script's, so the NT response is computed
    // from its full Unicode text.
    socket.setTunnelProxyPassword(QStringLiteral("Pa\u00df\u20acword"));
    socket.Connect();
    ASSERT_TRUE(WaitUntil([this] { return observer.settled(); }));
    EXPECT_EQ(observer.sessionConnected, std::vector<int>{0});
    socket.Send("ntlm tunnel");
    EXPECT_TRUE(WaitUntil([this] { return observer.data == "ntlm tunnel"; }));
}

TEST_F(NtlmProxyTest, AWrongPasswordIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(startProxy());
    socket.setTunnelProxyPassword(QStringLiteral("Password"));
    socket.Connect();
    ASSERT_TRUE(WaitUntil([this] { return observer.settled(); }));
    EXPECT_EQ(observer.sessionConnected, std::vector<int>{30002});
    ASSERT_EQ(observer.tunnelErrors.size(), 1u);
    // A wrong NT response ends the attempt with the script's 407 as the error text.
    EXPECT_TRUE(observer.tunnelErrors[0].second.startsWith("HTTP/1.0 407"));
}

} // namespace
