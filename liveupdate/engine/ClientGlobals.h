#pragma once

#include <QString>

// The update client's run-wide state, set once at start-up from the command
// line, the program folder and the settings file.

// Command line.
extern bool CheckMode;      // "Check" given: check for updates and end
extern bool Interactive;    // false when "Quiet" is given
extern QString ClientLanguage; // "DefLanguage=<code>", else the settings file's language

// Files beside the program.
extern QString ServerTxtFile;      // "server.txt": status for a quiet caller
extern QString ServerXmlFile;      // "server.xml": merged update list of the last check
extern QString DownloadRecordFile; // "live_update_def_3_20.xml": downloaded packages

// Settings.
extern QString ClientIniFileName; // full path of "LUBrenviktool.ini"
extern QString ServicePort;       // port of the local update service
extern bool UseLocalService;      // every transfer goes through the local update service
