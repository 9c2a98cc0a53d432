#pragma once

#include <QString>

// Where the Windows known folders are on this system. Both programs resolve
// them here, so that they agree on the shared configuration folder.
namespace KnownFolders {

// $BRENVIK_COMMON_APPDATA when set, else the XDG data home (~/.local/share).
QString commonAppData();

// $BRENVIK_COMMON_DOCUMENTS when set, else the XDG documents folder.
QString commonDocuments();

// The private per-user temporary base, created with mode 0700 and checked to
// belong to the user: $XDG_RUNTIME_DIR/Brenvik, else /tmp/Brenvik-<uid>.
// Empty when no such private folder can be had.
QString privateTempBase();

// The folder of the running executable, and its full file path.
QString programFolder();
QString programFilePath();

// Where a program writes a file that belongs "beside the program": the program
// folder when it is writable, else `fallbackFolder` (the program's config folder).
QString besideProgram(const QString &fileName, const QString &fallbackFolder);

// The same rule for the program in `folder` (another of our programs, such as
// the update client that the payment tool finds through its settings).
QString besideFolder(const QString &folder, const QString &fileName, const QString &fallbackFolder);

} // namespace KnownFolders
