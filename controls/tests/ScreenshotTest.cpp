/*
 * Shows two demo windows and checks what they draw and open. The first test grabs the controls
 * demo to a PNG file, reloads it, and checks the image size and where each of three labels' dark
 * caption pixels sit inside the label's rectangle. DarkBounds turns those pixels into a box, and a
 * small lambda compares the box's edges with the label's edges on each axis. The second test
 * checks the edits demo's initial texts, then opens its date popup and its combo list and closes
 * each one.
 */
#include "TFormControlsDemo.h"
#include "TFormEditsDemo.h"
#include "TPageTabBar.h"
#include "TPopupCalendar.h"
#include "Te3_CComboBox.h"
#include "Te3_ComboBox.h"
#include "Te3_DateEdit.h"
#include "Te3_PageControl.h"
#include "Te3_Label.h"
#include "Te3_RegNoEdit.h"
#include "TestEnvironment.h"

#include <QImage>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The smallest rectangle around the dark pixels (text) of `area` of `image`.
QRect DarkBounds(const QImage &image, const QRect &area)
{
    // An empty QRect is the start; OR-ing a 1x1 rect into an empty one gives just that rect, so
    // bounds grows only from dark pixels and stays empty when there are none, which the test
    // reports as "no caption drawn".
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The picture the demo saves shows each label's caption where its alignment
// and text layout put it within the label's place on the window.
TEST(Screenshot, DemoWindowIsDrawn)
{
    TFormControlsDemo form;
    form.show();
    const QString file = TestEnvironment::freshDir(QStringLiteral("screenshot")) + "/demo.png";
    ASSERT_TRUE(form.grab().save(file, "PNG"));
    // Reloading from disk checks the file that was written, not the in-memory grab.
    const QImage image(file);
    ASSERT_FALSE(image.isNull());
    // The grab includes the menu bar, so its height is added to the 420 pixels expected below it.
    EXPECT_EQ(image.size(), QSize(640, 420 + form.MenuBar()->height()));
    enum Place { Start, Middle, End };
    const struct {
        Te3_Label *label;
        Place across;
        Place down;
    } labels[] = {{form.lblAppNumber, Start, Middle}, {form.lblDueDate, End, Start}, {form.lblOwner, Middle, End}};
    // Start needs the text to begin within 4 px of the area's start and end more than 4 px before
    // its end; End is the mirror. Middle compares doubled centres: text 12..28 in area 0..40 gives
    // |40 - 40| = 0 <= 3, so the centres may differ by at most 1.5 px.
    const auto placed = [](int textStart, int textEnd, int start, int end, Place place) {
        constexpr int margin = 4;
        switch (place) {
        case Start:
            return textStart - start <= margin && end - textEnd > margin;
        case End:
            return end - textEnd <= margin && textStart - start > margin;
        case Middle:
            return std::abs((textStart + textEnd) - (start + end)) <= 3;
        }
        // Reached for no Place value; it gives the lambda a return value on every path.
        return false;
    };
    for (const auto &l : labels) {
        SCOPED_TRACE(l.label->objectName().toStdString());
        // The grab is of the whole form, so the label's origin mapped into form coordinates is
        // also its pixel position in the image.
        const QRect area(l.label->mapTo(&form, QPoint(0, 0)), l.label->size());
        const QRect text = DarkBounds(image, area);
        ASSERT_FALSE(text.isEmpty()) << "no caption drawn";
        EXPECT_TRUE(placed(text.left(), text.right(), area.left(), area.right(), l.across))
            << "across: text " << text.left() << ".." << text.right() << " in " << area.left() << ".." << area.right();
        EXPECT_TRUE(placed(text.top(), text.bottom(), area.top(), area.bottom(), l.down))
            << "down: text " << text.top() << ".." << text.bottom() << " in " << area.top() << ".." << area.bottom();
    }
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
    // The popup checked belongs to dteBatch, and it is hidden before ShowList so only the list is
    // open for the next checks.
    form.ShowCalendar();
    EXPECT_TRUE(form.dteBatch->PopupCalendar()->isVisible());
    form.dteBatch->PopupCalendar()->hide();
    form.ShowList();
    EXPECT_TRUE(form.cbxFilter->DroppedDown());
    EXPECT_EQ(form.cbxFilter->DropDownCount(), 8);
    // Closes the list before the form is destroyed at the end of the test.
    form.cbxFilter->hidePopup();
}

} // namespace
