/*
 * Checks that a TStatusBar on a form lies along the bottom, 19 pixels high and as wide as the
 * client area, that it follows a resize, and that it repaints when its panel text changes.
 */
#include "TForm.h"
#include "TStatusBar.h"

#include <QImage>

#include <gtest/gtest.h>

TEST(StatusBar, LiesAlongTheBottomAcrossTheWindowAndShowsItsText)
{
    TForm form;
    form.SetClientSize(400, 200);
    auto *bar = new TStatusBar(&form);
    form.endLoad();
    // 181 is the client height of 200 minus the bar's 19 pixels.
    EXPECT_EQ(bar->geometry(), QRect(0, 181, 400, 19));
    form.SetClientSize(500, 300);
    EXPECT_EQ(bar->geometry(), QRect(0, 281, 500, 19));

    const QImage empty = bar->grab().toImage();
    bar->SetPanelText(QStringLiteral("User mode"));
    EXPECT_EQ(bar->PanelText(), QStringLiteral("User mode"));
    EXPECT_NE(bar->grab().toImage(), empty);
}
