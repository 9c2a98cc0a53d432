#include "IniFile.h"
#include "SettingsDefaults.h"
#include "TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using TBase = SettingsDefaults::TRelativeSetting::TBase;

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(SettingsDefaults, RelativeValuesBecomeAbsoluteOthersAreCopied)
{
    const QString folder = TestEnvironment::freshDir("defaults");
    writeFile(folder + "/default.ini", "; comment\r\n[A]\r\nData=dtd\r\nOwn=../own\r\nBlank=\r\n"
                                       "Abs=/opt/x\r\nOther=dtd\r\n[H]\r\nen=help/en.html\r\n");
    const QList<SettingsDefaults::TRelativeSetting> settings{
        {"A", "Data", TBase::ProgramFolder}, {"A", "Own", TBase::UserFolder},
        {"A", "Blank", TBase::UserFolder},   {"A", "Abs", TBase::ProgramFolder},
        {"A", "Missing", TBase::ProgramFolder}, {"H", QString(), TBase::ProgramFolder}};
    const QString target = folder + "/user.ini";
    ASSERT_TRUE(SettingsDefaults::CreateFromDefault(target, folder + "/default.ini", "/prog",
                                                    "/home/u/Brenvik Tool/", settings));
    const TIniFile ini(target);
    EXPECT_EQ(ini.ReadString("A", "Data", ""), "/prog/dtd");
    EXPECT_EQ(ini.ReadString("A", "Own", ""), "/home/u/own");
    EXPECT_EQ(ini.ReadString("A", "Blank", "x"), "");
    EXPECT_EQ(ini.ReadString("A", "Abs", ""), "/opt/x");
    EXPECT_EQ(ini.ReadString("A", "Other", ""), "dtd");
    EXPECT_FALSE(ini.ValueExists("A", "Missing"));
    EXPECT_EQ(ini.ReadString("H", "en", ""), "/prog/help/en.html");

    // An existing file is never replaced; a missing default writes nothing.
    EXPECT_FALSE(SettingsDefaults::CreateFromDefault(target, folder + "/default.ini", "/other",
                                                     "/other", settings));
    EXPECT_EQ(ini.ReadString("A", "Data", ""), "/prog/dtd");
    EXPECT_FALSE(SettingsDefaults::CreateFromDefault(folder + "/none.ini", folder + "/absent.ini",
                                                     "/p", "/u", settings));
    EXPECT_FALSE(QFile::exists(folder + "/none.ini"));
}
