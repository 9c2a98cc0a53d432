/*
 * Converts between an account's number and holder and its two one-line forms, "number=holder" and
 * "number holder". The constructor trims both parts, so each form read back gives the same values.
 */
#include "DepositAccountLine.h"

namespace {

const QChar SettingsSeparator(u'=');
const QChar ListSeparator(u' ');

} // namespace

TDepositAccountLine::TDepositAccountLine(const QString &number, const QString &holder)
    : m_number(number.trimmed()), m_holder(holder.trimmed())
{
}

TDepositAccountLine TDepositAccountLine::SplitAt(const QString &line, QChar separator)
{
    // Only the first separator splits: "AB=C=D" gives number "AB" and holder "C=D".
    const qsizetype at = line.indexOf(separator);
    if (at < 0)
        return TDepositAccountLine(line, QString());
    return TDepositAccountLine(line.left(at), line.mid(at + 1));
}

TDepositAccountLine TDepositAccountLine::FromSettingsLine(const QString &line)
{
    return SplitAt(line, SettingsSeparator);
}

TDepositAccountLine TDepositAccountLine::FromListLine(const QString &line)
{
    return SplitAt(line, ListSeparator);
}

bool TDepositAccountLine::IsStorableNumber(const QString &number)
{
    const QString trimmed = number.trimmed();
    if (trimmed.isEmpty())
        return false;
    for (const QChar c : trimmed) {
        // isSpace rejects tabs and line breaks as well as blanks, so a number always reads back
        // whole from either form.
        if (c.isSpace() || c == SettingsSeparator || c == u'[' || c == u']')
            return false;
    }
    return true;
}

QString TDepositAccountLine::SettingsLine() const
{
    // An empty holder gives "number=", which reads back as the same number with no holder.
    return m_number + SettingsSeparator + m_holder;
}

QString TDepositAccountLine::ListLine() const
{
    return m_number + ListSeparator + m_holder;
}
