/*
 * Tests the registration-number checks for each kind through one table of texts and expected
 * verdicts, and then the helpers those checks use. The helpers are the split of a text into number
 * and check part, the separator, placeholder and empty text per kind, the check-letter index, and
 * the digits read for the German check. Every table row runs under a trace naming its kind and
 * text, so a failure shows which row broke. The German check also gets numbers far too long for
 * any fixed-width sum.
 */
#include "RegNoCheck.h"

#include <gtest/gtest.h>

namespace {

// One table row: the kind, the text as Latin-1 and whether CheckRegNo must accept it.
struct CheckCase
{
    TRegNoMode mode;
    const char *text;
    bool expected;
};

// Indexed by the enumeration's integer value, so the names must keep the enumeration's order. The
// ten entries are used only in trace messages.
const char *modeName(TRegNoMode mode)
{
    static const char *const names[] = {"rnmNone", "rnmCDS",  "rnmESAN", "rnmESAC",  "rnmESDNI",
                                        "rnmESPBC", "rnmUKAN", "rnmSEAN", "rnmOther", "rnmDE"};
    return names[static_cast<int>(mode)];
}

} // namespace

TEST(RegNoCheck, CheckRegNoCaseTable)
{
    using M = TRegNoMode;
    // Worked example for the first row: from the right, 8×2=16 gives 7, then 7, 6×2=12 gives 3,
    // then 5, 8, 3, 4 and 1, for a sum of 38. The remaining 10−8 is the check digit 2. The
    // 21-character "1234567890123456789.1" is cut after its '.', which leaves no check digit, so
    // it fails. The rows ending in "xyz" are cut back to twenty-character numbers that pass or
    // fail by their own check digit.
    const CheckCase cases[] = {
        // The office's own numbers: weights 2, 1 from the right, digit sums.
        {M::rnmNone, "12345678.2", true},
        {M::rnmNone, "12345678.3", false},
        {M::rnmNone, "12345678", false},
        {M::rnmNone, ".5", false},
        {M::rnmNone, "1.2.8", false},
        {M::rnmNone, "1.8", true},
        {M::rnmNone, "0.0", true},
        {M::rnmNone, "00000005.9", true}, // 5 doubled is 10, digit sum 1
        {M::rnmNone, "00000005.0", false},
        {M::rnmNone, "12345678.", false},
        {M::rnmNone, "12345678.X", false},
        {M::rnmNone, "1234a678.2", false},
        {M::rnmNone, "", false},
        // Judged by the first 20 characters only.
        {M::rnmNone, "123456789012345678.5", true},
        {M::rnmNone, "123456789012345678.5xyz", true},
        {M::rnmNone, "123456789012345678.4xyz", false},
        {M::rnmNone, "1234567890123456789.1", false},

        {M::rnmCDS, "12345678", true},
        {M::rnmCDS, "0", false},
        {M::rnmCDS, "-5", false},
        {M::rnmCDS, "12a", false},
        {M::rnmCDS, "12345678.2", true},
        {M::rnmCDS, "12345678.3", false},

        {M::rnmESAN, "123456789.X", true},
        {M::rnmESAN, "123456789.0", false},
        {M::rnmESAN, "000000001.9", true},
        {M::rnmESAN, "000000000.0", true},
        {M::rnmESAN, "000000001.x", false},
        {M::rnmESAN, "12345678.X", false},
        {M::rnmESAN, "1234567890.X", false},
        {M::rnmESAN, "12345678a.X", false},

        {M::rnmESAC, "1234.4", true},
        {M::rnmESAC, "1234.5", false},
        {M::rnmESAC, "0001.6", true},
        {M::rnmESAC, "0000.0", true},
        {M::rnmESAC, "123.4", false},
        {M::rnmESAC, "1234-4", false},

        {M::rnmESDNI, "12345678-Z", true},
        {M::rnmESDNI, "12345678-z", false},
        {M::rnmESDNI, "12345678-T", false},
        {M::rnmESDNI, "123456789-Z", false},
        {M::rnmESDNI, "1-R", true},
        {M::rnmESDNI, "99999999-R", true},
        {M::rnmESDNI, "-R", false},
        {M::rnmESDNI, "1.R", false},
        {M::rnmESDNI, "1-I", false},

        // Lenient on every path where no check can be computed.
        {M::rnmESPBC, "12345678927", true},
        {M::rnmESPBC, "12345678928", false},
        {M::rnmESPBC, "98765432163", true},
        {M::rnmESPBC, "98765432164", false},
        {M::rnmESPBC, "12345678900", true},
        {M::rnmESPBC, "98765432100", true},
        {M::rnmESPBC, "123", true},
        {M::rnmESPBC, "1234567892a", true},
        {M::rnmESPBC, "1234a678927", true},

        {M::rnmUKAN, "12345678.2", true},
        {M::rnmUKAN, "12345678.3", false},
        {M::rnmUKAN, "87654321.6", true},
        {M::rnmUKAN, "1234567.2", false},
        {M::rnmUKAN, "12345678-2", false},

        {M::rnmSEAN, "1234567-4", true},
        {M::rnmSEAN, "1234567-5", false},
        {M::rnmSEAN, "7654321-4", true},
        {M::rnmSEAN, "1234567.4", false},
        {M::rnmSEAN, "123456-4", false},

        {M::rnmOther, "0", true},
        {M::rnmOther, "123456789", true},
        {M::rnmOther, " 42", true},
        {M::rnmOther, "-1", false},
        {M::rnmOther, "", false},
        {M::rnmOther, "12.3", false},
        {M::rnmOther, "42 ", false},
        {M::rnmOther, "2147483648", false},

        // Only whether the number admits a check digit; the written one is ignored.
        {M::rnmDE, "6.0", false},
        {M::rnmDE, "5.0", true},
        {M::rnmDE, "5.9", true},
        {M::rnmDE, "1234567", true},
        {M::rnmDE, "", true},
        {M::rnmDE, "60", false},
        {M::rnmDE, "99999999999990", false},
        {M::rnmDE, "999999999999990", true},
        {M::rnmDE, "1a2.3", true},
    };
    // The DNI rows fit the remainder of the number divided by 23 as the letter index: 12345678
    // leaves 14, the index of 'Z', while 1 and 99999999 both leave 1 and so share a letter. For
    // the other kind, " 42" passes but "42 " does not, and 2147483648 is one above the largest
    // 32-bit int.
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(std::string(modeName(c.mode)) + " \"" + c.text + "\"");
        // The row texts are plain ASCII, so reading them as Latin-1 gives the same characters.
        EXPECT_EQ(CheckRegNo(QString::fromLatin1(c.text), c.mode), c.expected);
    }
}

