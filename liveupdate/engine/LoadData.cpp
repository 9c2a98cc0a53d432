/*
 * Fetches files over HTTP for the update engine, either directly through the HTTP client or by
 * asking a local service to fetch and then following the service's progress file. Every transfer
 * writes to a ".part" receive file beside its target and renames it into place only when no error
 * was recorded, so a failed transfer leaves neither file. DownloadFile is the common entry:
 * LoadDefinition calls it with the definition limits and parses the result into Document, and
 * DownloadPackage calls it with the item's announced size and names the package by the item id.
 * m_bounds holds the current transfer's size and time limits for the helpers and error texts, and
 * the three client callbacks feed the progress sink while m_progressOpen is set.
 */
#include "LoadData.h"

#include "ClientGlobals.h"
#include "IniFile.h"
#include "LUConst.h"
#include "PlainFileName.h"
#include "StrictInteger.h"
#include "SystemErrorText.h"
#include "TransferProgressSink.h"
#include "TrickleGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

const QString kLineBreak = QStringLiteral("\r\n");
const QString kGeneral = QStringLiteral("General");

// The name with its extension (from the last "." of the file name) replaced.
QString ChangeFileExt(const QString &path, const QString &extension)
{
    // Only "/" counts as separator: "/d/pkg.zip" with ".txt" gives "/d/pkg.txt", while "/a.b/c"
    // has its dot before the slash and gives "/a.b/c.txt".
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    return (dot > slash ? path.left(dot) : path) + extension;
}

QString ExtractFileExt(const QString &name)
{
    // The last dot anywhere counts: "data.tar.gz" gives ".gz"; a name with no dot gives an empty
    // extension.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

// Downloads arrive under this name beside the target and take the target's
// name only once they are whole. Its ".tmp" sibling (the service's progress
// file) is the target's name plus ".tmp", never the receive name itself.
QString ReceiveFileOf(const QString &target)
{
    // Example: target "x.zip" is received as "x.zip.part".
    return target + QStringLiteral(".part");
}

QString CannotCreate(const QString &what)
{
    return FormatText(csMsgCannotCreateDir, what);
}

// "Cannot write file "…". <reason>": the reason in the user's language where
// the system's error number is known, else the device's own text.
QString CannotWrite(const QString &fileName, int error, const QString &deviceText)
{
    return FormatText(FormatText(csMsgCannotWriteFile, fileName), error != 0 ? SystemErrorText(error) : deviceText);
}

} // namespace

TLoadDataUnit::TLoadDataUnit()
    : HttpClient(std::make_unique<THttpSCli>())
{
    // The callbacks capture this; the client is owned by the unit and goes with it, so it cannot
    // call them afterwards.
    HttpClient->OnHeaderEnd = [this] { HttpHeaderEnd(); };
    HttpClient->OnDocBegin = [this] { HttpDocBegin(); };
    HttpClient->OnDocData = [this] { HttpDocData(); };
}

TLoadDataUnit::~TLoadDataUnit() = default;

void TLoadDataUnit::ApplyProxySettings()
{
    // SSL is turned off and every proxy field cleared first, so a proxy removed from the settings
    // no longer applies.
    HttpClient->SetSSL(false);
    HttpClient->Proxy.clear();
    HttpClient->ProxyPort.clear();
    HttpClient->ProxyUsername.clear();
    HttpClient->ProxyPassword.clear();
    QString host = ProxyServer.trimmed();
    if (host.isEmpty())
        return;
    QString port = ProxyPort.trimmed();
    // "http://host[:port][/]" names the proxy by its URL; any other value is
    // the host as it stands.
    if (host.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)) {
        const QUrl url(host, QUrl::TolerantMode);
        host = url.host();
        if (port.isEmpty() && url.port() > 0)
            port = QString::number(url.port());
    }
    HttpClient->Proxy = host;
    HttpClient->ProxyPort = port;
    HttpClient->ProxyUsername = ProxyUser;
    HttpClient->ProxyPassword = ProxyPassword;
}

