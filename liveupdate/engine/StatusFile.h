#pragma once

#include <QString>

// The status file a quiet caller reads ("server.txt"): `text` and a line
// break (CR LF) as the whole new content, in Windows-1252. False when it
// cannot be written.
bool WriteStatusFile(const QString &fileName, const QString &text);

// A plain message box with `message` when interactive, else the status file
// "ERROR" + CR LF + `message`.
void ShowOrWriteError(bool interactive, const QString &message, const QString &fileName);
