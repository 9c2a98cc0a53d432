#pragma once

#include <QStringList>

// The payment tool's program body, run by main inside the application object:
// start-up of the globals, translations and message texts, the main window,
// the message loop (or, with the single argument "check_LU", the live-update
// offer without the window), then the shutdown in its order: the globals'
// end with the per-run temporary folder, the main window, and the settings
// store, which writes the settings file. Answers the exit code.
int RunProgramBody(const QStringList &arguments);

// The caption of the application and its main window.
QString ApplicationTitle();
