#include "ShortDateText.h"

#include "RegionalSettings.h"

QString ShortDateText(const QDate &date)
{
    const QString &format = TRegionalSettings::Current().ShortDateFormat;
    QString result;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i].toLower();
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run].toLower() == c)
            ++run;
        if (c == u'd')
            result += run >= 2 ? QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0')) : QString::number(date.day());
        else if (c == u'm')
            result += run >= 2 ? QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'))
                               : QString::number(date.month());
        else if (c == u'y')
            result += run >= 3 ? QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'))
                               : QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'));
        else
            result += format.mid(i, run);
        i += run;
    }
    return result;
}
