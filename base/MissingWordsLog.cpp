/*
 * Appends missing-key entries to MLDebug.log and remembers, in a process-wide list, every line
 * already written, so each key is logged once. Each entry has one line per dictionary language,
 * five lines about the asker, and a blank line.
 */
#include "MissingWordsLog.h"

#include "Windows1252.h"
#include "ItemSession.h"
#include "MLFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QStringList>

namespace {

struct LogState {
    // Holds every line of every entry, so the duplicate check in Write matches the source line
    // against all of them.
    QStringList written; // every line logged in this process
    QString propertyName;
};

LogState &state()
{
    static LogState s;
    return s;
}

QString nameOr(const QObject *object, const QString &none)
{
    return object ? object->objectName() : none;
}

} // namespace

void TMissingWordsLog::SetPropertyName(const QString &name)
{
    state().propertyName = name;
}

QString TMissingWordsLog::FilePath()
{
    return MLFolders::LogFile(QStringLiteral("MLDebug.log"));
}

void TMissingWordsLog::Write(const TItemSession &session, int sourcePosition, const QString &key,
                             const QObject *owner, const QObject *propObject)
{
    const QString first = session.GetLanguage(sourcePosition).Prefix + QLatin1Char('>') + key;
    // Only the source language's line decides whether an entry is a duplicate; it is compared
    // without regard to case against every logged line.
    if (state().written.contains(first, Qt::CaseInsensitive))
        return;

    QStringList lines;
    for (int i = 0; i < session.LanguageCount(); ++i)
        lines << session.GetLanguage(i).Prefix + QLatin1Char('>') + key;
    // The trailing empty string makes the join end the entry with a blank line.
    lines << QStringLiteral("-ParentObject:>") + nameOr(owner, QStringLiteral("Unknown"))
          << QStringLiteral("-ClassObject:>")
                 + (propObject ? QString::fromLatin1(propObject->metaObject()->className())
                               : QStringLiteral("Nil"))
          << QStringLiteral("-ObjectName:>") + nameOr(propObject, QStringLiteral("Nil"))
          << QStringLiteral("-PropertyName:>")
                 + (state().propertyName.isEmpty() ? QStringLiteral("Unknown") : state().propertyName)
          << QStringLiteral("-Items:>Unknown") << QString();

    const QString path = FilePath();
    if (path.isEmpty())
        return;
    // The folder is created first, since opening for append does not create missing folders.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // Lines end in CRLF and are written as Windows-1252.
    const QByteArray bytes = Windows1252::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    if (file.write(bytes) != bytes.size())
        return;
    // Lines are remembered only after the whole entry was written, so a failed write is tried
    // again at the next miss.
    state().written << lines;
}
