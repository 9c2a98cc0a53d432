#pragma once

#include "HttpSCli.h"
#include "LUlib.h"
#include "UpdateXmlDocument.h"

#include <QString>

#include <memory>

class TTransferProgressSink;

// Moves every file the update client fetches: update definitions and signed
// packages, either directly over HTTP (optionally through a proxy) or by
// asking the local update service to fetch them and following its progress
// file. A failed transfer leaves one error text, as a rule the URL, a line
// break and the reason; a file that did not arrive whole is never left
// under its target name.
class TLoadDataUnit
{
public:
    static constexpr int kDefaultStallTimeoutMs = 60000;
    static constexpr int kDefaultPollIntervalMs = 1000;
    static constexpr qint64 kDefinitionSizeLimit = 16 * 1024 * 1024;
    static constexpr int kDefinitionTimeoutMs = 5 * 60 * 1000;
    static constexpr qint64 kPackageSizeLimit = 1024 * 1024 * 1024;

    // What one transfer may take: at most `maxBytes`, and with `totalTimeoutMs`
    // above 0 at most that long.
    struct TBounds {
        qint64 maxBytes = kPackageSizeLimit;
        int totalTimeoutMs = 0;
    };

    TLoadDataUnit();
    ~TLoadDataUnit();
    TLoadDataUnit(const TLoadDataUnit &) = delete;
    TLoadDataUnit &operator=(const TLoadDataUnit &) = delete;

    // Takes the four proxy fields over into the HTTP client and switches SSL off.
    void ApplyProxySettings();

    // One transfer of `url` into `targetFile`, bounded as a package whose size
    // is not announced; true when `error` ends empty.
    bool DownloadFile(bool showProgress, const QString &url, QString &error, const QString &targetFile);
    bool DownloadFile(bool showProgress, const QString &url, QString &error, const QString &targetFile,
                      const TBounds &bounds);
    // Fetches one update definition into ServerXmlFile and parses it into Document.
    bool LoadDefinition(bool showProgress, const QString &url, QString &error);
    // Fetches the signed package of `item` into PKCSDir, named by its id.
    bool DownloadPackage(TUpdateObject &item, QString &error);
    // Ends the running HTTP request.
    void CancelTransfer();
    // Writes `name` as the one line of a new text file; false when it cannot.
    static bool WritePackageNameFile(const QString &fileName, const QString &name);

    // The local update service request for fetching `url` into `localFile`.
    static QString ServiceRequestUrl(const QString &port, const QString &url, const QString &localFile);

    // Removes the half-received files a killed run left in `folder`.
    static void RemoveStaleReceiveFiles(const QString &folder);

    std::unique_ptr<THttpSCli> HttpClient;
    TTransferProgressSink *ProgressSink = nullptr; // not owned; none: progress is not shown
    QString ProxyServer;
    QString ProxyPort;
    QString ProxyUser;
    QString ProxyPassword; // in clear; never logged or shown
    QString PKCSDir;       // with a trailing "/", blank when not configured
    TUpdateXmlDocument Document;

    // Fewer than MinBytesPerWindow within this long ends a transfer as timed
    // out; the bounds below are shortened by tests.
    int StallTimeoutMs = kDefaultStallTimeoutMs;
    qint64 MinBytesPerWindow = THttpSCli::kDefaultMinBytesPerWindow;
    // An update definition is at most this large and takes at most this long.
    qint64 DefinitionSizeLimit = kDefinitionSizeLimit;
    int DefinitionTimeoutMs = kDefinitionTimeoutMs;
    // A package whose item announces no size is at most this large.
    qint64 PackageSizeLimit = kPackageSizeLimit;
    // How often the service's progress file is read.
    int PollIntervalMs = kDefaultPollIntervalMs;

private:
    void HttpHeaderEnd();
    void HttpDocBegin();
    void HttpDocData();

    void DirectTransfer(const QString &url, const QString &receiveFile, QString &error);
    void ServiceTransfer(const QString &url, const QString &receiveFile, QString &error);
    void FollowServiceProgress(const QString &url, const QString &receiveFile, QString &error);
    QString FailureText(const QString &url) const;
    QString TooLargeText(const QString &url) const;
    // What a direct transfer's failure says when the proxy refused or
    // dropped the request; empty for any other failure.
    QString ProxyFailureText() const;
    void Pause(int milliseconds) const;

    bool m_progressOpen = false;
    TBounds m_bounds; // of the running transfer
};
