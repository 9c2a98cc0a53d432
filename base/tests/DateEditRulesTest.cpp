/*
 * Tests TDateEditRules with today fixed in March 2026. The checks cover the readable text in each
 * language and how it reads back, the placeholders used for the null date, the two-digit year
 * window, which typed texts and digits are accepted, how impossible dates are fixed, the
 * year-month-day layout with its last-day option, and the fallback to the regional short date
 * format. The last tests check the language tables and CalendarMonth's grid of weeks and its month
 * and year steps.
 */
#include "CalendarMonth.h"
#include "Clock.h"
#include "DateEditRules.h"
#include "DateLanguageTexts.h"
#include "RegionalSettings.h"
#include "ShortDateText.h"

#include <gtest/gtest.h>

namespace {

// The rules at a fixed today in 2026 (the century window's year).
class DateEditRulesTest : public ::testing::Test
{
protected:
    // A fixed today makes the century window depend on 2026 instead of the real date.
    void SetUp() override { Clock::setFixed(QDateTime(QDate(2026, 3, 15), QTime(10, 0))); }
    void TearDown() override
    {
        Clock::reset();
        // Regional settings are reset as well, because one test installs its own short date
        // format.
        TRegionalSettings::ResetToDefaults();
    }

    // This sets only the language and the default format; every other rule keeps its default.
    static TDateEditRules rulesFor(TDateLanguages language, const QString &format = QStringLiteral("dd.mm.yyyy"))
    {
        TDateEditRules rules;
        rules.Language = language;
        rules.DefaultFormat = format;
        return rules;
    }
};

TEST_F(DateEditRulesTest, ReadableTextPerLanguageReadsBack)
{
    const QDate august(2007, 8, 8);
    const struct {
        TDateLanguages language;
        QString text;
    } cases[] = {{TDateLanguages::en, QStringLiteral("8 August 2007")},
                 {TDateLanguages::fr, QStringLiteral("8 Août 2007")},
                 {TDateLanguages::de, QStringLiteral("8. August 2007")},
                 {TDateLanguages::es, QStringLiteral("8 Ag 2007")},
                 {TDateLanguages::ja, QStringLiteral("8. ８月 2007")},
                 {TDateLanguages::ru, QStringLiteral("8 Август 2007")}};
    for (const auto &c : cases) {
        const TDateEditRules rules = rulesFor(c.language);
        EXPECT_EQ(rules.ReadableText(august), c.text);
        // Each language's readable text reads back to the same date, and the numeric form is read
        // in every language.
        EXPECT_EQ(rules.GetDate(c.text), august) << c.text.toStdString();
        EXPECT_EQ(rules.GetDate(QStringLiteral("08.08.2007")), august);
    }
    const TDateEditRules system = rulesFor(TDateLanguages::sys);
    // The system language's names depend on the machine, so only the round trip is checked.
    EXPECT_EQ(system.GetDate(system.ReadableText(august)), august);
}

TEST_F(DateEditRulesTest, TheNullDateIsNeverFormatted)
{
    const TDateEditRules german = rulesFor(TDateLanguages::de);
    // A null date shows the language's placeholder, here German, and FormatDate gives an empty
    // string.
    EXPECT_EQ(german.ReadableText(QDate()), QStringLiteral("TT.MM.JJJJ"));
    EXPECT_EQ(german.FormatDate(QDate()), QString());
    EXPECT_FALSE(german.GetDate(QStringLiteral("TT.MM.JJJJ")).isValid());
    // Neither the placeholder nor the blank mask reads as a date.
    EXPECT_FALSE(german.GetDate(QStringLiteral("__.__.____")).isValid());
    const TDateEditRules iso = rulesFor(TDateLanguages::en, QStringLiteral("YYYY-MM-DD"));
    EXPECT_EQ(iso.ReadableText(QDate()), QStringLiteral("YYYY-MM-DD"));
    // For YYYY-MM-DD the format itself is the placeholder, and its lowercase form is not a date
    // either.
    EXPECT_FALSE(iso.GetDate(QStringLiteral("yyyy-mm-dd")).isValid());
}

TEST_F(DateEditRulesTest, TwoDigitYearsFallInTheCenturyWindow)
{
    const TDateEditRules rules = rulesFor(TDateLanguages::en);
    EXPECT_EQ(rules.TypedDate(QStringLiteral("08.08.07")), QDate(2007, 8, 8));
    EXPECT_EQ(rules.TypedDate(QStringLiteral("08.08.66")), QDate(1966, 8, 8));
    // At 2026, 07 gives 2007, 65 gives 2065 and 66 gives 1966, so the window runs from 1966 to
    // 2065.
    EXPECT_EQ(rules.TypedDate(QStringLiteral("08.08.65")), QDate(2065, 8, 8));
    EXPECT_EQ(TDateEditRules::ExpandYear(7, 2026), 2007);
    // A four-digit year is kept as it is.
    EXPECT_EQ(TDateEditRules::ExpandYear(1999, 2026), 1999);
}

TEST_F(DateEditRulesTest, TypedDatesAreAcceptedOnlyWhenTheyExist)
{
    const TDateEditRules rules = rulesFor(TDateLanguages::en);
    // A blank mask and the format text count as nothing typed and are accepted, and so are
    // one-digit days and months.
    for (const char *accepted : {"__.__.____", "dd.mm.yyyy", "29.02.2008", "1.1.2000"})
        EXPECT_TRUE(rules.IsAcceptedText(QString::fromLatin1(accepted))) << accepted;
    // Partly filled texts, days that do not exist, day 0 and month 13 are refused.
    for (const char *refused : {"12.__.2007", "29.02.2007", "31.04.2007", "00.01.2007", "01.13.2007"})
        EXPECT_FALSE(rules.IsAcceptedText(QString::fromLatin1(refused))) << refused;
}

TEST_F(DateEditRulesTest, DigitsAreCheckedByTheirPlaceInTheDate)
{
    const TDateEditRules rules = rulesFor(TDateLanguages::en);
    const struct {
        const char *text;
        int pos;
        char digit;
        bool accepted;
    } cases[] = {{"__.__.____", 0, '3', true},  {"__.__.____", 0, '4', false}, {"3_.__.____", 1, '5', false},
                 {"3_.__.____", 1, '1', true},  {"0_.__.____", 1, '0', false}, {"2_.__.____", 1, '9', true},
                 {"__.__.____", 3, '1', true},  {"__.__.____", 3, '2', false}, {"__.1_.____", 4, '3', false},
                 {"__.0_.____", 4, '9', true},  {"__.__.____", 6, '9', true},  {"__.__.____", 2, '7', true}};
    // The cases show these rules. A day's first digit may be at most 3. After a 3 only 0 or 1 may
    // follow, and after a 0 not another 0. A month's first digit may be 0 or 1, and after a 1 only
    // 0 to 2 may follow. The separator at 2 and the year at 6 accept any digit shown.
    for (const auto &c : cases)
        EXPECT_EQ(rules.AcceptsDigit(QString::fromLatin1(c.text), c.pos, QLatin1Char(c.digit)), c.accepted)
            << c.text << " at " << c.pos << ": " << c.digit;
}

TEST_F(DateEditRulesTest, TypedDigitsFixImpossibleDates)
{
    const TDateEditRules rules = rulesFor(TDateLanguages::en);
    const struct {
        const char *typed; // the window text right after the digit
        int pos;
        const char *fixed;
    } cases[] = {
        {"3_.02.2007", 0, "3_.02.2007"},  // the day is not complete yet
        {"31.02.2007", 1, "31.__.2007"},  // 31 does not fit February: the month goes
        {"35.__.____", 0, "3_.__.____"},  // 32 to 39: the second digit goes
        {"31.02.____", 4, "29.02.____"},  // no year yet counts as a leap year
        {"29.02.2007", 9, "28.02.2007"},  // the year makes February short
        {"29.02.200_", 8, "29.02.200_"},  // an incomplete year changes nothing
        {"15.12.____", 3, "15.12.____"},
        {"15.15.____", 3, "15.1_.____"},  // 13 to 19: the second digit goes
    };
    for (const auto &c : cases)
        EXPECT_EQ(rules.FixedAfterDigit(QString::fromLatin1(c.typed), c.pos), QString::fromLatin1(c.fixed))
            << c.typed;
}

TEST_F(DateEditRulesTest, YearMonthDayLayoutCompletesTheDayAndShowsTheLastDay)
{
    TDateEditRules rules = rulesFor(TDateLanguages::en, QStringLiteral("YYYY-MM-DD"));
    EXPECT_EQ(rules.EditFormat(), QStringLiteral("YYYY-MM-DD"));
    // A blank day after a complete year and month becomes that month's last day, 29 for February
    // 2008. Month 13 leaves the text unchanged.
    EXPECT_EQ(rules.CompletedText(QStringLiteral("2008-02-__")), QStringLiteral("2008-02-29"));
    EXPECT_EQ(rules.CompletedText(QStringLiteral("2008-13-__")), QStringLiteral("2008-13-__"));
    EXPECT_EQ(rules.GetDate(QStringLiteral("2008-02-10")), QDate(2008, 2, 10));
    EXPECT_EQ(rules.ReadableText(QDate(2008, 2, 10)), QStringLiteral("2008-02-10"));
    rules.LastDay = true;
    // With LastDay set, the month's last day is shown instead of the date's own day.
    EXPECT_EQ(rules.ReadableText(QDate(2008, 2, 10)), QStringLiteral("2008-02-29"));
    const std::array<int, 12> lengths{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 1; month <= 12; ++month)
        EXPECT_EQ(TDateEditRules::MonthLength(2007, month), lengths[month - 1]);
    // Year 0 counts as a leap year, like a missing year while typing. 1900 is not a leap year and
    // 2000 is, by the Gregorian century rule.
    EXPECT_EQ(TDateEditRules::MonthLength(0, 2), 29);
    EXPECT_EQ(TDateEditRules::MonthLength(1900, 2), 28);
    EXPECT_EQ(TDateEditRules::MonthLength(2000, 2), 29);
}

TEST_F(DateEditRulesTest, OtherFormatsUseTheRegionalFormatWithFourDigitYears)
{
    TRegionalSettings settings;
    settings.ShortDateFormat = QStringLiteral("m/d/yy");
    TRegionalSettings::SetCurrent(settings);
    const TDateEditRules rules = rulesFor(TDateLanguages::en, QStringLiteral("whatever"));
    // An unknown format falls back to the regional short date with "yy" widened to "yyyy". Single
    // m and d give no leading zeros, as in 8/9/2007.
    EXPECT_EQ(rules.EditFormat(), QStringLiteral("m/d/yyyy"));
    EXPECT_EQ(rules.FormatDate(QDate(2007, 8, 9)), QStringLiteral("8/9/2007"));
    EXPECT_EQ(rules.GetDate(QStringLiteral("8/9/2007")), QDate(2007, 8, 9));
    // FormatDateText pads dd and mm to two digits.
    EXPECT_EQ(FormatDateText(QDate(2007, 8, 8), QStringLiteral("dd.mm.yyyy")), QStringLiteral("08.08.2007"));
}

TEST(DateLanguageTextsTest, TablesKeepTheirSpellings)
{
    // The stored spellings are compared exactly, so any edit to a table entry shows here.
    EXPECT_EQ(GetLangLongMonthName(11, QStringLiteral("es")), QStringLiteral("November"));
    EXPECT_EQ(GetLangDayName(7, QStringLiteral("es")), QStringLiteral("Sap"));
    EXPECT_EQ(GetLangDayName(2, QStringLiteral("de")), QStringLiteral("Mo."));
    EXPECT_EQ(GetLangLongMonthName(8, QStringLiteral("fr")), QStringLiteral("août"));
    EXPECT_EQ(EmptyDateText(TDateLanguages::fr), QStringLiteral("jj.mm.aaaa"));
    EXPECT_EQ(CalendarHintTexts(TDateLanguages::de).value(2), QStringLiteral("Nächster Monat"));
    // The system language has no hint texts and an empty code.
    EXPECT_TRUE(CalendarHintTexts(TDateLanguages::sys).isEmpty());
    EXPECT_EQ(DateLanguageCode(TDateLanguages::sys), QString());
    // With an empty language code, the system's month names are used.
    EXPECT_FALSE(GetLangShortMonthName(1, QString()).isEmpty()) << "the system's names";
}

// --- the calendar's month grid ---------------------------------------------

TEST(CalendarMonthTest, DayOneLiesInTheFirstWeekRow)
{
    // 1 July 2007 is a Sunday.
    const QDate july(2007, 7, 1);
    // The cases fit day = (row − 1) × 7 + column + offset, with 0 outside the month. Column 6 of
    // row 1 gives 0 + 6 − 5 = 1, and column 0 of row 6 gives 35 + 0 − 5 = 30.
    EXPECT_EQ(CalendarMonth::MonthOffset(july, Mon), -5);
    EXPECT_EQ(CalendarMonth::CellOfDate(july, Mon), QPoint(6, 1));
    EXPECT_EQ(CalendarMonth::CellOfDate(july, Sun), QPoint(0, 1));
    EXPECT_EQ(CalendarMonth::CellDay(july, Mon, 6, 1), 1);
    EXPECT_EQ(CalendarMonth::CellDay(july, Mon, 5, 1), 0);
    EXPECT_EQ(CalendarMonth::CellDay(july, Mon, 0, 6), 30);
    EXPECT_EQ(CalendarMonth::CellDay(july, Mon, 2, 6), 0);
    // 1 August 2007 is a Wednesday.
    const QDate august(2007, 8, 8);
    // August 2007 starts on a Wednesday, column 2, so its offset is −1. Day 8 gives 7 + 2 − 1 = 8
    // in row 2.
    EXPECT_EQ(CalendarMonth::CellOfDate(august, Mon), QPoint(2, 2));
    EXPECT_EQ(CalendarMonth::DayOfColumn(0, Mon), 2);
    EXPECT_EQ(CalendarMonth::DayOfColumn(6, Mon), 1);
}

TEST(CalendarMonthTest, MonthAndYearStepsKeepTheDayWhereTheyCan)
{
    // Stepping from the 31st falls back to the last day of a shorter target month. December steps
    // into January of the next year.
    EXPECT_EQ(CalendarMonth::NextMonth(QDate(2007, 1, 31)), QDate(2007, 2, 28));
    EXPECT_EQ(CalendarMonth::PrevMonth(QDate(2007, 3, 31)), QDate(2007, 2, 28));
    EXPECT_EQ(CalendarMonth::NextMonth(QDate(2007, 12, 15)), QDate(2008, 1, 15));
    EXPECT_EQ(CalendarMonth::NextYear(QDate(2008, 2, 29)), QDate(2009, 2, 28));
    // 29 February falls back to the 28th in a year that is not a leap year.
    EXPECT_EQ(CalendarMonth::PrevYear(QDate(2008, 2, 29)), QDate(2007, 2, 28));
    EXPECT_EQ(CalendarMonth::NextYear(QDate(9999, 5, 1)), QDate(9999, 5, 1)) << "no step past 9999";
    // There is no step before year 1 either.
    EXPECT_EQ(CalendarMonth::PrevYear(QDate(1, 5, 1)), QDate(1, 5, 1));
}

} // namespace
