/*
 * Compares the file helpers with what the file system shows afterwards. Each test builds its files
 * in a fresh folder from TestEnvironment and then runs the helper. It checks the return value and
 * reads back the files and links the helper should have left alone. The SHA-1 tests compare
 * FileSha1Hex with the system sha1sum tool, which sha1sumOf runs and whose output it puts into the
 * same colon-separated upper-case form.
 */
#include "FileSha1.h"
#include "FileUtils.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using TestFiles::readFile;
using TestFiles::writeFile;

// Runs sha1sum on one file and returns its digest as upper-case hex pairs joined by colons, so it
// can be compared directly with FileSha1Hex.
QString sha1sumOf(const QString &path)
{
    QProcess sha1sum;
    sha1sum.start(QStringLiteral("sha1sum"), {path});
    // If the tool does not finish within ten seconds, an empty string is returned, and the
    // comparison in the caller then fails.
    if (!sha1sum.waitForFinished(10000))
        return {};
    // sha1sum prints 40 hex digits and then the file name, so only the first 40 characters are
    // kept.
    const QByteArray hex = sha1sum.readAllStandardOutput().left(40).toUpper();
    QString result;
    // Puts a colon before every pair except the first: 40 digits give 20 pairs and 19 colons, 59
    // characters in all.
    for (int i = 0; i < hex.size(); i += 2)
        result += (i ? QStringLiteral(":") : QString()) + QString::fromLatin1(hex.mid(i, 2));
    return result;
}

} // namespace

TEST(FileUtils, SlashRules)
{
    // An empty path gets no slash added, while any other path ends with exactly one.
    EXPECT_EQ(IncludeSlash(""), "");
    EXPECT_EQ(IncludeSlash("c"), "c/");
    EXPECT_EQ(IncludeSlash("/a/b"), "/a/b/");
    EXPECT_EQ(IncludeSlash("/a/b/"), "/a/b/");
    EXPECT_EQ(ExcludeSlash("/a/b/"), "/a/b");
    EXPECT_EQ(ExcludeSlash("/a/b"), "/a/b");
}

TEST(FileUtils, DeleteDirTreeRemovesALinkNeverItsTarget)
{
    const QString root = TestEnvironment::freshDir("tree");
    const QString outside = TestEnvironment::freshDir("outside");
    writeFile(outside + "/keep.txt", "precious");
    const QString tree = root + "/run";
    writeFile(tree + "/a.txt", "a");
    writeFile(tree + "/sub/.hidden", "h");
    writeFile(tree + "/sub/readonly.txt", "r");
    // Leaves the file readable only by its owner, so the tree also holds a file that cannot be
    // written.
    QFile::setPermissions(tree + "/sub/readonly.txt", QFileDevice::ReadOwner);
    // One link points to a folder outside the tree and one to a file there. Deleting the tree must
    // remove the links and leave their targets alone.
    ASSERT_TRUE(QFile::link(outside, tree + "/sub/link-to-folder"));
    ASSERT_TRUE(QFile::link(outside + "/keep.txt", tree + "/link-to-file"));

    EXPECT_TRUE(DeleteDirTree(tree, true));
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_EQ(readFile(outside + "/keep.txt"), "precious");
}

TEST(FileUtils, DeleteDirTreeWithoutRemoveDirKeepsEveryFolder)
{
    const QString tree = TestEnvironment::freshDir("keepdirs");
    writeFile(tree + "/x.txt", "x");
    writeFile(tree + "/sub/deeper/y.txt", "y");
    // With false, every file is removed at every depth, but the folders stay, including the empty
    // ones.
    EXPECT_TRUE(DeleteDirTree(tree, false));
    EXPECT_TRUE(QDir(tree + "/sub/deeper").exists());
    EXPECT_FALSE(QFileInfo::exists(tree + "/x.txt"));
    EXPECT_FALSE(QFileInfo::exists(tree + "/sub/deeper/y.txt"));
}

TEST(FileUtils, DeleteDirTreeRefusesWhatIsNoFolderOfOurs)
{
    const QString root = TestEnvironment::freshDir("refuse");
    writeFile(root + "/plain.txt", "p");
    const QString outside = TestEnvironment::freshDir("target");
    writeFile(outside + "/keep.txt", "k");
    ASSERT_TRUE(QFile::link(outside, root + "/link"));
    // Each of these is expected to be refused: an empty or blank path, the root, a plain file, a
    // missing path, and a link to a folder.
    EXPECT_FALSE(DeleteDirTree("", true));
    EXPECT_FALSE(DeleteDirTree("   ", true));
    EXPECT_FALSE(DeleteDirTree("/", false));
    EXPECT_FALSE(DeleteDirTree(root + "/plain.txt", true));
    EXPECT_FALSE(DeleteDirTree(root + "/missing", true));
    // IsDirectory follows the link and says yes, yet DeleteDirTree is still expected to refuse it.
    EXPECT_TRUE(IsDirectory(root + "/link"));
    EXPECT_FALSE(DeleteDirTree(root + "/link", true));
    // QFileInfo follows a link named with a trailing separator.
    EXPECT_FALSE(DeleteDirTree(root + "/link/", true));
    // With two trailing separators and without folder removal, the link must still be refused.
    EXPECT_FALSE(DeleteDirTree(root + "/link//", false));
    EXPECT_TRUE(QFileInfo::exists(outside + "/keep.txt"));
    EXPECT_TRUE(QFileInfo::exists(root + "/plain.txt"));
}

