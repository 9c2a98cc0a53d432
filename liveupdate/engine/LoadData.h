#pragma once

#include "HttpSCli.h"
#include "LUlib.h"
#include "XmlDocument.h"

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

    TLoadDataUnit();
    ~TLoadDataUnit();
    TLoadDataUnit(const TLoadDataUnit &) = delete;
    TLoadDataUnit &operator=(const TLoadDataUnit &) = delete;

    // Takes the four proxy fields over into the HTTP client and switches SSL off.
    void ApplyProxySettings();

    // One transfer of `url` into `targetFile`; true when `error` ends empty.
    bool DownloadFile(bool showProgress, const QString &url, QString &error, const QString &targetFile);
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

    std::unique_ptr<THttpSCli> HttpClient;
    TTransferProgressSink *ProgressSink = nullptr; // not owned; none: progress is not shown
    QString ProxyServer;
    QString ProxyPort;
    QString ProxyUser;
    QString ProxyPassword; // in clear; never logged or shown
    QString PKCSDir;       // with a trailing "/", blank when not configured
    TXmlDocument Document;

    // No progress for this long ends a transfer; shortened by tests.
    int StallTimeoutMs = kDefaultStallTimeoutMs;
    // How often the service's progress file is read.
    int PollIntervalMs = kDefaultPollIntervalMs;

private:
    void HttpHeaderEnd();
    void HttpDocBegin();
    void HttpDocData();

    void DirectTransfer(const QString &url, const QString &receiveFile, QString &error);
    void ServiceTransfer(const QString &url, const QString &receiveFile, QString &error);
    void FollowServiceProgress(const QString &url, const QString &progressFile, QString &error);
    QString FailureText(const QString &url) const;
    void Pause(int milliseconds) const;

    bool m_progressOpen = false;
};
