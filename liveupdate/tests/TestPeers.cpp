/*
 * Starts and talks to the peers the transfer tests use on 127.0.0.1. FakeHttpServer buffers each
 * connection's bytes until a whole header block has arrived, parses the request line and headers,
 * records the request and passes it with its socket to the test's handler, which answers through
 * Answer. PeerProcess runs a child program and counts it as started only once its port accepts a
 * TCP connection; its destructor ends the child. The Start functions pick a port with FreePort
 * before the peer binds it and hand that port both to the peer's arguments and to PeerProcess.
 */
#include "TestPeers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

QString Python()
{
    // Uses the absolute interpreter when it is executable and otherwise leaves the name to be
    // resolved through the PATH.
    const QString system = QStringLiteral("/usr/bin/python3");
    return QFileInfo(system).isExecutable() ? system : QStringLiteral("python3");
}

quint16 FreePort()
{
    // Listening on port 0 lets the system choose a port. It is released again when `probe` is
    // destroyed on return, and a failed listen gives 0.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool WaitUntil(const std::function<bool()> &done, int timeoutMs)
{
    // `done` is checked before the deadline, so a condition that already holds returns true at
    // once, even with a zero timeout.
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Events are processed for up to 20 ms per round, so sockets and child processes make
        // progress while the loop waits. The 5 ms sleep keeps the loop from spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

FakeHttpServer::FakeHttpServer(Handler handler)
    : m_handler(std::move(handler))
{
    // Port 0 makes the system choose the port, which port() and url() then report.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // Each newConnection signal may stand for several connections, so every pending one is
        // taken.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // Parenting ties each socket's lifetime to this server, and a socket closed by its
            // peer is deleted later through the next connection.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString FakeHttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void FakeHttpServer::Read(QTcpSocket *socket)
{
    // The buffer belongs to this socket and survives between readyRead calls, so a header block
    // split over several reads is joined.
    QByteArray &pending = m_pending[socket];
    pending += socket->readAll();
    // Nothing is parsed until the empty line ending the headers has arrived. A body is not read
    // here, and bytes after the block stay buffered.
    const qsizetype end = pending.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    Request request;
    // The raw text keeps the final CRLF CRLF. Each call handles at most one header block, so a
    // second block already buffered waits for the next readyRead.
    request.raw = pending.left(end + 4);
    pending.remove(0, end + 4);
    // Lines are split on '\n' alone, and the trimmed() calls below drop the remaining '\r'.
    const QList<QByteArray> lines = request.raw.trimmed().split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Lines without a colon, or beginning with one, are skipped. A repeated header name keeps
        // its last value because QMap::insert replaces.
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // The request is recorded before the handler runs, so the handler already finds it in
    // `requests`.
    requests.append(request);
    m_handler(request, socket);
}

void FakeHttpServer::Answer(QTcpSocket *socket, int status, const QByteArray &reason, const QByteArray &body,
                            const QList<QByteArray> &headers, bool close)
{
    // Content-Length is always derived from `body`, so extra headers should not repeat it.
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    answer += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    for (const QByteArray &header : headers)
        answer += header + "\r\n";
    if (close)
        answer += "Connection: close\r\n";
    answer += "\r\n" + body;
    socket->write(answer);
    socket->flush();
    // Disconnecting only after flush() makes sure the whole answer has been handed to the socket
    // first.
    if (close)
        socket->disconnectFromHost();
}

PeerProcess::PeerProcess(const QString &program, const QStringList &arguments, quint16 port)
    : m_port(port)
{
    // Merging the channels lets Output() return stderr as well as stdout.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(program, arguments);
    // A program that fails to start within 5 s leaves m_started false.
    if (!m_process.waitForStarted(5000))
        return;
    // Retries a connect of up to 100 ms to the peer's port until one succeeds or 10 s have passed,
    // so Started() means the peer is accepting connections.
    m_started = WaitUntil(
        [port] {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port);
            return probe.waitForConnected(100);
        },
        10000);
}

PeerProcess::~PeerProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        // Asks the child to end, and kills it only if it is still running after 2 s.
        m_process.terminate();
        if (!m_process.waitForFinished(2000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
}

QString PeerProcess::Output()
{
    // readAll() returns only what has not been read yet, which gives Finish its "since the last
    // Output()" meaning.
    return QString::fromUtf8(m_process.readAll());
}

// The child's output is read after it has ended, so what it printed while shutting down is
// included.
QString PeerProcess::Finish()
{
    m_process.terminate();
    m_process.waitForFinished(5000);
    return Output();
}

std::unique_ptr<PeerProcess> StartHttpServer(const QString &folder)
{
    const quint16 port = FreePort();
    return std::make_unique<PeerProcess>(
        Python(),
        QStringList{"-m", "http.server", "--bind", "127.0.0.1", "--directory", folder, QString::number(port)}, port);
}

std::unique_ptr<PeerProcess> StartTinyproxy(const QString &folder, const QString &user, const QString &password)
{
    const quint16 port = FreePort();
    const QString config = folder + QStringLiteral("/tinyproxy.conf");
    QFile file(config);
    file.open(QIODevice::WriteOnly);
    QByteArray text = "Port " + QByteArray::number(port) + "\nListen 127.0.0.1\nTimeout 10\nMaxClients 10\n"
                      "Allow 127.0.0.1\nLogLevel Info\n";
    // Without a user, no BasicAuth line is written and the proxy asks for no credentials.
    if (!user.isEmpty())
        text += "BasicAuth " + user.toUtf8() + ' ' + password.toUtf8() + '\n';
    file.write(text);
    file.close();
    // -d keeps tinyproxy in the foreground, so QProcess can watch and stop it.
    return std::make_unique<PeerProcess>(QStringLiteral("tinyproxy"), QStringList{"-d", "-c", config}, port);
}

namespace {

// One of the python peers beside this file, on a free port, in `mode`.
std::unique_ptr<PeerProcess> StartPythonPeer(const QString &script, const QString &mode)
{
    // The script gets the port first and the mode second. Its path is fixed to the tests folder of
    // the source tree.
    const quint16 port = FreePort();
    return std::make_unique<PeerProcess>(
        Python(), QStringList{QStringLiteral(BRENVIK_SOURCE_DIR "/liveupdate/tests/") + script, QString::number(port), mode},
        port);
}

} // namespace

std::unique_ptr<PeerProcess> StartHostileServer(const QString &mode)
{
    return StartPythonPeer(QStringLiteral("hostile_http.py"), mode);
}

std::unique_ptr<PeerProcess> StartMisbehavingProxy(const QString &mode)
{
    return StartPythonPeer(QStringLiteral("misbehaving_proxy.py"), mode);
}

std::unique_ptr<PeerProcess> StartFakeService(const QString &mode)
{
    return StartPythonPeer(QStringLiteral("fake_lu_service.py"), mode);
}
