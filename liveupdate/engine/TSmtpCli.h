#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>

enum class TSmtpRequest { smtpConnect, smtpHelo, smtpMailFrom, smtpRcptTo, smtpData, smtpQuit };

// A small event-driven SMTP client: each request sends one step of the
// conversation and reports its end through OnRequestDone with an error code
// (0, the server's reply code when it refused, or a socket error code).
// Every step has a time limit.
class TSmtpCli : public QObject
{
    Q_OBJECT

public:
    using TRequestDone = std::function<void(TSmtpCli *Sender, TSmtpRequest Request, int Error)>;
    using TResponse = std::function<void(TSmtpCli *Sender, const QString &Line)>;
    // Body line `lineNumber` (1-based), at most `maxLength` characters; false
    // when there are no more lines.
    using TGetData = std::function<bool(TSmtpCli *Sender, int LineNumber, int MaxLength, QString &Line)>;

    static constexpr int kDataBufferSize = 1024;

    explicit TSmtpCli(QObject *parent = nullptr);
    ~TSmtpCli() override;

    QString Host;
    QString Port = QStringLiteral("smtp");
    QString SignOn;       // the HELO name; empty for this machine's host name
    QString FromName;     // the envelope sender
    QStringList RcptName; // the envelope recipients
    QString HdrFrom;
    QString HdrReplyTo;
    QString HdrTo;
    QString HdrSubject;

    TRequestDone OnRequestDone;
    TResponse OnResponse;
    TGetData OnGetData;

    void Connect();
    void Helo();
    void MailFrom();
    void RcptTo();
    void Data();
    void Quit();
    void Abort();

    // Test seams: the port every connection uses in place of Port, and the
    // time limit of one step.
    static void setPortForTests(quint16 port);
    static void setStepTimeoutForTests(int milliseconds);

private:
    void Send(const QByteArray &line, const QList<int> &accepted);
    void Finish(int error);
    void SendMessage();
    QByteArray MessageHeader() const;
    void onReadyRead();
    void onErrorOccurred(QAbstractSocket::SocketError error);
    void onTimeout();

    std::unique_ptr<QTcpSocket> m_socket;
    QTimer m_stepTimer;
    TSmtpRequest m_request = TSmtpRequest::smtpConnect;
    bool m_busy = false;
    QList<int> m_accepted;   // reply codes that complete the step
    QStringList m_pendingRecipients;
    bool m_inMessage = false;
    QByteArray m_lineBuffer;
};
