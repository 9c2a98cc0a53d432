// The zip component against Python's zipfile as the peer: zipfile reads what
// we write, we read what zipfile writes, including hostile and damaged archives.

#include "TMiniZip.h"

#include "TestEnvironment.h"
#include "TestFiles.h"
#include "ZipfilePeer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

using TestFiles::entriesOf;
using TestFiles::readFileOrMissing;
using TestFiles::writeFile;

using Entry = ZipfilePeer::Entry;

// Returns the peer's JSON view of an archive. It has a "comment" and an "entries" array; each
// entry has a name, method, flag, extra, data as text, and date as [year, month, day, hour,
// minute, second].
QJsonObject readWithZipfile(const QString &zipFile)
{
    return ZipfilePeer::read(zipFile);
}

// Has the peer write the entries. Each entry gives a name, data, whether to deflate, and a kind
// such as "dir" or "link". patches holds [find, replace] text pairs applied to the written bytes,
// and the truncation test passes 60 as cut.
bool writeWithZipfile(const QString &zipFile, const QList<Entry> &entries, const QString &comment = QString(),
    const QJsonArray &patches = {}, int cut = -1)
{
    return ZipfilePeer::write(zipFile, entries, comment, patches, cut);
}

// An even number of seconds, as zip dates hold them.
const QDateTime kFileDate(QDate(2026, 1, 1), QTime(8, 15, 42));

} // namespace

TEST(TMiniZip, ZipfileReadsOurPackageWithItsCommentAndBareNames)
{
    const QString dir = TestEnvironment::freshDir(QStringLiteral("zip-package"));
    writeFile(dir + QStringLiteral("/a.xml"), QStringLiteral("<fees>Gebühr</fees>").toUtf8());
    writeFile(dir + QStringLiteral("/b.xml"), QByteArray(20000, 'b')); // more than one buffer
    writeFile(dir + QStringLiteral("/notes.txt"), "not matched");
    // Sets a known modification time so the entry dates can be compared below. The file is opened
    // first because setFileTime works only on an open file.
    for (const char *name : {"a.xml", "b.xml"}) {
        QFile file(dir + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(kFileDate, QFileDevice::FileModificationTime));
    }
    // The archive itself lies in the folder and matches the mask.
    const QString zipFile = dir + QStringLiteral("/package.XML");
    // The archive's own name matches "*.xml" despite the upper-case extension, yet it must not
    // become an entry of itself.
    writeFile(zipFile, "an older package");

    // The comment has surrounding blanks and a tab, which are trimmed before it is stored.
    ASSERT_TRUE(ZipFilesByMask(
        zipFile, dir, QStringLiteral("*.xml"), QStringLiteral("  batch_payment_package 20260101 \t")));

    // The sources stay in place, and notes.txt, which does not match the mask, is left alone.
    EXPECT_EQ(entriesOf(dir),
        (QStringList{QStringLiteral("a.xml"), QStringLiteral("b.xml"), QStringLiteral("notes.txt"),
            QStringLiteral("package.XML")}));
    const QJsonObject zip = readWithZipfile(zipFile);
    EXPECT_EQ(
        zip.value(QStringLiteral("comment")).toString(), QStringLiteral("batch_payment_package 20260101"));
    EXPECT_TRUE(zip.value(QStringLiteral("bad")).isNull());
    const QJsonArray entries = zip.value(QStringLiteral("entries")).toArray();
    ASSERT_EQ(entries.size(), 2);
    const QJsonArray date{2026, 1, 1, 8, 15, 42};
    for (int i = 0; i < 2; ++i) {
        const QJsonObject e = entries.at(i).toObject();
        EXPECT_EQ(e.value(QStringLiteral("name")).toString(),
            i == 0 ? QStringLiteral("a.xml") : QStringLiteral("b.xml"));
        EXPECT_EQ(e.value(QStringLiteral("method")).toInt(), 8); // deflate
        EXPECT_EQ(e.value(QStringLiteral("flag")).toInt() & 6, 2); // maximum compression
        // No entry carries an extra field.
        EXPECT_EQ(e.value(QStringLiteral("extra")).toInt(), 0);
        // The stored date equals the modification time set above, down to the second.
        EXPECT_EQ(e.value(QStringLiteral("date")).toArray(), date);
    }
    EXPECT_EQ(entries.at(0).toObject().value(QStringLiteral("data")).toString(),
        QStringLiteral("<fees>Gebühr</fees>"));
    EXPECT_EQ(
        entries.at(1).toObject().value(QStringLiteral("data")).toString(), QString(20000, QLatin1Char('b')));
    // GetZipComment reads back the same trimmed comment that the peer saw.
    EXPECT_EQ(GetZipComment(zipFile), QStringLiteral("batch_payment_package 20260101"));
}

