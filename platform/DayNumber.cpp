/*
 * Counts days from one shared day zero, in both directions.
 */
#include "DayNumber.h"

namespace {

const QDate &dayZero()
{
    static const QDate zero(1899, 12, 30);
    return zero;
}

} // namespace

namespace DayNumber {

QDate toDate(qint64 day)
{
    return dayZero().addDays(day);
}

qint64 fromDate(const QDate &date)
{
    // An invalid or null date reads back as day zero.
    return date.isValid() ? dayZero().daysTo(date) : 0;
}

} // namespace DayNumber
