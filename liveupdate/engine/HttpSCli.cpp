/*
 * Runs a blocking HTTP or HTTPS GET on Qt's network stack. Get resets the answer fields, checks
 * the URL, sets the proxy and starts the total timer, then calls RunRequest once per hop while it
 * returns a redirect target. Inside RunRequest, a local event loop lets ReadHeader record status,
 * length and headers and ReadBody stream blocks into RcvdStream, while a trickle guard and byte
 * limits can stop the reply. Fail keeps the first failure, Stop also aborts, and Get succeeds
 * exactly when none was recorded.
 */
#include "HttpSCli.h"

#include "LUConst.h"
#include "StrictInteger.h"
#include "TrickleGuard.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace {

// Only these codes count as redirects, and only with a Location header; 300 and 304 are handled as
// ordinary answers.
bool IsRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The body is read in blocks of this size.
constexpr qint64 kBlockSize = 256 * 1024;

// A Content-Length value: decimal digits only. Anything else (a sign, a
// fraction, a list) is no length, and the body cannot be known to be whole.
std::optional<qint64> ParseContentLength(const QByteArray &value)
{
    const QByteArray digits = value.trimmed();
    // For example, " 1024 " gives 1024, while "+1024" or "10, 10" give no length. Digits beyond
    // the qint64 range fail in toLongLong.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 length = digits.toLongLong(&ok);
    return ok ? std::optional<qint64>(length) : std::nullopt;
}

quint16 PortOf(const QString &text, quint16 fallback)
{
    const std::optional<qint32> port = ParseStrictInteger(text);
    // A value such as "0" or "70000" falls back to the given port.
    return port && *port > 0 && *port <= 65535 ? quint16(*port) : fallback;
}

} // namespace

THttpSCli::THttpSCli(QObject *parent)
    : QObject(parent)
    , m_manager(std::make_unique<QNetworkAccessManager>())
    , m_progressTimer(std::make_unique<QTimer>())
    , m_totalTimer(std::make_unique<QTimer>())
    , m_block(kBlockSize, Qt::Uninitialized)
{
    // Redirects are followed by hand, so the hop count and scheme rule in RunRequest apply.
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_totalTimer->setSingleShot(true);
    // One timer spans every hop of a Get. On expiry it records TimedOut and aborts the current
    // reply.
    connect(m_totalTimer.get(), &QTimer::timeout, this,
            [this] { Stop(TFailure::TimedOut, QStringLiteral("Connection timed out.")); });
}

THttpSCli::~THttpSCli()
{
    if (m_reply)
        m_reply->abort();
}

void THttpSCli::ResetAnswer()
{
    StatusCode = 0;
    ReasonPhrase.clear();
    ContentLength = -1;
    RcvdCount = 0;
    RcvdHeader.clear();
    Failure = TFailure::None;
    FailureText.clear();
    WriteError = 0;
    // Cleared so that the next answer's header is read again.
    m_docBegun = false;
}

void THttpSCli::Fail(TFailure failure, const QString &text)
{
    // The first failure stands, so the error that an abort causes later cannot hide the cause.
    if (Failure != TFailure::None)
        return;
    Failure = failure;
    FailureText = text;
}

void THttpSCli::Stop(TFailure failure, const QString &text)
{
    Fail(failure, text);
    if (m_reply)
        m_reply->abort();
}

bool THttpSCli::CheckScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") && !url.host().isEmpty())
        return true;
    // HTTPS also needs m_ssl. Both schemes need a host, so "http:foo" is refused as not an HTTP
    // URL.
    if (scheme == QLatin1String("https") && !url.host().isEmpty()) {
        if (m_ssl)
            return true;
        Fail(TFailure::Refused, csMsgHttpsSwitchedOff);
        return false;
    }
    Fail(TFailure::Refused, csMsgNotAnHttpUrl);
    return false;
}

void THttpSCli::ApplyProxy()
{
    if (Proxy.trimmed().isEmpty()) {
        m_manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        return;
    }
    m_manager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, Proxy.trimmed(), PortOf(ProxyPort, 80),
                                      ProxyUsername, ProxyPassword));
}

