/*
 * Keeps one QTemporaryDir for the whole run, created on first use and removed with its contents at
 * program exit. It also builds per-test folders and the known-folder environment variables below
 * that directory.
 */
#include "TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>

namespace {

QTemporaryDir &root()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/brenvik-test-XXXXXX"));
    return dir;
}

} // namespace

namespace TestEnvironment {

QString rootDir()
{
    return root().path();
}

QString freshDir(const QString &name)
{
    const QString path = rootDir() + QLatin1Char('/') + name + QLatin1Char('-')
                         + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    QDir().mkpath(path);
    return path;
}

void install()
{
    const QString base = rootDir();
    for (const char *sub : {"appdata", "documents", "runtime"})
        QDir().mkpath(base + QLatin1Char('/') + QLatin1String(sub));
    // XDG_RUNTIME_DIR is expected to be owner-only, and Qt warns about a runtime folder with wider
    // permissions.
    QFile::setPermissions(base + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("BRENVIK_COMMON_APPDATA", (base + QStringLiteral("/appdata")).toLocal8Bit());
    qputenv("BRENVIK_COMMON_DOCUMENTS", (base + QStringLiteral("/documents")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (base + QStringLiteral("/runtime")).toLocal8Bit());
}

} // namespace TestEnvironment
