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

// The paths of the files beside the program.
void LocateProgramFiles();

// Command line, program files, settings file, installation facts and the
// application title; the status file of the last run is deleted once the
// run lock is taken. False when another client runs with the same settings
// folder: that has been told, no file of the running client was touched,
// and the run is over (Running cleared).
bool StartClient(TLiveUpdate &engine, const QStringList &arguments);
