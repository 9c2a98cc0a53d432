#pragma once

#include <QDate>
#include <QPoint>

// The days of the week as the calendars name them, Sunday first.
enum TDayOfWeekName { Sun, Mon, Tue, Wed, Thu, Fri, Sat };

// The month grid of the calendars, free of widgets: 7 columns, a row of day
// heads and six week rows; and the calendar's steps by month and year.
namespace CalendarMonth {

// The column shift of day 1: the 1st always lies in the first week row.
int MonthOffset(const QDate &date, TDayOfWeekName startOfWeek);
// The weekday (Sunday 1 ... Saturday 7) of column `col`.
int DayOfColumn(int col, TDayOfWeekName startOfWeek);
// The day shown in cell (`col`, `row`) of the month of `date`; 0 for a cell
// without a day (row 0 holds the heads).
int CellDay(const QDate &date, TDayOfWeekName startOfWeek, int col, int row);
// The cell of `date`'s day.
QPoint CellOfDate(const QDate &date, TDayOfWeekName startOfWeek);

// The same day of the previous or next month, cut to that month's length.
QDate PrevMonth(const QDate &date);
QDate NextMonth(const QDate &date);
// The same day a year before or after (29 February becomes the 28th); a
// step out of the years 1 to 9999 leaves the date as it is.
QDate PrevYear(const QDate &date);
QDate NextYear(const QDate &date);

} // namespace CalendarMonth
