#pragma once

#include <QIODevice>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// The update client's HTTP client. Get() is synchronous: it waits in a nested
// event loop, so the windows stay alive meanwhile, and ends as timed out when
// fewer than MinBytesPerWindow arrived within the last StallTimeoutMs, or when
// it has run for TotalTimeoutMs. The body goes to RcvdStream as it arrives,
// through a read buffer of bounded size, and never beyond MaxBodyBytes. Plain
// HTTP only while the SSL switch is off (the client always switches it off):
// an https URL is then refused before anything is sent. Redirects are followed within the same scheme, at
// most five times. One request is sent at most kMaxSends times: a peer that
// closes each connection before its answer (a proxy that drops it after its
// authentication challenge, or after the answer to that) ends the request as
// SendsUsedUp instead of being asked again and again.
class THttpSCli : public QObject
{
public:
    // Why the last Get() failed, beyond its HTTP status.
    enum class TFailure {
        None,
        HttpStatus,      // an answer with status 400 or above
        RedirectRefused, // a redirect to another scheme, or one too many
        ConnectFailed,   // no answer at all: refused, unresolved, closed early
        TimedOut,        // too little progress, or the whole time used up
        TooLarge,        // the body is, or was announced, larger than MaxBodyBytes
        CutShort,        // fewer bytes than announced, or a length that is no number
        Cancelled,       // Abort() was called
        Refused,         // the URL was not sent (scheme not offered)
        WriteFailed,     // the receive stream refused the data
        SendsUsedUp      // sent kMaxSends times, and each time the connection closed before an answer
    };

    static constexpr int kDefaultStallTimeoutMs = 60000;
    static constexpr qint64 kDefaultMinBytesPerWindow = 1024;
    static constexpr int kMaxRedirects = 5;
    // How often one request may be sent. Authenticating to a proxy takes up
    // to three sends (NTLM: the request, the negotiate message, the answer to
    // the challenge; Basic: two), and Qt's network layer sends once more for
    // each of up to three connections that closed before their answer. A
    // peer that takes more drops every connection it is given.
    static constexpr int kMaxSends = 6;
    // What the network layer may hold of a body the program has not read yet.
    static constexpr qint64 kReadBufferSize = 1024 * 1024;

    explicit THttpSCli(QObject *parent = nullptr);
    ~THttpSCli() override;

    // The request.
    QString URL;
    QString Proxy;          // proxy host; empty: no proxy at all
    QString ProxyPort;      // default 80
    QString ProxyUsername;  // Basic authentication to the proxy when set
    QString ProxyPassword;
    QIODevice *RcvdStream = nullptr; // receives the body; not owned, may be none
    int StallTimeoutMs = kDefaultStallTimeoutMs;            // the progress window
    qint64 MinBytesPerWindow = kDefaultMinBytesPerWindow;  // least progress per window
    int TotalTimeoutMs = 0;                                // 0: no bound on the whole Get()
    qint64 MaxBodyBytes = -1;                              // -1: no bound on the body

    // "host:port" of the proxy in use, empty when there is none.
    QString ProxyName() const;

    void SetSSL(bool on) { m_ssl = on; }
    bool SSL() const { return m_ssl; }

    // Sends the GET and waits for its end. True when an answer below 400 was
    // received in full.
    bool Get();
    // Ends a running Get() as cancelled.
    void Abort();

    // The answer to the last Get().
    int StatusCode = 0;     // 0 when no answer came
    QString ReasonPhrase;
    qint64 ContentLength = -1; // -1 when not announced
    qint64 RcvdCount = 0;      // body bytes received
    QStringList RcvdHeader;    // "Name: value" lines of the answer
    TFailure Failure = TFailure::None;
    QString FailureText;       // what went wrong, for the failure kinds without a status
    int WriteError = 0;        // the system's error number (errno) of a failed write, 0 when unknown

    // Events, in this order for each answer: header end, document begin,
    // document data (each time bytes arrive), document end.
    std::function<void()> OnHeaderEnd;
    std::function<void()> OnDocBegin;
    std::function<void()> OnDocData;
    std::function<void()> OnDocEnd;

private:
    void ResetAnswer();
    bool CheckScheme(const QUrl &url);
    void ApplyProxy();
    // Runs one request; answers the redirect target when the answer is a
    // redirect to follow, else an empty URL.
    QUrl RunRequest(const QUrl &url, int redirectsLeft);
    void ReadHeader(QNetworkReply *reply);
    void ReadBody(QNetworkReply *reply);
    // Counts a send of the running request; ends it past the bound.
    void CountSend();
    void Fail(TFailure failure, const QString &text);
    // Ends the running request with `failure`.
    void Stop(TFailure failure, const QString &text);

    std::unique_ptr<QNetworkAccessManager> m_manager;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QTimer> m_progressTimer;
    std::unique_ptr<QTimer> m_totalTimer;
    QByteArray m_block; // the read block, reused for every chunk
    bool m_ssl = true;
    bool m_redirectAnswer = false;
    bool m_docBegun = false;
    int m_sends = 0; // of the running request
};
