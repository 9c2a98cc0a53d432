#include "TFormControlsDemo.h"
#include "TFormEditsDemo.h"
#include "TPageTabBar.h"
#include "TPopupCalendar.h"
#include "Te3_CComboBox.h"
#include "Te3_ComboBox.h"
#include "Te3_DateEdit.h"
#include "Te3_PageControl.h"
#include "Te3_RegNoEdit.h"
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

namespace {

TEST(Screenshot, EditsDemoOpensItsDatePopupAndItsList)
{
    TFormEditsDemo form;
    form.show();
    EXPECT_EQ(form.edtAppNumber->Text(), QStringLiteral("1234.4"));
    EXPECT_EQ(form.dteDue->EditText(), QStringLiteral("8. August 2007"));
    EXPECT_EQ(form.ccbCountry->Text(), QStringLiteral("Germany"));
    EXPECT_EQ(form.pgcPages->TabBar()->count(), 3);
    form.ShowCalendar();
    EXPECT_TRUE(form.dteBatch->PopupCalendar()->isVisible());
    form.dteBatch->PopupCalendar()->hide();
    form.ShowList();
    EXPECT_TRUE(form.cbxFilter->DroppedDown());
    EXPECT_EQ(form.cbxFilter->DropDownCount(), 8);
    form.cbxFilter->hidePopup();
}

} // namespace
