#pragma once

#include <QDate>
#include <QString>

// `date` in the regional short date format (Windows notation: "d", "dd",
// "m", "mm", "yy", "yyyy"; other characters as they stand).
QString ShortDateText(const QDate &date);
