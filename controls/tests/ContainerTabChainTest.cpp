#include "ActiveWindow.h"
#include "TForm.h"
#include "Te3_Edit.h"
#include "Te3_Panel.h"
#include "Te3_ScrollBox.h"

#include <QApplication>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Tab must follow each container's TabOrder, whatever order the controls
// were made in: the panels and scroll boxes take no focus themselves, so
// Qt's own chain would keep their children in creation order.
class ContainerTabChainTest : public ::testing::Test
{
protected:
    // The form's edit "First" comes first; panel B (edits B1, B2) is made
    // before panel A (A1, A2) but comes after it; the form's edit "Last" is
    // made after both and comes last.
    void SetUp() override
    {
        form = std::make_unique<TForm>();
        form->SetClientSize(400, 300);
        MakeEdit(form.get(), QStringLiteral("First"), 270);
        panelB = MakePanel(form.get(), QStringLiteral("B"), 150);
        panelA = MakePanel(form.get(), QStringLiteral("A"), 0);
        panelA->SetTabOrder(1);
        last = MakeEdit(form.get(), QStringLiteral("Last"), 250);
    }

    static Te3_Panel *MakePanel(QWidget *parent, const QString &name, int top)
    {
        auto *panel = CreateNamed<Te3_Panel>(parent, name);
        panel->SetBounds(0, top, 400, 100);
        for (int i = 1; i <= 2; ++i)
            MakeEdit(panel, name + QString::number(i), 30 * (i - 1));
        return panel;
    }

    static Te3_Edit *MakeEdit(QWidget *parent, const QString &name, int top)
    {
        auto *edit = CreateNamed<Te3_Edit>(parent, name);
        edit->SetBounds(10, top, 120, 24);
        return edit;
    }

    void Show()
    {
        form->endLoad();
        ASSERT_TRUE(ShowActive(*form));
    }

    // Focuses `start`, then presses Tab (or Shift+Tab) until the focus comes
    // back to it or `presses` keys have been pressed; the names it visited.
    static QStringList Walk(QWidget *start, Qt::Key key, int presses = 8)
    {
        start->setFocus(Qt::OtherFocusReason);
        QStringList visited{Focused()};
        for (int i = 0; i < presses; ++i) {
            QTest::keyClick(QApplication::focusWidget(), key);
            visited.append(Focused());
            if (QApplication::focusWidget() == start)
                break;
        }
        return visited;
    }

    static QString Focused()
    {
        const QWidget *w = QApplication::focusWidget();
        return w ? w->objectName() : QStringLiteral("(none)");
    }

    QWidget *Named(const QString &name) const { return form->findChild<QWidget *>(name); }

    std::unique_ptr<TForm> form;
    Te3_Panel *panelA = nullptr;
    Te3_Panel *panelB = nullptr;
    Te3_Edit *last = nullptr;
};

TEST_F(ContainerTabChainTest, ContainersAreWalkedInTheirTabOrderNotInCreationOrder)
{
    Show();
    EXPECT_EQ(form->FirstTabControl(), Named(QStringLiteral("First")));
    EXPECT_EQ(Walk(Named(QStringLiteral("A1")), Qt::Key_Tab),
              QStringList({"A1", "A2", "B1", "B2", "Last", "First", "A1"}));
    EXPECT_EQ(Walk(Named(QStringLiteral("A1")), Qt::Key_Backtab),
              QStringList({"A1", "First", "Last", "B2", "B1", "A2", "A1"}));
}

TEST_F(ContainerTabChainTest, NestedContainersAreEnteredAtTheirPlace)
{
    // Panel A gets a scroll box (children in its inner client widget) made
    // before the edit A0, which is then moved in front of it; the scroll box
    // holds a panel of its own.
    auto *box = CreateNamed<Te3_ScrollBox>(panelA, QStringLiteral("Box"));
    box->SetBounds(150, 0, 200, 100);
    auto *inner = MakePanel(box, QStringLiteral("C"), 0);
    MakeEdit(box, QStringLiteral("D"), 70);
    inner->SetTabOrder(1);
    MakeEdit(panelA, QStringLiteral("A0"), 60)->SetTabOrder(0);
    Show();
    EXPECT_EQ(Walk(Named(QStringLiteral("A0")), Qt::Key_Tab, 12),
              QStringList({"A0", "A1", "A2", "D", "C1", "C2", "B1", "B2", "Last", "First", "A0"}));
    EXPECT_EQ(Walk(Named(QStringLiteral("A0")), Qt::Key_Backtab, 12),
              QStringList({"A0", "First", "Last", "B2", "B1", "C2", "C1", "D", "A2", "A1", "A0"}));
}

TEST_F(ContainerTabChainTest, WritingTabOrderAtRunTimeReordersTheWalk)
{
    Show();
    panelB->SetTabOrder(0);
    last->SetTabOrder(1);
    EXPECT_EQ(Walk(Named(QStringLiteral("B1")), Qt::Key_Tab),
              QStringList({"B1", "B2", "Last", "First", "A1", "A2", "B1"}));
    qobject_cast<Te3_Edit *>(Named(QStringLiteral("A2")))->SetTabOrder(0);
    EXPECT_EQ(Walk(Named(QStringLiteral("B1")), Qt::Key_Tab),
              QStringList({"B1", "B2", "Last", "First", "A2", "A1", "B1"}));
}

TEST_F(ContainerTabChainTest, ControlsAddedOrMovedAtRunTimeTakeTheirContainersPlace)
{
    Show();
    // A control made now comes last in its container, not in the window.
    MakeEdit(panelA, QStringLiteral("A3"), 60);
    // A container made now, with its children, moved to the front.
    auto *late = MakePanel(form.get(), QStringLiteral("L"), 200);
    late->SetTabOrder(0);
    // A control moved into another container comes last there.
    qobject_cast<Te3_Edit *>(Named(QStringLiteral("B1")))->SetParentControl(panelA);
    QApplication::processEvents();
    EXPECT_EQ(Walk(Named(QStringLiteral("L1")), Qt::Key_Tab, 12),
              QStringList({"L1", "L2", "First", "A1", "A2", "A3", "B1", "B2", "Last", "L1"}));

    // A whole container re-parented into another one is entered there.
    late->SetParentControl(panelB);
    EXPECT_EQ(Walk(Named(QStringLiteral("A1")), Qt::Key_Tab, 12),
              QStringList({"A1", "A2", "A3", "B1", "B2", "L1", "L2", "Last", "First", "A1"}));
}

TEST_F(ContainerTabChainTest, HiddenAndDisabledControlsArePassedBy)
{
    Show();
    qobject_cast<Te3_Edit *>(Named(QStringLiteral("A2")))->SetVisible(false);
    qobject_cast<Te3_Edit *>(Named(QStringLiteral("B1")))->SetEnabled(false);
    EXPECT_EQ(Walk(Named(QStringLiteral("A1")), Qt::Key_Tab),
              QStringList({"A1", "B2", "Last", "First", "A1"}));
    EXPECT_EQ(Walk(Named(QStringLiteral("A1")), Qt::Key_Backtab),
              QStringList({"A1", "First", "Last", "B2", "A1"}));

    panelB->SetVisible(false);
    EXPECT_EQ(Walk(Named(QStringLiteral("A1")), Qt::Key_Tab), QStringList({"A1", "Last", "First", "A1"}));
}

} // namespace