TEST(TMiniZip, ZipFilesByMaskWithoutMatchWritesNothing)
{
    const QString dir = TestEnvironment::freshDir(QStringLiteral("zip-nomatch"));
    writeFile(dir + QStringLiteral("/notes.txt"), "x");
    const QString zipFile = dir + QStringLiteral("/package.zip");
    // With no matching file the call fails and no archive file is created.
    EXPECT_FALSE(ZipFilesByMask(zipFile, dir, QStringLiteral("*.xml"), QStringLiteral("c")));
    EXPECT_EQ(entriesOf(dir), QStringList{QStringLiteral("notes.txt")});
}

TEST(TMiniZip, ZipFilesByMaskFailingPartWayLeavesTheOldPackageAndNoPart)
{
    const QString dir = TestEnvironment::freshDir(QStringLiteral("zip-partway"));
    writeFile(dir + QStringLiteral("/a.xml"), "a");
    ASSERT_TRUE(QDir(dir).mkdir(QStringLiteral("b.xml"))); // a matching folder cannot be added
    const QString out = TestEnvironment::freshDir(QStringLiteral("zip-partway-out"));
    const QString zipFile = out + QStringLiteral("/package.zip");
    writeFile(zipFile, "the package of last week");

    // Adding the folder fails after a.xml was taken. Still, the earlier archive keeps its exact
    // bytes and no partly written file remains beside it.
    EXPECT_FALSE(ZipFilesByMask(zipFile, dir, QStringLiteral("*.xml"), QStringLiteral("c")));
    EXPECT_EQ(readFileOrMissing(zipFile), QByteArray("the package of last week"));
    EXPECT_EQ(entriesOf(out), QStringList{QStringLiteral("package.zip")});
}

TEST(TMiniZip, ZipFilesByMaskRefusesBlankFolders)
{
    // A blank archive name or a blank source folder is refused before anything is written.
    EXPECT_FALSE(ZipFilesByMask(QString(), QStringLiteral("/tmp"), QStringLiteral("*"), QString()));
    const QString out = TestEnvironment::freshDir(QStringLiteral("zip-blank"));
    EXPECT_FALSE(ZipFilesByMask(out + QStringLiteral("/p.zip"), QString(), QStringLiteral("*"), QString()));
    EXPECT_TRUE(entriesOf(out).isEmpty());
}

TEST(TMiniZip, AddFileReportsProgressAndRefusesWhatItCannotRead)
{
    const QString dir = TestEnvironment::freshDir(QStringLiteral("zip-progress"));
    writeFile(dir + QStringLiteral("/big.xml"), QByteArray(20000, 'x'));
    const QString zipFile = dir + QStringLiteral("/out.zip");
    {
        TMiniZip zip;
        QList<std::pair<TMiniZip::PrgsType, qint64>> reports;
        // Records each callback as a (type, size) pair and ignores the name.
        zip.OnProgress = [&](TMiniZip &, TMiniZip::PrgsType type, const QString &, qint64 size) {
            reports.append({type, size});
        };
        zip.SetZipFileName(zipFile);
        // A missing source and an empty entry name both fail without any progress report, since
        // the expected list holds only big.xml's reports.
        EXPECT_EQ(zip.AddFile(dir + QStringLiteral("/missing.xml"), QStringLiteral("missing.xml")),
            TMiniZip::kFailed);
        EXPECT_EQ(zip.AddFile(dir + QStringLiteral("/big.xml"), QString()), TMiniZip::kFailed);
        EXPECT_EQ(zip.AddFile(dir + QStringLiteral("/big.xml"), QStringLiteral("big.xml")), TMiniZip::kOk);
        // The expected reports are one ptZipStart with the full size, then one ptZipping per chunk
        // of at most 8192 bytes (20000 = 8192 + 8192 + 3616), then a closing report of 0.
        const QList<std::pair<TMiniZip::PrgsType, qint64>> expected{{TMiniZip::ptZipStart, 20000},
            {TMiniZip::ptZipping, 8192}, {TMiniZip::ptZipping, 8192}, {TMiniZip::ptZipping, 3616},
            {TMiniZip::ptZipping, 0}};
        EXPECT_EQ(reports, expected);
    }
    // The archive is read only after zip has been destroyed at the end of the block above.
    const QJsonArray entries = readWithZipfile(zipFile).value(QStringLiteral("entries")).toArray();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("big.xml"));
}