QString THttpSCli::ProxyName() const
{
    const QString host = Proxy.trimmed();
    // For example, Proxy " gw " with ProxyPort "3128" gives "gw:3128".
    return host.isEmpty() ? QString() : host + u':' + QString::number(PortOf(ProxyPort, 80));
}

bool THttpSCli::Get()
{
    ResetAnswer();
    QUrl url(URL, QUrl::TolerantMode);
    if (!CheckScheme(url))
        return false;
    // Each transfer starts without the credentials and connections of the
    // last: Qt keeps the proxy credentials of every authentication it made
    // and warns on standard error, naming the proxy user, when it stores
    // them again (a proxy that closes the connection after each answer has
    // each request authenticate anew).
    m_manager->clearAccessCache();
    ApplyProxy();
    if (TotalTimeoutMs > 0)
        m_totalTimer->start(TotalTimeoutMs);
    // Each hop uses up one redirect. At 0, RunRequest refuses a further Location, so at most
    // kMaxRedirects redirects are followed.
    for (int redirectsLeft = kMaxRedirects;; --redirectsLeft) {
        const QUrl next = RunRequest(url, redirectsLeft);
        if (next.isEmpty())
            break;
        url = next;
    }
    m_totalTimer->stop();
    return Failure == TFailure::None;
}

QUrl THttpSCli::RunRequest(const QUrl &url, int redirectsLeft)
{
    QNetworkRequest request(url);
    // HTTP/2 is off and the cache is bypassed, so every request goes to the server over HTTP/1.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Packages are stored byte for byte: ask for no transfer compression.
    request.setRawHeader("Accept-Encoding", "identity");

    m_redirectAnswer = false;
    m_sends = 0;
    QNetworkReply *reply = m_manager->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::requestSent, this, &THttpSCli::CountSend);
    // The network layer stops reading from the socket while this much is
    // waiting, so a fast server cannot fill the memory.
    reply->setReadBufferSize(kReadBufferSize);
    QEventLoop loop;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { ReadHeader(reply); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { ReadBody(reply); });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    TTrickleGuard guard(StallTimeoutMs, MinBytesPerWindow);
    guard.Start(RcvdCount);
    const auto progressCheck = connect(m_progressTimer.get(), &QTimer::timeout, this, [this, &guard] {
        if (guard.Starved(RcvdCount))
            Stop(TFailure::TimedOut, QStringLiteral("Connection timed out."));
    });
    // Checks ten times per stall window, but no more often than every 10 ms. For example, a 30000
    // ms stall timeout checks every 3000 ms.
    m_progressTimer->start(std::max(10, StallTimeoutMs / 10));
    if (!reply->isFinished())
        loop.exec();
    // The loop also ends when the program does (every event loop is told to
    // quit): what arrived by then is no whole document.
    if (!reply->isFinished())
        Stop(TFailure::Cancelled, QStringLiteral("Operation cancelled."));
    m_progressTimer->stop();
    disconnect(progressCheck);
    // Drains whatever the last readyRead left, before the reply is released.
    ReadBody(reply);
    m_reply = nullptr;
    // deleteLater keeps the reply valid for the status and header reads below.
    reply->deleteLater();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    QUrl target;
    // Order matters: our own failure, no status (no answer at all), redirect, HTTP error, short
    // body, then network error.
    if (Failure != TFailure::None) {
        // Our own ending (time-out, cancel, a failed write) stands.
    } else if (!status.isValid()) {
        Fail(TFailure::ConnectFailed, reply->errorString());
    } else if (m_redirectAnswer) {
        const QUrl location = url.resolved(QUrl::fromEncoded(reply->rawHeader("Location").trimmed()));
        // A relative Location is resolved against the current URL. The redirect is taken only with
        // hops left, the same scheme and a host, so http and https never switch.
        if (redirectsLeft > 0 && location.scheme().compare(url.scheme(), Qt::CaseInsensitive) == 0
            && !location.host().isEmpty())
            target = location;
        else
            Fail(TFailure::RedirectRefused, ReasonPhrase);
    } else if (StatusCode >= 400) {
        Fail(TFailure::HttpStatus, ReasonPhrase);
    } else if (ContentLength >= 0 && RcvdCount < ContentLength) {
        Fail(TFailure::CutShort, QStringLiteral("The connection closed before the whole document arrived."));
    } else if (reply->error() != QNetworkReply::NoError) {
        Fail(TFailure::ConnectFailed, reply->errorString());
    }
    // Runs for every answer whose document began, failed or not, but not for a redirect hop.
    if (m_docBegun && target.isEmpty() && OnDocEnd)
        OnDocEnd();
    return target;
}