// The two texts hold 100001 and 100004 characters. A sum of growing weights over that many digits
// would wrap any fixed-width integer, so both verdicts hold only if the exact value is kept.
TEST(RegNoCheck, LongNumberPartDoesNotOverflowTheGermanCheck)
{
    // The weights grow with the length; the answers follow from the exact sum.
    EXPECT_TRUE(CheckRegNoDE(QString(100000, QLatin1Char('9')) + QLatin1Char('0')));
    EXPECT_FALSE(CheckRegNoDE(QString(100003, QLatin1Char('9')) + QLatin1Char('0')));
}

TEST(RegNoCheck, ValueOutsideTheEnumerationIsFalse)
{
    // The ten kinds take the values 0 to 9, so 10 and -1 lie just outside the range, and
    // CheckRegNo answers false for both.
    EXPECT_FALSE(CheckRegNo(QStringLiteral("0"), static_cast<TRegNoMode>(10)));
    EXPECT_FALSE(CheckRegNo(QStringLiteral("0"), static_cast<TRegNoMode>(-1)));
}

TEST(RegNoCheck, IsAllDigits)
{
    // The empty string passes because it holds no character that is not a digit.
    EXPECT_TRUE(IsAllDigits(QString()));
    EXPECT_TRUE(IsAllDigits(QStringLiteral("0123456789")));
    EXPECT_FALSE(IsAllDigits(QStringLiteral("12 3")));
    EXPECT_FALSE(IsAllDigits(QStringLiteral("-1")));
    // Only '0' to '9': other scripts' digits are no digits of a number here.
    EXPECT_FALSE(IsAllDigits(QString::fromUtf8("\u0661\u0662")));
}

