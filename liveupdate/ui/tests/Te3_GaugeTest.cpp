/*
 * Tests a segmented progress gauge. Its width is count × box width + 3: a frame pixel and an inner
 * pixel on the left, and a frame pixel on the right. SetBounds and the layouts snap widths to
 * whole boxes, progress maps to a rounded-down number of lit boxes, and the painted image is
 * checked pixel by pixel. The helpers count lit boxes by sampling the middle pixel of each box in
 * PaintImage, so LitBoxes and the painting can be compared.
 */
#include "Te3_Gauge.h"
#include "Te3_Panel.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// The gauge of the transfer window: 50 boxes of 10 pixels.
struct TransferGauge : ::testing::Test {
    TransferGauge()
    {
        gauge.SetBoxCount(50);
        gauge.SetBoxWidth(10);
    }
    Te3_Gauge gauge;
};

// True when box `i` (0 = leftmost) shows the box colour at its middle.
bool BoxLit(const QImage &image, const Te3_Gauge &gauge, int i)
{
    // Samples pixel w/2 − 1 of box i, counting from x 2 where box 0 starts. For width 10, box 0 is
    // sampled at x 6, inside its lit columns and clear of the gap pixel at its right end.
    const QPoint middle(2 + i * gauge.BoxWidth() + gauge.BoxWidth() / 2 - 1, image.height() / 2);
    return image.pixelColor(middle) == gauge.BoxColor();
}

int LitBoxesPainted(const Te3_Gauge &gauge)
{
    const QImage image = gauge.PaintImage();
    int lit = 0;
    for (int i = 0; i < gauge.BoxCount(); ++i)
        lit += BoxLit(image, gauge, i);
    return lit;
}

} // namespace

TEST(GaugeGeometry, StartsWithTwentyBoxesOfTwelvePixels)
{
    const Te3_Gauge gauge;
    EXPECT_EQ(gauge.BoxCount(), 20);
    EXPECT_EQ(gauge.BoxWidth(), 12);
    // 243 = 20 × 12 + 3.
    EXPECT_EQ(gauge.size(), QSize(243, 24));
    EXPECT_EQ(gauge.Min(), 0);
    EXPECT_EQ(gauge.Max(), 100);
    EXPECT_EQ(gauge.Progress(), 0);
}

TEST_F(TransferGauge, FiftyBoxesOfTenPixelsAre503Wide)
{
    EXPECT_EQ(gauge.width(), 503);
    EXPECT_EQ(gauge.BoxCount(), 50);
}

TEST_F(TransferGauge, SetBoundsKeepsWholeBoxesAndAtLeastOnePixelInside)
{
    // The 255 pixels inside 258 hold 25 whole boxes of 10, so the width snaps down to 253. A
    // height of 2 rises to 5, the least that leaves one box row between the frame and inner
    // pixels.
    gauge.SetBounds(4, 6, 258, 2);
    EXPECT_EQ(gauge.geometry(), QRect(4, 6, 253, 5));
    EXPECT_EQ(gauge.BoxCount(), 25);
    // A width of 1 still keeps one box: 1 × 10 + 3 = 13.
    gauge.SetBounds(0, 0, 1, 30);
    EXPECT_EQ(gauge.size(), QSize(13, 30));
    EXPECT_EQ(gauge.BoxCount(), 1);
}

TEST_F(TransferGauge, BoxCountIsAtLeastOne)
{
    gauge.SetBoxCount(0);
    EXPECT_EQ(gauge.BoxCount(), 1);
    EXPECT_EQ(gauge.width(), 13);
    // A negative width is raised to 1, giving 1 + 3 = 4.
    gauge.SetBoxWidth(-4);
    EXPECT_EQ(gauge.BoxWidth(), 1);
    EXPECT_EQ(gauge.width(), 4);
}

TEST_F(TransferGauge, SmoothHasOnePixelBoxesFillingTheInside)
{
    // Smooth mode fixes boxes at one pixel and fits as many as the 500 inner pixels hold. Later
    // SetBoxCount and SetBoxWidth calls leave both values unchanged.
    gauge.SetSmooth(true);
    EXPECT_EQ(gauge.BoxWidth(), 1);
    EXPECT_EQ(gauge.BoxCount(), 500);
    EXPECT_EQ(gauge.width(), 503);
    gauge.SetBoxCount(7);
    gauge.SetBoxWidth(9);
    EXPECT_EQ(gauge.BoxCount(), 500);
    EXPECT_EQ(gauge.BoxWidth(), 1);

    gauge.SetProgress(100);
    const QImage image = gauge.PaintImage();
    // One-pixel boxes have no gap column, so the full bar reaches x 501 and leaves the frame at
    // 502 uncovered.
    EXPECT_EQ(image.pixelColor(501, 10), gauge.BoxColor());
    EXPECT_NE(image.pixelColor(502, 10), gauge.BoxColor()) << "the full bar stays inside the frame";
}

