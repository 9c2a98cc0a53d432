#include "TFormControlsDemo.h"
#include "TestEnvironment.h"

#include <QImage>
#include <QMenuBar>
#include <QSet>

#include <gtest/gtest.h>

namespace {

TEST(Screenshot, DemoWindowIsDrawn)
{
    TFormControlsDemo form;
    form.show();
    const QString file = TestEnvironment::freshDir(QStringLiteral("screenshot")) + "/demo.png";
    ASSERT_TRUE(form.grab().save(file, "PNG"));
    const QImage image(file);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(640, 420 + form.MenuBar()->height()));
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 10);
}

} // namespace
