/*
 * Parses decimal integers strictly through one routine: it strips the allowed blanks, reads an
 * optional sign, then gathers digits with an overflow check against the range's bound. The 32-bit
 * and 64-bit entry points only pass their type's limits. A stray character, a lone sign or a value
 * beyond the bound gives no value.
 */
#include "StrictInteger.h"

#include <limits>

namespace {

QStringView withoutBlanks(QStringView text, IntegerBlanks blanks)
{
    if (blanks == IntegerBlanks::Around)
        return text.trimmed();
    // LeadingSpaces drops only U+0020 at the front, so a tab, or any blank after the digits, fails
    // the digit check.
    qsizetype first = 0;
    while (first < text.size() && text[first] == u' ')
        ++first;
    return text.sliced(first);
}

// The strict integer of `text` when it lies from `min` to `max`.
std::optional<qint64> parseWithin(QStringView text, IntegerBlanks blanks, qint64 min, qint64 max)
{
    const QStringView body = withoutBlanks(text, blanks);
    qsizetype pos = 0;
    bool negative = false;
    if (pos < body.size() && (body[pos] == u'+' || body[pos] == u'-')) {
        negative = body[pos] == u'-';
        ++pos;
    }
    if (pos == body.size())
        return std::nullopt;
    // The magnitude is gathered unsigned, so that the lowest value, whose
    // magnitude is one above the highest, still fits.
    const quint64 limit = negative ? quint64(-(min + 1)) + 1 : quint64(max);
    quint64 value = 0;
    for (; pos < body.size(); ++pos) {
        const QChar c = body[pos];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const unsigned digit = c.unicode() - u'0';
        // The check comes before multiplying. With limit 2147483647 and value 214748364, digit 8
        // gives (limit-8)/10 = 214748363, so it is refused; digit 7 gives 214748364 and passes.
        if (value > (limit - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return negative ? qint64(0 - value) : qint64(value);
}

} // namespace

std::optional<qint32> ParseStrictInteger(QStringView text, IntegerBlanks blanks)
{
    const std::optional<qint64> value =
        parseWithin(text, blanks, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    return value ? std::optional<qint32>(qint32(*value)) : std::nullopt;
}

std::optional<qint64> ParseStrictInt64(QStringView text, IntegerBlanks blanks)
{
    return parseWithin(text, blanks, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}
