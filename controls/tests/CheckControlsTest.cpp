/*
 * Checks the check box, radio buttons in a panel and the check scroll box: the order of their
 * events on code and user changes, how a read-only box looks and acts, ampersands in captions,
 * columns and item sizes, the limit on checked items, and moving through the items with the arrow
 * keys. The Record helpers append each OnClick and OnChange to a string list, so an event order is
 * compared as one list. The fixtures build their controls in a shown window. The real-X test
 * reuses the CheckList fixture under its own suite name and runs only where REQUIRE_REAL_X lets
 * it.
 */
#include "RealX.h"
#include "Te3_CheckBox.h"
#include "Te3_CheckScrollBox.h"
#include "Te3_Panel.h"
#include "Te3_RadioButton.h"
#include "Te3_ScrollCheckBox.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Events = QStringList;

// The handlers hold `events` by reference, so the list must outlive any event the box raises.
// Without a name, entries read plainly "Click" and "Change".
void Record(Te3_CheckBox *box, Events &events, const QString &name = QString())
{
    box->OnClick = [&events, name] { events.append(name + "Click"); };
    box->OnChange = [&events, name] { events.append(name + "Change"); };
}

// Entries read "r1.Click" and so on, so that the order across buttons can be read.
void Record(Te3_RadioButton *button, Events &events, const QString &name)
{
    button->OnClick = [&events, name] { events.append(name + ".Click"); };
    button->OnChange = [&events, name] { events.append(name + ".Change"); };
}

TEST(CheckBox, WritingCheckedFromCodeRaisesClickThenChange)
{
    Te3_CheckBox box;
    Events events;
    Record(&box, events);
    box.SetChecked(true);
    EXPECT_EQ(events, Events({"Click", "Change"}));
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(box.State(), cbChecked);
    // Writing the value the box already has raises nothing: the count stays at 2.
    box.SetChecked(true);
    EXPECT_EQ(events.size(), 2);
}

TEST(CheckBox, ReadOnlyWriteRaisesTheEventsTwiceAndStaysGreyed)
{
    Te3_CheckBox box;
    Events events;
    // Read-only shows cbGrayed whatever Checked is, and a write from code raises the pair of
    // events twice.
    Record(&box, events);
    box.SetReadOnly(true);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(box.State(), cbGrayed);
    box.SetChecked(true);
    EXPECT_EQ(events, Events({"Click", "Change", "Click", "Change"}));
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(box.State(), cbGrayed);
}

TEST(CheckBox, UserClickTogglesUnlessReadOnly)
{
    QWidget window;
    auto *box = new Te3_CheckBox(&window);
    window.show();
    Events events;
    Record(box, events);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(events, Events({"Click", "Change"}));
    EXPECT_TRUE(box->Checked());
    box->SetReadOnly(true);
    events.clear();
    // A click on a read-only box raises nothing and keeps the value; leaving read-only shows the
    // state from Checked again.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(box->Checked());
    box->SetReadOnly(false);
    EXPECT_EQ(box->State(), cbChecked);
}

TEST(CheckBox, ReadOnlyUncheckedBoxShowsAnEmptyLightSquare)
{
    QWidget window;
    auto *box = new Te3_CheckBox(&window);
    box->SetCaption(QStringLiteral("Read only"));
    box->SetReadOnly(true);
    window.show();
    const QRect square = box->ReadOnlySquare();
    // The square sits at x 2 and y 17 / 2 − 4 = 4 in integer division, 10 pixels each way; its
    // centre and corner are light while read-only.
    EXPECT_EQ(square, QRect(2, 17 / 2 - 4, 10, 10));
    const QImage image = box->grab().toImage();
    EXPECT_EQ(image.pixelColor(square.center()), cl3DLight());
    EXPECT_EQ(image.pixelColor(square.topLeft()), cl3DLight());
    box->SetReadOnly(false);
    EXPECT_EQ(box->State(), cbUnchecked);
    EXPECT_NE(box->grab().toImage().pixelColor(square.topLeft()), cl3DLight());
}

