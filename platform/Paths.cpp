/*
 * Builds paths with a single slash and defers the root test to QDir.
 */
#include "Paths.h"

#include <QDir>

namespace Paths {

QString join(const QString &folder, const QString &name)
{
    // A blank folder gives an empty result, never "/" followed by the name.
    if (folder.trimmed().isEmpty())
        return {};
    if (name.isEmpty())
        return folder;
    QString result = folder;
    if (!result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    QString rest = name;
    // For example, join("/a/", "//b") gives "/a/b".
    while (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    return result + rest;
}

bool isRelative(const QString &path)
{
    return QDir::isRelativePath(path);
}

} // namespace Paths
