#pragma once

#include <QString>

// Where the translation layer writes its files ("lng.log", "MLDebug.log"):
// beside the program when that folder is writable and was not installed, else
// the config folder under the common application data folder.
namespace MLFolders {

// The full path for `fileName`; empty when no folder is known.
QString LogFile(const QString &fileName);

// The config folder ("Brenvik Tool/config" under the common application data).
QString ConfigFolder();

// Test seam: every log file goes into `folder` (empty: the normal places).
void SetLogFolder(const QString &folder);

} // namespace MLFolders
