/*
 * Keeps one process-wide scaling function that Scaled applies to each interval, or passes the
 * interval through unchanged when none is installed.
 */
#include "TimerIntervals.h"

namespace {

std::function<int(int)> &Installed()
{
    static std::function<int(int)> scale;
    return scale;
}

} // namespace

namespace TimerIntervals {

int Scaled(int milliseconds)
{
    return Installed() ? Installed()(milliseconds) : milliseconds;
}

void Set(std::function<int(int)> scale)
{
    Installed() = std::move(scale);
}

} // namespace TimerIntervals
