#include "StrictInteger.h"

#include <limits>

namespace {

QStringView withoutBlanks(QStringView text, IntegerBlanks blanks)
{
    if (blanks == IntegerBlanks::Around)
        return text.trimmed();
    qsizetype first = 0;
    while (first < text.size() && text[first] == u' ')
        ++first;
    return text.sliced(first);
}

} // namespace

std::optional<qint32> ParseStrictInteger(QStringView text, IntegerBlanks blanks)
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
    qint64 value = 0;
    const qint64 limit = negative ? -qint64(std::numeric_limits<qint32>::min())
                                  : qint64(std::numeric_limits<qint32>::max());
    for (; pos < body.size(); ++pos) {
        const QChar c = body[pos];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<qint32>(negative ? -value : value);
}
