/*
 * Tests Te3_Bevel by rendering it into an image pre-filled with a background colour and then
 * checking pixel colours. A table-driven suite checks each flat shape pixel by pixel: covered
 * pixels must be black and all others must keep the background. Separate tests cover the defaults,
 * the Frame2DColor setter, and where Ctl3D puts shadow and highlight for a box and for a line.
 */
#include "Te3_Bevel.h"

#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Chosen so that any pixel still holding it was left unpainted by the bevel.
const QColor Background(0xFF, 0x00, 0xFF);

// The bevel painted over a background no bevel colour has.
QImage Paint(Te3_Bevel &bevel)
{
    // An RGB32 image has no alpha, so after the fill every pixel compares exactly against
    // Background until the bevel paints over it.
    QImage image(bevel.size(), QImage::Format_RGB32);
    image.fill(Background);
    // An empty source region makes render paint the widget's whole rectangle.
    bevel.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

std::string Describe(const QPoint &p)
{
    return "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ")";
}

// One table row: a label, the shape to set, the control size, and a predicate giving the expected
// coverage for that size.
struct FlatCase {
    const char *what;
    TBevelShape shape;
    QSize size;
    // True for the pixels the line or outline covers.
    std::function<bool(int x, int y, int w, int h)> covered;
};

// Lets gtest print a case by its label in failure messages instead of as raw bytes.
void PrintTo(const FlatCase &c, std::ostream *os)
{
    *os << c.what;
}

class FlatBevel : public ::testing::TestWithParam<FlatCase>
{
};

} // namespace

// Checks every pixel of the image. ASSERT stops at the first mismatch and reports its coordinates
// through Describe.
TEST_P(FlatBevel, PaintsExactlyItsPixelsInFrame2DColor)
{
    const FlatCase &c = GetParam();
    Te3_Bevel bevel;
    bevel.SetShape(c.shape);
    bevel.resize(c.size);
    const QImage image = Paint(bevel);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // For the bottom line at 9 by 4, the covered pixels are row 3 for x from 0 to 7, so
            // (8, 3) must still hold Background.
            const QColor expected = c.covered(x, y, c.size.width(), c.size.height())
                                        ? QColor(Qt::black)
                                        : Background;
            ASSERT_EQ(image.pixelColor(x, y), expected) << Describe(QPoint(x, y));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FlatBevel,
    ::testing::Values(
        FlatCase{"left line: one column at x 0", bsLeftLine, QSize(5, 21),
                 [](int x, int, int, int) { return x == 0; }},
        FlatCase{"top line: the whole top row", bsTopLine, QSize(9, 4),
                 [](int, int y, int, int) { return y == 0; }},
        FlatCase{"bottom line: its end point left out", bsBottomLine, QSize(9, 4),
                 [](int x, int y, int w, int h) { return y == h - 1 && x < w - 1; }},
        FlatCase{"right line: its end point left out", bsRightLine, QSize(9, 4),
                 [](int x, int y, int w, int h) { return x == w - 1 && y < h - 1; }},
        FlatCase{"box: the outline inside the control", bsBox, QSize(9, 6),
                 [](int x, int y, int w, int h) {
                     return x == 0 || y == 0 || x == w - 1 || y == h - 1;
                 }},
        FlatCase{"frame: drawn as the box", bsFrame, QSize(9, 6),
                 [](int x, int y, int w, int h) {
                     return x == 0 || y == 0 || x == w - 1 || y == h - 1;
                 }},
        FlatCase{"spacer: nothing", bsSpacer, QSize(9, 6),
                 [](int, int, int, int) { return false; }}));

// A default-constructed bevel is a lowered 50 by 50 box with Ctl3D off and a black line colour.
TEST(Bevel, DefaultsAreALoweredFlatBlackBox)
{
    const Te3_Bevel bevel;
    EXPECT_EQ(bevel.Shape(), bsBox);
    EXPECT_EQ(bevel.Style(), bsLowered);
    EXPECT_FALSE(bevel.Ctl3D());
    EXPECT_EQ(bevel.Frame2DColor(), clBlack());
    EXPECT_EQ(bevel.size(), QSize(50, 50));
}

TEST(Bevel, Frame2DColorIsTheLineColour)
{
    Te3_Bevel bevel;
    bevel.SetShape(bsTopLine);
    bevel.SetFrame2DColor(clRed());
    bevel.resize(4, 3);
    // (3, 0) is the last pixel of the top row, so this check shows both that the line runs to the
    // right edge and that it takes the colour set.
    EXPECT_EQ(Paint(bevel).pixelColor(3, 0), clRed());
}

TEST(Bevel, Ctl3DBoxHasShadowAboveAndLeftHighlightBelowAndRight)
{
    Te3_Bevel bevel;
    bevel.SetCtl3D(true);
    bevel.resize(6, 4);
    QImage image = Paint(bevel);
    // On a lowered 6 by 4 box, shadow covers the top row up to x 4 and the left column down to y
    // 3. Highlight covers the right column and the bottom row from x 1. The interior pixel (2, 2)
    // stays unpainted.
    EXPECT_EQ(image.pixelColor(0, 0), clBtnShadow());
    EXPECT_EQ(image.pixelColor(4, 0), clBtnShadow());
    EXPECT_EQ(image.pixelColor(0, 3), clBtnShadow());
    EXPECT_EQ(image.pixelColor(5, 0), clBtnHighlight());
    EXPECT_EQ(image.pixelColor(1, 3), clBtnHighlight());
    EXPECT_EQ(image.pixelColor(5, 3), clBtnHighlight());
    EXPECT_EQ(image.pixelColor(2, 2), Background);

    // Switching to raised swaps the two colours at the corners checked.
    bevel.SetStyle(bsRaised);
    image = Paint(bevel);
    EXPECT_EQ(image.pixelColor(0, 0), clBtnHighlight());
    EXPECT_EQ(image.pixelColor(5, 3), clBtnShadow());
}

TEST(Bevel, Ctl3DLinesAreTwoParallelLinesAtTheirEdge)
{
    Te3_Bevel bevel;
    bevel.SetCtl3D(true);
    bevel.SetShape(bsRightLine);
    bevel.resize(5, 7);
    const QImage image = Paint(bevel);
    // Unlike the flat right line, both columns span every row including the last one. Column 3 is
    // shadow, column 4 is highlight, and column 2 stays untouched.
    for (int y = 0; y < 7; ++y) {
        EXPECT_EQ(image.pixelColor(3, y), clBtnShadow()) << y;
        EXPECT_EQ(image.pixelColor(4, y), clBtnHighlight()) << y;
        EXPECT_EQ(image.pixelColor(2, y), Background) << y;
    }
}