QString TLoadDataUnit::ServiceRequestUrl(const QString &port, const QString &url, const QString &localFile)
{
    // Both the remote URL and the local file are percent-encoded so that their "&", "=" and blanks
    // stay inside their own query values.
    return QStringLiteral("http://127.0.0.1:%1/LU?u=%2&f=%3")
        .arg(port.trimmed(), QString::fromLatin1(QUrl::toPercentEncoding(url)),
             QString::fromLatin1(QUrl::toPercentEncoding(localFile)));
}

void TLoadDataUnit::RemoveStaleReceiveFiles(const QString &folder)
{
    // A blank folder is skipped, since an empty QDir path would mean the current folder.
    if (folder.trimmed().isEmpty())
        return;
    const QDir dir(folder);
    // Hidden files are included; every "*.part" file of the folder goes, whatever target it
    // belonged to.
    for (const QString &name : dir.entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));
}

bool TLoadDataUnit::DownloadFile(bool showProgress, const QString &url, QString &error, const QString &targetFile)
{
    // Packages get the default size limit and no total time limit, a zero timeout meaning none.
    return DownloadFile(showProgress, url, error, targetFile, {PackageSizeLimit, 0});
}

bool TLoadDataUnit::DownloadFile(bool showProgress, const QString &url, QString &error, const QString &targetFile,
                                 const TBounds &bounds)
{
    error.clear();
    // Kept for the transfer helpers and TooLargeText until the next call.
    m_bounds = bounds;
    const QString receiveFile = ReceiveFileOf(targetFile);
    // Both files are removed first, so neither an old target nor an old receive file can pass for
    // this transfer's result.
    QFile::remove(targetFile);
    QFile::remove(receiveFile);
    HttpClient->URL = url;
    if (ProgressSink) {
        // The progress text shows the URL without its user info.
        ProgressSink->Open(csMsgCheckingForUpdates, FormatText(csMsgCheckingForUpdatesURL, DisplayUrl(url)),
                           showProgress);
        m_progressOpen = true;
    }
    if (UseLocalService)
        ServiceTransfer(url, receiveFile, error);
    else
        DirectTransfer(url, receiveFile, error);
    // The error texts name the URL; they never show its user name and password.
    if (DisplayUrl(url) != url)
        error.replace(url, DisplayUrl(url));
    // The receive file takes the target's name only when no error was recorded; a failed rename
    // counts as not being able to create the target.
    if (error.isEmpty()
        && std::rename(QFile::encodeName(receiveFile).constData(), QFile::encodeName(targetFile).constData()) != 0)
        error = CannotCreate(targetFile);
    if (!error.isEmpty())
        QFile::remove(receiveFile);
    if (m_progressOpen) {
        ProgressSink->Close();
        m_progressOpen = false;
    }
    // Lets pending events run before the result is returned.
    QCoreApplication::processEvents();
    return error.isEmpty();
}

void TLoadDataUnit::DirectTransfer(const QString &url, const QString &receiveFile, QString &error)
{
    QFile file(receiveFile);
    // Unbuffered: each block goes to the system as it arrives, so a refused
    // write (a full disk) ends the transfer at once, with its reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        error = CannotCreate(receiveFile);
        return;
    }
    // The client writes straight into the file; the pointer is cleared after Get so the client
    // never holds the closed file.
    HttpClient->RcvdStream = &file;
    HttpClient->StallTimeoutMs = StallTimeoutMs;
    HttpClient->MinBytesPerWindow = MinBytesPerWindow;
    HttpClient->TotalTimeoutMs = m_bounds.totalTimeoutMs;
    HttpClient->MaxBodyBytes = m_bounds.maxBytes;
    const bool received = HttpClient->Get();
    HttpClient->RcvdStream = nullptr;
    // errno is cleared so that flushError reflects only the flush.
    errno = 0;
    const bool written = file.flush();
    const int flushError = errno;
    file.close();

    using TFailure = THttpSCli::TFailure;
    // The classified failures set their message first and return; the checks below run only for
    // the others.
    switch (HttpClient->Failure) {
    case TFailure::Refused:
        error = url + kLineBreak + HttpClient->FailureText;
        return;
    case TFailure::WriteFailed:
        error = CannotWrite(receiveFile, HttpClient->WriteError, HttpClient->FailureText);
        return;
    case TFailure::RedirectRefused:
    case TFailure::CutShort:
        error = FailureText(url);
        return;
    case TFailure::TooLarge:
        error = TooLargeText(url);
        return;
    default:
        break;
    }
    if (!received)
        error = FailureText(url);
    else if (!written)
        error = CannotWrite(receiveFile, flushError, file.errorString());
    // No byte received overrides any earlier message with could-not-be-contacted, and a proxy
    // failure below overrides even that.
    if (HttpClient->RcvdCount == 0)
        error = url + kLineBreak + csMsgServerCouldNotBeContacted;
    // The server behind a proxy that refused or dropped the request was
    // never reached: the message names the proxy.
    if (const QString proxyError = ProxyFailureText(); !proxyError.isEmpty())
        error = url + kLineBreak + proxyError;
}

