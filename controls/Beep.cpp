/*
 * Calls the function installed through Set when one is present, and otherwise plays the system
 * beep through QApplication.
 */
#include "Beep.h"

#include <QApplication>

namespace {

std::function<void()> &Installed()
{
    static std::function<void()> beep;
    return beep;
}

} // namespace

namespace Beep {

void Default()
{
    if (Installed())
        Installed()();
    else
        QApplication::beep();
}

void Set(std::function<void()> beep)
{
    Installed() = std::move(beep);
}

} // namespace Beep
