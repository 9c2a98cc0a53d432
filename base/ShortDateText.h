#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// `date` in the regional short date format (Windows notation: "d", "dd",
// "m", "mm", "yy", "yyyy"; other characters as they stand).
QString ShortDateText(const QDate &date);

// `dateTime` as the regional short date, a blank and the regional time
// format (Windows notation: "h", "hh", "n", "nn", "s", "ss").
QString ShortDateTimeText(const QDateTime &dateTime);