// The empty text is the number placeholder 0, then the separator, then the check placeholder.
// Kinds without a separator, shown as a null QChar, give just "0". For DNI the placeholder 'T' is
// the letter at index 0, which also fits the number 0.
TEST(RegNoCheck, SeparatorPlaceholderAndEmptyTextPerKind)
{
    using M = TRegNoMode;
    struct Row
    {
        M mode;
        QChar separator;
        const char *placeholder;
        const char *empty;
    };
    const Row rows[] = {
        {M::rnmNone, QLatin1Char('.'), "0", "0.0"},   {M::rnmCDS, QLatin1Char('.'), "0", "0.0"},
        {M::rnmESAN, QLatin1Char('.'), "0", "0.0"},   {M::rnmESAC, QLatin1Char('.'), "0", "0.0"},
        {M::rnmESDNI, QLatin1Char('-'), "T", "0-T"},  {M::rnmESPBC, QChar(), "0", "0"},
        {M::rnmUKAN, QLatin1Char('.'), "0", "0.0"},   {M::rnmSEAN, QLatin1Char('-'), "0", "0-0"},
        {M::rnmOther, QChar(), "0", "0"},             {M::rnmDE, QLatin1Char('.'), "0", "0.0"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(modeName(row.mode));
        EXPECT_EQ(RegNoSeparator(row.mode), row.separator);
        EXPECT_EQ(CheckDigitPlaceholder(row.mode), QLatin1String(row.placeholder));
        EXPECT_EQ(EmptyRegNo(row.mode), QLatin1String(row.empty));
    }
}

// Only upper-case letters from the DNI letter list have an index. Lower case, letters outside the
// list such as 'I' and the null character all give -1.
TEST(RegNoCheck, LetterIndexIsExact)
{
    EXPECT_EQ(RegNoLetterIndex(QLatin1Char('T')), 0);
    EXPECT_EQ(RegNoLetterIndex(QLatin1Char('Z')), 14);
    EXPECT_EQ(RegNoLetterIndex(QLatin1Char('E')), 22);
    EXPECT_EQ(RegNoLetterIndex(QLatin1Char('t')), -1);
    EXPECT_EQ(RegNoLetterIndex(QLatin1Char('I')), -1);
    EXPECT_EQ(RegNoLetterIndex(QChar()), -1);
}

// SepPos counts from 1: the '.' in "12345678.2" is the ninth character. The bank kind has no
// separator, so its SepPos stays 0 and its text splits into nine digits and a two-character check
// part.
TEST(RegNoCheck, ParseRegNoFillsTheParts)
{
    const TRegNoParts none = ParseRegNo(QStringLiteral("12345678.2"), TRegNoMode::rnmNone);
    EXPECT_TRUE(none.Valid);
    EXPECT_EQ(none.Len, 10);
    EXPECT_EQ(none.SepPos, 9);
    EXPECT_EQ(none.NumberPart, QStringLiteral("12345678"));
    EXPECT_EQ(none.CheckPart, QStringLiteral("2"));
    EXPECT_EQ(none.WholeText, QStringLiteral("12345678.2"));

    const TRegNoParts pbc = ParseRegNo(QStringLiteral("12345678927"), TRegNoMode::rnmESPBC);
    EXPECT_TRUE(pbc.Valid);
    EXPECT_EQ(pbc.SepPos, 0);
    EXPECT_EQ(pbc.NumberPart, QStringLiteral("123456789"));
    EXPECT_EQ(pbc.CheckPart, QStringLiteral("27"));

    const TRegNoParts dni = ParseRegNo(QStringLiteral("12345678-Z"), TRegNoMode::rnmESDNI);
    EXPECT_TRUE(dni.Valid);
    EXPECT_EQ(dni.SepPos, 9);
    EXPECT_EQ(dni.CheckPart, QStringLiteral("Z"));

    const TRegNoParts esan = ParseRegNo(QStringLiteral("123456789.X"), TRegNoMode::rnmESAN);
    EXPECT_TRUE(esan.Valid);
    EXPECT_EQ(esan.CheckPart, QStringLiteral("X"));
}

TEST(RegNoCheck, ParseRegNoCutsAtTwentyAndStopsEarlyOnBadForm)
{
    const QString longText = QStringLiteral("123456789012345678.5") + QStringLiteral("abcdef");
    const TRegNoParts cut = ParseRegNo(longText, TRegNoMode::rnmNone);
    EXPECT_EQ(cut.WholeText, QStringLiteral("123456789012345678.5"));
    EXPECT_EQ(cut.Len, 20);
    EXPECT_TRUE(cut.Valid);

    // A failed length test leaves the separator unsearched.
    const TRegNoParts shortEsan = ParseRegNo(QStringLiteral("1234.5"), TRegNoMode::rnmESAN);
    EXPECT_FALSE(shortEsan.Valid);
    EXPECT_EQ(shortEsan.SepPos, 0);
    EXPECT_EQ(shortEsan.Len, 6);

    // The separator found, but not as the next-to-last character.
    const TRegNoParts inner = ParseRegNo(QStringLiteral("1.2.8"), TRegNoMode::rnmNone);
    EXPECT_FALSE(inner.Valid);
    // The first '.' is the second character, but the next-to-last character is the fourth, so
    // parsing stops before the number part is filled.
    EXPECT_EQ(inner.SepPos, 2);
    EXPECT_TRUE(inner.NumberPart.isEmpty());

    // A number part with a non-digit stops before the check part is taken.
    const TRegNoParts letters = ParseRegNo(QStringLiteral("12a4.5"), TRegNoMode::rnmNone);
    EXPECT_FALSE(letters.Valid);
    EXPECT_EQ(letters.NumberPart, QStringLiteral("12a4"));
    EXPECT_TRUE(letters.CheckPart.isEmpty());
}

// In "1234567" the last character is left out, in "12.34.5" reading stops at the first point, and
// the letter in "1a2.3" is skipped. A single character or an empty text leaves no digits.
TEST(RegNoCheck, RegNoDigitsSkipsTheLastCharacterAndStopsAtThePoint)
{
    EXPECT_EQ(RegNoDigits(QStringLiteral("1234567")), QList<int>({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(RegNoDigits(QStringLiteral("1a2.3")), QList<int>({1, 2}));
    EXPECT_EQ(RegNoDigits(QStringLiteral("12.34.5")), QList<int>({1, 2}));
    EXPECT_TRUE(RegNoDigits(QStringLiteral("7")).isEmpty());
    EXPECT_TRUE(RegNoDigits(QString()).isEmpty());
}
