/*
 * Tests the fee filter record and the global filter list. A filter holds "feeID=mark" entries that
 * are sorted without regard to case, with entries that differ only in case dropped. Its
 * AlwaysSelected flag is worked out from those entries whenever they are set, and lookups by fee
 * ID match the part before '='. The list tests check that unit start creates an empty list, that
 * PaytoolUnitEnd removes it, and that FilterIndexById finds filters by their Id.
 */
#include "FeeFilter.h"
#include "MessageTexts.h"
#include "PaytoolFixtures.h"
#include "ProgramGlobals.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using PaytoolFixtures::InstalledProgramTest;

TEST(FeeFilterRecord, NewFilterIsNamedUnknownAndTakesAFreshId)
{
    const TFilterInfo first;
    const TFilterInfo second(QStringLiteral("Renewals"), {});
    // The default name comes from the FILTER_Unknown message text, which reads "Unknown" in the
    // loaded language.
    EXPECT_EQ(first.Name, MessageText(QStringLiteral("FILTER_Unknown")));
    EXPECT_EQ(first.Name, QStringLiteral("Unknown"));
    EXPECT_EQ(second.Name, QStringLiteral("Renewals"));
    // Each new filter takes a larger Id than the one made before it.
    EXPECT_GT(second.Id, first.Id);
    EXPECT_TRUE(first.Codes().isEmpty());
    EXPECT_FALSE(first.AlwaysSelected);
}

TEST(FeeFilterRecord, CodesAreSortedWithoutRegardToCaseAndDuplicatesDropped)
{
    // Sorted case-insensitively, "A1=1" comes before "a1=1" and is the one kept.
    const TFilterInfo filter(QStringLiteral("f"),
                             {"c3=0", "b2=0", "A1=1", "a1=1", "B2=0", "d4=1"});
    // The first of two entries that differ in case only is kept.
    EXPECT_EQ(filter.Codes(), QStringList({"A1=1", "b2=0", "c3=0", "d4=1"}));
}

TEST(FeeFilterRecord, AlwaysSelectedFollowsTheFirstEntryOfEachFeeId)
{
    struct Case {
        QStringList codes;
        bool alwaysSelected;
    };
    // Marks are read as numbers, so "01" counts as 1 while "x" and "2" do not set the flag. In the
    // two-entry 001 case, sorting puts "001=0" first, so its mark 0 decides and the result is
    // false. An entry without '=' never sets the flag.
    const Case cases[] = {
        {{"001=0", "002=1"}, true},
        {{"001=0", "002=0"}, false},
        {{"001=01"}, true},
        {{"001=x", "002=2"}, false},
        // Two entries of one fee ID: the first one's mark counts for both.
        {{"001=1", "001=0"}, false},
        {{"001"}, false},
        {{}, false},
    };
    for (const Case &c : cases) {
        const TFilterInfo filter(QStringLiteral("f"), c.codes);
        EXPECT_EQ(filter.AlwaysSelected, c.alwaysSelected) << c.codes.join(u' ').toStdString();
    }
}

TEST(FeeFilterRecord, SetCodesReplacesTheEntriesAndTheMark)
{
    TFilterInfo filter(QStringLiteral("f"), {"001=1"});
    ASSERT_TRUE(filter.AlwaysSelected);
    // SetCodes works the flag out again, so the old entry's mark 1 no longer applies.
    filter.SetCodes({"003=0"});
    EXPECT_EQ(filter.Codes(), QStringList({"003=0"}));
    EXPECT_FALSE(filter.AlwaysSelected);
}

TEST(FeeFilterRecord, CodesAreFoundByFeeIdWithTheirMarks)
{
    const TFilterInfo filter(QStringLiteral("f"), {"ab=1", "cd=0", "ef=x", "gh"});
    // The lookup ignores case: "AB" finds the stored "ab", and CodeName keeps the stored spelling.
    const int ab = filter.IndexOfCode(QStringLiteral("AB"));
    ASSERT_GE(ab, 0);
    EXPECT_EQ(filter.CodeName(ab), QStringLiteral("ab"));
    EXPECT_EQ(filter.CodeValue(ab), QStringLiteral("1"));
    EXPECT_EQ(filter.CodeMark(ab), 1);
    EXPECT_EQ(filter.CodeMark(filter.IndexOfCode(QStringLiteral("cd"))), 0);
    // A mark that is not a number reads as 0.
    EXPECT_EQ(filter.CodeMark(filter.IndexOfCode(QStringLiteral("ef"))), 0);
    // An entry without a mark names no fee ID; a prefix is no match.
    EXPECT_EQ(filter.IndexOfCode(QStringLiteral("gh")), -1);
    EXPECT_EQ(filter.IndexOfCode(QStringLiteral("a")), -1);
}

class FilterListTest : public InstalledProgramTest
{
};

TEST_F(FilterListTest, StartUpCreatesAnEmptyListThatTheEndFrees)
{
    ASSERT_TRUE(HasFilterList());
    EXPECT_TRUE(FilterList().empty());
    // Once the list is gone, FilterIndexById gives -1 instead of failing.
    PaytoolUnitEnd();
    EXPECT_FALSE(HasFilterList());
    EXPECT_EQ(FilterIndexById(1), -1);
    // The unit is started again so the test ends in the state it began in.
    PaytoolUnitStart();
}

TEST_F(FilterListTest, FilterIndexByIdFindsTheFilterOrGivesMinusOne)
{
    FilterList().push_back(std::make_unique<TFilterInfo>());
    FilterList().push_back(std::make_unique<TFilterInfo>());
    EXPECT_EQ(FilterIndexById(FilterList()[1]->Id), 1);
    EXPECT_EQ(FilterIndexById(FilterList()[0]->Id), 0);
    EXPECT_EQ(FilterIndexById(FilterList()[1]->Id + 1000), -1);
    EXPECT_EQ(FilterIndexById(-100000), -1);
}

} // namespace