TEST(CheckBox, ReadOnlyCheckedBoxShowsAGreyedCheckMark)
{
    // Three boxes without caption, so their pictures are their marks alone.
    QWidget window;
    auto *readOnly = new Te3_CheckBox(&window);
    readOnly->SetChecked(true);
    readOnly->SetReadOnly(true);
    auto *checked = new Te3_CheckBox(&window);
    checked->SetChecked(true);
    auto *partial = new Te3_CheckBox(&window);
    partial->SetChecked(true);
    partial->SetAllowGrayed(true);
    partial->SetState(cbGrayed);
    window.show();
    const QImage shown = readOnly->grab().toImage();
    // The read-only mark must differ both from the style's partial square and from the editable
    // mark, and after read-only ends it must look like the editable one.
    EXPECT_NE(shown, partial->grab().toImage()) << "the style's partial-check square";
    EXPECT_NE(shown, checked->grab().toImage()) << "the mark of an editable box";
    readOnly->SetReadOnly(false);
    EXPECT_EQ(readOnly->grab().toImage(), checked->grab().toImage());
}

TEST(CheckBox, AmpersandIsShownAsItselfAndReadsBack)
{
    Te3_CheckBox box;
    box.SetCaption(QStringLiteral("Fees & taxes"));
    // An ampersand is doubled in the window text so it is shown, not taken as an accelerator,
    // while GetCaption gives the single one back; a caption without one is unchanged.
    EXPECT_EQ(box.WindowText(), "Fees && taxes");
    EXPECT_EQ(box.GetCaption(), "Fees & taxes");
    EXPECT_TRUE(box.text().isEmpty()); // no Qt mnemonic behind it
    box.SetCaption(QStringLiteral("Plain"));
    EXPECT_EQ(box.WindowText(), "Plain");
}

class RadioGroup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panel = new Te3_Panel(&window);
        panel->setGeometry(0, 0, 200, 100);
        for (int i = 0; i < 3; ++i) {
            buttons[i] = new Te3_RadioButton(panel);
            buttons[i]->setGeometry(5, 5 + 20 * i, 150, 17);
            buttons[i]->SetCaption(QStringLiteral("Choice &%1").arg(i + 1));
        }
        // The first button is checked before Record is attached, so the set-up raises no recorded
        // events. The captions give Alt+1 to Alt+3 as accelerators.
        buttons[0]->SetChecked(true);
        for (int i = 0; i < 3; ++i)
            Record(buttons[i], events, QStringLiteral("r%1").arg(i + 1));
        window.show();
    }

    QWidget window;
    Te3_Panel *panel;
    Te3_RadioButton *buttons[3];
    Events events;
};

TEST_F(RadioGroup, CheckingTheSecondUnchecksTheFirstInThisOrder)
{
    buttons[1]->SetChecked(true);
    // The new button raises Click and Change, then the old one raises Click and Change on being
    // unchecked, then the new one raises Click once more. Only the checked button keeps a tab
    // stop.
    EXPECT_EQ(events, Events({"r2.Click", "r2.Change", "r1.Click", "r1.Change", "r2.Click"}));
    EXPECT_FALSE(buttons[0]->Checked());
    EXPECT_TRUE(buttons[1]->Checked());
    EXPECT_FALSE(buttons[2]->Checked());
    EXPECT_TRUE(buttons[1]->TabStop());
    EXPECT_FALSE(buttons[0]->TabStop());
}

TEST_F(RadioGroup, UserClickRaisesTheSameSequence)
{
    QTest::mouseClick(buttons[2], Qt::LeftButton);
    EXPECT_EQ(events, Events({"r3.Click", "r3.Change", "r1.Click", "r1.Change", "r3.Click"}));
    events.clear();
    // Clicking the button that is already checked raises nothing.
    QTest::mouseClick(buttons[2], Qt::LeftButton);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(buttons[2]->Checked());
}