TEST(TMiniZip, WeReadZipfilesArchiveWithoutFolderNames)
{
    const QString src = TestEnvironment::freshDir(QStringLiteral("unzip-src"));
    const QString zipFile = src + QStringLiteral("/py.zip");
    // Mixes a stored entry, a folder entry, a deflated entry in a subfolder, and a name that uses
    // a backslash, plus an archive comment.
    ASSERT_TRUE(writeWithZipfile(zipFile,
        {{QStringLiteral("a.xml"), QStringLiteral("stored a"), false, {}},
            {QStringLiteral("sub/"), {}, false, QStringLiteral("dir")},
            {QStringLiteral("sub/b.xml"), QStringLiteral("deflated b ") + QString(3000, QLatin1Char('b')),
                true, {}},
            {QStringLiteral("win\\c.xml"), QStringLiteral("Prüfung c"), true, {}}},
        QStringLiteral("batch_payment_package 20251224")));
    EXPECT_EQ(GetZipComment(zipFile), QStringLiteral("batch_payment_package 20251224"));

    // Runs once without and once with a trailing '/' on the destination; both must give the same
    // result.
    for (const QString &suffix : {QString(), QStringLiteral("/")}) {
        const QString dest = TestEnvironment::freshDir(QStringLiteral("unzip-flat"));
        // An empty entry name extracts everything. Folder entries create nothing, and each name is
        // cut to its last part with '\\' treated as a separator, so "sub/b.xml" and "win\\c.xml"
        // land as b.xml and c.xml.
        ASSERT_TRUE(UnzipFiles(zipFile, dest + suffix, QString()));
        EXPECT_EQ(entriesOf(dest),
            (QStringList{QStringLiteral("a.xml"), QStringLiteral("b.xml"), QStringLiteral("c.xml")}));
        EXPECT_EQ(readFileOrMissing(dest + QStringLiteral("/a.xml")), QByteArray("stored a"));
        EXPECT_EQ(
            readFileOrMissing(dest + QStringLiteral("/b.xml")), QByteArray("deflated b ") + QByteArray(3000, 'b'));
        EXPECT_EQ(readFileOrMissing(dest + QStringLiteral("/c.xml")), QStringLiteral("Prüfung c").toUtf8());
        // The extracted file takes the entry's date, here the peer's default, as its modification
        // time.
        EXPECT_EQ(QFileInfo(dest + QStringLiteral("/a.xml")).lastModified(),
            QDateTime(QDate(2025, 12, 24), QTime(10, 30, 14)));
    }
}

TEST(TMiniZip, WithFolderNamesEntriesStayBelowTheDestination)
{
    const QString src = TestEnvironment::freshDir(QStringLiteral("unzip-tree-src"));
    const QString zipFile = src + QStringLiteral("/py.zip");
    ASSERT_TRUE(writeWithZipfile(zipFile,
        {{QStringLiteral("sub/"), {}, false, QStringLiteral("dir")},
            {QStringLiteral("sub/deeper/b.xml"), QStringLiteral("b"), true, {}},
            {QStringLiteral("x/../ok.xml"), QStringLiteral("ok"), false, {}}}));
    const QString dest = TestEnvironment::freshDir(QStringLiteral("unzip-tree"));
    TMiniZip zip;
    zip.SetUnzipFileName(zipFile);
    // Extracting through TMiniZip, unlike UnzipFiles here, keeps folder names. "x/../ok.xml"
    // resolves to ok.xml inside the destination and is extracted.
    ASSERT_TRUE(zip.UnzipAll(dest));
    EXPECT_EQ(readFileOrMissing(dest + QStringLiteral("/sub/deeper/b.xml")), QByteArray("b"));
    EXPECT_EQ(readFileOrMissing(dest + QStringLiteral("/ok.xml")), QByteArray("ok"));
}

