/*
 * Checks the string helpers: 1-based reverse search, list lookup that ignores ASCII case only,
 * splitting at a separator, dot-date conversion, and parsing and printing decimals. The decimal
 * checks depend on the process-wide regional settings. RegionalScope sets those settings for one
 * block and resets them when the block ends.
 */
#include "RegionalSettings.h"
#include "StringUtils.h"

#include <gtest/gtest.h>

namespace {

// One split case: the text, the separator, and every expected piece in order. The piece count is
// the size of the vector.
struct TokenCase {
    const char *text;
    const char *separator;
    std::vector<const char *> pieces;
};

// Pins the regional settings for one test and restores the defaults after.
class RegionalScope
{
public:
    RegionalScope(QChar decimal, QChar thousand)
    {
        TRegionalSettings settings;
        settings.DecimalSeparator = decimal;
        settings.ThousandSeparator = thousand;
        TRegionalSettings::SetCurrent(settings);
    }
    // Resets to the defaults, not to the settings that were in force before the scope.
    ~RegionalScope() { TRegionalSettings::ResetToDefaults(); }
};

} // namespace

TEST(StringUtils, RPosFindsTheLastOccurrence)
{
    // Positions are 1-based and 0 means not found. In "xabyab" the matches start at 2 and 5, so
    // RPos gives 5.
    EXPECT_EQ(RPos("ab", "xabyab"), 5);
    EXPECT_EQ(RPos("zz", "xabyab"), 0);
    EXPECT_EQ(RPos("", "abc"), 0);
    // RPosEx only takes a match that starts at or before the offset. Offset 4 skips the match at 5
    // and finds the one at 2; offset 1 lies before both and gives 0.
    EXPECT_EQ(RPosEx("ab", "xabyab", 4), 2);
    EXPECT_EQ(RPosEx("ab", "xabyab", 5), 5);
    EXPECT_EQ(RPosEx("ab", "xabyab", 1), 0);
    EXPECT_EQ(RPosEx("ab", "xabyab", 0), 0);
}

TEST(StringUtils, IndexOfStringIgnoresOnlyAsciiCase)
{
    const QStringList values{"en", "DE", "fr", QStringLiteral("Ä")};
    // Passing true demands matching case, so "de" finds "DE" at 0-based index 1 only when the flag
    // is false. The umlaut pair shows that non-ASCII letters are always compared exactly.
    EXPECT_EQ(IndexOfString("de", values, false), 1);
    EXPECT_EQ(IndexOfString("de", values, true), -1);
    EXPECT_EQ(IndexOfString(QStringLiteral("ä"), values, false), -1);
    EXPECT_EQ(IndexOfString("es", values, false), -1);
}

TEST(StringUtils, TokensSplitAtEverySeparatorFoundByPlainSearch)
{
    // Empty pieces are kept at either end and between adjacent separators, so "a;;b" gives three
    // pieces and "a;b;" ends with an empty one.
    const TokenCase cases[] = {
        {"a;;b", ";", {"a", "", "b"}},
        {"a;b;", ";", {"a", "b", ""}},
        {";a", ";", {"", "a"}},
        {"1<|>20", "<|>", {"1", "20"}},
        {"abc", ";", {"abc"}},
        // A separator that begins inside a partial match is still found.
        {"a>>|<b", ">|<", {"a>", "b"}},
        {"x<<|>y<|>", "<|>", {"x<", "y", ""}},
        // A text ending in the separator's beginning keeps its last piece.
        {"ab>", ">|<", {"ab>"}},
        {"c1>|<c2>|<", ">|<", {"c1", "c2", ""}},
    };
    for (const TokenCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TokenCount(c.text, c.separator), int(c.pieces.size()));
        for (size_t i = 0; i < c.pieces.size(); ++i)
            EXPECT_EQ(ExtractToken(c.text, int(i), c.separator), c.pieces[i]) << i;
        // Both an index past the last piece and a negative index give an empty string.
        EXPECT_EQ(ExtractToken(c.text, int(c.pieces.size()), c.separator), "");
        EXPECT_EQ(ExtractToken(c.text, -1, c.separator), "");
    }
    // An empty text has no pieces, while ";a" counts its empty first piece.
    EXPECT_EQ(TokenCount("", ";"), 0);
}

TEST(StringUtils, TokenBoundsArePositionsOfThePiece)
{
    int last = 0;
    int first = 0;
    // TokenBounds writes the last 1-based position before the first one. In "a;;bc", piece 2 is
    // "bc" at positions 4 to 5.
    TokenBounds("a;;bc", ";", 2, last, first);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 5);
    // The empty middle piece lies between the separators at 2 and 3, so first is 3 and last is 2;
    // last below first marks an empty piece.
    TokenBounds("a;;bc", ";", 1, last, first);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 2);
    TokenBounds("a;;bc", ";", 3, last, first);
    // An index past the end sets last to -1. An empty text gives first 0 and last -1.
    EXPECT_EQ(last, -1);
    TokenBounds("", ";", 0, last, first);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, -1);
}

