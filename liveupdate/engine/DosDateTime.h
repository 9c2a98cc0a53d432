#pragma once

#include <QDateTime>

// A DOS date-time (the date in the high 16 bits: year since 1980, month, day;
// the time in the low 16: hour, minute, seconds / 2) as a local date and
// time; invalid when the value names no real date and time, as 0 does.
QDateTime DosDateTimeToDateTime(quint32 dosDateTime);