TEST_F(RadioGroup, QtDoesNotUncheckOnItsOwn)
{
    // With Qt's own exclusivity off, the only checked button can be unchecked, leaving none
    // checked.
    EXPECT_FALSE(buttons[0]->autoExclusive());
    buttons[0]->SetChecked(false);
    EXPECT_EQ(events, Events({"r1.Click", "r1.Change"}));
    EXPECT_FALSE(buttons[0]->Checked());
}

TEST_F(RadioGroup, AcceleratorFocusesWithoutChecking)
{
    // The accelerator only reaches the buttons in the active window, so the test waits for it.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_2, Qt::AltModifier);
    EXPECT_TRUE(buttons[1]->hasFocus());
    EXPECT_FALSE(buttons[1]->Checked());
    EXPECT_TRUE(events.isEmpty());
}

class CheckList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        list = new Te3_CheckScrollBox(&window);
        list->SetBorderStyle(bsNone);
        list->setGeometry(0, 0, 300, 300);
        window.resize(320, 320);
        window.show();
        list->OnClickCheck = [this] { ++clickChecks; };
    }

    // Clicks at 5, 5 inside the item's box.
    void ClickItem(int index) { QTest::mouseClick(list->GetCheckBox(index), Qt::LeftButton, {}, QPoint(5, 5)); }
    bool Blocked(int index) const
    {
        // The limit rule shows in the Blocked flag of the item boxes, read through a cast.
        return static_cast<Te3_ScrollCheckBox *>(list->GetCheckBox(index))->Blocked;
    }

    QWidget window;
    Te3_CheckScrollBox *list;
    int clickChecks = 0;
};

TEST_F(CheckList, SevenItemsInThreeColumnsRunDownTheColumns)
{
    list->SetColumns(3);
    list->SetItems({"a", "b", "c", "d", "e", "f", "g"});
    ASSERT_EQ(list->GetCount(), 7);
    // Seven items in three columns make three rows; the columns start 98 pixels apart, a 93-pixel
    // item and a 5-pixel gap: 5, 103, 201. The items are named chk0 to chk6.
    const int lefts[7] = {5, 5, 5, 103, 103, 201, 201};
    for (int k = 0; k < 7; ++k) {
        ASSERT_NE(list->GetCheckBox(k), nullptr);
        EXPECT_EQ(list->GetCheckBox(k)->x(), lefts[k]) << k;
        EXPECT_EQ(list->GetCheckBox(k)->width(), 93);
        EXPECT_EQ(list->GetCheckBox(k)->objectName(), QStringLiteral("chk%1").arg(k));
    }
    // Rows: 0,3,5 / 1,4,6 / 2 alone.
    EXPECT_EQ(list->GetCheckBox(3)->y(), list->GetCheckBox(0)->y());
    EXPECT_EQ(list->GetCheckBox(6)->y(), list->GetCheckBox(1)->y());
    EXPECT_GT(list->GetCheckBox(2)->y(), list->GetCheckBox(6)->y());
    EXPECT_EQ(list->GetCheckBox(0)->y(), 5);
}

// Item heights are measured in the control's own font, also one sized in
// pixels (as the programs' font is), without Qt's point-size warnings.
TEST_F(CheckList, ItemHeightsFollowTheControlsOwnFont)
{
    static QStringList warnings;
    warnings.clear();
    // The handler captures nothing so that it converts to a function pointer; that is why the list
    // is static. The previous handler is put back before anything is asserted.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { warnings.append(message); });
    QFont large = list->font();
    large.setPixelSize(30);
    list->setFont(large);
    list->SetItems({"a", "b"});
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    // A line of the 30-pixel font and the item's margin, not the 13 pixels
    // of the default font.
    EXPECT_GE(list->GetCheckBox(0)->height(), QFontMetrics(large).height() + 1);
    EXPECT_LE(list->GetCheckBox(0)->height(), QFontMetrics(large).height() + 3);
    EXPECT_GE(list->GetCheckBox(1)->y() - list->GetCheckBox(0)->y(), list->GetCheckBox(0)->height());
}