TEST_F(TransferGauge, WhileLoadingSetBoundsTakesTheRectangleAsItIs)
{
    // Between beginLoad and endLoad nothing is snapped. The same call after endLoad gives 253 × 5.
    gauge.beginLoad();
    gauge.SetBounds(0, 0, 258, 2);
    EXPECT_EQ(gauge.size(), QSize(258, 2));
    gauge.endLoad();
    gauge.SetBounds(0, 0, 258, 2);
    EXPECT_EQ(gauge.size(), QSize(253, 5));
}

TEST(GaugeGeometry, AnAlignedGaugeKeepsTheWidthTheLayoutGivesIt)
{
    Te3_Panel panel;
    panel.SetBevelOuter(bvNone); // its bevel would take a pixel of the client area
    panel.resize(300, 60);
    auto *gauge = new Te3_Gauge(&panel);
    // Aligned to the top, the width comes from the panel rather than from whole boxes, and the box
    // count still follows that width.
    gauge->SetAlign(alTop);
    EXPECT_EQ(gauge->width(), 300);
    EXPECT_EQ(gauge->BoxCount(), 24) << "297 inside pixels hold 24 boxes of 12";
}

TEST(GaugeGeometry, TheAnchorLayoutGoesThroughTheBoundsHook)
{
    Te3_Panel panel;
    panel.resize(300, 60);
    auto *gauge = new Te3_Gauge(&panel);
    gauge->SetBoxWidth(10);
    // 203 = 20 × 10 + 3. With the right anchor, a wider panel offers more pixels, which the bounds
    // hook snaps down to whole boxes. Narrowing back must restore 203, not 233 − 35 = 198.
    gauge->SetAnchors(akLeft | akTop | akRight);
    gauge->SetBounds(0, 0, 203, 24);
    panel.show();
    panel.resize(335, 60);
    panel.Realign();
    EXPECT_EQ(gauge->width(), 233) << "238 pixels offered hold 23 whole boxes";
    EXPECT_EQ(gauge->BoxCount(), 23);
    panel.resize(300, 60);
    panel.Realign();
    EXPECT_EQ(gauge->width(), 203) << "the anchors keep the designed distance, not a shrunk one";
}

TEST_F(TransferGauge, ProgressOutsideMinAndMaxIsIgnored)
{
    gauge.SetProgress(40);
    // 101 and −1 lie outside 0..100 and leave 40 in place; 40 of 100 lights 50 × 40 / 100 = 20
    // boxes.
    gauge.SetProgress(101);
    EXPECT_EQ(gauge.Progress(), 40);
    gauge.SetProgress(-1);
    EXPECT_EQ(gauge.Progress(), 40);
    EXPECT_EQ(LitBoxesPainted(gauge), 20);
}

TEST_F(TransferGauge, ByteCountsBeyondFourGigabytes)
{
    // 6 GiB does not fit in 32 bits, so Max, Progress and the lit-box arithmetic must carry 64-bit
    // values.
    const qint64 size = 6LL * 1024 * 1024 * 1024;
    gauge.SetMax(size);
    gauge.SetProgress(size / 2);
    EXPECT_EQ(gauge.Progress(), size / 2);
    EXPECT_DOUBLE_EQ(gauge.PercentDone(), 50.0);
    EXPECT_EQ(gauge.LitBoxes(), 25);
}

struct LitCase {
    const char *what;
    qint64 min, max, progressFirst;
    qint64 minAfter, maxAfter;
    int lit;
};

// Lets gtest name each parameter case by its description.
void PrintTo(const LitCase &c, std::ostream *os)
{
    *os << c.what;
}

class GaugeLit : public ::testing::TestWithParam<LitCase>
{
};

TEST_P(GaugeLit, LitBoxesStayWithinZeroAndBoxCount)
{
    const LitCase &c = GetParam();
    Te3_Gauge gauge;
    gauge.SetBoxCount(50);
    gauge.SetBoxWidth(10);
    gauge.SetMin(c.min);
    gauge.SetMax(c.max);
    gauge.SetProgress(c.progressFirst);
    // The bounds change after Progress was accepted. The lit count must still stay within 0..50:
    // 80 with Max lowered to 40 lights all 50, and a Min raised above Progress lights none.
    gauge.SetMax(c.maxAfter);
    gauge.SetMin(c.minAfter);
    EXPECT_EQ(gauge.LitBoxes(), c.lit) << c.what;
    EXPECT_EQ(LitBoxesPainted(gauge), c.lit) << c.what;
}

