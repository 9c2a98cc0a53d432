/*
 * Drives one SMTP conversation as a chain of callbacks. Run logs and starts the connect, then runs
 * a local event loop. Each successful request's completion starts the next command. An error, the
 * end of QUIT or an unknown request calls End, which aborts the client and leaves the loop. Run
 * then answers ResultCode, which only a failing step sets, to that step's error number.
 */
#include "TConApplication.h"

TConApplication::TConApplication(TStringListExt *transcript, QObject *parent)
    : QObject(parent), m_smtp(std::make_unique<TSmtpCli>()), m_transcript(transcript)
{
    // The lambdas capture this; the client they are set on is owned by this object and goes with
    // it.
    m_smtp->OnRequestDone = [this](TSmtpCli *s, TSmtpRequest r, int e) { RequestDone(s, r, e); };
    m_smtp->OnResponse = [this](TSmtpCli *s, const QString &line) { ShowResponse(s, line); };
    m_smtp->OnGetData = [this](TSmtpCli *s, int n, int m, QString &line) { return GetData(s, n, m, line); };
}

void TConApplication::Log(const QString &text)
{
    if (m_transcript)
        m_transcript->append(text);
}

int TConApplication::Run()
{
    Log(QStringLiteral("> CONNECT ") + m_smtp->Host + u'/' + m_smtp->Port);
    // End may already run inside Connect; the flag then keeps exec from starting a loop that
    // nothing would quit.
    m_ended = false;
    m_smtp->Connect();
    // Every step of the client has its own time limit, so the loop ends.
    if (!m_ended)
        m_loop.exec();
    return ResultCode;
}

void TConApplication::End()
{
    m_ended = true;
    m_smtp->Abort();
    m_loop.quit();
}

void TConApplication::RequestDone(TSmtpCli *sender, TSmtpRequest request, int error)
{
    if (error != 0) {
        ResultCode = error;
        Log(QStringLiteral("Failed, error #") + QString::number(error));
        End();
        return;
    }
    switch (request) {
    case TSmtpRequest::smtpConnect:
        Log(QStringLiteral("> HELO"));
        sender->Helo();
        return;
    case TSmtpRequest::smtpHelo:
        Log(QStringLiteral("> MAILFROM"));
        sender->MailFrom();
        return;
    case TSmtpRequest::smtpMailFrom:
        Log(QStringLiteral("> RCPTTO"));
        sender->RcptTo();
        return;
    case TSmtpRequest::smtpRcptTo:
        Log(QStringLiteral("> DATA"));
        sender->Data();
        return;
    case TSmtpRequest::smtpData:
        Log(QStringLiteral("> QUIT"));
        sender->Quit();
        return;
    case TSmtpRequest::smtpQuit:
        Log(QStringLiteral("Quit done"));
        End();
        return;
    }
    Log(QStringLiteral("Unknown SmtpRequest ") + QString::number(int(request)));
    End();
}

void TConApplication::ShowResponse(TSmtpCli *, const QString &line)
{
    Log(QStringLiteral("< ") + line);
}

bool TConApplication::GetData(TSmtpCli *, int lineNumber, int maxLength, QString &line) const
{
    // Line numbers count from 1; one past the last body line answers false, which ends the data.
    // Each line is cut to maxLength - 1 characters, e.g. 999 for 1000.
    if (lineNumber > Body.size())
        return false;
    line = Body.at(lineNumber - 1).left(maxLength - 1);
    return true;
}
