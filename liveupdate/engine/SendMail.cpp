/*
 * Builds one mail from its pieces, hands it to a console SMTP conversation and returns that
 * conversation's result.
 */
#include "SendMail.h"

#include "TConApplication.h"

#include <QRegularExpression>

namespace {

bool breaksHeaderLine(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

} // namespace

int SendMail(const QString &server, const QString &from, const QString &recipients, TStringListExt *transcript,
             const QString &body, const QString &subject)
{
    // The alternation lists CR LF first, so a CR LF pair counts as one break, not two
    // blank-separated lines.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList addresses;
    for (const QString &line : recipients.split(lineBreak)) {
        const QString address = line.trimmed();
        if (!address.isEmpty())
            addresses.append(address);
    }
    if (server.trimmed().isEmpty() || addresses.isEmpty())
        return -1;
    // A CR or LF in the sender or subject would start a new header line, so such mail is refused
    // before any connection is made.
    if (breaksHeaderLine(from) || breaksHeaderLine(subject))
        return -1;

    TConApplication application(transcript);
    TSmtpCli &smtp = application.SmtpClient();
    smtp.Host = server;
    smtp.Port = QStringLiteral("smtp");
    smtp.FromName = from;
    smtp.RcptName = addresses;
    smtp.HdrSubject = subject;
    smtp.HdrTo = addresses.constFirst();
    smtp.HdrFrom = from;
    smtp.HdrReplyTo = from;
    application.Body = body.split(lineBreak);
    // The body ends with a "--" line followed by the sender as a signature.
    application.Body << QStringLiteral("--") << from;
    return application.Run();
}
