/*
 * Turns an application number into its nine-character diskette form by dropping the prefix and
 * separators, with a year-dependent serial layout for PCT numbers.
 */
#include "DisketteAppNumber.h"

QString DisketteAppNumber(const QString &number)
{
    QString result;
    if (!number.startsWith(QLatin1String("PCT"))) {
        result = number.mid(2);
        result.remove(u'.');
    } else {
        // Office code, four-digit year and serial.
        QString digits = number.mid(3);
        digits.remove(u'/');
        const QString office = digits.left(2);
        // The year digits compare as text, so "2003" sorts before "2004".
        if (digits.mid(2, 4) < QLatin1String("2004"))
            result = office + digits.mid(4);
        else
            result = office + digits.mid(4, 2) + digits.mid(7);
    }
    return result.left(9);
}
