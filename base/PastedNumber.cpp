/*
 * Collects the position of every '.', ',' and locale separator, settles which one (if any)
 * separates the decimals, checks that the rest group the whole part in threes, and rebuilds the
 * text without them. The locale's decimal separator decides when it stands once. Otherwise the
 * last separator is tested with groupsThousands. The rebuilt text writes the chosen decimal as the
 * locale's character.
 */
#include "PastedNumber.h"

#include <QList>

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// True when the separators at `positions` (all before `end`, the end of the
// whole part) group its digits in threes behind one to three leading digits.
// No grouped number starts with a 0 ("0,125" is no 125): a leading 0 marks a
// separator that stands before the decimals.
bool groupsThousands(QStringView text, const QList<qsizetype> &positions, qsizetype end)
{
    qsizetype start = 0;
    if (start < text.size() && (text[start] == u'-' || text[start] == u'+'))
        ++start;
    const auto digitsBetween = [&text](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i)
            if (!isAsciiDigit(text[i]))
                return false;
        return true;
    };
    // Example: "12,345" with the separator at 2 gives lead 2; in "+1,234" the sign is skipped and
    // lead is 1.
    const qsizetype lead = positions.first() - start;
    if (lead < 1 || lead > 3 || text[start] == u'0' || !digitsBetween(start, positions.first()))
        return false;
    for (int i = 0; i < positions.size(); ++i) {
        const qsizetype next = i + 1 < positions.size() ? positions[i + 1] : end;
        if (next - positions[i] - 1 != 3 || !digitsBetween(positions[i] + 1, next))
            return false;
    }
    return true;
}

} // namespace

std::optional<QString> ReadPastedNumber(QStringView text, QChar decimalSeparator, QChar thousandSeparator)
{
    const auto isSeparator = [&](QChar c) {
        return c == u'.' || c == u',' || c == decimalSeparator || (!thousandSeparator.isNull() && c == thousandSeparator);
    };
    QList<qsizetype> separators;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isSeparator(text[i]))
            separators.append(i);
    if (separators.isEmpty())
        return text.toString();

    const qsizetype localDecimals = text.count(decimalSeparator);
    if (localDecimals > 1)
        return std::nullopt;
    qsizetype decimal = localDecimals == 1 ? text.indexOf(decimalSeparator) : -1;
    // Without the locale's decimal, the last separator decides. "12.5" under ',' cannot group (one
    // digit follows), so it becomes the decimal. "1.234" under ',' with '.' as the thousands
    // separator stays grouping. "1.234" under ',' with ' ' as the thousands separator can group
    // but is no locale separator, so it is ambiguous.
    if (decimal < 0) {
        const qsizetype last = separators.last();
        const QChar kind = text[last];
        const bool alone = text.count(kind) == 1;
        const bool otherKindBefore = separators.size() > 1 && text[separators.first()] != kind;
        if (alone && (otherKindBefore || !groupsThousands(text, {last}, text.size())))
            decimal = last;
        else if (alone && kind != thousandSeparator)
            return std::nullopt;
    }

    QList<qsizetype> grouping;
    for (const qsizetype at : separators)
        if (at != decimal)
            grouping.append(at);
    // All grouping separators must be one kind and stand before the decimal. "1,2,3" under '.'
    // fails groupsThousands because each gap holds one digit.
    if (!grouping.isEmpty()) {
        const QChar kind = text[grouping.first()];
        for (const qsizetype at : grouping)
            if (text[at] != kind || (decimal >= 0 && at > decimal))
                return std::nullopt;
        if (!groupsThousands(text, grouping, decimal >= 0 ? decimal : text.size()))
            return std::nullopt;
    }

    QString plain;
    plain.reserve(text.size());
    // Example: "1.234,50" under ',' has decimal 5 and grouping {1}, giving "1234,50".
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == decimal)
            plain += decimalSeparator;
        else if (!grouping.contains(i))
            plain += text[i];
    }
    return plain;
}
