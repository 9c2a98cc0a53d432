/*
 * Splits each line at its first "=" into name and value and joins the values into CRLF-ended text.
 */
#include "TStringListExt.h"

QString TStringListExt::Name(qsizetype index) const
{
    const QString &line = at(index);
    // Only the first "=" splits: "a=b=c" gives name "a" and value "b=c".
    const qsizetype separator = line.indexOf(NameValueSeparator);
    return separator < 0 ? line : line.left(separator);
}

QString TStringListExt::ValueFromIndex(qsizetype index) const
{
    const QString &line = at(index);
    const qsizetype separator = line.indexOf(NameValueSeparator);
    return separator < 0 ? QString() : line.mid(separator + 1);
}

QString TStringListExt::ValuesText() const
{
    QString text;
    // A line without "=" contributes an empty line.
    for (qsizetype i = 0; i < size(); ++i)
        text += ValueFromIndex(i) + QStringLiteral("\r\n");
    return text;
}