TEST_F(CheckList, LimitRuleByClick)
{
    list->SetItems({"a", "b", "c", "d"});
    list->SetMaxChecked(2);
    ClickItem(0);
    ClickItem(1);
    EXPECT_EQ(clickChecks, 2);
    EXPECT_EQ(list->ItemIndex(), 1);
    // With two checked and a limit of 2, only the unchecked items are blocked. A click on a
    // blocked one neither checks it nor raises OnClickCheck, and ItemIndex follows the last
    // clicked item.
    EXPECT_TRUE(Blocked(2));
    EXPECT_FALSE(Blocked(0));
    ClickItem(2);
    EXPECT_FALSE(list->GetChecked(2));
    EXPECT_EQ(clickChecks, 2);
    ClickItem(0); // unchecking re-enables the others
    EXPECT_FALSE(list->GetChecked(0));
    EXPECT_FALSE(Blocked(2));
    ClickItem(2);
    EXPECT_TRUE(list->GetChecked(2));
    EXPECT_EQ(clickChecks, 4);
}

TEST_F(CheckList, LimitRuleByWritingMaxChecked)
{
    list->SetItems({"a", "b", "c", "d"});
    ClickItem(0);
    ClickItem(1);
    ClickItem(2);
    EXPECT_FALSE(Blocked(3));
    // Lowering the limit to the number already checked blocks the rest at once; a limit of 0 lifts
    // it.
    list->SetMaxChecked(2);
    EXPECT_TRUE(Blocked(3));
    EXPECT_FALSE(Blocked(0));
    list->SetMaxChecked(0);
    EXPECT_FALSE(Blocked(3));
}

TEST_F(CheckList, SetCheckedLeavesTheLimitAndTheEventAlone)
{
    list->SetItems({"a", "b", "c"});
    list->SetMaxChecked(1);
    // SetChecked neither raises OnClickCheck nor applies the limit. Only the later click, which
    // still checks a second item against a limit of 1, blocks the others.
    list->SetChecked(0, true);
    EXPECT_TRUE(list->GetChecked(0));
    EXPECT_EQ(clickChecks, 0);
    EXPECT_FALSE(Blocked(1));
    ClickItem(1);
    EXPECT_TRUE(list->GetChecked(1));
    EXPECT_EQ(clickChecks, 1);
    EXPECT_TRUE(Blocked(2));
}

TEST_F(CheckList, IndexesOutsideTheItemsAreIgnored)
{
    list->SetItems({"a", "b"});
    for (const int index : {-1, -100, 2, 50}) {
        EXPECT_EQ(list->GetCheckBox(index), nullptr) << index;
        EXPECT_FALSE(list->GetChecked(index)) << index;
        // An index outside the items gives no box and false, and writing to it changes nothing.
        list->SetChecked(index, true);
    }
    // ItemIndex stays at 0 when -1 is written.
    list->SetItemIndex(-1);
    EXPECT_EQ(list->ItemIndex(), 0);
}

TEST_F(CheckList, LinesAddedThroughGetItemsGetABoxAtTheNextArrangement)
{
    list->SetItems({"a"});
    list->GetItems().append(QStringLiteral("b"));
    // Lines appended to GetItems get a box only when the items are arranged again.
    EXPECT_EQ(list->GetCheckBox(1), nullptr);
    list->RearrangeItems();
    ASSERT_NE(list->GetCheckBox(1), nullptr);
    EXPECT_EQ(list->GetCheckBox(1)->GetCaption(), "b");
}

