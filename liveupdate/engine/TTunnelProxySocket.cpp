/*
 * Connects to Addr:Port either directly or through an HTTP proxy by CONNECT, answering Basic and
 * NTLM proxy challenges, then hands the target's bytes to the layer above. Connect resolves and
 * caches the proxy address and port and sets m_waitingForProxy. While that flag is on, socket
 * events feed the handshake (SendConnectRequest, ReceiveProxyAnswer, JudgeProxyAnswer) instead of
 * the data callbacks. A 407 moves m_authStep forward and, for Basic or the first NTLM message,
 * reconnects quietly so the next request carries credentials, while the NTLM challenge is answered
 * on the same connection. The handshake ends in TunnelStands on 200 or in TunnelError.
 */
#include "TTunnelProxySocket.h"

#include "TEncryption.h"
#include "TNTLM.h"
#include "SocketHelpers.h"

#include <QHostInfo>
#include <QRegularExpression>
#include <QSysInfo>

namespace {

// Longest answer header accepted; a longer one fails the handshake.
constexpr qsizetype kMaxAnswerHeader = 16 * 1024;
int g_answerTimeoutMs = 30000;

const QByteArray kLineEnd("\r\n");
const QByteArray kHeaderEnd("\r\n\r\n");

// The status code of an answer's status line ("HTTP/1.x NNN ..."), or 0.
int statusCode(const QByteArray &header)
{
    // Only the first 64 bytes are examined: "HTTP/1.1 407 Proxy Authentication Required" gives
    // 407, while "HTTP/2 200" gives 0.
    static const QRegularExpression statusLine(QStringLiteral("^HTTP/1\\.\\d (\\d{3})(?: |\\r)"));
    const QRegularExpressionMatch match = statusLine.match(QString::fromLatin1(header.left(64)));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// The value of the header line `name` (matched without regard to case).
std::optional<QByteArray> headerValue(const QByteArray &header, const QByteArray &name)
{
    // Splits on LF, and trimmed removes the CR; the first matching line wins.
    for (const QByteArray &line : header.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return std::nullopt;
}

// The text after "Proxy-Authenticate: NTLM" up to its line end, trimmed.
QByteArray ntlmChallengeText(const QByteArray &header)
{
    static const QByteArray marker("proxy-authenticate: ntlm");
    // Searches a lowered copy; lowering keeps every byte in place, so the offset also fits the
    // original header. The marker matches only with one space after the colon.
    const qsizetype at = header.toLower().indexOf(marker);
    if (at < 0)
        return {};
    const qsizetype start = at + marker.size();
    const qsizetype end = header.indexOf('\r', start);
    // "Proxy-Authenticate: NTLM abc\r\n" gives "abc"; a bare "NTLM" gives an empty text.
    return header.mid(start, end < 0 ? -1 : end - start).trimmed();
}

bool containsText(const QByteArray &header, const char *text)
{
    return header.toLower().contains(QByteArray(text).toLower());
}

// The conversation with secrets replaced: Basic credentials and NTLM messages.
QString masked(const QByteArray &text)
{
    // Keeps the header name and scheme (group 1) and replaces the rest of the line with "***".
    static const QRegularExpression secrets(
        QStringLiteral("((?:Proxy-Authorization|Authorization):\\s*(?:Basic|NTLM)\\s+|Proxy-Authenticate:\\s*NTLM\\s+)[^\\r\\n]+"),
        QRegularExpression::CaseInsensitiveOption);
    // Latin-1 maps every byte, so no input fails to convert.
    QString shown = QString::fromLatin1(text);
    shown.replace(secrets, QStringLiteral("\\1***"));
    return shown;
}

} // namespace

TTunnelProxySocket::TTunnelProxySocket(QObject *parent)
    : QObject(parent), m_socket(std::make_unique<QTcpSocket>())
{
    // Keeps any application-wide Qt proxy from sitting under this tunnel.
    m_socket->setProxy(QNetworkProxy::NoProxy);
    m_answerTimer.setSingleShot(true);
    connect(&m_answerTimer, &QTimer::timeout, this, &TTunnelProxySocket::onAnswerTimeout);
    connect(m_socket.get(), &QTcpSocket::connected, this, &TTunnelProxySocket::onConnected);
    connect(m_socket.get(), &QTcpSocket::readyRead, this, &TTunnelProxySocket::onReadyRead);
    connect(m_socket.get(), &QTcpSocket::disconnected, this, &TTunnelProxySocket::onDisconnected);
    connect(m_socket.get(), &QTcpSocket::errorOccurred, this, &TTunnelProxySocket::onErrorOccurred);
    // Starts in the same state a close leaves.
    AssignDefaultValue();
}

TTunnelProxySocket::~TTunnelProxySocket()
{
    // No event of a dying socket may reach handlers that expect a whole object.
    m_socket->disconnect(this);
    m_socket->abort();
}

void TTunnelProxySocket::setAnswerTimeoutForTests(int milliseconds)
{
    g_answerTimeoutMs = milliseconds;
}

void TTunnelProxySocket::AssignDefaultValue()
{
    // Neither m_received nor the cached proxy address and port are touched here; Connect clears
    // m_received itself.
    m_authStep = AuthStep::None;
    m_waitingForProxy = false;
    m_closingQuietly = false;
    m_reconnectPending = false;
    m_tcpConnected = false;
    m_answer.clear();
    m_bodyToDrop = 0;
    m_pendingChallenge.reset();
    m_answerTimer.stop();
}

void TTunnelProxySocket::SocketError(const QString &msg)
{
    // Without OnError the message is thrown as ESocketException.
    if (OnError)
        OnError(this, msg);
    else
        throw ESocketException(msg.toStdString());
}

bool TTunnelProxySocket::IsClosed() const
{
    // A pending quiet reconnect counts as open although the socket is unconnected for a moment.
    return m_socket->state() == QAbstractSocket::UnconnectedState && !m_reconnectPending;
}

QAbstractSocket::SocketState TTunnelProxySocket::State() const
{
    return m_socket->state();
}

void TTunnelProxySocket::setTunnelProxyServer(const QString &value)
{
    const QString server = value.trimmed();
    // Re-setting the same trimmed value is accepted even while open.
    if (server == m_tunnelProxyServer)
        return;
    if (!IsClosed()) {
        SocketError(QStringLiteral("Can't change socks server if not closed"));
        return;
    }
    m_tunnelProxyServer = server;
    // An empty server switches later connections to direct.
    m_tunnelEnabled = !server.isEmpty();
    // Forces the next Connect to resolve the new server.
    m_cachedProxyAddress.reset();
}

void TTunnelProxySocket::setTunnelProxyPort(const QString &value)
{
    const QString port = value.trimmed();
    // An empty port is ignored, keeping the previous one.
    if (port.isEmpty() || port == m_tunnelProxyPort)
        return;
    if (!IsClosed()) {
        SocketError(QStringLiteral("Can't change socks port if not closed"));
        return;
    }
    m_tunnelProxyPort = port;
    m_cachedProxyPort.reset();
}

void TTunnelProxySocket::Connect()
{
    AssignDefaultValue();
    m_received.clear();

    const std::optional<quint16> targetPort = SocketHelpers::ResolveServicePort(Port);
    if (!targetPort) {
        SocketError(QStringLiteral("connect: Cannot convert port '%1'").arg(Port));
        return;
    }
    if (!m_tunnelEnabled) {
        // Direct: m_waitingForProxy stays off, so onConnected reports straight to
        // OnSessionConnected.
        m_socket->connectToHost(Addr, *targetPort);
        return;
    }

    if (!m_cachedProxyPort) {
        m_cachedProxyPort = SocketHelpers::ResolveServicePort(m_tunnelProxyPort);
        if (!m_cachedProxyPort) {
            SocketError(QStringLiteral("connect: Cannot convert port '%1'").arg(m_tunnelProxyPort));
            return;
        }
    }
    if (!m_cachedProxyAddress) {
        QHostAddress address(m_tunnelProxyServer);
        if (address.isNull()) {
            // A host name is looked up synchronously, and the first address is used.
            const QHostInfo info = QHostInfo::fromName(m_tunnelProxyServer);
            if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
                SocketError(QStringLiteral("connect: ") + info.errorString());
                return;
            }
            address = info.addresses().constFirst();
        }
        m_cachedProxyAddress = address;
    }
    // Kept as a decimal string for the CONNECT line.
    m_targetPort = QString::number(*targetPort);
    m_waitingForProxy = true;
    ConnectToProxy();
}

void TTunnelProxySocket::ConnectToProxy()
{
    // Each attempt starts with a fresh answer buffer; m_authStep is kept because it decides the
    // request sent.
    m_tcpConnected = false;
    m_answer.clear();
    m_bodyToDrop = 0;
    m_pendingChallenge.reset();
    m_socket->connectToHost(*m_cachedProxyAddress, *m_cachedProxyPort);
}

void TTunnelProxySocket::ReconnectQuietly()
{
    // abort() reports the disconnection at once; the flag keeps that report
    // from resetting the authentication step the next request needs.
    m_closingQuietly = true;
    // Keeps IsClosed false until the reconnect starts.
    m_reconnectPending = true;
    m_answerTimer.stop();
    m_socket->abort();
    // Queued so the new connection starts after the current event handler returns.
    QMetaObject::invokeMethod(this, [this] {
        // Close or TunnelError clears the flag and cancels a queued reconnect.
        if (!m_reconnectPending)
            return;
        m_reconnectPending = false;
        m_closingQuietly = false;
        ConnectToProxy();
    }, Qt::QueuedConnection);
}

void TTunnelProxySocket::Close()
{
    m_reconnectPending = false;
    // Cleared first so a disconnection reported during close raises no tunnel error.
    m_waitingForProxy = false;
    m_answerTimer.stop();
    m_socket->close();
    AssignDefaultValue();
}

qint64 TTunnelProxySocket::Send(const QByteArray &data)
{
    return m_socket->write(data);
}

QByteArray TTunnelProxySocket::ReceiveAll()
{
    QByteArray data;
    // Swapping hands over the buffered bytes and leaves m_received empty.
    data.swap(m_received);
    return data;
}

QByteArray TTunnelProxySocket::BuildConnectRequest() const
{
    QByteArray request;
    auto line = [&request](const QString &text) { request += text.toUtf8() + kLineEnd; };
    // With Addr "host" and port 443 the line is "CONNECT host:443 HTTP/1.0"; a replacement line is
    // used verbatim.
    line(ReplacementRequestLine.isEmpty()
             ? QStringLiteral("CONNECT %1:%2 HTTP/1.0").arg(Addr, m_targetPort)
             : ReplacementRequestLine);
    line(QStringLiteral("User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Win32)"));
    line(ReplacementHostLine.isEmpty() ? QStringLiteral("Host: ") + Addr : ReplacementHostLine);
    line(QStringLiteral("Content-Length: 0"));
    if (!ExtraHeaderLine.isEmpty())
        line(ExtraHeaderLine);
    line(QStringLiteral("Pragma: no-cache"));
    // No blank line yet; callers add credential lines and then the final CRLF.
    return request;
}

void TTunnelProxySocket::onConnected()
{
    // Lets onErrorOccurred tell a failed connect from a failure afterwards.
    m_tcpConnected = true;
    if (m_waitingForProxy)
        SendConnectRequest(0);
    else if (OnSessionConnected)
        OnSessionConnected(this, 0);
}

void TTunnelProxySocket::onErrorOccurred(QAbstractSocket::SocketError error)
{
    if (m_closingQuietly)
        return;
    const int code = SocketHelpers::SocketErrorCode(error);
    // A failed connect is reported through SendConnectRequest or directly, with no answer to wait
    // for.
    if (!m_tcpConnected) {
        if (m_waitingForProxy)
            SendConnectRequest(code);
        else if (OnSessionConnected)
            OnSessionConnected(this, code);
        return;
    }
    // A closing peer is the session-closed rule's case, reported on disconnection.
    if (m_waitingForProxy && error != QAbstractSocket::RemoteHostClosedError)
        ReceiveProxyAnswer(code);
}

void TTunnelProxySocket::onDisconnected()
{
    // A quiet abort is not the end of the session.
    if (m_closingQuietly)
        return;
    m_tcpConnected = false;
    // A proxy closing mid-handshake fails the tunnel before the session-closed report.
    if (m_waitingForProxy)
        TunnelError(kTunnelConnectError, QStringLiteral("TunnelProxy connect error"));
    AssignDefaultValue();
    if (OnSessionClosed)
        OnSessionClosed(this, 0);
}

void TTunnelProxySocket::onReadyRead()
{
    // Handshake bytes are never passed on as target data.
    if (m_waitingForProxy) {
        ReceiveProxyAnswer(0);
        return;
    }
    m_received += m_socket->readAll();
    if (OnDataAvailable)
        OnDataAvailable(this);
}

void TTunnelProxySocket::onAnswerTimeout()
{
    if (m_waitingForProxy)
        TunnelError(kTunnelConnectError, QStringLiteral("TunnelProxy connect error"));
}

void TTunnelProxySocket::SendConnectRequest(int error)
{
    // Reports the TCP outcome toward the proxy, then continues only when it succeeded.
    if (OnTunnelProxyConnected)
        OnTunnelProxyConnected(this, error);
    if (error != 0) {
        m_waitingForProxy = false;
        if (OnSessionConnected)
            OnSessionConnected(this, error);
        return;
    }

    QByteArray request;
    // After an NTLM 407 the new connection opens with the Type 1 message.
    if (m_authStep == AuthStep::NtlmType1Sent) {
        request = BuildNtlmRequest(AuthStep::NtlmType1Sent, {});
    } else {
        request = BuildConnectRequest();
        // Basic is sent only after a Basic 407 and with a user code: "u" and "p" send the Base64
        // form of "u:p".
        if (m_authStep == AuthStep::Basic && !m_tunnelProxyUsercode.isEmpty())
            request += "Proxy-Authorization: Basic "
                       + TEncryption::Base64Encode((m_tunnelProxyUsercode + u':' + m_tunnelProxyPassword).toUtf8())
                       + kLineEnd;
        // The target's own credentials are never handed to the proxy.
    }
    // The empty line ends the request.
    request += kLineEnd;
    SendToProxy(request, QStringLiteral("<Send to ProxyServer:>\r\n"), QStringLiteral("</Send to ProxyServer:>"));
}

QByteArray TTunnelProxySocket::BuildNtlmRequest(AuthStep step, const QByteArray &challenge)
{
    // No registry here: the workstation is the short host name, and the
    // domain comes only from a "domain\user" user code.
    const QString workstation = QSysInfo::machineHostName().section(u'.', 0, 0).toUpper();
    QString domain;
    QString user = m_tunnelProxyUsercode;
    const qsizetype backslash = user.indexOf(u'\\');
    if (backslash >= 0) {
        domain = user.left(backslash);
        user = user.mid(backslash + 1);
    }

    QByteArray message;
    if (step == AuthStep::NtlmType1Sent)
        message = TNTLM::BuildType1();
    else
        message = TNTLM::BuildType3(domain, workstation, challenge, m_tunnelProxyPassword, user);
    // The step is recorded when its message is built, so the next 407 is judged against it.
    m_authStep = step;
    return BuildConnectRequest() + "Proxy-Connection: Keep-Alive" + kLineEnd
           + "Proxy-Authorization: NTLM " + message + kLineEnd;
}

void TTunnelProxySocket::SendToProxy(const QByteArray &request, const QString &openTag,
                                     const QString &closeTag)
{
    Show(openTag, request, closeTag);
    // Each request's answer is parsed from an empty buffer.
    m_answer.clear();
    m_bodyToDrop = 0;
    m_pendingChallenge.reset();
    // Each request gets its own time limit.
    m_answerTimer.start(g_answerTimeoutMs);
    m_socket->write(request);
}

void TTunnelProxySocket::Show(const QString &openTag, const QByteArray &text, const QString &closeTag) const
{
    if (DebugDisplay)
        DebugDisplay(openTag + masked(text) + closeTag);
}

void TTunnelProxySocket::ReceiveProxyAnswer(int error)
{
    if (error != 0) {
        // Socket errors reported during the handshake end it.
        TunnelError(error, QStringLiteral("data receive error"));
        return;
    }
    try {
        const QByteArray data = m_socket->readAll();
        if (m_pendingChallenge) {
            // The body of a challenge answer is read and dropped, so that the
            // next answer on the kept connection starts clean.
            m_bodyToDrop -= data.size();
            // With Content-Length 100 and 40 body bytes after the header, 60 remain; once reads
            // cover them, Type 3 is sent, and any surplus bytes are dropped too.
            if (m_bodyToDrop <= 0)
                SendType3();
            return;
        }
        m_answer += data;
        const qsizetype headerEnd = m_answer.indexOf(kHeaderEnd);
        // The header is incomplete: wait for more, unless it has already passed the size limit.
        if (headerEnd < 0) {
            if (m_answer.size() > kMaxAnswerHeader)
                TunnelError(kTunnelConnectError, QString::fromLatin1(m_answer.left(kMaxAnswerHeader)));
            return;
        }
        if (headerEnd + kHeaderEnd.size() > kMaxAnswerHeader) {
            TunnelError(kTunnelConnectError, QString::fromLatin1(m_answer.left(kMaxAnswerHeader)));
            return;
        }
        const QByteArray header = m_answer.left(headerEnd + kHeaderEnd.size());
        // Bytes after the header: the challenge body, or the target's first bytes after a 200.
        const QByteArray rest = m_answer.mid(header.size());
        m_answer.clear();
        Show(QStringLiteral("<Response from ProxyServer:>\r\n"), header,
             QStringLiteral("</Response from ProxyServer:>"));
        JudgeProxyAnswer(header, rest);
    } catch (...) {
        TunnelError(kTunnelInternalError, QStringLiteral("internal TunnelProxy error"));
    }
}

void TTunnelProxySocket::JudgeProxyAnswer(const QByteArray &header, const QByteArray &rest)
{
    const int status = statusCode(header);
    if (status == 200) {
        // Bytes after the header are the target's, for the layer above.
        m_received += rest;
        TunnelStands();
        return;
    }
    const QString answer = QString::fromLatin1(header);
    // Any other status, such as 403 or 502, fails with the answer header as its message.
    if (status != 407) {
        TunnelError(kTunnelConnectError, answer);
        return;
    }
    // Basic is tried once; a second Basic 407 then fails unless NTLM is also offered.
    if (containsText(header, "Authenticate: Basic") && m_authStep == AuthStep::None) {
        m_authStep = AuthStep::Basic;
        ReconnectQuietly();
        return;
    }
    if (!containsText(header, "Authenticate: NTLM")) {
        TunnelError(kTunnelConnectError, answer);
        return;
    }
    switch (m_authStep) {
    case AuthStep::None:
    case AuthStep::Basic:
        // NTLM starts on a fresh connection with the Type 1 message.
        m_authStep = AuthStep::NtlmType1Sent;
        ReconnectQuietly();
        return;
    case AuthStep::NtlmType1Sent: {
        const std::optional<QByteArray> challenge = TNTLM::ParseType2(ntlmChallengeText(header));
        if (!challenge) {
            TunnelError(kTunnelConnectError, answer);
            return;
        }
        Show(QStringLiteral("<Get from ProxyServer (NTLM2):>\r\n"), header,
             QStringLiteral("</Get from ProxyServer (NTLM2):>"));
        bool ok = false;
        // A missing or unparsable Content-Length counts as zero.
        const qint64 length = headerValue(header, "Content-Length").value_or("0").toLongLong(&ok);
        m_pendingChallenge = challenge;
        // Body bytes already in rest count against the length.
        m_bodyToDrop = (ok && length > 0 ? length : 0) - rest.size();
        if (m_bodyToDrop <= 0)
            SendType3();
        return;
    }
    // A 407 after Type 3 means the credentials were refused.
    case AuthStep::NtlmType3Sent:
        TunnelError(kTunnelConnectError, answer);
        return;
    }
}

void TTunnelProxySocket::SendType3()
{
    // Copied because SendToProxy resets m_pendingChallenge.
    const QByteArray challenge = *m_pendingChallenge;
    const QByteArray request = BuildNtlmRequest(AuthStep::NtlmType3Sent, challenge) + kLineEnd;
    SendToProxy(request, QStringLiteral("<Send to ProxyServer (NTLM3):>\r\n"),
                QStringLiteral("</Send to ProxyServer (NTLM3):>"));
}

void TTunnelProxySocket::TunnelStands()
{
    m_waitingForProxy = false;
    m_answerTimer.stop();
    if (OnSessionConnected)
        OnSessionConnected(this, 0);
    // Target bytes that arrived with the 200 header are delivered at once.
    if (!m_received.isEmpty() && OnDataAvailable)
        OnDataAvailable(this);
}

void TTunnelProxySocket::TunnelError(int code, const QString &msg)
{
    m_waitingForProxy = false;
    // Also cancels a queued quiet reconnect.
    m_reconnectPending = false;
    m_answerTimer.stop();
    if (OnTunnelProxyError)
        OnTunnelProxyError(this, code, msg);
    if (OnSessionConnected)
        OnSessionConnected(this, code);
    // Aborted after the callbacks, with m_waitingForProxy already off, so the resulting
    // disconnection does not report a tunnel error again.
    m_socket->abort();
}