// A progress of 1 in 0..100 is half a box, which rounds down to 0. Min equal to Max lights
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, GaugeLit,
    ::testing::Values(LitCase{"half done", 0, 100, 50, 0, 100, 25},
                      LitCase{"done", 0, 100, 100, 0, 100, 50},
                      LitCase{"just short of one box", 0, 100, 1, 0, 100, 0},
                      LitCase{"Min equal to Max", 0, 100, 0, 0, 0, 0},
                      LitCase{"Min raised above Progress", 0, 100, 10, 60, 100, 0},
                      LitCase{"Max lowered below Progress", 0, 100, 80, 0, 40, 50},
                      LitCase{"Min above Max", 0, 100, 100, 50, 40, 0}));

TEST_F(TransferGauge, PaintsTheLoweredFrameAndGapsBetweenBoxes)
{
    // Half progress lights boxes 0 to 24. The lowered bevel puts shadow on the top and left edges
    // and highlight on the bottom and right, and bsRaised swaps them.
    gauge.SetProgress(50);
    const QImage image = gauge.PaintImage();
    ASSERT_EQ(image.size(), gauge.size());
    EXPECT_EQ(image.pixelColor(0, 0), clBtnShadow());
    EXPECT_EQ(image.pixelColor(501, 0), clBtnShadow());
    EXPECT_EQ(image.pixelColor(0, 22), clBtnShadow());
    EXPECT_EQ(image.pixelColor(502, 23), clBtnHighlight());
    EXPECT_EQ(image.pixelColor(1, 23), clBtnHighlight());
    EXPECT_EQ(image.pixelColor(502, 1), clBtnHighlight());
    // Box 0 covers x 2..10 and y 2..21, one pixel in from the frame all
    // round; x 11 is the gap before box 1.
    EXPECT_EQ(image.pixelColor(2, 2), gauge.BoxColor());
    EXPECT_EQ(image.pixelColor(10, 21), gauge.BoxColor());
    EXPECT_NE(image.pixelColor(11, 10), gauge.BoxColor());
    EXPECT_NE(image.pixelColor(2, 22), gauge.BoxColor());
    EXPECT_NE(image.pixelColor(1, 1), gauge.BoxColor());
    EXPECT_EQ(image.pixelColor(242, 10), gauge.BoxColor()) << "box 24";
    EXPECT_NE(image.pixelColor(252, 10), gauge.BoxColor()) << "box 25";

    gauge.SetBevelStyle(bsRaised);
    const QImage raised = gauge.PaintImage();
    EXPECT_EQ(raised.pixelColor(0, 0), clBtnHighlight());
    EXPECT_EQ(raised.pixelColor(502, 23), clBtnShadow());
}

TEST_F(TransferGauge, ADisabledGaugeLightsItsBoxesGrey)
{
    gauge.SetProgress(50);
    gauge.SetEnabled(false);
    const QImage image = gauge.PaintImage();
    EXPECT_NE(image.pixelColor(5, 10), gauge.BoxColor());
    // x 5 lies in lit box 0 and x 495 in unlit box 49. Disabled boxes take another colour, yet
    // still differ from unlit ones.
    EXPECT_NE(image.pixelColor(5, 10), image.pixelColor(495, 10));
}

TEST_F(TransferGauge, TheScreenShowsThePaintedImage)
{
    gauge.SetProgress(30);
    // The on-screen rendering must equal PaintImage when compared in RGB32.
    EXPECT_EQ(gauge.grab().toImage().convertToFormat(QImage::Format_RGB32), gauge.PaintImage());
}

TEST_F(TransferGauge, ShowTextChangesOnlyPixelsAroundTheMiddle)
{
    gauge.SetProgress(50);
    const QImage plain = gauge.PaintImage();
    gauge.SetShowText(true);
    const QImage text = gauge.PaintImage();
    QRect changed;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            // Grows the bounding rectangle of every pixel the text changed.
            if (plain.pixel(x, y) != text.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
        }
    }
    ASSERT_FALSE(changed.isEmpty()) << "the text is visible";
    // The changed area must lie within 3 pixels of the horizontal centre, be narrower than 60
    // pixels, and have an opaque centre pixel.
    EXPECT_LE(std::abs(changed.center().x() - gauge.width() / 2), 3);
    EXPECT_LT(changed.width(), 60);
    EXPECT_EQ(qAlpha(text.pixel(changed.center())), 255);
}
