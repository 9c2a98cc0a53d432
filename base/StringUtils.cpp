/*
 * Implements the string helpers declared in the header. Splitting into tokens rests on pieces,
 * which TokenBounds, ExtractToken and TokenCount share, so all three agree on empty pieces and on
 * separators at either end. Decimal text is normalised through the regional settings and written
 * with "."; date text uses day.month.year.
 */
#include "StringUtils.h"

#include "StrictInteger.h"

#include <QRegularExpression>

#include <cmath>

namespace {

QChar asciiUpper(QChar c)
{
    // Only a to z are raised; any other character, accented letters included, is compared as it
    // is.
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c;
}

bool sameTextAscii(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (asciiUpper(a[i]) != asciiUpper(b[i]))
            return false;
    return true;
}

// One piece of a split text: its 0-based start and its length.
struct TPiece {
    qsizetype start;
    qsizetype length;
};

// The pieces of `s` at `separator`, found by a plain search from the end of
// each separator found; none for an empty `s`.
QList<TPiece> pieces(const QString &s, const QString &separator)
{
    QList<TPiece> result;
    if (s.isEmpty())
        return result;
    // Example: "a,,b" split at "," gives the pieces (0,1), (2,0) and (3,1); an empty separator
    // yields one piece, the whole text.
    qsizetype start = 0;
    if (!separator.isEmpty()) {
        for (qsizetype found = s.indexOf(separator, start); found >= 0;
             found = s.indexOf(separator, start)) {
            result.append({start, found - start});
            start = found + separator.size();
        }
    }
    result.append({start, s.size() - start});
    return result;
}

} // namespace

int RPos(const QString &subStr, const QString &s)
{
    if (subStr.isEmpty())
        return 0;
    // lastIndexOf answers -1 when the text is absent, which the +1 turns into 0.
    return int(s.lastIndexOf(subStr)) + 1;
}

int RPosEx(const QString &subStr, const QString &s, int offset)
{
    // The upper bound is the last 1-based start where subStr still fits: 5 for "abcabc" and "bc".
    // With offset 4, the search from index 3 finds "bc" at index 1 and answers 2.
    if (subStr.isEmpty() || offset < 1 || offset > s.size() - subStr.size() + 1)
        return 0;
    return int(s.lastIndexOf(subStr, offset - 1)) + 1;
}

int IndexOfString(const QString &s, const QStringList &values, bool caseSensitive)
{
    for (qsizetype i = 0; i < values.size(); ++i)
        if (caseSensitive ? values[i] == s : sameTextAscii(values[i], s))
            return int(i);
    return -1;
}

int AnsiCompareText(const QString &a, const QString &b)
{
    // Both texts are case-folded first, so the locale comparison sees no difference of case.
    return QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded());
}

void TokenBounds(const QString &s, const QString &separator, int index, int &last, int &first)
{
    first = 0;
    last = -1;
    const QList<TPiece> all = pieces(s, separator);
    if (index < 0 || index >= all.size())
        return;
    // Converts the 0-based piece start to a 1-based position; an empty piece leaves last = first -
    // 1.
    first = int(all[index].start) + 1;
    last = first + int(all[index].length) - 1;
}

QString ExtractToken(const QString &s, int index, const QString &separator)
{
    int last = -1;
    int first = 0;
    TokenBounds(s, separator, index, last, first);
    if (last < first)
        return {};
    return s.mid(first - 1, last - first + 1);
}

int TokenCount(const QString &s, const QString &separator)
{
    return int(pieces(s, separator).size());
}

QString DateToDotStr(const QDate &date)
{
    // An invalid date is written as the day-zero date, "30.12.1899".
    const QDate shown = date.isValid() ? date : QDate(1899, 12, 30);
    return QStringLiteral("%1.%2.%3")
        .arg(shown.day(), 2, 10, QLatin1Char('0'))
        .arg(shown.month(), 2, 10, QLatin1Char('0'))
        .arg(shown.year(), 2, 10, QLatin1Char('0'));
}

QDate DotStrToDate(const QString &s)
{
    if (s.trimmed().isEmpty())
        return {};
    const auto piece = [&s](int index) {
        // A piece that is missing or is not a strict integer reads as 0, which QDate rejects as a
        // day or month; pieces after the third are ignored.
        return ParseStrictInteger(ExtractToken(s, index, QStringLiteral("."))).value_or(0);
    };
    const int year = piece(2);
    const QDate date(year, piece(1), piece(0));
    // The range check keeps out years outside 1..9999, such as negative ones, which a valid QDate
    // could still hold.
    return date.isValid() && year >= 1 && year <= 9999 ? date : QDate();
}

QString NormalizeDecimalStr(const QString &s)
{
    const TRegionalSettings &regional = TRegionalSettings::Current();
    QString result = s;
    // Walks from the end so that removing a character never shifts one still to be visited.
    for (qsizetype i = result.size() - 1; i >= 0; --i) {
        if (result[i] == u',' || result[i] == u'.')
            result[i] = regional.DecimalSeparator;
        if (!regional.ThousandSeparator.isNull() && result[i] == regional.ThousandSeparator)
            result.remove(i, 1);
    }
    return result;
}

TRegionalSettings GetDotFormatSettings()
{
    TRegionalSettings settings = TRegionalSettings::Current();
    settings.ThousandSeparator = QChar();
    settings.DecimalSeparator = u'.';
    return settings;
}

QString FloatToDotStr(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    if (!std::isfinite(value))
        return QString::number(value);
    // Fifteen significant digits, then the shorter of the two notations that
    // the general format allows.
    const QString scientific = QString::number(value, 'e', 14);
    const qsizetype e = scientific.indexOf(u'e');
    const int exponent = scientific.mid(e + 1).toInt();
    QString mantissa = scientific.left(e);
    // Example: 1e20 gives the mantissa "1.00000000000000" and exponent 20, trimmed to "1E20"; 0.5
    // has exponent -1 and takes the fixed branch.
    if (exponent >= 15 || exponent < -5) {
        if (mantissa.contains(u'.')) {
            while (mantissa.endsWith(u'0'))
                mantissa.chop(1);
            if (mantissa.endsWith(u'.'))
                mantissa.chop(1);
        }
        return mantissa + u'E' + QString::number(exponent);
    }
    // 14 - exponent decimals keep fifteen significant digits. For 0.5 this prints
    // "0.500000000000000", which is trimmed to "0.5".
    QString fixed = QString::number(value, 'f', std::max(0, 14 - exponent));
    if (fixed.contains(u'.')) {
        while (fixed.endsWith(u'0'))
            fixed.chop(1);
        if (fixed.endsWith(u'.'))
            fixed.chop(1);
    }
    return fixed;
}

double StrToFloatDefEx(const QString &s, double defaultValue)
{
    QString text = NormalizeDecimalStr(s).trimmed();
    text.replace(TRegionalSettings::Current().DecimalSeparator, u'.');
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!number.match(text).hasMatch())
        return defaultValue;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : defaultValue;
}

QString ReplaceAll(const QString &s, const QString &oldPattern, const QString &newPattern)
{
    if (oldPattern.isEmpty())
        return s;
    QString result;
    qsizetype from = 0;
    for (qsizetype found = s.indexOf(oldPattern, from); found >= 0;
         found = s.indexOf(oldPattern, from)) {
        result += QStringView(s).mid(from, found - from);
        result += newPattern;
        // Searching resumes after the matched text, so matches never overlap: "aaa" with "aa"
        // replaced by "b" gives "ba".
        from = found + oldPattern.size();
    }
    result += QStringView(s).mid(from);
    return result;
}
