/*
 * Builds log and config paths. A folder set through SetLogFolder is kept in a function-local
 * static and takes precedence for every log file until it is set back to empty.
 */
#include "MLFolders.h"

#include "KnownFolders.h"
#include "Paths.h"

namespace {

QString &overrideFolder()
{
    static QString folder;
    return folder;
}

} // namespace

namespace MLFolders {

QString ConfigFolder()
{
    return Paths::join(Paths::join(KnownFolders::commonAppData(), QStringLiteral("Brenvik Tool")),
                       QStringLiteral("config"));
}

QString LogFile(const QString &fileName)
{
    // Example: with the override "/tmp/x", LogFile("lng.log") joins the two, and no check is made
    // that the folder exists or is writable.
    if (!overrideFolder().isEmpty())
        return Paths::join(overrideFolder(), fileName);
    return KnownFolders::besideProgram(fileName, ConfigFolder());
}

void SetLogFolder(const QString &folder)
{
    overrideFolder() = folder;
}

} // namespace MLFolders
