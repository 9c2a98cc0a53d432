#include "KnownFolders.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

TEST(KnownFolders, BesideFolderFallsBackWhenTheFolderCannotBeWritten)
{
    const QString folder = TestEnvironment::freshDir(QStringLiteral("beside"));
    const QString fallback = QStringLiteral("/config");
    EXPECT_EQ(KnownFolders::besideFolder(folder, "server.xml", fallback), folder + "/server.xml");
    EXPECT_EQ(KnownFolders::besideFolder(folder + "/missing", "server.xml", fallback), "/config/server.xml");
    EXPECT_EQ(KnownFolders::besideFolder(QString(), "server.xml", fallback), "/config/server.xml");
    EXPECT_EQ(KnownFolders::besideProgram("server.xml", fallback),
              KnownFolders::programFolder() + "/server.xml");
}
