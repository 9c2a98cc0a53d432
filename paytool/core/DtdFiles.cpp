/*
 * Maps DOCTYPE system ids to files in the DTD folder by their bare name, matched without regard to
 * case against the folder's listing.
 */
#include "DtdFiles.h"

#include "Paths.h"

#include <QDir>

#include <algorithm>

namespace {

QString bareFileName(const QString &path)
{
    // Either separator counts, and the later one wins: "x/y\a.dtd" gives "a.dtd"; with neither,
    // both searches give -1 and the whole trimmed id is kept.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1).trimmed();
}

} // namespace

QString DtdPathForSystemId(const QString &dtdDir, const QString &systemId)
{
    const QString bare = bareFileName(systemId);
    // Refusing "." and ".." stops a join with the folder from naming the folder itself or its
    // parent.
    if (dtdDir.trimmed().isEmpty() || bare.isEmpty() || bare == QLatin1String(".") || bare == QLatin1String(".."))
        return QString();
    QStringList matches;
    const QStringList files = QDir(dtdDir).entryList(QDir::Files | QDir::Hidden);
    for (const QString &file : files) {
        if (file.compare(bare, Qt::CaseInsensitive) == 0)
            matches.append(file);
    }
    // With no match, the name is joined as the id spells it.
    if (matches.isEmpty())
        return Paths::join(dtdDir, bare);
    // Several spellings of one name: the first, upper-cased and ordinal, so
    // that the choice is the same on every file system.
    std::sort(matches.begin(), matches.end(),
              [](const QString &a, const QString &b) { return a.toUpper() < b.toUpper(); });
    return Paths::join(dtdDir, matches.first());
}

bool IsDtdNamed(const QString &dtdPath, const QString &dtdFileName)
{
    return bareFileName(dtdPath).compare(dtdFileName, Qt::CaseInsensitive) == 0;
}
