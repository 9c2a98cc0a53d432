#include "ZipPaths.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace {

constexpr QChar kSeparator = QLatin1Char('/');

// At most this many levels are created one after the other for one folder.
constexpr int kMaxLevelRounds = 10;

// mkdir(2) of one level: true only when this call created the folder.
bool makeLevel(const QString &path, int *error)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
        return true;
    *error = errno;
    return false;
}

} // namespace

QString AddBackslash(const QString &path)
{
    if (path.isEmpty() || path.endsWith(kSeparator))
        return path;
    return path + kSeparator;
}

QString DelBackslash(const QString &path)
{
    if (path.endsWith(kSeparator))
        return path.left(path.size() - 1);
    return path;
}

bool DirExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString dir = DelBackslash(path);
    if (dir.endsWith(QLatin1Char('.')) || dir.startsWith(QLatin1Char('.')))
        return false;
    return QFileInfo(dir).isDir();
}

QString ParentDir(const QString &path)
{
    if (path.size() <= 2)
        return QString();
    const qsizetype last = path.lastIndexOf(kSeparator);
    if (last <= 0)
        return QString();
    return path.left(last);
}

bool ForceFolder(const QString &path)
{
    if (path.size() < 4)
        return false;
    const QString dir = DelBackslash(path);
    if (DirExists(dir))
        return true;
    int attempts = 0;
    for (;;) {
        int error = 0;
        if (makeLevel(dir, &error) || (error == EEXIST && QFileInfo(dir).isDir()))
            return true;
        // Climb until a level can be made, then try the whole path again:
        // each round makes the highest missing level.
        QString current = dir;
        for (;;) {
            if (current.isEmpty())
                return false;
            const bool made = makeLevel(current, &error);
            if (++attempts >= kMaxLevelRounds)
                return false;
            if (made)
                break;
            current = ParentDir(current);
            attempts = 0;
        }
    }
}
