#include "ShortDateText.h"

#include "RegionalSettings.h"

#include <QRegularExpression>

namespace {

QString Padded(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

} // namespace

QString ShortDateText(const QDate &date)
{
    return FormatDateText(date, TRegionalSettings::Current().ShortDateFormat);
}

QString FormatDateText(const QDate &date, const QString &format)
{
    QString result;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i].toLower();
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run].toLower() == c)
            ++run;
        if (c == u'd')
            result += run >= 2 ? Padded(date.day(), 2) : QString::number(date.day());
        else if (c == u'm')
            result += run >= 2 ? Padded(date.month(), 2) : QString::number(date.month());
        else if (c == u'y')
            result += run >= 3 ? Padded(date.year(), 4) : Padded(date.year() % 100, 2);
        else
            result += format.mid(i, run);
        i += run;
    }
    return result;
}

QString FourDigitYearFormat(const QString &format)
{
    QString result = format;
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
    return QDate(year, month, day);
}