TEST(TMiniZip, WithFolderNamesAnEntryClimbingOutIsSkipped)
{
    const QString base = TestEnvironment::freshDir(QStringLiteral("unzip-climb"));
    const QString zipFile = base + QStringLiteral("/py.zip");
    ASSERT_TRUE(
        writeWithZipfile(zipFile, {{QStringLiteral("a/../../evil.xml"), QStringLiteral("evil"), false, {}}}));
    const QString dest = base + QStringLiteral("/dest");
    ASSERT_TRUE(QDir().mkpath(dest));
    TMiniZip zip;
    zip.SetUnzipFileName(zipFile);
    // The name resolves to a file in base, outside dest. It is skipped and listed in
    // SkippedEntries, and UnzipAll still reports success.
    EXPECT_TRUE(zip.UnzipAll(dest));
    EXPECT_EQ(zip.SkippedEntries(), QStringList{QStringLiteral("a/../../evil.xml")});
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/evil.xml")));
    EXPECT_TRUE(entriesOf(dest).isEmpty());
}

class HostileNameTest : public ::testing::TestWithParam<const char *>
{
};

TEST_P(HostileNameTest, LandsInTheDestinationUnderItsLastName)
{
    const QString base = TestEnvironment::freshDir(QStringLiteral("unzip-hostile"));
    const QString zipFile = base + QStringLiteral("/py.zip");
    ASSERT_TRUE(
        writeWithZipfile(zipFile, {{QString::fromLatin1(GetParam()), QStringLiteral("evil"), true, {}}}));
    // dest lies two levels below base, so a name leaving it by one or two levels would show up in
    // "one" or in base, which the listings below check.
    const QString dest = base + QStringLiteral("/one/two");
    ASSERT_TRUE(QDir().mkpath(dest));
    // UnzipFiles drops every folder part. So each name, whether relative with "..", absolute, with
    // a backslash, or with a drive letter, keeps only evil.xml.
    EXPECT_TRUE(UnzipFiles(zipFile, dest, QString()));
    EXPECT_EQ(entriesOf(dest), QStringList{QStringLiteral("evil.xml")});
    EXPECT_EQ(readFileOrMissing(dest + QStringLiteral("/evil.xml")), QByteArray("evil"));
    EXPECT_EQ(entriesOf(base + QStringLiteral("/one")), QStringList{QStringLiteral("two")});
    EXPECT_EQ(entriesOf(base), (QStringList{QStringLiteral("one"), QStringLiteral("py.zip")}));
    // An absolute name must not be written at its own path either.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/abs/evil.xml")));
}

INSTANTIATE_TEST_SUITE_P(Names, HostileNameTest,
    ::testing::Values("../evil.xml", "/abs/evil.xml", "a/../../evil.xml", "..\\evil.xml", "C:evil.xml"));

TEST(TMiniZip, SymbolicLinkEntriesAreSkipped)
{
    const QString base = TestEnvironment::freshDir(QStringLiteral("unzip-link"));
    const QString zipFile = base + QStringLiteral("/py.zip");
    ASSERT_TRUE(writeWithZipfile(zipFile,
        {{QStringLiteral("link.xml"), QStringLiteral("/etc/passwd"), false, QStringLiteral("link")},
            {QStringLiteral("real.xml"), QStringLiteral("real"), false, {}}}));
    const QString dest = TestEnvironment::freshDir(QStringLiteral("unzip-link-dest"));
    // The link entry's data is its target path. It is neither created as a link nor written as a
    // file, and the call still succeeds.
    EXPECT_TRUE(UnzipFiles(zipFile, dest, QString()));
    EXPECT_EQ(entriesOf(dest), QStringList{QStringLiteral("real.xml")});
}

class UnsafeNameTest : public ::testing::TestWithParam<const char *>
{
};

