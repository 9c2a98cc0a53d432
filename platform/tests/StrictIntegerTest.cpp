/*
 * Tables of texts for ParseStrictInteger and ParseStrictInt64. These accept only an optional sign
 * followed by decimal digits within their range, and answer nothing for anything else: hex,
 * exponents, fractions, inner blanks, trailing letters, empty text or overflow.
 */
#include "StrictInteger.h"

#include <QString>

#include <gtest/gtest.h>

#include <limits>

TEST(StrictInteger, AcceptsOnlyPlainDecimalIntegersWithinTheirBlanks)
{
    // Each text is tried under both blank rules. Around allows blanks on either side;
    // LeadingSpaces allows only spaces before the number, so a trailing space or a tab makes it
    // fail.
    struct Row
    {
        const char *text;
        std::optional<qint32> around;        // files and settings
        std::optional<qint32> leadingSpaces; // typed number fields
    };
    constexpr qint32 lowest = std::numeric_limits<qint32>::min();
    const Row rows[] = {
        {"0", 0, 0},
        {"42", 42, 42},
        {"  42", 42, 42},
        {"+7", 7, 7},
        {"-7", -7, -7},
        {" -17 ", -17, std::nullopt},
        {"42 ", 42, std::nullopt},
        {"\t42", 42, std::nullopt},
        {"2147483647", 2147483647, 2147483647},
        {"-2147483648", lowest, lowest},
        {"2147483648", std::nullopt, std::nullopt},
        {"-2147483649", std::nullopt, std::nullopt},
        {"99999999999999999999", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"  ", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"x", std::nullopt, std::nullopt},
        {"4 2", std::nullopt, std::nullopt},
        {"- 4", std::nullopt, std::nullopt},
        {"12a", std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt},
        {"0x1F", std::nullopt, std::nullopt},
        {"$1F", std::nullopt, std::nullopt},
        {"1e3", std::nullopt, std::nullopt},
        {"1.0", std::nullopt, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        // Latin-1 keeps each byte of the row as one character.
        const QString text = QString::fromLatin1(row.text);
        EXPECT_EQ(ParseStrictInteger(text, IntegerBlanks::Around), row.around);
        // With no blank rule given, the parse behaves as Around.
        EXPECT_EQ(ParseStrictInteger(text), row.around);
        EXPECT_EQ(ParseStrictInteger(text, IntegerBlanks::LeadingSpaces), row.leadingSpaces);
    }
}

// The 64-bit parse takes blanks on both sides, as " 42 " shows, and accepts values past 32 bits up
// to exactly the 64-bit limits.
TEST(StrictInteger, Int64TakesTheWhole64BitRange)
{
    struct Row
    {
        const char *text;
        std::optional<qint64> value;
    };
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    const Row rows[] = {
        {" 42 ", 42},
        {"-17", -17},
        {"2147483648", qint64(1) << 31},
        {"4294967296", qint64(1) << 32},
        {"1099511627776", qint64(1) << 40},
        {"9223372036854775807", highest},
        {"-9223372036854775808", lowest},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"18446744073709551616", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"12abc", std::nullopt},
        {"1e12", std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ParseStrictInt64(QString::fromLatin1(row.text)), row.value);
    }
}
