#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Dates written and read in the Windows date notation: "d", "dd" (day), "m",
// "mm" (month), "yy", "yyyy" (year), any case; other characters stand as they
// are. (Qt's own notation reads "mm" as minutes: "dd.mm.yyyy" would give
// "08.mm.2007".)

// `date` in the regional short date format.
QString ShortDateText(const QDate &date);

// `date` in `format`.
QString FormatDateText(const QDate &date, const QString &format);

// `dateTime` as the regional short date, a blank and the regional time
// format (Windows notation: "h", "hh", "n", "nn", "s", "ss").
QString ShortDateTimeText(const QDateTime &dateTime);

// `format` with every two-digit year made a four-digit one.
QString FourDigitYearFormat(const QString &format);

// The date a text in `format` gives: the numbers of the text taken in the
// order of the format's day, month and year; an invalid date when the text
// does not hold three numbers or they make no date.
QDate ReadDateText(const QString &text, const QString &format);
