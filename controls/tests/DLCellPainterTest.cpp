/*
 * Checks two helpers of the cell painter with tables of cases, each labelled in its failure
 * message. ChooseCellColors turns a cell's colour choice into its background and font colours.
 * SpanExtents gives how far a cell spanning several columns reaches left and right of one of those
 * columns.
 */
#include "DLCellPainter.h"

#include "TGraphics.h"

#include <gtest/gtest.h>

namespace {

TEST(DLCellPainter, ColourChoiceTable)
{
    TDLColorChoice base;
    base.FontColor = 0x0000FF;
    base.BackColor = 0x00FFFF;
    base.GridFontColor = 0x000080;
    base.CanvasFontColor = 0x111111;
    base.CanvasBrushColor = 0x222222;
    // Copies base and applies one change, so each case differs from "plain" only in what its
    // lambda sets.
    auto with = [&](auto change) {
        TDLColorChoice choice = base;
        change(choice);
        return choice;
    };
    // Each expected pair is background then font, as "plain" shows with BackColor first. Fixed
    // wins over Selected and takes the canvas colours. A selected button-face cell in an active
    // grid takes 0x808080 with GridFontColor. In two-colour mode only even rows change background,
    // and a row in the selected-row list keeps the plain colours.
    const struct {
        const char *what;
        TDLColorChoice choice;
        TDLCellColors expected;
    } cases[] = {
        {"plain", base, {0x00FFFF, 0x0000FF}},
        {"fixed", with([](auto &c) { c.Fixed = true; c.Selected = true; }), {0x222222, 0x111111}},
        {"selected, active", with([](auto &c) { c.Selected = true; c.GridIsActive = true; }),
         {clHighlightValue, clHighlightTextValue}},
        {"selected, inactive", with([](auto &c) { c.Selected = true; }),
         {clInactiveCaptionValue, clInactiveCaptionTextValue}},
        {"selected button face", with([](auto &c) { c.Selected = true; c.GridIsActive = true; c.BackColor = clBtnFaceValue; }),
         {0x808080, 0x000080}},
        {"two colours, odd row", with([](auto &c) { c.TwoColors = true; c.GridRow = 1; }), {0x00FFFF, 0x0000FF}},
        {"two colours, even row", with([](auto &c) { c.TwoColors = true; c.GridRow = 2; }), {0xF3EEE8, 0x0000FF}},
        {"two colours, selected row list", with([](auto &c) { c.TwoColors = true; c.GridRow = 2; c.InSelectedRows = true; }),
         {0x00FFFF, 0x0000FF}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChooseCellColors(c.choice), c.expected) << c.what;
}

TEST(DLCellPainter, SpanSumsStopAtTheLastColumn)
{
    // Four columns, 10, 20, 30 and 40 wide. The left extent sums each earlier column of the span
    // plus 1; the right extent sums the later columns' widths alone. For a span over columns 0 to
    // 2, column 2 gets 10+1+20+1 = 32 on the left, and column 0 gets 20+30 = 50 on the right.
    const QVector<int> widths{10, 20, 30, 40};
    const struct {
        int firstCol, span, col;
        TDLSpanExtents expected;
    } cases[] = {
        {0, 1, 0, {0, 0}},
        {0, 3, 0, {0, 50}},
        {0, 3, 1, {11, 30}},
        {0, 3, 2, {32, 0}},
        {2, 5, 2, {0, 40}},      // columns 4 .. 6 do not exist
        {2, 5, 3, {31, 0}},
        {1, 2147483647, 1, {0, 70}}, // a huge span is cut, not summed past the grid
    };
    for (const auto &c : cases)
        EXPECT_EQ(SpanExtents(widths, 1, c.firstCol, c.span, c.col), c.expected)
            << c.firstCol << "+" << c.span << " @" << c.col;
}

} // namespace
