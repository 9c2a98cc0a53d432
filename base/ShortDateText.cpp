/*
 * Renders and reads dates in the Windows letter notation. Formatted walks the format in runs of
 * one letter, ignoring case, and asks a per-call lambda for each run's text. A null answer copies
 * the run unchanged, so separators and unknown letters pass through. The date and time formats
 * come from the current regional settings.
 */
#include "ShortDateText.h"

#include "RegionalSettings.h"

#include <QRegularExpression>

namespace {

QString Number(int value, qsizetype run)
{
    // A run of one letter gives the number without padding ("8"); any longer run pads it to two
    // digits ("08").
    return run >= 2 ? QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')) : QString::number(value);
}

// `format` with each run of a letter that `piece` knows replaced by its text.
template <class Piece>
QString Formatted(const QString &format, Piece piece)
{
    QString result;
    // Example: "dd.mm.yy" for 8 November 2007 splits into the runs dd, ".", mm, ".", yy and gives
    // "08.11.07".
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i].toLower();
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run].toLower() == c)
            ++run;
        const QString text = piece(c, run);
        result += text.isNull() ? format.mid(i, run) : text;
        i += run;
    }
    return result;
}

} // namespace

QString ShortDateText(const QDate &date)
{
    return FormatDateText(date, TRegionalSettings::Current().ShortDateFormat);
}

QString FormatDateText(const QDate &date, const QString &format)
{
    return Formatted(format, [&date](QChar c, qsizetype run) {
        if (c == u'd')
            return Number(date.day(), run);
        if (c == u'm')
            return Number(date.month(), run);
        if (c == u'y')
            return run >= 3 ? QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'))
                            : QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'));
        return QString();
    });
}

QString ShortDateTimeText(const QDateTime &dateTime)
{
    const QTime time = dateTime.time();
    return ShortDateText(dateTime.date()) + QLatin1Char(' ')
           + Formatted(TRegionalSettings::Current().LongTimeFormat, [&time](QChar c, qsizetype run) {
                 if (c == u'h')
                     return Number(time.hour(), run);
                 if (c == u'n')
                     return Number(time.minute(), run);
                 if (c == u's')
                     return Number(time.second(), run);
                 return QString();
             });
}

QString FourDigitYearFormat(const QString &format)
{
    QString result = format;
    // Only runs of one or two y letters that no other y touches are widened: "dd.mm.yy" becomes
    // "dd.mm.yyyy", while "yyy" and "yyyy" stay as they are.
    result.replace(QRegularExpression(QStringLiteral("(?<![yY])[yY]{1,2}(?![yY])")), QStringLiteral("yyyy"));
    return result;
}

QDate ReadDateText(const QString &text, const QString &format)
{
    QList<QChar> order;
    for (const QChar c : format.toLower()) {
        if ((c == u'd' || c == u'm' || c == u'y') && !order.contains(c))
            order.append(c);
    }
    // Example: format "dd.mm.yyyy" gives the order d, m, y; "08.11.2007" splits at its non-digit
    // runs into 08, 11 and 2007, read as 8 November 2007.
    const QStringList numbers = text.split(QRegularExpression(QStringLiteral("\\D+")), Qt::SkipEmptyParts);
    if (order.size() != 3 || numbers.size() != 3)
        return {};
    int day = 0;
    int month = 0;
    int year = 0;
    for (int i = 0; i < 3; ++i) {
        const int value = numbers[i].toInt();
        (order[i] == u'd' ? day : order[i] == u'm' ? month : year) = value;
    }
    // QDate is invalid for values such as month 13 or day 0, which gives the invalid result the
    // header promises.
    return QDate(year, month, day);
}
