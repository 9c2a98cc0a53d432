/*
 * Tests the pure layout rules of the grid against tables of cases with worked numbers. The rules
 * covered are column scaling to a client width (plain, and keeping one column the user sized),
 * client height in whole rows, text shortening with an ellipsis, the text's top offset, the height
 * of wrapped text, and row ranges. The text tests run under FixedMeasure, which installs a measure
 * of 10 pixels per character and 14 pixels per line before each test and hands empty functions
 * back after it.
 */
#include "DLGridRules.h"
#include "TextMeasure.h"

#include <gtest/gtest.h>

namespace {

using DLGridRules::TScaleColumn;

TEST(DLGridRules, ScaleColumnWidthsTable)
{
    // Each case gives columns as TScaleColumn initializers: two widths, a visibility flag, then
    // FixedWidth and Minimum, as the stored columns of the keeping test are built. With lines, one
    // pixel per column and one more are taken from the client width: 404 with four columns leaves
    // 399, shared as 100, 100, 100 and 99.
    const struct {
        const char *name;
        QVector<TScaleColumn> columns;
        int clientWidth;
        bool lines;
        QVector<int> expected;
    } cases[] = {
        {"four equal columns in 404 with lines", {{100, 100}, {100, 100}, {100, 100}, {100, 100}}, 404, true,
         {100, 100, 100, 99}},
        {"without lines the columns take the lines' pixels", {{100, 100}, {100, 100}}, 202, false, {100, 101}},
        {"proportional to the stored widths", {{50, 50}, {150, 150}}, 402, true, {100, 299}},
        {"a hidden column gets 0", {{100, 100}, {100, 100, false}, {100, 100}}, 203, true, {100, 0, 99}},
        {"a fixed-width column keeps its width", {{100, 100}, {100, 80, true, true}, {100, 100}}, 283, true,
         {100, 80, 99}},
        {"a too narrow grid gives no negative width", {{100, 100}, {100, 100}}, 1, true, {0, 0}},
        {"no scalable column leaves the rest unused", {{100, 70, true, true}, {100, 0, false}}, 400, true, {70, 0}},
        {"a column below its title's minimum takes it from the others above theirs",
         {{100, 100, true, false, 0}, {50, 50, true, false, 80}, {100, 100, true, false, 90}}, 253, true,
         {72, 80, 97}},
        {"minimums the grid cannot hold leave the proportional widths",
         {{100, 100, true, false, 200}, {100, 100, true, false, 200}}, 202, false, {100, 101}},
        {"fixed-width columns give what a column lacks of its minimum, in proportion to their room above theirs",
         {{378, 378, true, false, 250}, {80, 80, true, true, 30}, {92, 92, true, true, 40}}, 400, true,
         {250, 68, 78}},
        {"fixed-width columns that cannot cover the lack keep only their minimums",
         {{378, 378, true, false, 250}, {80, 80, true, true, 30}, {92, 92, true, true, 40}}, 300, true,
         {226, 30, 40}},
        {"a fixed-width column without a minimum gives nothing",
         {{378, 378, true, false, 250}, {15, 15, true, true, 0}, {80, 80, true, true, 30}}, 300, false,
         {250, 15, 34}},
        {"fixed-width columns give nothing while the scalable ones can cover their own lack",
         {{100, 100, true, false, 0}, {100, 100, true, false, 150}, {100, 100, true, true, 20}}, 300, false,
         {49, 150, 100}},
    };
    // The case name is streamed after the check, so a failure names the row that broke.
    for (const auto &c : cases)
        EXPECT_EQ(DLGridRules::ScaleColumnWidths(c.columns, c.clientWidth, c.lines), c.expected) << c.name;
}

// Feeds each result back in as both widths of every column for five more starts. This catches
// rounding that drifts by a pixel per start.
TEST(DLGridRules, ScalingItsOwnWidthsAgainChangesNothing)
{
    // The stored widths of one start are what the scaling gave at the end of
    // the one before: the next start must not move a column.
    const struct {
        QVector<int> widths;
        int clientWidth;
        bool lines;
    } cases[] = {
        {{165, 160}, 328, true}, {{228, 97}, 328, true}, {{20, 50, 301, 81, 71, 61, 90}, 688, true},
        {{333, 333, 333}, 1000, false}, {{1, 2, 3}, 12, true},
    };
    for (const auto &c : cases) {
        QVector<TScaleColumn> columns;
        for (const int width : c.widths)
            columns.append({width, width});
        // The first scaling starts from the raw widths. Only the results of that scaling must then
        // stay fixed.
        QVector<int> widths = DLGridRules::ScaleColumnWidths(columns, c.clientWidth, c.lines);
        for (int start = 0; start < 5; ++start) {
            for (int i = 0; i < columns.size(); ++i)
                columns[i] = {widths[i], widths[i]};
            const QVector<int> next = DLGridRules::ScaleColumnWidths(columns, c.clientWidth, c.lines);
            EXPECT_EQ(next, widths) << "start " << start << " of " << c.widths.size() << " columns in "
                                    << c.clientWidth;
            widths = next;
        }
    }
}

// Each case sizes one column and expects the others to share what is left. For example, 404 less
// 160, less the lines, leaves 240 for two columns.
TEST(DLGridRules, ScaleColumnWidthsKeepingTable)
{
    const struct {
        const char *name;
        QVector<TScaleColumn> columns;
        int clientWidth;
        int sized;
        QVector<int> expected;
        // When true, the widths stored with the same FixedWidth and Minimum must come out
        // unchanged from the plain scaling. Cases where the sized column was cut, or where a
        // fixed-width column was passed over while sizing, set it false.
        bool nextStartKeepsThem;
    } cases[] = {
        // The sized column 0 keeps 160; 1 and 2 fill 404 - 160 - 3 - 1 = 240.
        {"the first column sized, the others share the rest", {{100, 160}, {100, 100}, {100, 100}}, 404, 0,
         {160, 120, 120}, true},
        // 350 to fill: 175 twice, so the sized one keeps its 50.
        {"the last column sized takes what the others leave", {{100, 100}, {100, 100}, {100, 50}}, 404, 2,
         {175, 175, 50}, true},
        {"a sized column wider than the grid is cut", {{100, 900}, {100, 100}}, 300, 0, {299, 0}, false},
        // The minimums (480) want more than the 400 there are: the sized
        // column keeps its 200 above its own 180, now and at the next start,
        // and the others share the 200 left below theirs.
        {"a sized column in a grid too narrow for all minimums",
         {{100, 200, true, false, 180}, {100, 100, true, false, 150}, {100, 100, true, false, 150}}, 404, 0,
         {200, 100, 100}, true},
        // So too beside a fixed-width column above its minimum: it gives
        // nothing to the scalable ones while the user sizes.
        {"a sized column beside a fixed-width one in a grid too narrow for all minimums",
         {{100, 100, true, true, 40}, {100, 200, true, false, 180}, {100, 100, true, false, 150},
          {100, 100, true, false, 150}},
         504, 1, {100, 200, 100, 99}, false},
    };
    for (const auto &c : cases) {
        // Every keeping case is run with lines.
        const QVector<int> widths = DLGridRules::ScaleColumnWidthsKeeping(c.columns, c.clientWidth, true, c.sized);
        EXPECT_EQ(widths, c.expected) << c.name;
        if (!c.nextStartKeepsThem)
            continue;
        // Stored as they are, the plain scaling of the next start shows them unchanged.
        QVector<TScaleColumn> stored;
        for (int i = 0; i < widths.size(); ++i)
            stored.append({widths[i], widths[i], true, c.columns[i].FixedWidth, c.columns[i].Minimum});
        EXPECT_EQ(DLGridRules::ScaleColumnWidths(stored, c.clientWidth, true), widths) << c.name;
    }
}

// With rows of 18 and a line of 1, each row takes 19 pixels. 200 drops to 190 (ten rows), 400 to
// 399 (21 rows), and anything under one row, 0 included, rises to 19.
TEST(DLGridRules, AdjustedClientHeightKeepsWholeRows)
{
    const struct {
        int clientHeight;
        int expected;
    } cases[] = {{200, 190}, {190, 190}, {19, 19}, {10, 19}, {0, 19}, {400, 399}};
    for (const auto &c : cases)
        EXPECT_EQ(DLGridRules::AdjustedClientHeight(c.clientHeight, 18, 1), c.expected) << c.clientHeight;
}

// Every character 10 pixels wide, so that widths are plain to read.
class FixedMeasure : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The font is ignored, so a string's width is its length times 10. For example, "..." is
        // 30.
        TextMeasure::Set([](const QFont &, const QString &text) { return int(text.size()) * 10; });
        TextMeasure::SetLineHeight([](const QFont &) { return 14; });
    }
    void TearDown() override
    {
        // Empty functions are handed back after each test in this fixture.
        TextMeasure::Set({});
        TextMeasure::SetLineHeight({});
    }
};

