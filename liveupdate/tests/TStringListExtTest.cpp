/*
 * Checks two text helpers: TStringListExt joining the value part of name=value lines and naming
 * entries, and ReplaceAllText replacing every literal match in one left-to-right pass.
 */
#include "ReplaceAllText.h"
#include "TStringListExt.h"

#include <gtest/gtest.h>

TEST(TStringListExtTest, ValuesTextGivesEveryValueOnItsOwnLine)
{
    const TStringListExt list{QStringLiteral("Mail1=a@example.test"), QStringLiteral("Mail2=b@x.test;c@y.test"),
                              QStringLiteral("NoValue"), QStringLiteral("Eq=x=y"), QStringLiteral("Empty=")};
    // Only the first '=' splits, so "Eq=x=y" yields "x=y"; a line without '=' adds an empty value
    // while Name returns the whole line; every value, including the last, ends with CRLF.
    EXPECT_EQ(list.ValuesText(), "a@example.test\r\nb@x.test;c@y.test\r\n\r\nx=y\r\n\r\n");
    EXPECT_EQ(list.Name(3), "Eq");
    EXPECT_EQ(list.Name(2), "NoValue");
    EXPECT_EQ(TStringListExt().ValuesText(), "");
}

TEST(ReplaceAllTextTest, ReplacesLeftToRightWithoutRescanning)
{
    const struct {
        const char *source, *pattern, *replacement, *expected;
    } cases[] = {
        {"a,b,,c", ",", "\r\n", "a\r\nb\r\n\r\nc"},
        {"aaa", "aa", "b", "ba"},
        {"abc", "b", "bb", "abbc"},    // inserted text is not scanned again
        {"ABC", "b", "x", "ABC"},      // case counts
        {"abc", "", "x", "abc"},       // an empty pattern occurs nowhere
        {"", "a", "b", ""},
        {"x;y;", ";", "", "xy"},
    };
    // In "aaa" with pattern "aa", the match at 0 consumes two characters and the single "a" left
    // cannot match, giving "ba"; scanning resumes after the inserted text, so "b"→"bb" cannot
    // loop.
    for (const auto &c : cases)
        EXPECT_EQ(ReplaceAllText(QString::fromUtf8(c.source), QString::fromUtf8(c.pattern),
                                 QString::fromUtf8(c.replacement)),
                  QString::fromUtf8(c.expected))
            << c.source << " / " << c.pattern;
}
