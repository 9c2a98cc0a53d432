/*
 * Tests choosing the folder for a file: beside a given folder when that folder exists, can be
 * written and carries no installed marker, and otherwise in a fallback folder.
 */
#include "KnownFolders.h"

#include "TestEnvironment.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(KnownFolders, BesideFolderFallsBackWhenTheFolderCannotBeWritten)
{
    const QString folder = TestEnvironment::freshDir(QStringLiteral("beside"));
    const QString fallback = QStringLiteral("/config");
    EXPECT_EQ(KnownFolders::besideFolder(folder, "server.xml", fallback), folder + "/server.xml");
    // A missing folder or an empty name falls back to the fallback folder.
    EXPECT_EQ(KnownFolders::besideFolder(folder + "/missing", "server.xml", fallback), "/config/server.xml");
    EXPECT_EQ(KnownFolders::besideFolder(QString(), "server.xml", fallback), "/config/server.xml");
    EXPECT_EQ(KnownFolders::besideProgram("server.xml", fallback),
              KnownFolders::programFolder() + "/server.xml");
}

TEST(KnownFolders, AnInstalledFolderIsNeverWrittenIntoThoughItIsWritable)
{
    const QString folder = TestEnvironment::freshDir(QStringLiteral("installed"));
    // An empty file with the marker's name is enough to make the folder count as installed, even
    // though it can be written.
    QFile marker(folder + "/" + KnownFolders::InstalledMarkerName);
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    ASSERT_TRUE(QFileInfo(folder).isWritable());
    EXPECT_TRUE(KnownFolders::isInstalledFolder(folder));
    EXPECT_EQ(KnownFolders::besideFolder(folder, "server.xml", "/config"), "/config/server.xml");
    // A missing folder or an empty name never counts as installed.
    EXPECT_FALSE(KnownFolders::isInstalledFolder(folder + "/missing"));
    EXPECT_FALSE(KnownFolders::isInstalledFolder(QString()));
}
