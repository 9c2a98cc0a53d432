#include "XmlValueReaders.h"

#include "ApplicationTitle.h"
#include "MessageNotifier.h"
#include "MessageTexts.h"
#include "RegionalSettings.h"
#include "StrictInteger.h"
#include "XmlNodes.h"

#include <QStringList>

#include <array>
#include <optional>
#include <span>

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

// Long enough for any number a batch or template holds.
using TValueBuffer = std::array<char16_t, 40>;

// The text of `element` in `buffer` when it is short ASCII in at most one
// text node, the common form of a number: read without building a string.
// None for any other form, which the general reading takes.
std::optional<QStringView> shortAsciiText(xmlNodePtr element, TValueBuffer &buffer)
{
    const xmlNode *only = element->children;
    if (!only)
        return QStringView();
    if (only->next || (only->type != XML_TEXT_NODE && only->type != XML_CDATA_SECTION_NODE) || !only->content)
        return std::nullopt;
    size_t size = 0;
    for (const xmlChar *c = only->content; *c; ++c) {
        if (*c >= 0x80 || size == buffer.size())
            return std::nullopt;
        buffer[size++] = char16_t(*c);
    }
    return QStringView(buffer.data(), qsizetype(size));
}

} // namespace

namespace {

// The amount `child` holds, with a point or a comma; none when it holds no amount.
std::optional<Currency> amountOf(xmlNodePtr child)
{
    const QChar separator = TRegionalSettings::Current().DecimalSeparator;
    TValueBuffer buffer;
    if (const std::optional<QStringView> plain = shortAsciiText(child, buffer)) {
        if (const std::optional<Currency> value = Currency::ParseEitherSeparator(*plain, separator))
            return value;
    }
    return Currency::ParseEitherSeparator(XmlNodes::TextContent(child), separator);
}

QString nameText(const QString &name)
{
    return name;
}

QString nameText(const char *name)
{
    return QString::fromUtf8(name);
}

// The readers of a child found, named as a QString or in UTF-8: the name
// becomes a string only for a warning.
template<typename Name>
Currency currencyOfChild(xmlNodePtr child, const Name &name)
{
    if (!child)
        return Currency();
    if (const std::optional<Currency> value = amountOf(child))
        return *value;
    warnInvalidValue(nameText(name), XmlNodes::TextContent(child));
    return Currency();
}

template<typename Name>
int integerOfChild(xmlNodePtr child, const Name &name, bool warn)
{
    if (!child)
        return 0;
    TValueBuffer buffer;
    if (const std::optional<QStringView> plain = shortAsciiText(child, buffer)) {
        if (const std::optional<qint32> value = ParseStrictInteger(*plain))
            return *value;
    }
    const QString text = XmlNodes::TextContent(child);
    if (const std::optional<qint32> value = ParseStrictInteger(text))
        return *value;
    if (!warn)
        return leadingDigitsValue(text);
    warnInvalidValue(nameText(name), text);
    return 0;
}

std::optional<Currency> amountOfChild(xmlNodePtr child)
{
    return child ? amountOf(child) : std::nullopt;
}

} // namespace

int ReadIntegerOf(xmlNodePtr child, const QString &name, bool warn)
{
    return integerOfChild(child, name, warn);
}

std::optional<qint32> ReadStrictIntegerOf(xmlNodePtr child)
{
    if (!child)
        return std::nullopt;
    TValueBuffer buffer;
    if (const std::optional<QStringView> plain = shortAsciiText(child, buffer))
        return ParseStrictInteger(*plain);
    return ParseStrictInteger(XmlNodes::TextContent(child));
}

QString ReadElementText(xmlNodePtr element, const QString &name)
{
    return XmlNodes::TextContent(XmlNodes::FirstChildElement(element, name));
}

QString ReadElementText(xmlNodePtr element, const char *name)
{
    return XmlNodes::TextContent(XmlNodes::FirstChildElement(element, name));
}

Currency ReadElementCurrency(xmlNodePtr element, const QString &name)
{
    return currencyOfChild(XmlNodes::FirstChildElement(element, name), name);
}

Currency ReadElementCurrency(xmlNodePtr element, const char *name)
{
    return currencyOfChild(XmlNodes::FirstChildElement(element, name), name);
}

std::optional<Currency> ReadElementAmount(xmlNodePtr element, const QString &name)
{
    return amountOfChild(XmlNodes::FirstChildElement(element, name));
}

std::optional<Currency> ReadElementAmount(xmlNodePtr element, const char *name)
{
    return amountOfChild(XmlNodes::FirstChildElement(element, name));
}

int ReadElementInteger(xmlNodePtr element, const QString &name, bool warn)
{
    return integerOfChild(XmlNodes::FirstChildElement(element, name), name, warn);
}

int ReadElementInteger(xmlNodePtr element, const char *name, bool warn)
{
    return integerOfChild(XmlNodes::FirstChildElement(element, name), name, warn);
}
