/*
 * Sounds the beep through the installed handler when one is set, and through QApplication::beep
 * otherwise.
 */
#include "SystemBeep.h"

#include <QApplication>

namespace {

std::function<void()> &beepHandler()
{
    // Created on first use.
    static std::function<void()> handler;
    return handler;
}

} // namespace

void SystemBeep()
{
    if (beepHandler())
        beepHandler()();
    else
        QApplication::beep();
}

void SetSystemBeepHandler(std::function<void()> handler)
{
    beepHandler() = std::move(handler);
}