TEST_P(UnsafeNameTest, IsSkippedAndTheRestExtracted)
{
    const QString base = TestEnvironment::freshDir(QStringLiteral("unzip-unsafe"));
    const QString zipFile = base + QStringLiteral("/py.zip");
    // The unsafe name sits between two ordinary entries, so the test shows that extraction goes on
    // past it.
    const QString name = QString::fromLatin1(GetParam());
    // "#" stands for a NUL byte, patched into the written archive.
    ASSERT_TRUE(writeWithZipfile(zipFile,
        {{QStringLiteral("before.xml"), QStringLiteral("b"), false, {}}, {name, QStringLiteral("bad"), false, {}},
         {QStringLiteral("after.xml"), QStringLiteral("a"), true, {}}},
        QString(),
        QJsonArray{QJsonValue(QJsonArray{
            QStringLiteral("evil#nul"), QStringLiteral("evil") + QChar(0) + QStringLiteral("nul")})}));
    const QString dest = TestEnvironment::freshDir(QStringLiteral("unzip-unsafe-dest"));
    QStringList skipped;
    // The fourth argument collects skipped names; a NUL appears in it as the two characters "\\0".
    EXPECT_TRUE(UnzipFiles(zipFile, dest, QString(), &skipped));
    EXPECT_EQ(entriesOf(dest), QStringList({QStringLiteral("after.xml"), QStringLiteral("before.xml")}));
    EXPECT_EQ(skipped, QStringList{QString(name).replace(QLatin1Char('#'), QStringLiteral("\\0"))});
    // Nothing lands beside the archive, so ".." and "sub/.." did not reach base.
    EXPECT_EQ(entriesOf(base), QStringList{QStringLiteral("py.zip")});
    EXPECT_FALSE(UnzipFiles(zipFile, dest, name)) << "asked for by name, it is still refused";
}

INSTANTIATE_TEST_SUITE_P(Names, UnsafeNameTest, ::testing::Values("..", "sub/..", ".", "evil#nul.xml"));

// Some zip tools write an entry's date and time as zeros, which is no valid
// date; zipfile reads such an archive, and so must we.
TEST(TMiniZip, EntryWithAZeroDateIsExtracted)
{
    const QString base = TestEnvironment::freshDir(QStringLiteral("unzip-zero-date"));
    const QString zipFile = base + QStringLiteral("/py.zip");
    // The time and date words of the default entry date, 24.12.2025 10:30:14.
    const QString dosDateTime = QString::fromLatin1("\xC7\x53\x98\x5B");
    // The patch replaces the entry's four date and time bytes with zeros.
    ASSERT_TRUE(writeWithZipfile(zipFile, {{QStringLiteral("t.xml"), QStringLiteral("zero date"), false, {}}},
        QString(), QJsonArray{QJsonValue(QJsonArray{dosDateTime, QString(4, QChar(0))})}));
    // The peer's date array shows month 0, proving the patch took effect before extraction.
    ASSERT_EQ(readWithZipfile(zipFile)[QStringLiteral("entries")].toArray()[0][QStringLiteral("date")].toArray()[1],
              0);
    const QString dest = TestEnvironment::freshDir(QStringLiteral("unzip-zero-date-dest"));

    EXPECT_TRUE(UnzipFiles(zipFile, dest, QString()));
    EXPECT_EQ(readFileOrMissing(dest + QStringLiteral("/t.xml")), QByteArray("zero date"));
}

TEST(TMiniZip, DamagedEntryNeverReplacesTheGoodFile)
{
    const QString base = TestEnvironment::freshDir(QStringLiteral("unzip-crc"));
    const QString zipFile = base + QStringLiteral("/py.zip");
    // The entry is stored uncompressed, so its text appears verbatim in the archive. The patch
    // swaps it for text of equal length while the recorded check value still belongs to the old
    // text.
    ASSERT_TRUE(writeWithZipfile(zipFile,
        {{QStringLiteral("t.xml"), QStringLiteral("GOOD TEMPLATE"), false, {}}}, QString(),
        QJsonArray{QJsonValue(QJsonArray{QStringLiteral("GOOD TEMPLATE"), QStringLiteral("EVIL TEMPLATE")})}));
    const QString dest = TestEnvironment::freshDir(QStringLiteral("unzip-crc-dest"));
    writeFile(dest + QStringLiteral("/t.xml"), "the template in use");

    // The mismatch fails the call. The existing t.xml keeps its content, and no extra file is left
    // beside it.
    EXPECT_FALSE(UnzipFiles(zipFile, dest, QString()));
    EXPECT_EQ(readFileOrMissing(dest + QStringLiteral("/t.xml")), QByteArray("the template in use"));
    EXPECT_EQ(entriesOf(dest), QStringList{QStringLiteral("t.xml")});
}

