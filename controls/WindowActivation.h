#pragma once

#include <functional>

class QWidget;

// Runs `action` at once when the window of `w` is the active window, else as
// soon as it has become active again. After a modal message box the window
// manager hands the activation back to the window a moment later; focus set
// on a window that is not active moves without focus events, so the control
// the focus leaves would never hear that it was left.
void WhenWindowActive(QWidget *w, const std::function<void()> &action);
