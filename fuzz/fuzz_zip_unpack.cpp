// Unpacks the input as a template update package: whatever it holds, only
// plain files appear, and only inside the destination folder.
#include "FuzzSupport.h"

#include "TMiniZip.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

// Recursively lists files, folders and symlinks, including hidden and system ones. The list is
// sorted so that it can be searched.
QStringList everythingBelow(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    found.sort();
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString package = FuzzSupport::InputFile(QStringLiteral("package.zip"), data, size);
    const QString dest = FuzzSupport::FreshFolder(QStringLiteral("unpacked"));
    // Snapshot taken before unpacking, so entries outside dest that already existed, such as the
    // package itself, are not blamed on the unpack.
    QStringList outside = everythingBelow(FuzzSupport::Folder());
    GetZipComment(package);
    UnzipFiles(package, dest, QString());
    for (const QString &path : everythingBelow(FuzzSupport::Folder())) {
        // The trailing slash keeps a sibling such as "unpackedX" from passing as inside dest.
        if (!path.startsWith(dest + QLatin1Char('/'))) {
            if (!outside.contains(path))
                FuzzSupport::Fail(QStringLiteral("unpacking wrote %1 outside its folder").arg(path));
            continue;
        }
        const QFileInfo info(path);
        // Only direct plain files of dest pass. For dest "/f/unpacked", the path "/f/unpacked/a/b"
        // leaves "a/b", whose slash fails the run, as does a symlink or a folder.
        if (info.isSymLink() || !info.isFile() || path.mid(dest.size() + 1).contains(QLatin1Char('/')))
            FuzzSupport::Fail(QStringLiteral("unpacking made %1, which is no plain file of its folder").arg(path));
    }
    return 0;
}
