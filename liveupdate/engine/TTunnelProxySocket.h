#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>
#include <QNetworkProxy>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

enum class TTunnelProxyAuthentication { tunnelproxyNoAuthentication, tunnelproxyAuthenticateUsercode };

// Raised by the socket's error path when no OnError handler takes the error.
class ESocketException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A client socket that can reach its target through an HTTP proxy with the
// CONNECT method, authenticating to the proxy with Basic or NTLM (version 1).
// Without a tunnel proxy server every call goes straight to the TCP socket.
// The layer above sees the same events either way: the session connects (with
// an error code when it failed), data arrive, the session closes.
class TTunnelProxySocket : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString TunnelUserName READ TunnelUserName WRITE setTunnelUserName)
    Q_PROPERTY(QString TunnelPassWord READ TunnelPassWord WRITE setTunnelPassWord)
    Q_PROPERTY(QString TunnelProxyServer READ TunnelProxyServer WRITE setTunnelProxyServer)
    Q_PROPERTY(QString TunnelProxyPort READ TunnelProxyPort WRITE setTunnelProxyPort)
    Q_PROPERTY(QString TunnelProxyUsercode READ TunnelProxyUsercode WRITE setTunnelProxyUsercode)
    Q_PROPERTY(QString TunnelProxyPassword READ TunnelProxyPassword WRITE setTunnelProxyPassword)

public:
    using TTunnelProxyErrorEvent = std::function<void(TTunnelProxySocket *Sender, int Error, const QString &Msg)>;
    using TSessionEvent = std::function<void(TTunnelProxySocket *Sender, int Error)>;
    using TNotifyEvent = std::function<void(TTunnelProxySocket *Sender)>;
    using TSocketErrorEvent = std::function<void(TTunnelProxySocket *Sender, const QString &Msg)>;
    using TTextSink = std::function<void(const QString &Text)>;

    static constexpr int kTunnelConnectError = 30002;
    static constexpr int kTunnelInternalError = 30013;

    explicit TTunnelProxySocket(QObject *parent = nullptr);
    ~TTunnelProxySocket() override;

    // The target of the connection: host name or address, and port number or
    // service name.
    QString Addr;
    QString Port;

    QString TunnelUserName() const { return m_tunnelUserName; }
    void setTunnelUserName(const QString &value) { m_tunnelUserName = value; }
    QString TunnelPassWord() const { return m_tunnelPassWord; }
    void setTunnelPassWord(const QString &value) { m_tunnelPassWord = value; }
    QString TunnelProxyServer() const { return m_tunnelProxyServer; }
    void setTunnelProxyServer(const QString &value);
    QString TunnelProxyPort() const { return m_tunnelProxyPort; }
    void setTunnelProxyPort(const QString &value);
    QString TunnelProxyUsercode() const { return m_tunnelProxyUsercode; }
    void setTunnelProxyUsercode(const QString &value) { m_tunnelProxyUsercode = value; }
    QString TunnelProxyPassword() const { return m_tunnelProxyPassword; }
    void setTunnelProxyPassword(const QString &value) { m_tunnelProxyPassword = value; }
    TTunnelProxyAuthentication TunnelProxyAuthentication = TTunnelProxyAuthentication::tunnelproxyNoAuthentication;

    // Replacement lines of the CONNECT request; empty unless set by code.
    QString ReplacementRequestLine;
    QString ReplacementHostLine;
    QString ExtraHeaderLine;

    TTunnelProxyErrorEvent OnTunnelProxyError;
    TSessionEvent OnTunnelProxyConnected; // the TCP connection to the proxy came up or failed
    TSessionEvent OnSessionConnected;     // the layer above may speak (Error 0) or the connect failed
    TNotifyEvent OnDataAvailable;
    TSessionEvent OnSessionClosed;
    TSocketErrorEvent OnError;             // the socket's error path; without it errors are raised
    TTextSink DebugDisplay;                // optional: the proxy conversation, secrets masked

    // Connects to Addr:Port, through the tunnel proxy when one is set.
    void Connect();
    void Close();
    bool IsClosed() const;
    qint64 Send(const QByteArray &data);
    // Every byte received for the layer above so far.
    QByteArray ReceiveAll();
    QAbstractSocket::SocketState State() const;

    // The CONNECT request's lines before any authentication line.
    QByteArray BuildConnectRequest() const;

    // Time limit for the proxy's answer; tests shorten it.
    static void setAnswerTimeoutForTests(int milliseconds);

private:
    enum class AuthStep { None = 0, Basic = 1, NtlmType1Sent = 2, NtlmType3Sent = 3 };

    void AssignDefaultValue();
    void SocketError(const QString &msg);
    void ConnectToProxy();
    void ReconnectQuietly();
    void SendConnectRequest(int error);
    void ReceiveProxyAnswer(int error);
    void JudgeProxyAnswer(const QByteArray &header, const QByteArray &rest);
    void SendType3();
    void TunnelError(int code, const QString &msg);
    QByteArray BuildNtlmRequest(AuthStep step, const QByteArray &challenge);
    void SendToProxy(const QByteArray &request, const QString &openTag, const QString &closeTag);
    void Show(const QString &openTag, const QByteArray &text, const QString &closeTag) const;
    void TunnelStands();

    void onConnected();
    void onReadyRead();
    void onDisconnected();
    void onErrorOccurred(QAbstractSocket::SocketError error);
    void onAnswerTimeout();

    std::unique_ptr<QTcpSocket> m_socket;
    QTimer m_answerTimer;

    QString m_tunnelUserName;
    QString m_tunnelPassWord;
    QString m_tunnelProxyServer;
    QString m_tunnelProxyPort;
    QString m_tunnelProxyUsercode;
    QString m_tunnelProxyPassword;

    bool m_tunnelEnabled = false;
    bool m_waitingForProxy = false;
    bool m_closingQuietly = false;
    bool m_reconnectPending = false;
    bool m_tcpConnected = false;
    AuthStep m_authStep = AuthStep::None;
    std::optional<quint16> m_cachedProxyPort;
    std::optional<QHostAddress> m_cachedProxyAddress;
    QString m_targetPort;

    QByteArray m_answer;                        // the proxy's answer being read
    std::optional<QByteArray> m_pendingChallenge; // a challenge whose answer body is still arriving
    qint64 m_bodyToDrop = 0;                    // bytes of that body still to read and drop
    QByteArray m_received;      // bytes for the layer above
};
