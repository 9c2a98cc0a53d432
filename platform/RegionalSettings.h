#pragma once

#include <QChar>
#include <QString>

// The Windows regional settings the programs depend on: the list separator of
// CSV files, the decimal and thousands separators of numbers, the short
// date format and the time format. One object for the whole program; tests and settings replace
// it with SetCurrent.
class TRegionalSettings
{
public:
    QChar ListSeparator = u';';
    QChar DecimalSeparator = u'.';
    // A null character means "no thousands separator".
    QChar ThousandSeparator = u',';
    // In the Windows notation ("dd.mm.yyyy": "mm" is the month).
    QString ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    // The time of day, also in the Windows notation ("nn" is the minute).
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");

    // The settings in force (the defaults above until SetCurrent is called).
    static const TRegionalSettings &Current();
    static void SetCurrent(const TRegionalSettings &settings);
    static void ResetToDefaults();
};
