#include "IniFile.h"
#include "TestPeers.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// Runs the built client with its own common application data folder.
class ClientProgramTest : public ::testing::Test
{
protected:
    int Run(const QStringList &arguments)
    {
        QProcess client;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BRENVIK_COMMON_APPDATA"), appData);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("BRENVIK_MESSAGE_TRANSCRIPT"), QStringLiteral("1"));
        client.setProcessEnvironment(environment);
        client.start(QStringLiteral(BRENVIK_PROGRAM_DIR "/LUBrenviktool"), arguments);
        if (!client.waitForFinished(20000)) {
            client.kill();
            client.waitForFinished(2000);
            return -1;
        }
        output = QString::fromUtf8(client.readAllStandardError() + client.readAllStandardOutput());
        return client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1;
    }

    QString appData = TestEnvironment::freshDir(QStringLiteral("client-appdata"));
    QString settings = appData + QStringLiteral("/Brenvik Tool/config/LUBrenviktool.ini");
    QString output;
};

} // namespace

TEST_F(ClientProgramTest, FirstStartMakesTheUsersSettingsFromTheDefault)
{
    EXPECT_EQ(Run({QStringLiteral("Check"), QStringLiteral("Quiet")}), 0) << output.toStdString();
    ASSERT_TRUE(QFileInfo::exists(settings));
    EXPECT_FALSE(output.contains("qori.ini"));
    const TIniFile ini(settings);
    for (const char *key : {"PKCSDir", "InstDir", "MaintDir", "UpdateDir"}) {
        const QString folder = ini.ReadString(QStringLiteral("Live Update"), QString::fromLatin1(key), QString());
        EXPECT_TRUE(folder.startsWith(appData + QStringLiteral("/Brenvik Tool/"))) << key << folder.toStdString();
        EXPECT_TRUE(QFileInfo(folder).isDir()) << key;
    }
    EXPECT_EQ(ini.ReadString(QStringLiteral("Common"), QStringLiteral("LUServicePort"), QString()), "8081");
}

TEST_F(ClientProgramTest, CheckQuietAgainstALocalServerEndsWell)
{
    const QString origin = TestEnvironment::freshDir(QStringLiteral("client-origin"));
    QFile definition(origin + QStringLiteral("/def.xml"));
    ASSERT_TRUE(definition.open(QIODevice::WriteOnly));
    definition.write("<software-update-item version=\"2\"><installations/><patches/><maintenance-data-updates/>"
                     "</software-update-item>");
    definition.close();
    auto server = StartHttpServer(origin);
    ASSERT_TRUE(server->Started());

    QDir().mkpath(QFileInfo(settings).absolutePath());
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("[Live Update URLs]\r\nURL1=http://127.0.0.1:%1/def.xml\r\n[Common]\r\nLUService=0\r\n")
                   .arg(server->port())
                   .toUtf8());
    file.close();
    EXPECT_EQ(Run({QStringLiteral("check"), QStringLiteral("quiet"), QStringLiteral("DefLanguage=de")}), 0)
        << output.toStdString();
    // Nothing new is told even to a quiet caller, in the language asked for.
    EXPECT_TRUE(output.contains(QStringLiteral("Live-Update-Client: Auf dem Server gibt es keine neuen Aktualisierungen.")))
        << output.toStdString();
}
