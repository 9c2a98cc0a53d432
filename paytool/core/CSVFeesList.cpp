/*
 * Maps each logical column of a fee row to its position under the row's Mode, reads and writes
 * fields at that position, and turns the due date, amount, factor and fee code texts into typed
 * values. Readers give an empty string or no value when the layout lacks the column or the row is
 * too short. Writers pad the row with empty fields first. Amounts are read with the regional
 * decimal separator current at call time, or the other of point and comma.
 */
#include "CSVFeesList.h"

#include "RegionalSettings.h"
#include "StrictInteger.h"

#include <algorithm>
#include <limits>

namespace {

// The field trimmed and with every blank removed.
QString compact(const QString &field)
{
    // trimmed() drops surrounding whitespace of any kind, and remove() then drops inner spaces
    // (U+0020) only; for example " 1 234,50 " becomes "1234,50".
    QString text = field.trimmed();
    text.remove(u' ');
    return text;
}

// Only ASCII digits pass the loop, so a sign or a blank in a date part gives no value, whatever
// ParseStrictInteger would accept.
std::optional<int> digits(QStringView text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return ParseStrictInteger(text);
}

// The names of the columns of layout 2, in their order.
const QStringList ColumnNames = {
    QStringLiteral("procedure"),
    QStringLiteral("application-number"),
    QStringLiteral("patent-number"),
    QStringLiteral("file-reference-id"),
    QStringLiteral("owner"),
    QStringLiteral("fee-due-date"),
    QStringLiteral("type-of-fee"),
    QStringLiteral("fee-sub-amount"),
    QStringLiteral("fee-factor"),
    QStringLiteral("fee-total-amount"),
};

const QString CountryColumnName = QStringLiteral("country");

} // namespace

QStringList TCSVFeesList::ExportHeader(int countryColumns)
{
    QStringList fields = ColumnNames;
    for (int i = 0; i < countryColumns; ++i)
        fields.append(CountryColumnName);
    return fields;
}

bool TCSVFeesList::IsExportHeader() const
{
    // A header with no country columns still matches; any extra field must be exactly "country".
    if (size() < ColumnNames.size() || mid(0, ColumnNames.size()) != ColumnNames)
        return false;
    return std::all_of(begin() + ColumnNames.size(), end(),
                       [](const QString &field) { return field == CountryColumnName; });
}

int TCSVFeesList::ColumnIndex(Column column) const
{
    switch (column) {
    case ProcedureColumn:
        // Only layout 2 has a procedure column.
        return Mode == 2 ? 0 : -1;
    case AppNumberColumn:
        return Mode == 2 ? 1 : 0;
    case PatentNumberColumn:
        // Layout 1 has the patent number at index 1, which equals Mode; layout 0 has none.
        return Mode == 0 ? -1 : int(Mode);
    default:
        // The common columns shift left by 2 − Mode. FileReferenceColumn (3) lands at 3, 2 or 1 in
        // layouts 2, 1 and 0, and FirstCountryColumn (10) at 10, 9 or 8.
        return int(column) + Mode - 2;
    }
}

QString TCSVFeesList::Field(Column column) const
{
    const int index = ColumnIndex(column);
    // A short row reads as blank fields rather than failing.
    return index >= 0 && index < size() ? at(index) : QString();
}

void TCSVFeesList::PadTo(int count)
{
    while (size() < count)
        append(QString());
}

void TCSVFeesList::SetAt(int index, const QString &value)
{
    // Padding first keeps operator[] inside the row; SetAt(5, …) on a three-field row appends
    // three empty fields.
    PadTo(index + 1);
    (*this)[index] = value;
}

void TCSVFeesList::SetField(Column column, const QString &value)
{
    const int index = ColumnIndex(column);
    // A column the layout lacks is silently not written.
    if (index >= 0)
        SetAt(index, value);
}

QString TCSVFeesList::Country(int index) const
{
    const int at = FirstCountryIndex() + index;
    return at < size() ? this->at(at) : QString();
}

void TCSVFeesList::AddCountry(const QString &code)
{
    // On an empty layout-2 row, PadTo fills indexes 0–9 and the code lands at 10. On a row that
    // already has countries, PadTo does nothing.
    PadTo(FirstCountryIndex());
    append(code);
}

bool TCSVFeesList::Reaches(Column column) const
{
    const int index = ColumnIndex(column);
    return index >= 0 && index < size();
}

QDate TCSVFeesList::DueDate() const
{
    const QString text = DueDateText();
    if (text.size() != 10)
        return QDate();
    // In the ten characters, 0–1 are the day, 3–4 the month and 6–9 the year; characters 2 and 5
    // are not looked at.
    const auto day = digits(QStringView(text).mid(0, 2));
    const auto month = digits(QStringView(text).mid(3, 2));
    const auto year = digits(QStringView(text).mid(6, 4));
    if (!day || !month || !year)
        return QDate();
    // QDate gives an invalid date for impossible values such as day 31 in month 2.
    return QDate(*year, *month, *day);
}

std::optional<Currency> TCSVFeesList::AmountOf(Column column) const
{
    return Currency::ParseEitherSeparator(compact(Field(column)), TRegionalSettings::Current().DecimalSeparator);
}

std::optional<Currency> TCSVFeesList::AmountPerUnit() const
{
    return AmountOf(AmountPerUnitColumn);
}

std::optional<Currency> TCSVFeesList::Total() const
{
    return AmountOf(TotalColumn);
}

std::optional<qint32> TCSVFeesList::Factor() const
{
    // "2,0" under a '.' separator fails as an integer. It then parses as raw 20000, whose
    // remainder by Scale is 0, so the result is 2. "2.5" gives raw 25000 and no value.
    const QString text = compact(FactorText());
    if (const auto whole = ParseStrictInteger(text))
        return whole;
    const auto amount = Currency::ParseEitherSeparator(text, TRegionalSettings::Current().DecimalSeparator);
    if (!amount || amount->Raw() % Currency::Scale != 0)
        return std::nullopt;
    const qint64 units = amount->Raw() / Currency::Scale;
    // A whole amount can still exceed qint32, since Currency holds up to about 9.2·10¹⁴ units.
    if (units < std::numeric_limits<qint32>::min() || units > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(units);
}

std::optional<qint32> TCSVFeesList::FeeCode() const
{
    return ParseStrictInteger(compact(FeeCodeText()));
}