TEST(TMiniZip, TruncatedArchiveNeverReplacesTheGoodFile)
{
    const QString base = TestEnvironment::freshDir(QStringLiteral("unzip-cut"));
    const QString zipFile = base + QStringLiteral("/py.zip");
    ASSERT_TRUE(writeWithZipfile(
        zipFile, {{QStringLiteral("t.xml"), QString(4000, QLatin1Char('t')), true, {}}}, QString(), {}, 60));
    const QString dest = TestEnvironment::freshDir(QStringLiteral("unzip-cut-dest"));
    writeFile(dest + QStringLiteral("/t.xml"), "the template in use");

    // The cut archive yields no comment and fails to extract, leaving the file in place untouched.
    EXPECT_FALSE(UnzipFiles(zipFile, dest, QString()));
    EXPECT_EQ(GetZipComment(zipFile), QString());
    EXPECT_EQ(readFileOrMissing(dest + QStringLiteral("/t.xml")), QByteArray("the template in use"));
    EXPECT_EQ(entriesOf(dest), QStringList{QStringLiteral("t.xml")});
}

TEST(TMiniZip, GetZipCommentOfArchivesWithoutOne)
{
    const QString dir = TestEnvironment::freshDir(QStringLiteral("zip-comment"));
    const QString plain = dir + QStringLiteral("/plain.zip");
    ASSERT_TRUE(writeWithZipfile(plain, {{QStringLiteral("a.xml"), QStringLiteral("a"), false, {}}}));
    // An archive without a comment, a plain text file, and a missing file all give an empty
    // comment instead of an error.
    EXPECT_EQ(GetZipComment(plain), QString());
    writeFile(dir + QStringLiteral("/text.zip"), "this is not a zip file at all");
    EXPECT_EQ(GetZipComment(dir + QStringLiteral("/text.zip")), QString());
    EXPECT_EQ(GetZipComment(dir + QStringLiteral("/missing.zip")), QString());
}

TEST(TMiniZip, UnzipFileFindsTheEntryWithoutRegardToCase)
{
    const QString base = TestEnvironment::freshDir(QStringLiteral("unzip-one"));
    const QString zipFile = base + QStringLiteral("/py.zip");
    ASSERT_TRUE(writeWithZipfile(zipFile,
        {{QStringLiteral("dir/A.XML"), QStringLiteral("a"), true, {}},
            {QStringLiteral("b.xml"), QStringLiteral("b"), true, {}}}));
    // dest does not exist yet, and UnzipFiles creates it.
    const QString dest = base + QStringLiteral("/dest");
    // No trailing "/" on the folder: the file still lands inside it.
    EXPECT_TRUE(UnzipFiles(zipFile, dest, QStringLiteral("dir/a.xml")));
    // The requested name matches "dir/A.XML" regardless of case, and the file keeps the stored
    // spelling without its folder.
    EXPECT_EQ(entriesOf(dest), QStringList{QStringLiteral("A.XML")});
    EXPECT_EQ(entriesOf(base), (QStringList{QStringLiteral("dest"), QStringLiteral("py.zip")}));
    // A name that is not in the archive makes the call fail.
    EXPECT_FALSE(UnzipFiles(zipFile, dest, QStringLiteral("c.xml")));
}

TEST(TMiniZip, OverwriteRules)
{
    const QString base = TestEnvironment::freshDir(QStringLiteral("unzip-overwrite"));
    const QString zipFile = base + QStringLiteral("/py.zip");
    ASSERT_TRUE(writeWithZipfile(zipFile, {{QStringLiteral("t.xml"), QStringLiteral("new"), true, {}}}));
    const QString dest = TestEnvironment::freshDir(QStringLiteral("unzip-overwrite-dest"));
    writeFile(dest + QStringLiteral("/t.xml"), "old");

    TMiniZip zip;
    // With no callback and UzOverwrite false, an existing target makes UnzipFile fail and keeps
    // the old content.
    zip.UzWithoutPath = true;
    zip.UzOverwrite = false;
    zip.SetUnzipFileName(zipFile);
    EXPECT_FALSE(zip.UnzipFile(QStringLiteral("t.xml"), dest));
    EXPECT_EQ(readFileOrMissing(dest + QStringLiteral("/t.xml")), QByteArray("old"));

    QString announced;
    // The callback gets the uncompressed size (3 for "new") and the full target path. It allows
    // the overwrite by setting canOverwrite.
    zip.OnUnzipFile = [&](TMiniZip &, const QDateTime &, qint64 size, qint64, const QString &target,
                          bool &canOverwrite) {
        announced = target;
        EXPECT_EQ(size, 3);
        canOverwrite = true;
    };
    EXPECT_TRUE(zip.UnzipFile(QStringLiteral("t.xml"), dest));
    EXPECT_EQ(announced, dest + QStringLiteral("/t.xml"));
    EXPECT_EQ(readFileOrMissing(dest + QStringLiteral("/t.xml")), QByteArray("new"));
    // The overwritten file takes the entry's date.
    EXPECT_EQ(QFileInfo(dest + QStringLiteral("/t.xml")).lastModified(),
        QDateTime(QDate(2025, 12, 24), QTime(10, 30, 14)));
    // No temporary file is left beside the target.
    EXPECT_EQ(entriesOf(dest), QStringList{QStringLiteral("t.xml")});
}

