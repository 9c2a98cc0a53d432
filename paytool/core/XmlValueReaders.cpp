#include "XmlValueReaders.h"

#include "ApplicationTitle.h"
#include "MessageNotifier.h"
#include "MessageTexts.h"
#include "RegionalSettings.h"
#include "StrictInteger.h"
#include "XmlNodes.h"

#include <QStringList>

#include <limits>

namespace {


void warnInvalidValue(const QString &name, const QString &text)
{
    // Filled piece by piece, so that a "%s" inside the values stays as it is.
    const QStringList pieces = MessageText(QStringLiteral("\"Invalid typecast.\" At element %s invalid value %s replaced with 0."))
                                    .split(QStringLiteral("%s"));
    const QString message = pieces.at(0) + name + pieces.at(1) + text + pieces.at(2);
    MessageNotifier().Show(TMsgDlgType::mtWarning, ApplicationTitle(), message, {QStringLiteral("&OK")});
}

// The number formed by the digits before the first offending character; the
// digit that would leave the 32-bit range counts as offending.
int leadingDigitsValue(const QString &text)
{
    qsizetype pos = 0;
    while (pos < text.size() && text[pos] == u' ')
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'-' || text[pos] == u'+')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    qint64 value = 0;
    for (; pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9'; ++pos) {
        const qint64 next = value * 10 + (text[pos].unicode() - u'0');
        if (next > qint64(std::numeric_limits<qint32>::max()) + (negative ? 1 : 0))
            break;
        value = next;
    }
    return int(negative ? -value : value);
}

} // namespace

QString ReadElementText(xmlNodePtr element, const QString &name)
{
    return XmlNodes::TextContent(XmlNodes::FirstChildElement(element, name));
}

Currency ReadElementCurrency(xmlNodePtr element, const QString &name)
{
    const xmlNodePtr child = XmlNodes::FirstChildElement(element, name);
    if (!child)
        return Currency();
    const QString found = XmlNodes::TextContent(child);
    if (const std::optional<Currency> value =
            Currency::ParseEitherSeparator(found, TRegionalSettings::Current().DecimalSeparator))
        return *value;
    warnInvalidValue(name, found);
    return Currency();
}

int ReadElementInteger(xmlNodePtr element, const QString &name, bool warn)
{
    const xmlNodePtr child = XmlNodes::FirstChildElement(element, name);
    if (!child)
        return 0;
    const QString text = XmlNodes::TextContent(child);
    if (const std::optional<qint32> value = ParseStrictInteger(text))
        return *value;
    if (!warn)
        return leadingDigitsValue(text);
    warnInvalidValue(name, text);
    return 0;
}
