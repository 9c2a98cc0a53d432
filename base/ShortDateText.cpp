#include "ShortDateText.h"

#include "RegionalSettings.h"

namespace {

QString Number(int value, qsizetype run)
{
    return run >= 2 ? QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')) : QString::number(value);
}

// `format` with each run of a letter that `piece` knows replaced by its text.
template <class Piece>
QString Formatted(const QString &format, Piece piece)
{
    QString result;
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
    return Formatted(TRegionalSettings::Current().ShortDateFormat, [&date](QChar c, qsizetype run) {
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