TEST_F(FixedMeasure, ShortenTextPerDeleteAlign)
{
    // The delete alignment chooses which end loses characters: right justify keeps the start, left
    // justify keeps the end, and center removes from the middle.
    const struct {
        int width;
        const char *text;
        TAlignment deleteAlign;
        const char *expected;
    } cases[] = {
        {62, "abcdef", taRightJustify, "abcdef"}, // fits in width - 2
        {61, "abcdef", taRightJustify, "ab..."},  // room 61 - 30 - 4 = 27: two characters
        {61, "abcdef", taLeftJustify, "...ef"},
        {61, "abcdef", taCenter, "ab..."}, // d, c, e, f go: each at Round(length / 2)
        {71, "abcdefg", taCenter, "ab...g"},
        {20, "abcdef", taRightJustify, "..."},
        {0, "", taRightJustify, "..."},
    };
    // QFont() is enough because the installed measure ignores the font.
    for (const auto &c : cases)
        EXPECT_EQ(DLGridRules::ShortenText(QFont(), c.width, QString::fromUtf8(c.text), c.deleteAlign),
                  QString::fromUtf8(c.expected))
            << c.text << " in " << c.width;
}

TEST(DLGridRules, TextTopOffsetTable)
{
    const struct {
        TVertAlignment align;
        int height;
        int expected;
    } cases[] = {
        {vaTopJustify, 18, 2},   {vaCenter, 18, 2},         {vaCenter, 14, 1},
        {vaCenter, 40, 13},      {vaBottomJustify, 18, 4},  {vaBottomJustify, 14, 2},
    };
    // The line height is 14. Centring 14 in 40 gives (40 - 14) / 2 = 13, and bottom alignment in
    // 18 gives 18 - 14 = 4.
    for (const auto &c : cases)
        EXPECT_EQ(DLGridRules::TextTopOffset(c.align, c.height, 14), c.expected) << c.align << " " << c.height;
}

