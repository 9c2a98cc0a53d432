#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

#include <optional>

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

    // The user's settings: the decimal and thousands separators of the locale
    // in force for numbers (LC_ALL, else LC_NUMERIC, else LANG, as the C
    // library chooses it), everything else as the defaults. The C and POSIX
    // locales, and a locale the system lacks, keep the defaults.
    static TRegionalSettings FromUserLocale();
    // The same for the locale `name` ("de_DE.UTF-8"); no value when the
    // system lacks it.
    static std::optional<TRegionalSettings> FromLocale(const QByteArray &name);
};
