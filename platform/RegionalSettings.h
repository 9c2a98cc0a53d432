#pragma once

#include <QChar>
#include <QString>

// The Windows regional settings the programs depend on: the list separator of
// CSV files, the decimal and thousands separators of numbers and the short
// date format. One object for the whole program; tests and settings replace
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

    // The settings in force (the defaults above until SetCurrent is called).
    static const TRegionalSettings &Current();
    static void SetCurrent(const TRegionalSettings &settings);
    static void ResetToDefaults();
};