TEST_F(FixedMeasure, WrappedTextHeightRoundsUpToWholeRows)
{
    // Width 63 less the top margin of 3: six characters a line.
    EXPECT_EQ(DLGridRules::WrappedTextHeight(QFont(), "abc", 63, vaTopJustify, 18), 18);
    // Eight characters need 80 pixels, more than the 60 left, so the text wraps onto two rows of
    // 18.
    EXPECT_EQ(DLGridRules::WrappedTextHeight(QFont(), "ab cd ef", 63, vaTopJustify, 18), 36);
    // Each CR LF starts a new line, so three lines take 54.
    EXPECT_EQ(DLGridRules::WrappedTextHeight(QFont(), "abc\r\ndef\r\nghi", 63, vaTopJustify, 18), 54);
    // A width of 0 gives a height of 0 rather than a row.
    EXPECT_EQ(DLGridRules::WrappedTextHeight(QFont(), "abc", 0, vaTopJustify, 18), 0);
}

TEST(DLGridRules, RowsBetweenRunsFromThePressedRowAndLeavesOutFixedRows)
{
    // Runs from the pressed row toward the other row in either direction. Rows below the fixed
    // count of 1 are left out, so 2 to 0 gives only 2 and 1.
    EXPECT_EQ(DLGridRules::RowsBetween(5, 2, 1), QVector<int>({5, 4, 3, 2}));
    EXPECT_EQ(DLGridRules::RowsBetween(2, 4, 1), QVector<int>({2, 3, 4}));
    EXPECT_EQ(DLGridRules::RowsBetween(2, 0, 1), QVector<int>({2, 1}));
    QVector<int> list{3};
    // A row already in the list is not added again, and a fixed row (0 here) is never added. Only
    // 4 joins.
    DLGridRules::AddRowOnce(list, 3, 1);
    DLGridRules::AddRowOnce(list, 0, 1);
    DLGridRules::AddRowOnce(list, 4, 1);
    EXPECT_EQ(list, QVector<int>({3, 4}));
}

} // namespace
