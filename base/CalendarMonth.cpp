/*
 * Maps the days of a month to a 7-column grid whose week rows start at row 1, and steps dates by
 * month or year within the years 1 to 9999. MonthOffset is the shared base, and CellDay and
 * CellOfDate are inverses built on it.
 */
#include "CalendarMonth.h"

#include <algorithm>

namespace {

// Sunday 1 ... Saturday 7 of a Qt weekday (Monday 1 ... Sunday 7).
int SundayFirst(int qtDay)
{
    // Qt's Sunday 7 gives 7 % 7 + 1 = 1; Monday 1 gives 2.
    return qtDay % 7 + 1;
}

QDate WithDay(const QDate &anyDayOfMonth, int day)
{
    return QDate(anyDayOfMonth.year(), anyDayOfMonth.month(), std::min(day, anyDayOfMonth.daysInMonth()));
}

QDate YearStep(const QDate &date, int step)
{
    const int year = date.year() + step;
    if (year < 1 || year > 9999)
        return date;
    const int day = date.month() == 2 && date.day() == 29 ? 28 : date.day();
    return QDate(year, date.month(), day);
}

} // namespace

int CalendarMonth::MonthOffset(const QDate &date, TDayOfWeekName startOfWeek)
{
    const int first = SundayFirst(QDate(date.year(), date.month(), 1).dayOfWeek());
    // Day 1 falls in column k - 1, with k = (first - start + 7) % 7. For a month starting on
    // Wednesday (4) with weeks from Mon (1), k = 3 and the offset is -1, so day 1 lands in column
    // 2. When k = 0, day 1 would land in column -1, so it moves to column 6 with offset -5.
    int offset = 2 - ((first - int(startOfWeek) + 7) % 7);
    if (offset == 2)
        offset = -5;
    return offset;
}

int CalendarMonth::DayOfColumn(int col, TDayOfWeekName startOfWeek)
{
    return (col + int(startOfWeek)) % 7 + 1;
}

int CalendarMonth::CellDay(const QDate &date, TDayOfWeekName startOfWeek, int col, int row)
{
    if (row < 1 || col < 0 || col > 6)
        return 0;
    const int day = col + MonthOffset(date, startOfWeek) + 7 * (row - 1);
    return day >= 1 && day <= date.daysInMonth() ? day : 0;
}

QPoint CalendarMonth::CellOfDate(const QDate &date, TDayOfWeekName startOfWeek)
{
    // Inverse of CellDay: day 7 with offset -1 gives shifted 8, which is column 1, row 2.
    const int shifted = date.day() - MonthOffset(date, startOfWeek);
    return QPoint(shifted % 7, shifted / 7 + 1);
}

QDate CalendarMonth::PrevMonth(const QDate &date)
{
    // The day before the 1st lies in the previous month; WithDay then cuts the day, so 31 March
    // gives 29 February in a leap year.
    const QDate before = QDate(date.year(), date.month(), 1).addDays(-1);
    return before.year() < 1 ? date : WithDay(before, date.day());
}

QDate CalendarMonth::NextMonth(const QDate &date)
{
    const QDate after = QDate(date.year(), date.month(), date.daysInMonth()).addDays(1);
    return after.year() > 9999 ? date : WithDay(after, date.day());
}

QDate CalendarMonth::PrevYear(const QDate &date)
{
    return YearStep(date, -1);
}

QDate CalendarMonth::NextYear(const QDate &date)
{
    return YearStep(date, 1);
}
