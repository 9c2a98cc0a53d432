/*
 * Tests a group box that pushes its LockedEdit state to its direct children, shows its caption as
 * the frame title and as a Caption property, and reports every mouse press through OnMouseDown.
 * TLockable children count their writes and can call back into the box while they are being set.
 */
#include "TLockable.h"
#include "Te3_GroupBox.h"
#include "Te3_Panel.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

TEST(GroupBox, LockedEditReachesTheDirectChildrenOnlyAndOnlyOnChange)
{
    Te3_GroupBox box;
    auto *child = new TLockable(&box);
    auto *panel = new Te3_Panel(&box);
    auto *grandchild = new TLockable(panel);
    box.SetLockedEdit(true);
    EXPECT_TRUE(box.LockedEditState());
    EXPECT_TRUE(child->LockedEdit());
    EXPECT_FALSE(grandchild->LockedEdit());
    // Setting the same state again must not write the children a second time, so writes stays at
    // 1.
    box.SetLockedEdit(true);
    EXPECT_EQ(child->writes, 1);
    box.SetLockedEdit(false);
    EXPECT_FALSE(child->LockedEdit());
}

TEST(GroupBox, AWriteBackWhileTheChildrenAreSetIsIgnored)
{
    Te3_GroupBox box;
    auto *child = new TLockable(&box);
    // The child tries to flip the box back during the write. The box ignores it, so the state
    // stays true and the child is written only once.
    child->onWrite = [&box](bool value) { box.SetLockedEdit(!value); };
    box.SetLockedEdit(true);
    EXPECT_TRUE(box.LockedEditState());
    EXPECT_TRUE(child->LockedEdit());
    EXPECT_EQ(child->writes, 1);
}

TEST(GroupBox, LockedEditIsNotPublished)
{
    const Te3_GroupBox box;
    EXPECT_LT(box.metaObject()->indexOfProperty("LockedEdit"), 0)
        << "a panel around the box must not lock it through the property";
}

TEST(GroupBox, CaptionIsTheFrameTitle)
{
    Te3_GroupBox box;
    box.SetCaption("Downloading");
    EXPECT_EQ(box.title(), "Downloading");
    EXPECT_EQ(box.property("Caption").toString(), "Downloading");
}

TEST(GroupBox, AnyMouseButtonOnTheBoxRunsOnMouseDown)
{
    Te3_GroupBox box;
    box.resize(200, 60);
    box.show();
    QList<Qt::MouseButton> pressed;
    box.OnMouseDown = [&pressed](QMouseEvent *event) { pressed.append(event->button()); };
    QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(100, 30));
    QTest::mousePress(&box, Qt::RightButton, {}, QPoint(100, 30));
    EXPECT_EQ(pressed, QList<Qt::MouseButton>({Qt::LeftButton, Qt::RightButton}));
}

