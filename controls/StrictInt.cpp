/*
 * Parses decimal text into a signed 32-bit integer character by character, so anything other than
 * leading blanks, one sign and digits rejects the whole text.
 */
#include "StrictInt.h"

#include <limits>

std::optional<qint32> StrictToInt(const QString &text)
{
    qsizetype i = 0;
    const qsizetype length = text.size();
    while (i < length && text.at(i) == QLatin1Char(' '))
        ++i;

    bool negative = false;
    if (i < length && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    // A text that is only blanks, or only a sign, is no number.
    if (i == length)
        return std::nullopt;

    // Accumulated as a negative number so that the lowest value fits too.
    constexpr qint64 lowest = std::numeric_limits<qint32>::min();
    qint64 value = 0;
    for (; i < length; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        // For example, "-2147483648" ends exactly at `lowest` and passes, while "2147483648" also
        // reaches `lowest` but fails once it is negated.
        value = value * 10 - (c.unicode() - '0');
        if (value < lowest)
            return std::nullopt;
    }
    if (!negative) {
        value = -value;
        if (value > std::numeric_limits<qint32>::max())
            return std::nullopt;
    }
    return static_cast<qint32>(value);
}

qint32 StrictToIntDef(const QString &text, qint32 fallback)
{
    return StrictToInt(text).value_or(fallback);
}