TEST(FileUtils, CopyAndListByMaskIgnoreCase)
{
    const QString source = TestEnvironment::freshDir("src");
    const QString dest = TestEnvironment::freshDir("dst");
    writeFile(source + "/a.DTD", "new");
    writeFile(source + "/b.dtd", "b");
    writeFile(source + "/c.xml", "c");
    QDir().mkpath(source + "/folder.dtd");
    writeFile(dest + "/a.DTD", "old");

    QStringList copied;
    // The mask matches regardless of case. The folder named like a match is not copied, and the
    // existing a.DTD in the destination is overwritten.
    CopyFilesByMask("*.dtd", source + "/", dest, &copied);
    copied.sort();
    EXPECT_EQ(copied, QStringList({dest + "/a.DTD", dest + "/b.dtd"}));
    EXPECT_EQ(readFile(dest + "/a.DTD"), "new");
    EXPECT_FALSE(QFileInfo::exists(dest + "/c.xml"));

    QStringList same;
    // Copying a folder onto itself, even when only a trailing slash differs, reports nothing. So
    // does copying from an empty source path.
    CopyFilesByMask("*.dtd", source, source + "/", &same);
    CopyFilesByMask("*.dtd", "", dest, &same);
    EXPECT_TRUE(same.isEmpty());

    QStringList listed;
    // After two calls whose masks differ in case and whose paths differ by a trailing slash, the
    // sorted list holds each file once.
    ListFilesByMask("*.DTD", source, &listed);
    ListFilesByMask("*.dtd", source + "/", &listed);
    listed.sort();
    EXPECT_EQ(listed, QStringList({source + "/a.DTD", source + "/b.dtd"}));
    // A missing folder adds nothing and leaves the two entries already listed.
    ListFilesByMask("*", source + "/missing", &listed);
    EXPECT_EQ(listed.size(), 2);
}

TEST(FileUtils, CopyFileOverwriteKeepsTheTargetWhenItFails)
{
    const QString folder = TestEnvironment::freshDir("copy");
    writeFile(folder + "/from", "data");
    writeFile(folder + "/to", "old");
    EXPECT_TRUE(CopyFileOverwrite(folder + "/from", folder + "/to"));
    EXPECT_EQ(readFile(folder + "/to"), "data");
    // A missing source makes the copy fail, and the earlier content of the target is kept.
    EXPECT_FALSE(CopyFileOverwrite(folder + "/missing", folder + "/to"));
    EXPECT_EQ(readFile(folder + "/to"), "data");
    // A target path under a plain file cannot be created, so the copy reports failure.
    EXPECT_FALSE(CopyFileOverwrite(folder + "/from", folder + "/to/under-a-file"));
}

TEST(FileSha1, AgreesWithSha1sum)
{
    const QString folder = TestEnvironment::freshDir("sha");
    // Besides an empty and a one-byte file, the sizes sit around 8124 and its double 16248, so
    // lengths on both sides of that value are checked.
    for (int size : {0, 1, 8123, 8124, 8125, 16248, 30000}) {
        SCOPED_TRACE(size);
        QByteArray bytes(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            bytes[i] = char((i * 131 + size) & 0xFF);
        const QString path = folder + QStringLiteral("/f%1").arg(size);
        writeFile(path, bytes);
        const QString ours = FileSha1Hex(path);
        EXPECT_EQ(ours.size(), 59);
        EXPECT_EQ(ours, sha1sumOf(path));
    }
    // Pins the zero-byte file to a fixed fingerprint, so the check does not rest on the external
    // tool alone.
    EXPECT_EQ(FileSha1Hex(folder + "/f0"),
              "DA:39:A3:EE:5E:6B:4B:0D:32:55:BF:EF:95:60:18:90:AF:D8:07:09");
}

TEST(FileSha1, UnreadableFileHasNoFingerprint)
{
    const QString folder = TestEnvironment::freshDir("nosha");
    // A missing file and a folder both give an empty string rather than a fingerprint.
    EXPECT_EQ(FileSha1Hex(folder + "/missing"), "");
    EXPECT_EQ(FileSha1Hex(folder), "");
}

TEST(FileSha1, BufferToHexStr)
{
    // Each byte becomes two upper-case hex digits, with colons only between bytes. One byte has no
    // colon and an empty buffer gives an empty string.
    EXPECT_EQ(BufferToHexStr(QByteArray("\x0A\xFF\x3C", 3)), "0A:FF:3C");
    EXPECT_EQ(BufferToHexStr(QByteArray("\x01", 1)), "01");
    EXPECT_EQ(BufferToHexStr(QByteArray()), "");
}
