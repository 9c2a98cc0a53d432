/*
 * Path helpers built on QDir and QFile: slash trimming, mask-based listing and copying, a
 * single-file copy through TFileReplacement, and a guarded recursive delete. The
 * anonymous-namespace helpers do the work: filesMatching feeds both mask functions, and
 * DeleteDirTree checks the path before deleteTree recurses, with removeEntry taking each entry
 * that is not a folder.
 */
#include "FileUtils.h"

#include "FileReplacement.h"
#include "KnownFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

QFileInfoList filesMatching(const QString &mask, const QString &dir)
{
    // A blank folder gives no files, since a QDir with an empty path would read the current
    // folder.
    if (dir.isEmpty())
        return {};
    QDir folder(dir);
    folder.setNameFilters({mask});
    // Only files, hidden and system ones included, sorted by name so copies and lists come in name
    // order.
    folder.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    folder.setSorting(QDir::Name);
    return folder.entryInfoList();
}

// Whether `path` itself is a symbolic link. QFileInfo follows a link named
// with a trailing "/", so the test is made on the path without it.
bool isSymbolicLink(const QString &path)
{
    QByteArray name = QFile::encodeName(path);
    // A lone "/" is kept so the root stays a valid name; "a/b//" becomes "a/b".
    while (name.size() > 1 && name.endsWith('/'))
        name.chop(1);
    struct stat status {};
    return ::lstat(name.constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

bool removeEntry(const QFileInfo &entry)
{
    QFile file(entry.absoluteFilePath());
    if (file.remove())
        return true;
    // A read-only entry is made writable first, as the archive attribute alone.
    if (!entry.isSymLink())
        file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
    return file.remove();
}

bool deleteTree(const QString &dir, bool removeDir)
{
    bool ok = true;
    const QFileInfoList entries = QDir(dir).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // QFileInfo::isDir is also true for a link to a folder; such a link is removed as an entry
        // rather than entered.
        if (entry.isDir() && !isSymbolicLink(entry.absoluteFilePath()))
            ok = deleteTree(entry.absoluteFilePath(), removeDir) && ok;
        else
            ok = removeEntry(entry) && ok;
    }
    // A folder is removed only when everything inside it went, so rmdir is never tried on a folder
    // known to still hold entries.
    if (removeDir && ok)
        ok = QDir().rmdir(dir);
    return ok;
}

} // namespace

QString ExcludeSlash(const QString &path)
{
    // Only one slash goes: "a//" gives "a/" and "/" gives "".
    return path.endsWith(u'/') ? path.chopped(1) : path;
}

QString IncludeSlash(const QString &path)
{
    if (path.isEmpty() || path.endsWith(u'/'))
        return path;
    return path + u'/';
}

bool IsDirectory(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool CopyFileOverwrite(const QString &source, const QString &dest)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = in.readAll();
    // readAll does not report a failed read itself, so the device error is checked before anything
    // replaces `dest`.
    return in.error() == QFileDevice::NoError && TFileReplacement(dest).Commit(content);
}

bool DeleteDirTree(const QString &dir, bool removeDir)
{
    if (dir.trimmed().isEmpty() || !IsDirectory(dir) || isSymbolicLink(dir))
        return false;
    const QString path = QFileInfo(dir).absoluteFilePath();
    // A path that names the root only once links and ".." are resolved is caught by the canonical
    // comparison.
    if (QDir(path).isRoot() || QFileInfo(path).canonicalFilePath() == QDir::rootPath())
        return false;
    return deleteTree(path, removeDir);
}

void CopyFilesByMask(const QString &mask, const QString &sourceDir, const QString &destDir,
                     QStringList *copied)
{
    const QString from = ExcludeSlash(sourceDir);
    const QString to = ExcludeSlash(destDir);
    // Trailing slashes are dropped first, so "lang/" and "lang" count as one folder.
    if (from.isEmpty() || to.isEmpty() || from == to)
        return;
    for (const QFileInfo &file : filesMatching(mask, from)) {
        const QString target = to + u'/' + file.fileName();
        // The target is listed before the copy, so `copied` holds every match whether or not its
        // copy succeeded.
        if (copied)
            copied->append(target);
        CopyFileOverwrite(file.absoluteFilePath(), target);
    }
}

void ListFilesByMask(const QString &mask, const QString &dir, QStringList *list)
{
    const QString folder = ExcludeSlash(dir);
    if (!list)
        return;
    // Paths are built from `dir` as given, not made absolute: "lang/" with "*.ini" adds
    // "lang/en.ini".
    for (const QFileInfo &file : filesMatching(mask, folder)) {
        const QString path = folder + u'/' + file.fileName();
        // The check keeps a path once even across several calls into the same list; it is a linear
        // search per file.
        if (!list->contains(path))
            list->append(path);
    }
}

QString GetExeName()
{
    return KnownFolders::programFilePath();
}

QString ChangeFileExt(const QString &fileName, const QString &extension)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const qsizetype slash = fileName.lastIndexOf(u'/');
    // The test covers both no dot (-1) and a dot inside a folder name: "v1.2/readme" has its dot
    // before the last slash and gets "v1.2/readme.ini".
    if (dot <= slash)
        return fileName + extension;
    return fileName.left(dot) + extension;
}