void THttpSCli::CountSend()
{
    // Each resend of the request by Qt counts. More than kMaxSends sends stop it.
    if (++m_sends > kMaxSends)
        Stop(TFailure::SendsUsedUp, QStringLiteral("The request was sent %1 times without an answer.").arg(kMaxSends));
}

void THttpSCli::ReadHeader(QNetworkReply *reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The header is read once per answer, and nothing is taken before a status exists.
    if (!status.isValid() || m_docBegun)
        return;
    StatusCode = status.toInt();
    ReasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    m_redirectAnswer = IsRedirect(StatusCode) && reply->hasRawHeader("Location");
    // A redirect records only status and reason. m_docBegun stays false, so ReadBody discards its
    // page.
    if (m_redirectAnswer)
        return;
    if (reply->hasRawHeader("Content-Length")) {
        const std::optional<qint64> length = ParseContentLength(reply->rawHeader("Content-Length"));
        if (!length) {
            Stop(TFailure::CutShort, QStringLiteral("The announced length is not a number."));
            return;
        }
        ContentLength = *length;
    }
    // A negative MaxBodyBytes means no limit. An unknown length (-1) passes here and is checked
    // block by block in ReadBody.
    if (MaxBodyBytes >= 0 && ContentLength > MaxBodyBytes) {
        Stop(TFailure::TooLarge, QStringLiteral("The announced document is too large."));
        return;
    }
    RcvdHeader.clear();
    for (const auto &[name, value] : reply->rawHeaderPairs())
        RcvdHeader.append(QString::fromLatin1(name) + QStringLiteral(": ") + QString::fromLatin1(value));
    if (OnHeaderEnd)
        OnHeaderEnd();
    m_docBegun = true;
    if (OnDocBegin)
        OnDocBegin();
}

void THttpSCli::ReadBody(QNetworkReply *reply)
{
    if (!reply->isOpen())
        return;
    if (!m_docBegun) {
        // Data can arrive before metaDataChanged is handled, so the header is read here first.
        ReadHeader(reply);
        if (!m_docBegun) {
            reply->readAll(); // a redirect's own page is not part of the document
            return;
        }
    }
    bool received = false;
    while (reply->isOpen() && reply->bytesAvailable() > 0) {
        const qint64 count = reply->read(m_block.data(), m_block.size());
        if (count <= 0)
            break;
        // Checked before writing, so a block that would cross the limit is never stored and
        // RcvdCount never exceeds MaxBodyBytes.
        if (MaxBodyBytes >= 0 && RcvdCount + count > MaxBodyBytes) {
            Stop(TFailure::TooLarge, QStringLiteral("The document is too large."));
            return;
        }
        // Cleared so that WriteError holds only this write's errno, or 0 when the stream set none.
        errno = 0;
        if (RcvdStream && RcvdStream->write(m_block.constData(), count) != count) {
            WriteError = errno;
            Stop(TFailure::WriteFailed, RcvdStream->errorString());
            return;
        }
        RcvdCount += count;
        received = true;
    }
    // Fires once per batch of blocks, not once per block.
    if (received && OnDocData)
        OnDocData();
}

void THttpSCli::Abort()
{
    if (m_reply)
        Stop(TFailure::Cancelled, QStringLiteral("Operation cancelled."));
}