TEST_F(CheckList, StoredItemSizesApplyOnlyWithoutAutoAlignment)
{
    list->SetItemHeight(30);
    // While auto alignment is on, ItemHeight reads 18 whatever was written.
    EXPECT_EQ(list->ItemHeight(), 18);
    list->SetAutoAlignment(false);
    list->SetItemHeight(30);
    list->SetItemWidth(0);
    EXPECT_EQ(list->ItemHeight(), 30);
    // A width of 0 reads as 120. The second item sits at the 5-pixel margin plus the 30-pixel item
    // plus a 3-pixel gap, y 38.
    EXPECT_EQ(list->ItemWidth(), 120);
    list->SetItems({"a", "b"});
    EXPECT_EQ(list->GetCheckBox(1)->geometry(), QRect(5, 5 + 30 + 3, 120, 30));
    list->SetAutoAlignment(true);
    EXPECT_EQ(list->ItemHeight(), 18);
}

TEST_F(CheckList, ReadOnlyAndLockReachTheItems)
{
    list->SetItems({"a", "b"});
    // Locked edit makes the items read-only, so a click leaves them unchecked; disabling the list
    // disables its items.
    list->SetLockedEdit(true);
    EXPECT_TRUE(list->GetCheckBox(0)->ReadOnly());
    ClickItem(0);
    EXPECT_FALSE(list->GetChecked(0));
    list->SetLockedEdit(false);
    list->SetEnabled(false);
    EXPECT_FALSE(list->GetCheckBox(1)->Enabled());
}

} // namespace

namespace {

using CheckListRealX = CheckList;

} // namespace

// Lines added as the main window adds them, then arranged: the arrow keys
// move along the items as they run, down each column and on at the top of
// the next, and the focused item is scrolled into view.
TEST_F(CheckListRealX, DownMovesDownTheColumn)
{
    REQUIRE_REAL_X();
    // At 100 pixels high, thirty items in three columns, ten rows, overflow the box, so it must
    // scroll.
    list->setGeometry(0, 0, 300, 100);
    list->SetColumns(3);
    for (int k = 0; k < 30; ++k)
        list->GetItems().append(QStringLiteral("item %1").arg(k, 2, 10, QLatin1Char('0')));
    list->RearrangeItems();
    ASSERT_TRUE(RealX::ShowActive(&window));
    list->GetCheckBox(0)->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(RealX::WaitFor([&] { return list->GetCheckBox(0)->hasFocus(); }));
    const auto focused = [&] {
        for (int k = 0; k < list->GetCount(); ++k)
            if (list->GetCheckBox(k)->hasFocus())
                return k;
        return -1;
    };
    RealX::Keys(QStringLiteral("Down"));
    EXPECT_EQ(focused(), 1);
    EXPECT_EQ(list->GetCheckBox(1)->x(), list->GetCheckBox(0)->x());
    // Down, Down, Up moves one item on, from 1 to 2.
    RealX::Keys(QStringLiteral("Down Down Up"));
    EXPECT_EQ(focused(), 2);
    // From the foot of the first column on to the top of the second.
    for (int k = 2; k < 9; ++k)
        RealX::Keys(QStringLiteral("Down"));
    ASSERT_EQ(focused(), 9);
    RealX::Keys(QStringLiteral("Down"));
    // Ten items fill the first column, so Down from item 9 goes on to item 10 at the top of the
    // second, and moving focus checks nothing.
    EXPECT_EQ(focused(), 10);
    EXPECT_EQ(list->GetCheckBox(10)->y(), list->GetCheckBox(0)->y());
    EXPECT_FALSE(list->GetCheckBox(10)->Checked());
    // The list is taller than the box: the focused item is in view.
    for (int k = 10; k < 19; ++k)
        RealX::Keys(QStringLiteral("Down"));
    ASSERT_EQ(focused(), 19);
    QWidget *item = list->GetCheckBox(19);
    // The item's rectangle is mapped into viewport coordinates, so it can be compared with the
    // visible area.
    const QRect shown(item->mapTo(list->viewport(), QPoint()), item->size());
    EXPECT_TRUE(list->viewport()->rect().contains(shown)) << shown.y();
}
