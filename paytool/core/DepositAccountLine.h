#pragma once

#include <QString>

// One deposit account as the settings and the windows hold it: in the
// settings store the line "number=holder" (the settings key and its value),
// in the main window's account combo and the settings dialog's list the line
// "number holder". Parsing splits at the first separator, so a holder may
// itself hold "=" or blanks; a line without the separator is a number
// without a holder. Number and holder are kept trimmed, the way the settings
// file reads them back, so both forms of the same account compare equal.
class TDepositAccountLine
{
public:
    TDepositAccountLine() = default;
    TDepositAccountLine(const QString &number, const QString &holder);

    // "number=holder", as the settings store lists it.
    static TDepositAccountLine FromSettingsLine(const QString &line);
    // "number holder", as the account combo and the settings dialog list it.
    static TDepositAccountLine FromListLine(const QString &line);

    // Whether `number` (trimmed) can be a settings key and a list line's
    // number: not empty, and none of a blank, "=", a line break, "[", "]".
    static bool IsStorableNumber(const QString &number);

    const QString &Number() const { return m_number; }
    const QString &Holder() const { return m_holder; }

    QString SettingsLine() const;
    QString ListLine() const;

private:
    static TDepositAccountLine SplitAt(const QString &line, QChar separator);

    QString m_number;
    QString m_holder;
};
