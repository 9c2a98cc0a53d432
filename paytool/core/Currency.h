#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <compare>
#include <ostream>
#include <optional>

// A money amount: a signed 64-bit count of ten-thousandths, as fee files and
// batch totals hold it. Amounts never pass through a binary floating-point
// value, so 19.99 stays 19.99 and sums are exact.
class Currency
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency FromRaw(qint64 raw) { return Currency(raw); }
    // Whole currency units (100 gives 100.0000). Raises Exception on overflow.
    static Currency FromUnits(qint64 units);

    constexpr qint64 Raw() const { return m_raw; }
    constexpr bool IsZero() const { return m_raw == 0; }

    // Reads a decimal amount: optional blanks, an optional sign, digits with at
    // most one `decimalSeparator`, optional blanks. More than four decimals
    // are rounded half to even. Letters, a second separator, inner blanks, no
    // digit at all, or an amount beyond the range give no value.
    static std::optional<Currency> Parse(QStringView text, QChar decimalSeparator);
    // Parse of an amount that a machine with other regional settings may have
    // written, with a point or a comma: under a `decimalSeparator` of '.' the
    // first ',' counts as it, under ',' the first '.' (one only, so that
    // "1.234,56" stays no amount under ',').
    static std::optional<Currency> ParseEitherSeparator(QStringView text, QChar decimalSeparator);

    // The shortest text: up to four decimals with trailing zeros dropped, a
    // leading "-" when negative, no grouping ("12.5", "100", "-0.0001").
    QString ToShortText(QChar decimalSeparator) const;

    // The "#,##0.00" form: grouped thousands and two decimals, rounded half
    // away from zero ("1,234.50"). A null `thousandSeparator` groups nothing.
    QString ToGroupedText(QChar decimalSeparator, QChar thousandSeparator) const;

    // Cut toward zero to whole cents (19.999 gives 19.99, -0.005 gives 0.00).
    Currency Cut2() const { return Currency(m_raw - m_raw % 100); }

    Currency Abs() const;

    // `quantity` × this × (100 − `reductionPercent`) / 100, exact, rounded half
    // to even to four decimals. Raises Exception when the result is beyond
    // the range.
    Currency Payable(qint32 quantity, Currency reductionPercent) const;
    // The same product, exact, cut toward zero to whole cents.
    Currency PayableCut2(qint32 quantity, Currency reductionPercent) const;

    Currency operator-() const;
    Currency operator+(Currency other) const;
    Currency operator-(Currency other) const;
    Currency &operator+=(Currency other) { return *this = *this + other; }

    friend constexpr bool operator==(Currency, Currency) = default;
    friend constexpr auto operator<=>(Currency, Currency) = default;

private:
    constexpr explicit Currency(qint64 raw) : m_raw(raw) {}

    qint64 m_raw = 0;
};

// Test output and diagnostics show the amount as text.
inline void PrintTo(Currency value, std::ostream *out)
{
    *out << value.ToShortText(u'.').toStdString();
}
