/*
 * Implements parsing, formatting and arithmetic on the raw ten-thousandths count. Products and
 * parsed values are built in a 128-bit integer and narrowed back to 64 bits, and a result outside
 * the range throws Exception. Sums, differences and negation use overflow builtins and throw the
 * same way. Both text writers work on the magnitude as an unsigned value, so the most negative raw
 * value still prints.
 */
#include "Currency.h"

#include "Exceptions.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

using Wide = __int128;

constexpr qint64 RawMax = std::numeric_limits<qint64>::max();
constexpr qint64 RawMin = std::numeric_limits<qint64>::min();

[[noreturn]] void raiseOverflow()
{
    throw Exception(QStringLiteral("Currency value out of range."));
}

qint64 narrow(Wide value)
{
    if (value > RawMax || value < RawMin)
        raiseOverflow();
    return qint64(value);
}

// Exact quotient rounded half to even.
Wide divideHalfEven(Wide numerator, Wide denominator)
{
    // Division truncates toward zero, so the remainder carries the numerator's sign. The
    // comparison below takes the denominator as positive, which PercentScale is. Example: 35/10
    // gives quotient 3 and remainder 5; twice the remainder equals 10 and 3 is odd, so the result
    // is 4. 25/10 stays 2. −35/10 gives −3, which is odd, so the result is −4.
    Wide quotient = numerator / denominator;
    const Wide remainder = numerator % denominator;
    const Wide twice = (remainder < 0 ? -remainder : remainder) * 2;
    const bool negative = (numerator < 0) != (denominator < 0);
    if (twice > denominator || (twice == denominator && (quotient % 2) != 0))
        quotient += negative ? -1 : 1;
    return quotient;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString digitsOf(quint64 value)
{
    return QString::number(value);
}

} // namespace

Currency Currency::FromUnits(qint64 units)
{
    return Currency(narrow(Wide(units) * Scale));
}

