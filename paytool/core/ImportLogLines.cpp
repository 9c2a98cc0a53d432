#include "ImportLogLines.h"

#include "MessageTexts.h"

// The forms are message texts too, so that a log in another language names
// its kind, file and line in that language; in English they are exactly the
// forms above.

QString ImportWarningLine(const QString &text, const QString &fileName, int line)
{
    return MessageTextArgs(QStringLiteral("WARNING: \"%s\". At file \"%s\"; At line %s."),
                           {text, fileName, QString::number(line)});
}

QString ImportErrorLine(const QString &text, const QString &fileName, int line)
{
    return MessageTextArgs(QStringLiteral("ERROR: \"%s\". At file \"%s\"; At line %s."),
                           {text, fileName, QString::number(line)});
}

QString ImportFailureText(const QString &text)
{
    return MessageTextWith(QStringLiteral("ERROR: \"%s\" "), text);
}
