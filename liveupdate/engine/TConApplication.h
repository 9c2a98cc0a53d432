#pragma once

#include "TSmtpCli.h"
#include "TStringListExt.h"

#include <QEventLoop>
#include <QObject>

#include <memory>

// Runs one mail conversation on its SMTP client: connect, HELO, MAIL FROM,
// RCPT TO, DATA, QUIT, each step started when the one before succeeded, and
// keeps a transcript of it.
class TConApplication : public QObject
{
    Q_OBJECT

public:
    explicit TConApplication(TStringListExt *transcript, QObject *parent = nullptr);

    int ResultCode = 0;
    TSmtpCli &SmtpClient() { return *m_smtp; }
    QStringList Body;

    // Connects and runs the conversation until it ends; answers ResultCode.
    int Run();

    void Log(const QString &text);

private:
    void RequestDone(TSmtpCli *sender, TSmtpRequest request, int error);
    void ShowResponse(TSmtpCli *sender, const QString &line);
    bool GetData(TSmtpCli *sender, int lineNumber, int maxLength, QString &line) const;
    void End();

    std::unique_ptr<TSmtpCli> m_smtp;
    TStringListExt *m_transcript; // the caller's, may be none
    QEventLoop m_loop;
    bool m_ended = false;
};