TEST(TMiniZip, BlankDestinationIsRefused)
{
    const QString base = TestEnvironment::freshDir(QStringLiteral("unzip-blank"));
    const QString zipFile = base + QStringLiteral("/py.zip");
    ASSERT_TRUE(writeWithZipfile(zipFile, {{QStringLiteral("t.xml"), QStringLiteral("t"), true, {}}}));
    const QString cwd = QDir::currentPath();
    // The working directory is moved into base. If a blank destination resolved to it, files would
    // appear there, which the listing below rules out.
    ASSERT_TRUE(QDir::setCurrent(base));
    EXPECT_FALSE(UnzipFiles(zipFile, QString(), QString()));
    EXPECT_FALSE(UnzipFiles(zipFile, QString(), QStringLiteral("t.xml")));
    // Restores the working directory for later tests.
    QDir::setCurrent(cwd);
    EXPECT_EQ(entriesOf(base), QStringList{QStringLiteral("py.zip")});
}

namespace {

// The descriptor flags of every descriptor of this process open on `path`.
QList<int> descriptorFlagsOn(const QString &path)
{
    // On Linux, /proc/self/fd holds one symbolic link per open descriptor. Each link's target is
    // compared with the canonical path of the file.
    QList<int> flags;
    const QString target = QFileInfo(path).canonicalFilePath();
    for (const QString &fd : QDir(QStringLiteral("/proc/self/fd"))
                                 .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char link[4096];
        const QByteArray entry = QFile::encodeName(QStringLiteral("/proc/self/fd/") + fd);
        // readlink adds no terminating NUL, so only length bytes are used. A failing readlink
        // returns -1 and that descriptor is skipped.
        const ssize_t length = ::readlink(entry.constData(), link, sizeof link);
        if (length > 0 && QFile::decodeName(QByteArray(link, length)) == target)
            flags << ::fcntl(fd.toInt(), F_GETFD);
    }
    return flags;
}

} // namespace

TEST(TMiniZip, OpenArchivesAreNotInheritedByChildPrograms)
{
    const QString dir = TestEnvironment::freshDir(QStringLiteral("zip-cloexec"));
    writeFile(dir + QStringLiteral("/a.xml"), "a");
    TMiniZip writer;
    writer.SetZipFileName(dir + QStringLiteral("/w.zip"));
    // The descriptor is checked while the writer still holds the archive open after adding a file.
    writer.OpenZip();
    ASSERT_TRUE(writer.IsZipOpen());
    ASSERT_EQ(writer.AddFile(dir + QStringLiteral("/a.xml"), QStringLiteral("a.xml")), TMiniZip::kOk);
    const QList<int> writeFlags = descriptorFlagsOn(dir + QStringLiteral("/w.zip"));
    // Exactly one descriptor must be open on the archive, so the flag check cannot pass on a stray
    // one.
    ASSERT_EQ(writeFlags.size(), 1);
    EXPECT_TRUE(writeFlags.first() & FD_CLOEXEC);
    ASSERT_TRUE(writer.CloseZip());

    TMiniZip reader;
    reader.SetUnzipFileName(dir + QStringLiteral("/w.zip"));
    // The reader is checked after the writer closed, so only the reader's descriptor is found.
    reader.OpenUnzip();
    ASSERT_TRUE(reader.IsUnzipOpen());
    const QList<int> readFlags = descriptorFlagsOn(dir + QStringLiteral("/w.zip"));
    ASSERT_EQ(readFlags.size(), 1);
    EXPECT_TRUE(readFlags.first() & FD_CLOEXEC);
}