TEST(StringUtils, DotDates)
{
    EXPECT_EQ(DateToDotStr(QDate(2024, 3, 5)), "05.03.2024");
    // Day and month are padded to two digits, but the year is printed as its plain number.
    EXPECT_EQ(DateToDotStr(QDate(99, 1, 2)), "02.01.99");
    EXPECT_EQ(DotStrToDate("1.2.2024"), QDate(2024, 2, 1));
    EXPECT_EQ(DotStrToDate("05.03.2024"), QDate(2024, 3, 5));
    // Each of these gives an invalid QDate: a day the month lacks, blank text, a non-digit, a
    // missing year, year 0, and trailing characters.
    for (const char *bad : {"31.02.2024", "", "   ", "x.2.2024", "1.2", "1.2.0", "1.2.2024x"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(DotStrToDate(bad).isValid());
    }
}

TEST(StringUtils, NormalizeDecimalStrFollowsTheRegionalSeparators)
{
    {
        RegionalScope comma(u',', u'.');
        // Even with '.' as the thousand separator, the dot in "12.50" is taken as the decimal
        // point, and both spellings parse to 12.5.
        EXPECT_EQ(NormalizeDecimalStr("12.50"), "12,50");
        EXPECT_DOUBLE_EQ(StrToFloatDefEx("12.50", -1), 12.5);
        EXPECT_DOUBLE_EQ(StrToFloatDefEx("12,50", -1), 12.5);
    }
    {
        RegionalScope dot(u'.', u',');
        EXPECT_EQ(NormalizeDecimalStr("12,50"), "12.50");
        // Surrounding blanks are trimmed before parsing.
        EXPECT_DOUBLE_EQ(StrToFloatDefEx(" 12,50 ", -1), 12.5);
    }
    {
        RegionalScope blank(u',', u' ');
        // With a blank as the thousand separator, the blank is dropped and the dot becomes the
        // regional comma.
        EXPECT_EQ(NormalizeDecimalStr("1 234.5"), "1234,5");
    }
}

TEST(StringUtils, StrToFloatDefExRefusesJunk)
{
    for (const char *bad : {"", "abc", "12x", "1.2.3", "--1", "1e"}) {
        SCOPED_TRACE(bad);
        // Any text that is not a single whole number, including an exponent with no digits,
        // returns the given default.
        EXPECT_DOUBLE_EQ(StrToFloatDefEx(bad, -7), -7);
    }
    EXPECT_DOUBLE_EQ(StrToFloatDefEx("-0.25", 0), -0.25);
    EXPECT_DOUBLE_EQ(StrToFloatDefEx("1E3", 0), 1000);
}

TEST(StringUtils, FloatToDotStrUsesADotWhateverTheRegion)
{
    RegionalScope comma(u',', u'.');
    EXPECT_EQ(FloatToDotStr(12.5), "12.5");
    EXPECT_EQ(FloatToDotStr(-3), "-3");
    EXPECT_EQ(FloatToDotStr(0), "0");
    // The sum is not exactly 0.3 in binary, yet it prints as "0.3", so the output is rounded to
    // fewer digits than a full round trip needs.
    EXPECT_EQ(FloatToDotStr(0.1 + 0.2), "0.3");
    EXPECT_EQ(FloatToDotStr(1234567.125), "1234567.125");
    // Very large and very small values switch to an upper-case exponent with no plus sign or
    // padding, while 0.00001 still prints plainly.
    EXPECT_EQ(FloatToDotStr(1e20), "1E20");
    EXPECT_EQ(FloatToDotStr(0.00001), "0.00001");
    EXPECT_EQ(FloatToDotStr(0.0000015), "1.5E-6");
    EXPECT_EQ(GetDotFormatSettings().DecimalSeparator, u'.');
    // A null thousand separator means no grouping characters appear in the dot format.
    EXPECT_TRUE(GetDotFormatSettings().ThousandSeparator.isNull());
}

TEST(StringUtils, ReplaceAllNeverSearchesInsertedText)
{
    // After a replacement the search resumes behind the matched text. In "aaa", the first "aa"
    // becomes "a" and the trailing "a" is copied, giving "aa". The inserted "bb" in "abab" is
    // never searched again.
    EXPECT_EQ(ReplaceAll("aaa", "aa", "a"), "aa");
    EXPECT_EQ(ReplaceAll("abab", "b", "bb"), "abbabb");
    // An empty pattern leaves the text unchanged instead of matching everywhere.
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(ReplaceAll("a<|>b", "<|>", "\n"), "a\nb");
}
