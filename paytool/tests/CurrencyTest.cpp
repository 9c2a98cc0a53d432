/*
 * Tests for Currency, a signed fixed-point amount held as a 64-bit integer of ten-thousandths, so
 * 12.5 has the raw value 125000. They cover parsing with a given decimal separator, exact sums,
 * Payable with its half-to-even rounding to four places, truncation to cents, and short and
 * grouped text. They also check that any result outside the 64-bit range raises Exception. The
 * money helper parses with a dot and records a failed parse without stopping the test.
 */
#include "Currency.h"

#include "Exceptions.h"

#include <gtest/gtest.h>

namespace {

Currency money(const char *text)
{
    const std::optional<Currency> value = Currency::Parse(QString::fromLatin1(text), u'.');
    EXPECT_TRUE(value.has_value()) << text;
    // After a failed parse the test continues with zero, so later expectations still run and
    // report.
    return value.value_or(Currency());
}

} // namespace

// Payable multiplies the amount by the quantity and by 100 minus the reduction percent: 100 times
// 3 less 25 % gives 225. Only the final result is rounded to four places, so the 0.0001 cases show
// the half-to-even rule.
TEST(Currency, PayableIsExactAndRoundsHalfToEven)
{
    struct Case {
        const char *amount;
        const char *reduction;
        int quantity;
        const char *total;
    };
    const Case cases[] = {
        {"100.00", "25", 3, "225"},
        {"1.13", "0", 3, "3.39"},
        {"19.99", "0", 7, "139.93"},
        {"0.01", "75", 1, "0.0025"},        // 25 % of one cent
        {"0.03", "25", 1, "0.0225"},
        {"0.0001", "25", 1, "0.0001"},      // 0.000075 rounds up
        {"0.0001", "50", 1, "0"},           // 0.00005: half, to even (0)
        {"0.0003", "50", 1, "0.0002"},      // 0.00015: half, to even (2)
        {"0.0005", "50", 1, "0.0002"},      // 0.00025: half, to even (2)
        {"-0.0003", "50", 1, "-0.0002"},    // negative halves go to even as well
        {"-0.0001", "50", 1, "0"},
        {"-10.005", "50", 3, "-15.0075"},   // a reduction fee
        {"100", "33.3333", 1, "66.6667"},
        {"80", "100", 4, "0"},
        {"80", "-50", 1, "120"},            // a negative reduction raises the amount
        {"123.45", "0", 0, "0"},
        {"922337203685477.5807", "0", 1, "922337203685477.5807"},
        {"-922337203685477.5807", "0", 1, "-922337203685477.5807"},
        {"461168601842738.79", "0", 2, "922337203685477.58"},
        {"9999999.99", "12.5", 9999, "87491249912.5088"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(money(c.amount).Payable(c.quantity, money(c.reduction)), money(c.total))
            << c.amount << " x " << c.quantity << " less " << c.reduction << "%";
    }
}

TEST(Currency, PayableBeyondTheRangeRaises)
{
    // Doubling the largest amount overflows. A reduction of -100 also doubles the amount, so
    // 922337203685477 overflows as well.
    EXPECT_THROW(money("922337203685477.5807").Payable(2, Currency()), Exception);
    EXPECT_THROW(money("922337203685477").Payable(1, money("-100")), Exception);
    EXPECT_THROW(money("922337203685477").Payable(2147483647, money("922337203685477")), Exception);
}

// Digits beyond cents are cut, never rounded, so -1.2399 gives -1.23, and -0.005 gives zero.
TEST(Currency, Cut2TruncatesTowardZeroToCents)
{
    const std::pair<const char *, const char *> cases[] = {
        {"19.99", "19.99"}, {"1.13", "1.13"},   {"19.9999", "19.99"}, {"-0.005", "0"},
        {"-1.2399", "-1.23"}, {"0.0099", "0"}, {"225", "225"},
    };
    for (const auto &[value, cut] : cases)
        EXPECT_EQ(money(value).Cut2(), money(cut)) << value;
}

// The text must use exactly the given separator, with an optional sign and outer blanks. Digits
// past four places round half to even, and values beyond the 64-bit raw range give no value. The
// lowest raw value, -922337203685477.5808, is accepted, but its positive counterpart is not.
TEST(Currency, ParseAcceptsOnlyPlainDecimalText)
{
    struct Case {
        const char *text;
        QChar separator;
        std::optional<qint64> raw;
    };
    const Case cases[] = {
        {"12.5", u'.', 125000},
        {" 12.50000 ", u'.', 125000},
        {"12,5", u',', 125000},
        {"+7", u'.', 70000},
        {"-0.25", u'.', -2500},
        {"12.", u'.', 120000},
        {".5", u'.', 5000},
        {"12.50005", u'.', 125000},   // half, to even
        {"12.50015", u'.', 125002},   // half, to even
        {"12.500051", u'.', 125001},  // above half
        {"-0.00005", u'.', 0},
        {"922337203685477.5807", u'.', 9223372036854775807LL},
        {"-922337203685477.5808", u'.', std::numeric_limits<qint64>::min()},
        {"922337203685477.5808", u'.', std::nullopt},
        {"99999999999999999999", u'.', std::nullopt},
        {"12,5", u'.', std::nullopt},
        {"12.5", u',', std::nullopt},
        {"1.2.3", u'.', std::nullopt},
        {"1 000", u'.', std::nullopt},
        {",125.5", u'.', std::nullopt},  // a leading thousands separator
        {".125,5", u',', std::nullopt},
        {"1e3", u'.', std::nullopt},
        {"abc", u'.', std::nullopt},
        {"", u'.', std::nullopt},
        {".", u'.', std::nullopt},
        {"-", u'.', std::nullopt},
        {"--1", u'.', std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<Currency> value = Currency::Parse(QString::fromLatin1(c.text), c.separator);
        ASSERT_EQ(value.has_value(), c.raw.has_value()) << c.text;
        if (value) {
            EXPECT_EQ(value->Raw(), *c.raw) << c.text;
        }
    }
}

TEST(Currency, TextForms)
{
    EXPECT_EQ(money("12.5").ToShortText(u'.'), QStringLiteral("12.5"));
    EXPECT_EQ(money("12.5").ToShortText(u','), QStringLiteral("12,5"));
    EXPECT_EQ(money("100").ToShortText(u'.'), QStringLiteral("100"));
    EXPECT_EQ(money("-0.0001").ToShortText(u'.'), QStringLiteral("-0.0001"));
    EXPECT_EQ(Currency().ToShortText(u'.'), QStringLiteral("0"));
    EXPECT_EQ(Currency::FromRaw(std::numeric_limits<qint64>::min()).ToShortText(u'.'),
              QStringLiteral("-922337203685477.5808"));

    // Grouped text rounds to cents. 999.995 therefore carries into 1,000.00, and -0.001 becomes
    // 0.00 without a sign. A null group character leaves the digits ungrouped.
    EXPECT_EQ(money("1234567.5").ToGroupedText(u'.', u','), QStringLiteral("1,234,567.50"));
    EXPECT_EQ(money("1234567.5").ToGroupedText(u',', u'.'), QStringLiteral("1.234.567,50"));
    EXPECT_EQ(money("1234.5").ToGroupedText(u'.', QChar()), QStringLiteral("1234.50"));
    EXPECT_EQ(money("-1234.5").ToGroupedText(u'.', u','), QStringLiteral("-1,234.50"));
    EXPECT_EQ(money("999.995").ToGroupedText(u'.', u','), QStringLiteral("1,000.00"));
    EXPECT_EQ(money("0").ToGroupedText(u'.', u','), QStringLiteral("0.00"));
    EXPECT_EQ(money("-0.001").ToGroupedText(u'.', u','), QStringLiteral("0.00"));
}

TEST(Currency, SumsAreExactAndOverflowRaises)
{
    // Ten additions of 0.1 give exactly 1, which binary floating point would not.
    Currency total;
    for (int i = 0; i < 10; ++i)
        total += money("0.1");
    EXPECT_EQ(total, money("1"));
    EXPECT_EQ(money("19.99") - money("0.99"), money("19"));
    EXPECT_THROW(money("922337203685477.5807") + money("0.0001"), Exception);
    // The lowest raw value has no positive counterpart in 64 bits, so negating it raises.
    EXPECT_THROW(-Currency::FromRaw(std::numeric_limits<qint64>::min()), Exception);
    EXPECT_EQ(Currency::FromUnits(100), money("100"));
}
