#pragma once

#include "DateLanguages.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The month and day names and the texts of the date edits and calendars in
// their display languages. Languages are named by code ("en", "fr", "de",
// "es", "ja", "ru"); any other code (the empty one of `sys`) gives the
// system's own names. Months count from 1; days from Sunday (1) to Saturday
// (7).

// "en" ... "ru", the empty text for `sys`.
QString DateLanguageCode(TDateLanguages language);

// The short names read and written in the readable text of a date.
QString GetLangShortMonthName(int Month, const QString &Code);
// The long names of the calendar titles.
QString GetLangLongMonthName(int Month, const QString &Code);
// The calendar's day heads.
QString GetLangDayName(int Day, const QString &Code);

// The title of a calendar showing `date`: the long month name, ", " and the
// four-digit year ("August, 2007").
QString CalendarTitle(const QDate &date, const QString &Code);

// What an empty date edit of the day.month.year layout shows ("dd.mm.yyyy"
// in English, "TT.MM.JJJJ" in German).
QString EmptyDateText(TDateLanguages language);

// The calendar hints: previous year, previous month, next month, next year;
// no hints for `sys`.
QStringList CalendarHintTexts(TDateLanguages language);
