/*
 * Drives an SMTP conversation over a QTcpSocket, one request per step, with each step completing
 * asynchronously through OnRequestDone. Before writing, a request records its step and the reply
 * codes that complete it and starts the single-shot step timer. onReadyRead splits replies into
 * lines, skips continuation lines and compares each final code with m_accepted. RcptTo and Data
 * take several rounds that onReadyRead sends itself. Finish clears m_busy before calling back, so
 * the handler can start the next request.
 */
#include "TSmtpCli.h"

#include "Clock.h"
#include "SocketHelpers.h"

#include <QNetworkProxy>
#include <QSysInfo>

#include <optional>

namespace {

std::optional<quint16> g_testPort;
// Milliseconds per step, shared by every instance.
int g_stepTimeoutMs = 30000;

const QByteArray kLineEnd("\r\n");

} // namespace

TSmtpCli::TSmtpCli(QObject *parent) : QObject(parent), m_socket(std::make_unique<QTcpSocket>())
{
    m_socket->setProxy(QNetworkProxy::NoProxy);
    // Single-shot and restarted by each Send, so the limit applies to each step.
    m_stepTimer.setSingleShot(true);
    connect(&m_stepTimer, &QTimer::timeout, this, &TSmtpCli::onTimeout);
    connect(m_socket.get(), &QTcpSocket::readyRead, this, &TSmtpCli::onReadyRead);
    connect(m_socket.get(), &QTcpSocket::errorOccurred, this, &TSmtpCli::onErrorOccurred);
}

TSmtpCli::~TSmtpCli()
{
    // Disconnected first so the signals abort emits reach no handler of an object being destroyed.
    m_socket->disconnect(this);
    m_socket->abort();
}

void TSmtpCli::setPortForTests(quint16 port)
{
    // Zero restores the lookup of Port.
    g_testPort = port == 0 ? std::nullopt : std::optional<quint16>(port);
}

void TSmtpCli::setStepTimeoutForTests(int milliseconds)
{
    g_stepTimeoutMs = milliseconds;
}

void TSmtpCli::Connect()
{
    m_request = TSmtpRequest::smtpConnect;
    m_busy = true;
    m_lineBuffer.clear();
    // No line is sent: the server's 220 greeting completes Connect.
    m_accepted = {220};
    const std::optional<quint16> port = g_testPort ? g_testPort : SocketHelpers::ResolveServicePort(Port);
    if (!port) {
        // Reported like a failed connect, after the caller's request returns.
        QMetaObject::invokeMethod(this, [this] { Finish(11001); }, Qt::QueuedConnection);
        return;
    }
    // The timer covers both the TCP connect and the greeting.
    m_stepTimer.start(g_stepTimeoutMs);
    m_socket->connectToHost(Host, *port);
}

void TSmtpCli::Helo()
{
    m_request = TSmtpRequest::smtpHelo;
    const QString name = SignOn.isEmpty() ? QSysInfo::machineHostName() : SignOn;
    Send("HELO " + name.toUtf8(), {250});
}

void TSmtpCli::MailFrom()
{
    m_request = TSmtpRequest::smtpMailFrom;
    Send("MAIL FROM:<" + FromName.toUtf8() + ">", {250});
}

void TSmtpCli::RcptTo()
{
    m_request = TSmtpRequest::smtpRcptTo;
    // A copy, so RcptName stays intact; with {a, b}, "a" goes now, and the accepted reply to it
    // sends "b" from onReadyRead.
    m_pendingRecipients = RcptName;
    if (m_pendingRecipients.isEmpty()) {
        QMetaObject::invokeMethod(this, [this] { Finish(-1); }, Qt::QueuedConnection);
        return;
    }
    Send("RCPT TO:<" + m_pendingRecipients.takeFirst().toUtf8() + ">", {250, 251});
}

void TSmtpCli::Data()
{
    m_request = TSmtpRequest::smtpData;
    // Cleared so the 354 reply sends the message instead of finishing.
    m_inMessage = false;
    Send("DATA", {354});
}

void TSmtpCli::Quit()
{
    m_request = TSmtpRequest::smtpQuit;
    Send("QUIT", {221});
}

