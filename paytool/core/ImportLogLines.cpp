#include "ImportLogLines.h"

namespace {

QString located(const char *kind, const QString &text, const QString &fileName, int line)
{
    return QStringLiteral("%1 \"%2\". At file \"%3\"; At line %4.")
        .arg(QLatin1String(kind), text, fileName, QString::number(line));
}

} // namespace

QString ImportWarningLine(const QString &text, const QString &fileName, int line)
{
    return located("WARNING:", text, fileName, line);
}

QString ImportErrorLine(const QString &text, const QString &fileName, int line)
{
    return located("ERROR:", text, fileName, line);
}

QString ImportFailureText(const QString &text)
{
    return QStringLiteral("ERROR: \"") + text + QStringLiteral("\" ");
}
