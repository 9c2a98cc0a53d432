#pragma once

#include <Qt>

// Whether a focus change is the user entering or leaving a control. A pop-up
// (menu, drop-down list), another window becoming active or the menu bar
// taking the keyboard moves the focus only for a while and back: such a
// change neither enters nor leaves, so OnEnter, OnExit and leaving checks
// ignore it both ways.
inline bool IsEnterOrLeave(Qt::FocusReason reason)
{
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason
           && reason != Qt::MenuBarFocusReason;
}
