/*
 * Tests that a TAction bound to a popup menu item and a button-like control makes both show its
 * caption, hint and state, and that either client runs its OnExecute. The BoundAction fixture
 * builds a form that owns an action list with one action, then binds the menu item and the button
 * to it. Each test drives either the action or a client and checks the other side. The tests also
 * cover OnUpdate running before Execute, UpdateActions over the whole list, the shortcut inside
 * the window, and clients deleted before the action changes.
 */
#include "TAction.h"
#include "TActionList.h"
#include "TForm.h"
#include "TMenu.h"
#include "TMenuItem.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A button-like control with a published caption and its click event.
class TButtonLike : public QWidget, public TControl
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    explicit TButtonLike(QWidget *parent) : QWidget(ClientOf(parent)), TControl(this, parent, true) {}
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &value) { m_caption = value; }
    // The fixture passes OnClick to AddControl, and ClientsExecuteTheAction expects a click to run
    // the action; with no handler set, a click does nothing.
    void Click()
    {
        if (OnClick)
            OnClick();
    }
    std::function<void()> OnClick;

private:
    QString m_caption;
};

// A window with an action list, one action, a menu item and a button bound to it.
struct BoundAction : ::testing::Test {
    BoundAction()
    {
        list = CreateNamed<TActionList>(&form, "ActionList1");
        action = CreateNamed<TAction>(list, "actDownload");
        action->SetCaption("Download");
        // The tests expect the part before "|" as the button's tool tip and the part after it as
        // its status tip, while the menu item's Hint keeps the whole string.
        action->SetHint("Download|Downloads the ticked items");
        // executed counts the OnExecute runs, so the tests can tell whether a click or a key
        // reached the action.
        action->OnExecute = [this] { ++executed; };
        menu = new TPopupMenu(&form);
        item = new TMenuItem(menu);
        button = new TButtonLike(&form);
        // Binding happens after the caption and hint are set, yet the first test expects both
        // clients to show them, so binding copies the action's current values.
        action->AddMenuItem(item);
        action->AddControl(button, button->OnClick);
    }
    TForm form;
    TActionList *list;
    TAction *action;
    TPopupMenu *menu;
    TMenuItem *item;
    TButtonLike *button;
    int executed = 0;
};

} // namespace

TEST_F(BoundAction, ClientsShowTheActionsTextsAndState)
{
    EXPECT_EQ(item->Caption(), "Download");
    EXPECT_EQ(button->Caption(), "Download");
    EXPECT_EQ(button->toolTip(), "Download");
    EXPECT_EQ(button->statusTip(), "Downloads the ticked items");
    EXPECT_EQ(item->Hint(), "Download|Downloads the ticked items");

    action->SetEnabled(false);
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(button->Enabled());
    action->SetVisible(false);
    EXPECT_FALSE(item->isVisible());
    EXPECT_FALSE(button->Visible());
    action->SetChecked(true);
    EXPECT_TRUE(item->isChecked());
    action->SetCaption("Herunterladen");
    EXPECT_EQ(button->Caption(), "Herunterladen");
}

TEST_F(BoundAction, AChangeWritesOnlyThatProperty)
{
    button->SetCaption("Translated");
    // Changing Enabled must not write the action's caption over the one set on the button
    // directly.
    action->SetEnabled(false);
    EXPECT_EQ(button->Caption(), "Translated");
}

TEST_F(BoundAction, ClientsExecuteTheAction)
{
    button->Click();
    item->trigger();
    EXPECT_EQ(executed, 2);
}

TEST_F(BoundAction, ExecuteRunsUpdateFirstAndNothingWhenDisabled)
{
    bool allowed = false;
    // OnUpdate decides Enabled each time, and Execute runs it first: a false result means the
    // update disabled the action and OnExecute was skipped.
    action->OnUpdate = [this, &allowed] { action->SetEnabled(allowed); };
    EXPECT_FALSE(action->Execute());
    button->Click();
    EXPECT_EQ(executed, 0);
    EXPECT_FALSE(button->Enabled());
    allowed = true;
    EXPECT_TRUE(action->Execute());
    EXPECT_EQ(executed, 1);
    EXPECT_TRUE(button->Enabled());
}

TEST_F(BoundAction, UpdateActionsRunsEveryOnUpdate)
{
    auto *other = CreateNamed<TAction>(list, "actInstall");
    int updates = 0;
    action->OnUpdate = [&updates] { ++updates; };
    other->OnUpdate = [&updates] { updates += 10; };
    list->UpdateActions();
    // 11 is 1 plus 10, so each action's OnUpdate ran exactly once.
    EXPECT_EQ(updates, 11);
    // Actions lists the actions in the order they were created in the list.
    EXPECT_EQ(list->Actions(), QList<TAction *>({action, other}));
}

TEST_F(BoundAction, ACheckedItemShowsTheActionsStateAfterAClick)
{
    action->SetChecked(true);
    item->trigger();
    // Triggering a checkable QAction toggles it, but the item must show the action's Checked state
    // instead.
    EXPECT_TRUE(item->isChecked()) << "Qt's own toggle must not win";
}

TEST_F(BoundAction, TheShortCutWorksInTheWindowOnceAndShowsInTheMenu)
{
    action->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_D));
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_D, Qt::ControlModifier);
    // One key press runs the action exactly once, even though the menu item carries the same
    // shortcut.
    EXPECT_EQ(executed, 1);
    action->SetEnabled(false);
    QTest::keyClick(&form, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(executed, 1);
}

TEST_F(BoundAction, ADestroyedClientIsDropped)
{
    // Both clients are deleted before the action changes, so the action must not write to them
    // afterwards.
    delete button;
    delete item;
    action->SetCaption("Still here");
    action->SetEnabled(false);
    EXPECT_EQ(action->Caption(), "Still here");
}

#include "ActionListTest.moc"