QString TLoadDataUnit::ProxyFailureText() const
{
    using TFailure = THttpSCli::TFailure;
    const THttpSCli &client = *HttpClient;
    const QString proxy = client.ProxyName();
    // An empty proxy name yields no text, so the proxy is named only when the client has one.
    if (proxy.isEmpty())
        return {};
    // 407 is the HTTP status for proxy authentication required.
    if (client.Failure == TFailure::HttpStatus && client.StatusCode == 407)
        return FormatText(csMsgProxyRefusedCredentials, proxy);
    if (client.Failure == TFailure::ConnectFailed || client.Failure == TFailure::SendsUsedUp)
        return FormatText(csMsgProxyNotPassed, proxy);
    return {};
}

QString TLoadDataUnit::TooLargeText(const QString &url) const
{
    // Example: a limit of 1048576 bytes puts "1048576" into the message after the URL.
    return url + kLineBreak + FormatText(csMsgTransferTooLarge, QString::number(m_bounds.maxBytes));
}

QString TLoadDataUnit::FailureText(const QString &url) const
{
    using TFailure = THttpSCli::TFailure;
    const THttpSCli &client = *HttpClient;
    // Checked in this order: time-out, cut-short transfer, no status at all, then the status with
    // its reason.
    if (client.Failure == TFailure::TimedOut)
        return url + kLineBreak + QLatin1String(csConnectionTimedOut);
    if (client.Failure == TFailure::CutShort)
        return url + kLineBreak + csMsgTransferCutShort;
    if (client.StatusCode == 0)
        return url + kLineBreak + csMsgServerCouldNotBeContacted;
    const bool statusFailure = client.Failure == TFailure::HttpStatus || client.Failure == TFailure::RedirectRefused;
    const QString reason = statusFailure ? client.ReasonPhrase : client.FailureText;
    // Example: a 404 with reason "Not Found" gives the URL, a line break, csErrorCode and "404.
    // Not Found".
    return url + kLineBreak + QLatin1String(csErrorCode) + QString::number(client.StatusCode) + QStringLiteral(". ")
           + reason;
}

void TLoadDataUnit::ServiceTransfer(const QString &url, const QString &receiveFile, QString &error)
{
    // Example: receive file "x.zip.part" gives progress file "x.zip.tmp".
    const QString progressFile = ChangeFileExt(receiveFile, QStringLiteral(".tmp"));
    // A progress file left by an earlier run must not end this wait at once.
    QFile::remove(progressFile);
    HttpClient->Proxy.clear();
    HttpClient->ProxyPort.clear();
    HttpClient->ProxyUsername.clear();
    HttpClient->ProxyPassword.clear();
    const std::optional<qint32> port = ParseStrictInteger(ServicePort);
    // The port must be a whole number from 1 to 65535: "8081" passes, while "8081x", "0" and
    // "70000" fail.
    if (!port || *port <= 0 || *port > 65535) {
        error = url + kLineBreak + csMsgServerCouldNotBeContacted;
        return;
    }
    HttpClient->URL = ServiceRequestUrl(QString::number(*port), url, receiveFile);
    HttpClient->RcvdStream = nullptr;
    HttpClient->StallTimeoutMs = StallTimeoutMs;
    HttpClient->MinBytesPerWindow = MinBytesPerWindow;
    HttpClient->TotalTimeoutMs = m_bounds.totalTimeoutMs;
    HttpClient->MaxBodyBytes = m_bounds.maxBytes;
    // The service must answer 200 here; the transfer itself is then reported only through the
    // progress file.
    if (!HttpClient->Get() || HttpClient->StatusCode != 200) {
        error = FailureText(url);
        return;
    }
    FollowServiceProgress(url, receiveFile, error);
}

