/*
 * Builds the translated messages of EXmlTextTooLong and checks texts against XmlTextLimit.
 * translated fills "%s" and "%d" marks in order after translation; XmlTextFits skips the UTF-8
 * conversion for texts short enough to fit in any case.
 */
#include "EXmlTextTooLong.h"

#include "MLTranslate.h"

#include <QStringList>

namespace {

// The translation of `english` with its "%s" and "%d" marks replaced by
// `values`, in order.
QString translated(const QString &english, const QStringList &values)
{
    QString text = MLTranslate(english, english);
    // Advances past each inserted value, so a value that itself contains "%s" is not replaced
    // again.
    qsizetype from = 0;
    for (const QString &value : values) {
        const qsizetype s = text.indexOf(QLatin1String("%s"), from);
        const qsizetype d = text.indexOf(QLatin1String("%d"), from);
        const qsizetype at = s < 0 ? d : (d < 0 ? s : qMin(s, d));
        // Values beyond the number of marks are ignored.
        if (at < 0)
            break;
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}

QString limit()
{
    return QString::number(XmlTextLimit);
}

} // namespace

bool XmlTextFits(const QString &text)
{
    // A UTF-16 unit becomes at most three bytes of UTF-8.
    if (text.size() <= XmlTextLimit / 3)
        return true;
    return text.toUtf8().size() <= XmlTextLimit;
}

// A negative line selects the message that names no line.
EXmlTextTooLong::EXmlTextTooLong(const QString &elementName, int line)
    : Exception(line < 0 ? MessageWithoutLine(elementName)
                         : translated(QStringLiteral("Value of %s in line %d is too long (more than %s bytes)."),
                                      {elementName, QString::number(line), limit()})),
      m_elementName(elementName),
      m_line(line)
{
}

QString EXmlTextTooLong::MessageWithoutLine(const QString &elementName)
{
    return translated(QStringLiteral("Value of %s is too long (more than %s bytes)."), {elementName, limit()});
}
