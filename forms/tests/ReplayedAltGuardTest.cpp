#include "TReplayedAltGuard.h"

#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

// Alt+F under a screen reader: the Alt press is held, F opens the menu, then
// the held press comes back into the open menu.
TEST(ReplayedAltGuard, DropsTheHeldAltPressThatBeganTheMenusShortcut)
{
    TReplayedAltGuard guard;
    guard.AltPressArrived(0);
    guard.MenuShown();
    EXPECT_TRUE(guard.AltPressReplayed(true, 100));
}

TEST(ReplayedAltGuard, KeepsAnAltPressMadeInsideTheOpenMenu)
{
    TReplayedAltGuard guard;
    guard.AltPressArrived(0);
    guard.MenuShown();
    guard.AltPressArrived(0); // the user's Alt to close the menu
    EXPECT_TRUE(guard.AltPressReplayed(true, 100));
    EXPECT_FALSE(guard.AltPressReplayed(true, 100));
}

TEST(ReplayedAltGuard, KeepsAReplayedAltWhenNoMenuIsOpen)
{
    TReplayedAltGuard guard;
    guard.AltPressArrived(0);
    guard.MenuShown();
    EXPECT_FALSE(guard.AltPressReplayed(false, 100)); // the menu closed meanwhile
}

// Without a screen reader the bridge holds nothing: every press goes on to
// the focus widget, and a later replay finds no press of an earlier menu.
TEST(ReplayedAltGuard, APressThatWasNotHeldIsForgotten)
{
    TReplayedAltGuard guard;
    guard.AltPressArrived(0);
    guard.AltPressDelivered();
    guard.MenuShown();
    EXPECT_FALSE(guard.AltPressReplayed(true, 100));
}

// Alt presses that are no replay of the bridge pass and leave the held
// press waiting for its replay: one posted to a widget (as tests and the
// program post keys) and one that carries the window system's time stamp.
TEST(ReplayedAltGuard, PassesAltPressesThatAreNoReplay)
{
    TReplayedAltGuard guard;
    QWidget window;
    window.winId();
    guard.AltPressArrived(0);
    guard.MenuShown();
    QKeyEvent posted(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_FALSE(guard.Drop(&window, &posted));
    QKeyEvent stamped(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    stamped.setTimestamp(1234);
    EXPECT_FALSE(guard.Drop(window.windowHandle(), &stamped));
    EXPECT_TRUE(guard.AltPressReplayed(true, 100));
}

// A press that something swallowed before it reached a widget never comes
// back: it is forgotten, so a later screen reader's first replay (of a press
// made inside an open menu) is not taken for it.
TEST(ReplayedAltGuard, APressThatNeverCameBackIsForgotten)
{
    TReplayedAltGuard guard;
    guard.AltPressArrived(0);
    guard.MenuShown();
    const TReplayedAltGuard::TTime later = TReplayedAltGuard::HoldLimit + 1000;
    guard.AltPressArrived(later); // inside the open menu, held by the bridge
    EXPECT_FALSE(guard.AltPressReplayed(true, later + 100));
}