void TLoadDataUnit::FollowServiceProgress(const QString &url, const QString &receiveFile, QString &error)
{
    const QString progressFile = ChangeFileExt(receiveFile, QStringLiteral(".tmp"));
    const TIniFile progress(progressFile);
    if (ProgressSink)
        ProgressSink->SetProgress(0);
    qint64 lastCount = 0;
    qint64 lastLength = 0;
    TTrickleGuard guard(StallTimeoutMs, MinBytesPerWindow);
    guard.Start(0);
    QElapsedTimer running;
    running.start();
    for (;;) {
        // Until the service writes the file, Status reads as "Start" and both numbers as 0.
        const QString status = progress.ReadString(kGeneral, QStringLiteral("Status"), QStringLiteral("Start"));
        const qint64 count = progress.ReadInt64(kGeneral, QStringLiteral("RcvdCount"), 0);
        const qint64 length = progress.ReadInt64(kGeneral, QStringLiteral("ContentLength"), 0);
        // The maximum is set only for a positive length and only when it changes.
        if (length > 0 && length != lastLength) {
            lastLength = length;
            if (ProgressSink)
                ProgressSink->SetMaximum(length);
        }
        if (count != lastCount) {
            lastCount = count;
            if (ProgressSink)
                ProgressSink->SetProgress(count);
        }
        // The larger of count and announced length is checked, so a length over the limit ends the
        // wait before those bytes arrive.
        if (std::max(count, length) > m_bounds.maxBytes) {
            error = TooLargeText(url);
            break;
        }
        // The guard, started at 0 bytes, judges each new count; a positive total time-out also
        // ends the wait once it has passed.
        const bool timedOut = guard.Starved(count)
                              || (m_bounds.totalTimeoutMs > 0 && running.elapsed() >= m_bounds.totalTimeoutMs);
        if (timedOut)
            error = url + kLineBreak + QLatin1String(csConnectionTimedOut);
        // A finished status ends the loop even in a round that timed out; the time-out message
        // then stays unless the service reports its own error.
        if (status == QLatin1String("Finish"))
            break;
        // A timed-out wait still pauses once more before it breaks.
        Pause(PollIntervalMs);
        if (timedOut)
            break;
    }
    const QString serviceError = progress.ReadString(kGeneral, QStringLiteral("Error"), QString());
    // An error the service wrote overrides any message of the client's own.
    if (!serviceError.isEmpty())
        error = url + kLineBreak + serviceError;
    else if (error.isEmpty() && lastCount == 0)
        error = url + kLineBreak + csMsgServerCouldNotBeContacted;
    // A finished transfer without its file, or with a count below zero, is
    // the service's failure, not one of the client's own folder.
    else if (error.isEmpty() && (lastCount < 0 || !QFileInfo(receiveFile).isFile()))
        error = url + kLineBreak + csMsgServiceDeliveredNothing;
    // Removed whatever the outcome, so the next transfer starts without it.
    QFile::remove(progressFile);
}

