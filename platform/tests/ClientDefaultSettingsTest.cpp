#include "ClientDefaultSettings.h"
#include "EIniFileError.h"
#include "IniFile.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A client folder holding the client's default settings, and the common
// application data the written folders go below.
class ClientDefaultSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clientDir = TestEnvironment::freshDir("client");
        appData = TestEnvironment::freshDir("appdata");
        qputenv("BRENVIK_COMMON_APPDATA", appData.toLocal8Bit());
        writeFile(clientDir + "/LUBrenviktool.ini",
                  "[Live Update]\r\nPKCSDir=packages\r\nInstDir=install\r\nMaintDir=maintenance\r\n"
                  "UpdateDir=updates\r\nPKCSTrustStore=trust/signers.pem\r\nProxyServer=\r\n"
                  "[Common]\r\nDefault language=en\r\n");
        iniFile = appData + "/Brenvik Tool/config/LUBrenviktool.ini";
    }
    void TearDown() override { TestEnvironment::install(); }

    QString clientDir, appData, iniFile;
};

} // namespace

TEST_F(ClientDefaultSettingsTest, MakesTheFileWithItsFoldersBelowTheUsersFolder)
{
    ASSERT_TRUE(TClientDefaultSettings::CreateSettingsFile(iniFile, clientDir));
    const TIniFile ini(iniFile);
    EXPECT_EQ(ini.ReadString("Live Update", "PKCSDir", ""), appData + "/Brenvik Tool/packages");
    EXPECT_EQ(ini.ReadString("Live Update", "UpdateDir", ""), appData + "/Brenvik Tool/updates");
    EXPECT_EQ(ini.ReadString("Live Update", "PKCSTrustStore", ""), clientDir + "/trust/signers.pem");
    EXPECT_EQ(ini.ReadString("Common", "Default language", ""), "en");
}

TEST_F(ClientDefaultSettingsTest, AnExistingFileIsLeftAlone)
{
    ASSERT_TRUE(QDir().mkpath(appData + "/Brenvik Tool/config"));
    TIniFile(iniFile).WriteString("Live Update", "ProxyServer", "proxy");
    const QByteArray before = [&] {
        QFile file(iniFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    EXPECT_TRUE(TClientDefaultSettings::CreateSettingsFile(iniFile, clientDir));
    QFile file(iniFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(ClientDefaultSettingsTest, WithoutADefaultThereIsNoFile)
{
    EXPECT_FALSE(TClientDefaultSettings::CreateSettingsFile(iniFile, TestEnvironment::freshDir("empty")));
    EXPECT_FALSE(TClientDefaultSettings::CreateSettingsFile(iniFile, QString()));
    EXPECT_FALSE(QFileInfo::exists(iniFile));
}

TEST_F(ClientDefaultSettingsTest, AFileThatCannotBeWrittenRaises)
{
    const QString blocker = appData + "/blocker";
    writeFile(blocker, "");
    EXPECT_THROW(TClientDefaultSettings::CreateSettingsFile(blocker + "/LUBrenviktool.ini", clientDir), EIniFileError);
}

// Installed, the default is a link into the system configuration folder, and
// the trust store an administrator adds lies beside the file he edits there.
TEST_F(ClientDefaultSettingsTest, TheTrustStoreIsNamedBesideTheLinkedDefault)
{
    const QString etc = TestEnvironment::freshDir("etc");
    ASSERT_TRUE(QFile::rename(clientDir + "/LUBrenviktool.ini", etc + "/LUBrenviktool.ini"));
    ASSERT_TRUE(QFile::link(etc + "/LUBrenviktool.ini", clientDir + "/LUBrenviktool.ini"));
    ASSERT_TRUE(TClientDefaultSettings::CreateSettingsFile(iniFile, clientDir));
    const TIniFile ini(iniFile);
    EXPECT_EQ(ini.ReadString("Live Update", "PKCSTrustStore", ""), etc + "/trust/signers.pem");
    EXPECT_EQ(ini.ReadString("Live Update", "PKCSDir", ""), appData + "/Brenvik Tool/packages");
}

// A user's file made by a copy of the client that was removed names its
// trust store; this client takes its own once that exists, and keeps a path
// the user chose, even a missing one, where it has none.
TEST_F(ClientDefaultSettingsTest, ATrustStoreOfAVanishedCopyGivesWayToThisClientsOwn)
{
    const QString gone = TestEnvironment::freshDir("gone") + "/bin/trust/signers.pem";
    const QString own = clientDir + "/trust/signers.pem";
    const auto used = [&](const QString &stored) {
        return TClientDefaultSettings::InstalledFilePath("Live Update", "PKCSTrustStore", stored, clientDir);
    };
    EXPECT_EQ(used(gone), gone);
    ASSERT_TRUE(QDir().mkpath(clientDir + "/trust"));
    writeFile(own, "");
    EXPECT_EQ(used(gone), own);
    EXPECT_EQ(used(""), "");
}
