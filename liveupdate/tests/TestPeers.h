#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>

// Peers the transfer tests talk to, all on 127.0.0.1 and stopped when the
// test ends.

// A port on 127.0.0.1 that was free a moment ago.
quint16 FreePort();

// Processes the event loop until `done` holds or `timeoutMs` has passed.
bool WaitUntil(const std::function<bool()> &done, int timeoutMs = 5000);

// The system's python3 (the one scripts/deps installs, with the packages the
// test peers need); it also starts much faster than a wrapper on the PATH.
QString Python();

// An HTTP server in this process for exact protocol checks: it records each
// request and hands it, with its connection, to the test's handler.
class FakeHttpServer : public QObject
{
public:
    struct Request {
        QByteArray method;
        QByteArray target;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray raw;
    };
    using Handler = std::function<void(const Request &, QTcpSocket *)>;

    explicit FakeHttpServer(Handler handler);
    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString &path) const;

    // Writes a whole answer and, by default, closes the connection.
    static void Answer(QTcpSocket *socket, int status, const QByteArray &reason, const QByteArray &body,
                       const QList<QByteArray> &headers = {}, bool close = true);

    QList<Request> requests;

private:
    void Read(QTcpSocket *socket);

    QTcpServer m_server;
    Handler m_handler;
    QMap<QTcpSocket *, QByteArray> m_pending;
};

// A child process serving on a port of 127.0.0.1, killed on destruction.
class PeerProcess
{
public:
    PeerProcess(const QString &program, const QStringList &arguments, quint16 port);
    ~PeerProcess();
    bool Started() const { return m_started; }
    quint16 port() const { return m_port; }
    QString Output();
    // Ends the process and answers all it printed since the last Output().
    QString Finish();

private:
    QProcess m_process;
    quint16 m_port;
    bool m_started = false;
};

// python3 -m http.server serving `folder`.
std::unique_ptr<PeerProcess> StartHttpServer(const QString &folder);

// tinyproxy with Basic authentication for `user`:`password` (none when empty).
std::unique_ptr<PeerProcess> StartTinyproxy(const QString &folder, const QString &user, const QString &password);

// The hostile server of hostile_http.py in `mode` (see there).
std::unique_ptr<PeerProcess> StartHostileServer(const QString &mode);

// The proxy of misbehaving_proxy.py in `mode` (see there).
std::unique_ptr<PeerProcess> StartMisbehavingProxy(const QString &mode);

// The fake local update service of fake_lu_service.py, in `mode` ("normal",
// "stall", "fail", "fail-late", "empty", "reject").
std::unique_ptr<PeerProcess> StartFakeService(const QString &mode);