void TLoadDataUnit::Pause(int milliseconds) const
{
    // A local event loop keeps events and network traffic running during the wait, which ends when
    // the timer quits it.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool TLoadDataUnit::LoadDefinition(bool showProgress, const QString &url, QString &error)
{
    // The definition is fetched into ServerXmlFile with its own size and time limits.
    if (!DownloadFile(showProgress, url, error, ServerXmlFile, {DefinitionSizeLimit, DefinitionTimeoutMs}))
        return false;
    if (!Document.LoadFromFile(ServerXmlFile)) {
        error = DisplayUrl(url) + kLineBreak + csERROR_AT_PARSING;
        return false;
    }
    // Once parsed, the downloaded file is removed; Document now holds the definition.
    QFile::remove(ServerXmlFile);
    error.clear();
    return true;
}

bool TLoadDataUnit::DownloadPackage(TUpdateObject &item, QString &error)
{
    if (PKCSDir.trimmed().isEmpty()) {
        // A blank package folder is reported as not being able to create "PKCSDir".
        error = CannotCreate(QStringLiteral("PKCSDir"));
        return false;
    }
    const QString name = UrlFileName(item.Url);
    // A URL ending in "/" names a folder, not a package; one whose decoded
    // name holds a folder part names no file here.
    if (name.isEmpty() || !IsPlainFileName(name)) {
        error = DisplayUrl(item.Url) + kLineBreak + csMsgUrlNamesNoFile;
        return false;
    }
    // The id is checked before a path is made of it; the message only shows
    // what the path would have been.
    if (!IsPlainItemId(item.Id)) {
        error = CannotCreate(PKCSDir + item.Id + ExtractFileExt(name));
        return false;
    }
    // Example: id "M123" and URL ".../data.zip" give PKCSDir followed by "M123.zip".
    const QString target = PKCSDir + item.Id + ExtractFileExt(name);
    const QString folder = QFileInfo(target).absolutePath();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        error = CannotCreate(folder);
        return false;
    }
    // A package may be as large as its item announces, and no larger.
    const TBounds bounds{item.FileSize > 0 ? item.FileSize : PackageSizeLimit, 0};
    if (!DownloadFile(true, item.Url, error, target, bounds)) {
        QFile::remove(target);
        return false;
    }
    if (item.Kind() == TUpdateKind::Maintenance) {
        // A maintenance package keeps its URL file name beside it: "M123.zip" gets "M123.txt"
        // holding "data.zip" and a line break.
        const QString nameFile = ChangeFileExt(target, QStringLiteral(".txt"));
        if (!WritePackageNameFile(nameFile, name)) {
            error = CannotCreate(nameFile);
            // Without its name file the package itself is removed, so it is never kept without
            // one.
            QFile::remove(target);
            return false;
        }
    }
    error.clear();
    // Path is set only after every step has succeeded.
    item.Path = target;
    return true;
}

void TLoadDataUnit::CancelTransfer()
{
    HttpClient->Abort();
}

bool TLoadDataUnit::WritePackageNameFile(const QString &fileName, const QString &name)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so the file is
    // never left half written.
    QSaveFile file(fileName);
    const QByteArray line = name.toUtf8() + "\r\n";
    // Fails when opening, a short write or the commit fails; the text is UTF-8 with a CR LF
    // ending.
    return file.open(QIODevice::WriteOnly) && file.write(line) == line.size() && file.commit();
}

void TLoadDataUnit::HttpHeaderEnd()
{
    // Once the headers are in, four no-cache lines are appended to the client's received header
    // list.
    HttpClient->RcvdHeader << QStringLiteral("Expires: Mon, 26 Jul 1997 05:00:00 GMT")
                           << QStringLiteral("Cache-Control: no-store, no-cache, must-revalidate")
                           << QStringLiteral("Cache-Control: post-check=0, pre-check=0")
                           << QStringLiteral("Pragma: no-cache");
}

void TLoadDataUnit::HttpDocBegin()
{
    // A negative content length leaves the maximum as it is.
    if (m_progressOpen && HttpClient->ContentLength >= 0)
        ProgressSink->SetMaximum(HttpClient->ContentLength);
}

void TLoadDataUnit::HttpDocData()
{
    // Progress is updated only while DownloadFile has the sink open.
    if (m_progressOpen)
        ProgressSink->SetProgress(HttpClient->RcvdCount);
}
