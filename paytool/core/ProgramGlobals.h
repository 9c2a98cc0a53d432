#pragma once

#include "DateLanguages.h"

#include <QString>

class TMainIniStorage;

// The global state of the payment tool that every part of it reads.

// The full path of the running program file, the file name as the file
// system stores it; cached after the first successful call, "" when the file
// cannot be found (the next call tries again).
QString GetProgramFileName();

// The per-run temporary folder, ending in "/": a "{GUID}" folder below the
// private per-user temporary base, created when missing at every call and
// deleted at program end. "" when no private temporary base can be had.
QString GetRunTempDir();

// Why GetRunTempDir() gives no folder, as the user is told it: the private
// temporary folder that was refused and the reason.
QString RunTempDirProblem();

// The date-edit language of a language code ("de" gives de; unknown codes en).
TDateLanguages DateLanguageOfCode(const QString &code);

// "LU" + the program's file name: the update client's program file.
QString UpdateClientExeName();
// The update client's settings file as the payment tool sees it: the
// configuration folder + "LU" + the program's file name with ".ini".
QString UpdateClientIniFileName();

// The settings store, created at start-up and freed (writing the settings
// file) by the main window's destruction.
TMainIniStorage &MainIniStorage();
bool HasMainIniStorage();
void FreeMainIniStorage();

// Start-up and shutdown of the globals, called from main: PaytoolUnitStart
// before the program body, PaytoolUnitEnd after it and before the main window
// is destroyed.
void PaytoolUnitStart();
void PaytoolUnitEnd();

// Selects the display language from the settings file and opens the
// translation dictionary beside the program when one exists; translation
// stays off otherwise.
void LoadTranslations();

// Makes GetProgramFileName answer for `path` instead of the running program
// (tests run the start-up as the installed program would). "" restores it.
void SetProgramFileNameForTesting(const QString &path);