void TSmtpCli::Abort()
{
    m_stepTimer.stop();
    m_busy = false;
    m_socket->abort();
}

void TSmtpCli::Send(const QByteArray &line, const QList<int> &accepted)
{
    m_busy = true;
    m_accepted = accepted;
    m_stepTimer.start(g_stepTimeoutMs);
    m_socket->write(line + kLineEnd);
}

QByteArray TSmtpCli::MessageHeader() const
{
    QByteArray header;
    auto field = [&header](const char *name, const QString &value) {
        if (!value.isEmpty())
            header += QByteArray(name) + ": " + value.toUtf8() + kLineEnd;
    };
    field("From", HdrFrom);
    field("Reply-To", HdrReplyTo);
    field("To", HdrTo);
    field("Subject", HdrSubject);
    field("Date", Clock::now().toString(Qt::RFC2822Date));
    header += "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n"
              "Content-Transfer-Encoding: 8bit\r\n";
    // The extra line break is the empty line separating header from body.
    return header + kLineEnd;
}

void TSmtpCli::SendMessage()
{
    QByteArray message = MessageHeader();
    QString line;
    // Stops when OnGetData is unset or returns false; the length limit is passed to it, not
    // enforced here.
    for (int number = 1; OnGetData && OnGetData(this, number, kDataBufferSize, line); ++number) {
        QByteArray bytes = line.toUtf8();
        bytes.replace('\r', ' ').replace('\n', ' '); // one body line stays one line
        if (bytes.startsWith('.'))
            bytes.prepend('.'); // dot-stuffing: the server takes "." alone as the end
        message += bytes + kLineEnd;
    }
    m_inMessage = true;
    // The body ends with a line break, so "." plus Send's CRLF forms the end marker; an empty body
    // still ends correctly after the header's blank line.
    Send(message + ".", {250});
}

void TSmtpCli::onReadyRead()
{
    // A reply can arrive split across reads; an unfinished line waits in the buffer.
    m_lineBuffer += m_socket->readAll();
    qsizetype end;
    while ((end = m_lineBuffer.indexOf('\n')) >= 0) {
        const QByteArray line = m_lineBuffer.left(end).trimmed();
        m_lineBuffer.remove(0, end + 1);
        if (OnResponse)
            OnResponse(this, QString::fromUtf8(line));
        // "250-..." continues a reply; "250 ..." (or "250") ends it.
        if (line.size() >= 4 && line.at(3) == '-')
            continue;
        // Replies with no step in progress, such as after a timeout or Abort, are shown but
        // ignored.
        if (!m_busy)
            continue;
        bool ok = false;
        const int code = line.left(3).toInt(&ok);
        // A final line like "2x0 ok" does not parse and is reported as 500.
        if (!ok || line.size() < 3) {
            Finish(500);
            return;
        }
        if (!m_accepted.contains(code)) {
            Finish(code);
            return;
        }
        // Each accepted reply sends the next recipient; only the last one's acceptance finishes
        // the step.
        if (m_request == TSmtpRequest::smtpRcptTo && !m_pendingRecipients.isEmpty()) {
            Send("RCPT TO:<" + m_pendingRecipients.takeFirst().toUtf8() + ">", {250, 251});
            continue;
        }
        if (m_request == TSmtpRequest::smtpData && !m_inMessage) {
            SendMessage();
            continue;
        }
        // Read before Finish, whose handler may start another request.
        const bool quitDone = m_request == TSmtpRequest::smtpQuit;
        Finish(0); // the handler may start the next request
        if (quitDone)
            m_socket->disconnectFromHost();
        // Lines still buffered wait for the next read.
        return;
    }
}

void TSmtpCli::Finish(int error)
{
    m_stepTimer.stop();
    m_busy = false;
    if (OnRequestDone)
        OnRequestDone(this, m_request, error);
}

void TSmtpCli::onErrorOccurred(QAbstractSocket::SocketError error)
{
    if (m_busy)
        Finish(SocketHelpers::SocketErrorCode(error));
}

void TSmtpCli::onTimeout()
{
    if (m_busy) {
        // Aborted so a late reply cannot arrive after the timeout is reported.
        m_socket->abort();
        Finish(SocketHelpers::kTimedOut);
    }
}
