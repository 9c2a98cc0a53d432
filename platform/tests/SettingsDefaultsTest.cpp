/*
 * Tests two parts of SettingsDefaults. CreateFromDefault builds a user settings file from a
 * default one and makes the listed relative values absolute against the program folder or the user
 * folder. InstalledFilePath decides whether a stored absolute path into some program folder gives
 * way to this program's own file. Each test writes its files into a fresh folder from
 * TestEnvironment and reads the results back through TIniFile.
 */
#include "IniFile.h"
#include "SettingsDefaults.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using TBase = SettingsDefaults::TRelativeSetting::TBase;

// ASSERT_TRUE here returns from this helper only, so the calling test goes on; a failed open
// leaves the file unwritten.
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
    // An empty key stands for every key of its section, as H/en shows. Data and Own trace the two
    // bases: "dtd" under "/prog" gives "/prog/dtd", and "../own" under the user folder gives
    // "/home/u/own", with the trailing slash not doubled.
    const QList<SettingsDefaults::TRelativeSetting> settings{
        {"A", "Data", TBase::ProgramFolder}, {"A", "Own", TBase::UserFolder},
        {"A", "Blank", TBase::UserFolder},   {"A", "Abs", TBase::ProgramFolder},
        {"A", "Missing", TBase::ProgramFolder}, {"H", QString(), TBase::ProgramFolder}};
    const QString target = folder + "/user.ini";
    ASSERT_TRUE(SettingsDefaults::CreateFromDefault(target, folder + "/default.ini", "/prog",
                                                    "/home/u/Brenvik Tool/", settings));
    // Empty, absolute and missing values stay as they are, and Other, which is not listed, is
    // copied unchanged.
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

namespace {

// A program folder: the program and its default settings, with the data
// files the default names.
void makeProgramFolder(const QString &folder)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(folder + "/Brenviktool", "program");
    writeFile(folder + "/Brenviktool.ini",
              "[Main]\r\nDTDDir=dtd\r\nPrintXSLT=print/p.xslt\r\nPrintImage=print/none.png\r\n"
              "TemplateDir=templates\r\n[Live Update]\r\nMainDir=.\r\n");
    ASSERT_TRUE(QDir().mkpath(folder + "/dtd"));
    ASSERT_TRUE(QDir().mkpath(folder + "/print"));
    writeFile(folder + "/print/p.xslt", "<x/>");
}

} // namespace

// A user who ran another copy (a clone's build) keeps its absolute paths in
// his file; this copy uses its own installed files in their place, and any
// folder the user chose himself.
TEST(SettingsDefaults, PathsIntoAnotherOrAVanishedProgramFolderGiveWayToThisProgramsOwn)
{
    // own and clone are full program folders. gone's bin is never created, so paths into it point
    // at a vanished folder. chosen has a dtd folder and a file named like the program, but no
    // settings file beside it.
    const QString own = TestEnvironment::freshDir("own");
    const QString clone = TestEnvironment::freshDir("clone") + "/build/bin";
    const QString gone = TestEnvironment::freshDir("gone") + "/bin";
    const QString chosen = TestEnvironment::freshDir("chosen");
    makeProgramFolder(own);
    makeProgramFolder(clone);
    ASSERT_TRUE(QDir().mkpath(chosen + "/dtd"));
    writeFile(chosen + "/Brenviktool", "a file of that name alone makes no program folder");
    // Only the clone has print/none.png, so the stored PrintImage has nothing of this program's to
    // give way to.
    writeFile(clone + "/print/none.png", "");
    const QString ownLink = TestEnvironment::freshDir("links") + "/own";
    // A stored path through a link to this program's folder is kept as written, not resolved.
    ASSERT_TRUE(QFile::link(own, ownLink));

    const struct {
        const char *section, *key;
        QString stored, used;
    } cases[] = {
        {"Main", "DTDDir", clone + "/dtd", own + "/dtd"},
        {"Main", "PrintXSLT", clone + "/print/p.xslt", own + "/print/p.xslt"},
        {"Live Update", "MainDir", clone, own},
        {"Main", "DTDDir", gone + "/dtd", own + "/dtd"},
        {"Main", "DTDDir", own + "/dtd", own + "/dtd"},
        {"Main", "DTDDir", ownLink + "/dtd", ownLink + "/dtd"},
        {"Main", "DTDDir", chosen + "/dtd", chosen + "/dtd"},
        // A folder the user named, though missing, is no program's.
        {"Main", "DTDDir", gone + "/own dtd", gone + "/own dtd"},
        {"Main", "DTDDir", "", ""},
        {"Main", "DTDDir", "dtd", "dtd"},
        // This program has no such file: the stored one stays.
        {"Main", "PrintImage", clone + "/print/none.png", clone + "/print/none.png"},
        // Folders the program writes are the user's, never replaced.
        {"Main", "TemplateDir", gone + "/templates", gone + "/templates"},
    };
    // Each stored value is resolved against this program's settings file and folder. The key goes
    // into the message so a failing case can be told apart.
    for (const auto &c : cases) {
        EXPECT_EQ(SettingsDefaults::InstalledFilePath(c.stored, c.section, c.key, own + "/Brenviktool.ini", own,
                                                      SettingsDefaults::PaymentToolSettings())
                      .toStdString(),
                  c.used.toStdString())
            << c.key << " stored as " << c.stored.toStdString();
    }
}