std::optional<Currency> Currency::Parse(QStringView text, QChar decimalSeparator)
{
    qsizetype pos = 0;
    qsizetype end = text.size();
    // Only spaces and tabs count as blanks here; any other whitespace makes the text no amount.
    while (pos < end && isBlank(text[pos]))
        ++pos;
    while (end > pos && isBlank(text[end - 1]))
        --end;
    bool negative = false;
    if (pos < end && (text[pos] == u'-' || text[pos] == u'+')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    // Whole digits and the first four decimals make the raw value; the later
    // decimals only decide the rounding.
    Wide raw = 0;
    int decimals = -1;
    bool anyDigit = false;
    int firstDropped = -1;
    bool droppedRest = false;
    for (; pos < end; ++pos) {
        const QChar c = text[pos];
        // A second separator fails the digit test below and gives no value.
        if (c == decimalSeparator && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        anyDigit = true;
        const int digit = c.unicode() - u'0';
        if (decimals < 0) {
            raw = raw * 10 + digit;
            // This bound only keeps the Wide value small while digits accumulate. The exact range
            // check comes at the end, after scaling, rounding and sign.
            if (raw > Wide(RawMax) / Scale + 1)
                return std::nullopt;
        } else if (decimals < 4) {
            raw = raw * 10 + digit;
            ++decimals;
        } else if (firstDropped < 0) {
            firstDropped = digit;
        } else if (digit != 0) {
            droppedRest = true;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    // Missing decimals are filled with zeros: "12.5" holds raw 125 with one decimal and becomes
    // 125000; "7" becomes 70000.
    for (int d = decimals < 0 ? 0 : decimals; d < 4; ++d)
        raw *= 10;
    // Rounding works on the magnitude before the sign is applied, so it is symmetric. "0.00005"
    // stays 0 because 0 is even, "0.00015" becomes 2, and "0.000051" becomes 1.
    if (firstDropped > 5 || (firstDropped == 5 && (droppedRest || raw % 2 != 0)))
        ++raw;
    if (negative)
        raw = -raw;
    if (raw > RawMax || raw < RawMin)
        return std::nullopt;
    return Currency(qint64(raw));
}

std::optional<Currency> Currency::ParseEitherSeparator(QStringView text, QChar decimalSeparator)
{
    // A separator other than '.' or ',' leaves no alternative, and the text is parsed as it
    // stands.
    const QChar other = decimalSeparator == u'.' ? u',' : decimalSeparator == u',' ? u'.' : QChar();
    // Two amounts of every fee of a batch are read so: an amount of the
    // usual length is exchanged in place.
    const auto found = other.isNull() ? text.end() : std::find(text.begin(), text.end(), other);
    if (found == text.end())
        return Parse(text, decimalSeparator);
    const qsizetype at = found - text.begin();
    // Texts of up to 32 characters are rewritten in a stack buffer; longer ones go through a heap
    // QString. Under '.', "1,5" becomes "1.5", raw 15000.
    std::array<QChar, 32> buffer;
    if (text.size() <= qsizetype(buffer.size())) {
        std::copy(text.begin(), text.end(), buffer.begin());
        buffer[size_t(at)] = decimalSeparator;
        return Parse(QStringView(buffer.data(), text.size()), decimalSeparator);
    }
    QString exchanged = text.toString();
    exchanged[at] = decimalSeparator;
    return Parse(exchanged, decimalSeparator);
}

QString Currency::ToShortText(QChar decimalSeparator) const
{
    const bool negative = m_raw < 0;
    // Negating in unsigned arithmetic gives the minimum raw value a representable magnitude.
    const quint64 magnitude = negative ? quint64(0) - quint64(m_raw) : quint64(m_raw);
    QString result = negative ? QStringLiteral("-") : QString();
    result += digitsOf(magnitude / Scale);
    // The four decimals without their trailing zeros, built digit by digit:
    // a saved batch writes two amounts per fee.
    quint64 fraction = magnitude % Scale;
    if (fraction == 0)
        return result;
    int decimals = 4;
    // Trailing zeros are dropped: raw 125000 leaves fraction 5000, which shrinks to 5 with one
    // decimal, so the text is "12.5".
    while (fraction % 10 == 0) {
        fraction /= 10;
        --decimals;
    }
    QChar digits[4];
    for (int i = decimals - 1; i >= 0; --i, fraction /= 10)
        digits[i] = QLatin1Char(char('0' + fraction % 10));
    result += decimalSeparator;
    result.append(digits, decimals);
    return result;
}

QString Currency::ToGroupedText(QChar decimalSeparator, QChar thousandSeparator) const
{
    const bool negative = m_raw < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(m_raw) : quint64(m_raw);
    // Rounds half away from zero on the magnitude: raw 12345 (1.2345) gives 123 cents, and raw
    // 12350 gives 124.
    const quint64 cents = magnitude / 100 + (magnitude % 100 >= 50 ? 1 : 0);
    QString whole = digitsOf(cents / 100);
    if (!thousandSeparator.isNull()) {
        // Separators are inserted from the right: "1234567" becomes "1234,567", then "1,234,567".
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, thousandSeparator);
    }
    const QString fraction = QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
    // An amount that rounds to zero cents drops its sign, so raw −49 prints "0.00".
    return (negative && cents != 0 ? QStringLiteral("-") : QString()) + whole + decimalSeparator + fraction;
}

Currency Currency::Abs() const
{
    // Abs of the minimum raw value throws, because negation does.
    return m_raw < 0 ? -*this : *this;
}

namespace {

// Total = quantity × amount × (100 − reduction) / 100. In raw units the
// factor is (100·Scale − rawReduction) / (100·Scale): the raw result is
// this numerator divided by PercentScale.
constexpr Wide PercentScale = Wide(100) * Currency::Scale;

Wide payableNumerator(qint32 quantity, qint64 rawAmount, qint64 rawReduction)
{
    // A reduction of 25% is raw 250000, so the factor is 1000000 − 250000 = 750000. With quantity
    // 2 and amount raw 100000 the numerator is 150000000000; divided by PercentScale it gives raw
    // 150000, which is 15.0000.
    const Wide factor = PercentScale - rawReduction;
    Wide numerator = 0;
    // The first product, 32 by 64 bits, always fits in 128 bits; only the second multiplication
    // needs the check.
    if (__builtin_mul_overflow(Wide(quantity) * rawAmount, factor, &numerator))
        raiseOverflow();
    return numerator;
}

} // namespace

Currency Currency::Payable(qint32 quantity, Currency reductionPercent) const
{
    return Currency(narrow(divideHalfEven(payableNumerator(quantity, m_raw, reductionPercent.m_raw), PercentScale)));
}

Currency Currency::PayableCut2(qint32 quantity, Currency reductionPercent) const
{
    // Division truncates toward zero, which is the cut.
    const Wide cents = payableNumerator(quantity, m_raw, reductionPercent.m_raw) / (PercentScale * 100);
    return Currency(narrow(cents * 100));
}

Currency Currency::operator-() const
{
    // The minimum raw value has no positive counterpart.
    if (m_raw == RawMin)
        raiseOverflow();
    return Currency(-m_raw);
}

Currency Currency::operator+(Currency other) const
{
    qint64 sum = 0;
    if (__builtin_add_overflow(m_raw, other.m_raw, &sum))
        raiseOverflow();
    return Currency(sum);
}

Currency Currency::operator-(Currency other) const
{
    qint64 difference = 0;
    if (__builtin_sub_overflow(m_raw, other.m_raw, &difference))
        raiseOverflow();
    return Currency(difference);
}
