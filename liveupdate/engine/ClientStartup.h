#pragma once

#include <QStringList>

class TLiveUpdate;

// The update client's start-up, in the order the main window's creation runs
// it; then the check or the interactive start follows.

// "Check", "Quiet" and "DefLanguage=<code>", each a whole argument matched
// without regard to case; `arguments` without the program name.
void ReadCommandLine(const QStringList &arguments);

// True for the scheduled background check ("Check" and "Quiet"): it shows no
// window, so it runs without a screen.
bool IsQuietCheck(const QStringList &arguments);

// The files beside the program; deletes the status file of the last run.
void LocateProgramFiles();

// Command line, program files, settings file, installation facts and the
// application title. False when another client runs with the same settings
// folder: that has been told and the run is over (Running cleared).
bool StartClient(TLiveUpdate &engine, const QStringList &arguments);
