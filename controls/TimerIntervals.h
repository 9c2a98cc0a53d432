#pragma once

#include <functional>

// Timer intervals of the controls (a button's repeat clicks) pass through
// here, so that tests can shorten them.
namespace TimerIntervals {

// The interval to use for a nominal `milliseconds`.
int Scaled(int milliseconds);

// Installs `scale`; an empty function restores the nominal intervals.
void Set(std::function<int(int)> scale);

} // namespace TimerIntervals
