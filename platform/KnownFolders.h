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

// What keeps a folder from being the private temporary base.
enum class TPrivateFolderProblem {
    None,
    NotCreated,   // it does not exist and cannot be made
    NotAFolder,   // its name is taken by a file or a symbolic link
    OtherOwner,   // another user made it
    OpenToOthers, // other users may read, write or enter it
};

// The folder privateTempBase() gives or refused, and why it refused it.
struct TPrivateTempBaseCheck {
    QString folder;
    TPrivateFolderProblem problem = TPrivateFolderProblem::None;
};
TPrivateTempBaseCheck checkPrivateTempBase();

// The folder of the running executable, and its full file path.
QString programFolder();
QString programFilePath();

// The file that marks a program folder as installed (cmake --install, the
// Debian package); the build tree has none.
constexpr const char *InstalledMarkerName = "installed-folder.txt";

// Whether `folder` is an installed program folder. Its programs never write
// into it, whoever runs them and whatever its mode.
bool isInstalledFolder(const QString &folder);

// Where a program writes a file that belongs "beside the program": the program
// folder when it is a writable folder that was not installed (the build tree,
// a user's own copy), else `fallbackFolder` (the program's config folder).
QString besideProgram(const QString &fileName, const QString &fallbackFolder);

// The same rule for the program in `folder` (another of our programs, such as
// the update client that the payment tool finds through its settings).
QString besideFolder(const QString &folder, const QString &fileName, const QString &fallbackFolder);

} // namespace KnownFolders
