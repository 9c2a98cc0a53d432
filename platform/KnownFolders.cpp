/*
 * Resolves the shared data and documents folders from an environment override or from Qt's
 * standard locations. It makes and checks the per-user private temporary folder. It also decides
 * whether a file belongs in a program folder or in a fallback folder.
 */
#include "KnownFolders.h"

#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString fromEnvironment(const char *name, QStandardPaths::StandardLocation fallback)
{
    const QString value = qEnvironmentVariable(name);
    // A variable holding only blanks counts as unset; a set value is cleaned, so "/srv//data/"
    // becomes "/srv/data".
    if (!value.trimmed().isEmpty())
        return QDir::cleanPath(value);
    return QStandardPaths::writableLocation(fallback);
}

using KnownFolders::TPrivateFolderProblem;

// A folder that only we can use: ours, not a symbolic link, no access for others.
TPrivateFolderProblem privateFolderProblem(const QString &path)
{
    struct stat info {};
    // lstat does not follow a link, so a symbolic link at the path is reported as NotAFolder; any
    // lstat failure is reported as NotCreated.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return TPrivateFolderProblem::NotCreated;
    if (!S_ISDIR(info.st_mode))
        return TPrivateFolderProblem::NotAFolder;
    if (info.st_uid != ::getuid())
        return TPrivateFolderProblem::OtherOwner;
    // The 077 mask keeps only the group and other bits: mode 0700 gives None, and 0755 gives
    // OpenToOthers.
    return (info.st_mode & 077) == 0 ? TPrivateFolderProblem::None : TPrivateFolderProblem::OpenToOthers;
}

KnownFolders::TPrivateTempBaseCheck makePrivateFolder(const QString &path)
{
    ::mkdir(QFile::encodeName(path).constData(), 0700);
    // The mkdir result is not checked; whether the folder was made just now or already existed,
    // the check that follows decides.
    return {path, privateFolderProblem(path)};
}

} // namespace

namespace KnownFolders {

QString commonAppData()
{
    return fromEnvironment("BRENVIK_COMMON_APPDATA", QStandardPaths::GenericDataLocation);
}

QString commonDocuments()
{
    return fromEnvironment("BRENVIK_COMMON_DOCUMENTS", QStandardPaths::DocumentsLocation);
}

QString privateTempBase()
{
    const TPrivateTempBaseCheck check = checkPrivateTempBase();
    // A folder with any problem gives an empty string, which Paths::join treats as not configured.
    return check.problem == TPrivateFolderProblem::None ? check.folder : QString();
}

TPrivateTempBaseCheck checkPrivateTempBase()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.trimmed().isEmpty())
        return makePrivateFolder(Paths::join(QDir::cleanPath(runtime), QStringLiteral("Brenvik")));
    // For example, uid 1000 gives /tmp/Brenvik-1000.
    return makePrivateFolder(QStringLiteral("/tmp/Brenvik-%1").arg(::getuid()));
}

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString programFilePath()
{
    return QCoreApplication::applicationFilePath();
}

bool isInstalledFolder(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo::exists(Paths::join(folder, QString::fromLatin1(InstalledMarkerName)));
}

QString besideProgram(const QString &fileName, const QString &fallbackFolder)
{
    return besideFolder(programFolder(), fileName, fallbackFolder);
}

QString besideFolder(const QString &folder, const QString &fileName, const QString &fallbackFolder)
{
    // A writable build tree without the marker file gets the file; an installed folder, an empty
    // folder or one not writable for this user sends it to fallbackFolder.
    if (!folder.isEmpty() && !isInstalledFolder(folder) && QFileInfo(folder).isWritable())
        return Paths::join(folder, fileName);
    return Paths::join(fallbackFolder, fileName);
}

} // namespace KnownFolders
