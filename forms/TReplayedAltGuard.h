#pragma once

#include <QtGlobal>

#include <deque>

class QEvent;
class QObject;

// While a screen reader listens, Qt's accessibility bridge holds back every
// key press and release the window system delivers, asks the screen reader
// whether it wants the key (it waits up to 100 ms for the answer) and then
// posts the key again to the window. Shortcuts are not held: Qt matches them
// before the bridge sees the key. So Alt+F opens the File menu at once, and
// the Alt press that began it arrives afterwards, replayed into the open
// menu, which closes on Alt as if the user had pressed it there. A
// keyboard-only screen-reader user never reached a menu command.
//
// The guard sees every event first (from TApplication::notify) and drops
// the replay of an Alt press that was made before a menu popped up; an Alt
// press made inside the open menu still closes it. Without a screen reader
// nothing is held, nothing is replayed and nothing is dropped.
class TReplayedAltGuard
{
public:
    // Milliseconds on a steady clock.
    using TTime = qint64;
    // A held key comes back within the bridge's 100 ms wait; a press that
    // something else swallowed before it reached a widget (so that no copy
    // ever comes) is forgotten after this long.
    static constexpr TTime HoldLimit = 2000;

    // True when `event` to `receiver` is to be dropped.
    bool Drop(QObject *receiver, const QEvent *event);

    // The steps the guard follows, without events (for its tests), at time
    // `now`: an Alt press reached a window from the window system,
    void AltPressArrived(TTime now);
    // that press went on to the focus widget (the bridge did not hold it),
    void AltPressDelivered();
    // a menu popped up,
    void MenuShown();
    // the bridge replayed the oldest held Alt press while a menu is open
    // (`menuOpen`): true when it is to be dropped.
    bool AltPressReplayed(bool menuOpen, TTime now);

private:
    struct THeld {
        TTime Arrived;
        bool BeforeMenu; // made before a menu popped up
    };
    // Forgets the presses held longer than HoldLimit.
    void ForgetStale(TTime now);

    // The Alt presses the bridge holds, oldest first.
    std::deque<THeld> m_held;
};
