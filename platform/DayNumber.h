#pragma once

#include <QDate>

// Dates kept as whole day numbers (in settings and data files): day 0 is
// 30 December 1899, so 1 January 2024 is day 45292. The null date is written
// as day 0.
namespace DayNumber {

QDate toDate(qint64 day);
qint64 fromDate(const QDate &date);

} // namespace DayNumber
