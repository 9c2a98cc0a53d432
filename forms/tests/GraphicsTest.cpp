#include "TGraphics.h"

#include <gtest/gtest.h>

TEST(Graphics, ColourIntegersBecomeColours)
{
    const struct {
        int value;
        TColor expected;
    } cases[] = {
        {0x000000FF, QColor(0xFF, 0, 0)},          // 0x00BBGGRR: red in the low byte
        {0x00FF0000, QColor(0, 0, 0xFF)},
        {0x00F3EEE8, QColor(0xE8, 0xEE, 0xF3)},    // the data-list grid's second colour
        {0x00808080, clGray()},
        {clBtnFaceValue, clBtnFace()},
        {clHighlightValue, clHighlight()},
        {clHighlightTextValue, clHighlightText()},
        {clInactiveCaptionValue, clInactiveCaption()},
        {clInactiveCaptionTextValue, clInactiveCaptionText()},
        {-1, clBlack()},                           // an unparsable colour part
        {-16777216 + 200, clBlack()},              // a system index that is not named
        {0x01000000, clBlack()},                   // neither a colour nor a system colour
        {0x1FFFFFFF, clBlack()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ColorFromInt(c.value), c.expected) << std::hex << c.value;
}

TEST(Graphics, ColoursRoundTripThroughTheirIntegers)
{
    for (const TColor &colour : {clRed(), clSilver(), QColor(0x12, 0x34, 0x56), clWindow()})
        EXPECT_EQ(ColorFromInt(ColorToInt(colour)), colour);
    EXPECT_EQ(ColorToInt(QColor(0x12, 0x34, 0x56)), 0x563412);
}
