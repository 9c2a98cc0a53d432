/*
 * Checks Te3_Image::DestRect, which gives the rectangle a picture is drawn in for each combination
 * of stretch, proportional and center, using table-driven cases. A second test checks that
 * AutoSize makes the control follow the picture's size, except where alignment fixes the width.
 */
#include "Te3_Image.h"

#include <gtest/gtest.h>

namespace {

// One table row: picture and client sizes, the three flags, and the rectangle DestRect must
// return.
struct ImageCase {
    QSize picture;
    QSize client;
    bool stretch;
    bool proportional;
    bool center;
    QRect expected;
};

// gtest calls PrintTo to describe a parameter value in failure messages.
void PrintTo(const ImageCase &c, std::ostream *os)
{
    *os << c.picture.width() << "x" << c.picture.height() << " in " << c.client.width() << "x"
        << c.client.height() << (c.stretch ? " stretch" : "") << (c.proportional ? " proportional" : "")
        << (c.center ? " center" : "");
}

class ImageDestRect : public ::testing::TestWithParam<ImageCase>
{
};

TEST_P(ImageDestRect, GivesThePixels)
{
    const ImageCase c = GetParam();
    EXPECT_EQ(Te3_Image::DestRect(c.picture, c.client, c.stretch, c.proportional, c.center),
              c.expected);
}

// picture, box, Stretch, Proportional, Center, drawn rectangle
INSTANTIATE_TEST_SUITE_P(
    Sizes, ImageDestRect,
    ::testing::Values(
        ImageCase{{50, 30}, {105, 105}, false, false, false, {0, 0, 50, 30}},
        ImageCase{{50, 30}, {105, 105}, false, false, true, {27, 37, 50, 30}},
        // Proportional alone never enlarges a smaller picture.
        ImageCase{{50, 30}, {105, 105}, false, true, false, {0, 0, 50, 30}},
        ImageCase{{50, 30}, {105, 105}, false, true, true, {27, 37, 50, 30}},
        ImageCase{{50, 30}, {105, 105}, true, false, false, {0, 0, 105, 105}},
        // The ratio 5/3 is kept as a real number: 105 / 1.666... = 63.
        ImageCase{{50, 30}, {105, 105}, true, true, false, {0, 0, 105, 63}},
        ImageCase{{200, 100}, {105, 105}, false, true, false, {0, 0, 105, 52}},
        ImageCase{{200, 100}, {105, 105}, false, true, true, {0, 26, 105, 52}},
        ImageCase{{300, 250}, {200, 100}, false, true, false, {0, 0, 120, 100}},
        ImageCase{{300, 250}, {200, 100}, false, true, true, {40, 0, 120, 100}},
        ImageCase{{90, 300}, {105, 105}, false, true, false, {0, 0, 31, 105}},
        ImageCase{{300, 400}, {50, 200}, false, true, false, {0, 0, 50, 66}},
        ImageCase{{300, 400}, {50, 200}, false, true, true, {0, 67, 50, 66}},
        ImageCase{{100, 100}, {50, 80}, false, true, false, {0, 0, 50, 50}},
        // A larger picture without Stretch or Proportional is cut, centred
        // by integer halves toward zero.
        ImageCase{{200, 100}, {105, 105}, false, false, true, {-47, 2, 200, 100}},
        ImageCase{{0, 0}, {105, 105}, true, true, false, {0, 0, 105, 105}}));

TEST(Image, ConstructorSizeAndAutoSize)
{
    Te3_Image image;
    EXPECT_EQ(image.size(), QSize(105, 105));
    image.SetAutoSize(true);
    QPixmap picture(40, 30);
    picture.fill(Qt::blue);
    image.SetPicture(picture);
    EXPECT_EQ(image.size(), QSize(40, 30));
    image.SetAlign(alTop);
    image.resize(200, 30);
    image.SetPicture(QPixmap(50, 60));
    EXPECT_EQ(image.size(), QSize(200, 60));
}

} // namespace
