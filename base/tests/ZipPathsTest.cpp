/*
 * Checks the path helpers used for zip work: adding and removing one trailing slash, taking a
 * path's parent, telling whether a path names an existing directory, and creating a folder
 * together with its missing ancestors. Each test runs in a fresh directory from TestEnvironment.
 */
#include "ZipPaths.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(ZipPaths, SeparatorHelpers)
{
    // An empty path stays empty rather than becoming a lone slash.
    EXPECT_EQ(AddBackslash(QString()), QString());
    EXPECT_EQ(AddBackslash(QStringLiteral("/a")), QStringLiteral("/a/"));
    EXPECT_EQ(AddBackslash(QStringLiteral("/a/")), QStringLiteral("/a/"));
    EXPECT_EQ(DelBackslash(QStringLiteral("/a/")), QStringLiteral("/a"));
    EXPECT_EQ(DelBackslash(QStringLiteral("/a")), QStringLiteral("/a"));
    EXPECT_EQ(DelBackslash(QString()), QString());
}

TEST(ZipPaths, ParentDir)
{
    const struct {
        const char *path;
        const char *parent;
    } cases[] = {
        {"/a/b", "/a"}, {"/a/b/", "/a/b"}, {"/a", ""}, {"/ab", ""}, {"ab", ""}, {"a/b", "a"}, {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParentDir(QString::fromLatin1(c.path)), QString::fromLatin1(c.parent)) << c.path;
}

TEST(ZipPaths, DirExists)
{
    const QString dir = TestEnvironment::freshDir(QStringLiteral("direxists"));
    QFile file(dir + QStringLiteral("/file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(DirExists(dir));
    EXPECT_TRUE(DirExists(dir + QLatin1Char('/')));
    EXPECT_FALSE(DirExists(dir + QStringLiteral("/file")));
    EXPECT_FALSE(DirExists(dir + QStringLiteral("/missing")));
    EXPECT_FALSE(DirExists(QString()));
    // A path ending in "." is reported as not existing, even though it names a real directory.
    EXPECT_FALSE(DirExists(dir + QStringLiteral("/.")));
    EXPECT_FALSE(DirExists(QStringLiteral(".")));
}

TEST(ZipPaths, ForceFolderCreatesMissingAncestors)
{
    const QString dir = TestEnvironment::freshDir(QStringLiteral("forcefolder"));
    const QString deep = dir + QStringLiteral("/b/c/d");
    EXPECT_TRUE(ForceFolder(deep));
    EXPECT_TRUE(QFileInfo(deep).isDir());
    // A folder that already exists, given with a trailing slash, still counts as success.
    EXPECT_TRUE(ForceFolder(deep + QLatin1Char('/'))); // already there
}

TEST(ZipPaths, ForceFolderRefusesShortPathsAndFilesInTheWay)
{
    // Both "/ab" and the empty path are refused.
    EXPECT_FALSE(ForceFolder(QStringLiteral("/ab")));
    EXPECT_FALSE(ForceFolder(QString()));

    const QString dir = TestEnvironment::freshDir(QStringLiteral("forcefolder-file"));
    QFile file(dir + QStringLiteral("/plain"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(ForceFolder(dir + QStringLiteral("/plain")));
    // A plain file anywhere along the path makes creation fail, and the file itself is left in
    // place.
    EXPECT_FALSE(ForceFolder(dir + QStringLiteral("/plain/sub/deeper")));
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("/plain")).isFile());
}
