#include "FileReplacement.h"

#include "ForeignHolder.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using TestFiles::entriesOf;
using TestFiles::readFile;
using TestFiles::writeFile;

class FileReplacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = TestEnvironment::freshDir(QStringLiteral("replacement"));
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/links")));
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/real")));
    }

    static void link(const QString &target, const QString &name)
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()), 0);
    }

    static mode_t modeOf(const QString &path)
    {
        struct stat status {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
        return status.st_mode & 07777;
    }

    QString folder;
};

} // namespace

TEST_F(FileReplacementTest, ALinkIntoAnotherFolderIsWrittenAtItsTargetAndStaysALink)
{
    const QString real = folder + QStringLiteral("/real/settings.ini");
    const QString name = folder + QStringLiteral("/links/settings.ini");
    writeFile(real, "old");
    link(QStringLiteral("../real/settings.ini"), name);

    TFileReplacement replacement(name);
    EXPECT_EQ(replacement.Target(), folder + QStringLiteral("/links/../real/settings.ini"));
    ASSERT_TRUE(replacement.Commit("new")) << replacement.ErrorString().toStdString();

    EXPECT_TRUE(QFileInfo(name).isSymLink());
    EXPECT_EQ(readFile(real), "new");
    EXPECT_EQ(entriesOf(folder + QStringLiteral("/links")), QStringList{"settings.ini"});
    EXPECT_EQ(entriesOf(folder + QStringLiteral("/real")), QStringList{"settings.ini"});
}

TEST_F(FileReplacementTest, WriteTargetFollowsEveryLinkOfTheLastPart)
{
    const QString real = folder + QStringLiteral("/real/file");
    writeFile(real, "x");
    const QString absolute = folder + QStringLiteral("/links/absolute");
    link(real, absolute);
    const QString chained = folder + QStringLiteral("/links/chained");
    link(QStringLiteral("absolute"), chained);
    const QString dangling = folder + QStringLiteral("/links/dangling");
    link(QStringLiteral("../real/not-yet"), dangling);
    const QString loop = folder + QStringLiteral("/links/loop");
    link(QStringLiteral("loop"), loop);

    const std::pair<QString, QString> cases[] = {
        {real, real},
        {folder + QStringLiteral("/real/missing"), folder + QStringLiteral("/real/missing")},
        {absolute, real},
        {chained, real},
        {dangling, folder + QStringLiteral("/links/../real/not-yet")},
        {loop, loop},
    };
    for (const auto &[name, target] : cases)
        EXPECT_EQ(TFileReplacement::WriteTarget(name), target) << name.toStdString();

    // A link that points nowhere yet: the write makes its file.
    ASSERT_TRUE(TFileReplacement(dangling).Commit("made"));
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(readFile(folder + QStringLiteral("/real/not-yet")), "made");
}

TEST_F(FileReplacementTest, TheOldModeStaysAndANewFileGetsTheUmasksMode)
{
    const QString kept = folder + QStringLiteral("/real/private");
    writeFile(kept, "old");
    ASSERT_TRUE(QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(TFileReplacement(kept).Commit("new"));
    EXPECT_EQ(modeOf(kept), mode_t(0600));

    const mode_t mask = ::umask(022);
    const QString created = folder + QStringLiteral("/real/created");
    const bool written = TFileReplacement(created).Commit("new");
    ::umask(mask);
    ASSERT_TRUE(written);
    EXPECT_EQ(modeOf(created), mode_t(0644));
}

TEST_F(FileReplacementTest, TemporaryFilesThatNobodyHoldsAreRemovedAtTheNextWrite)
{
    const QString real = folder + QStringLiteral("/real");
    const QString stale = real + QStringLiteral("/.settings.ini.brenvik-save-a1B2c3");
    writeFile(stale, "left by a kill");
    const QString running = real + QStringLiteral("/.other.lgf.brenvik-save-RuNnIn");
    writeFile(running, "being written");
    const QString own = real + QStringLiteral("/.notes.brenvik-save-backup1"); // not six characters
    writeFile(own, "the user's");
    const ForeignHolder holder(running);

    // Through a link: the folder cleaned is the target's.
    link(real + QStringLiteral("/settings.ini"), folder + QStringLiteral("/links/settings.ini"));
    ASSERT_TRUE(TFileReplacement(folder + QStringLiteral("/links/settings.ini")).Commit("new"));
    EXPECT_EQ(entriesOf(real), QStringList({".notes.brenvik-save-backup1", ".other.lgf.brenvik-save-RuNnIn",
                                            "settings.ini"}));
}

TEST_F(FileReplacementTest, AFailedWriteLeavesTheOldFileAndNoTemporary)
{
    const QString real = folder + QStringLiteral("/real");
    ASSERT_TRUE(QDir().mkpath(real + QStringLiteral("/a folder")));
    TFileReplacement onFolder(real + QStringLiteral("/a folder"));
    EXPECT_FALSE(onFolder.Commit("x"));
    EXPECT_FALSE(onFolder.ErrorString().isEmpty());
    EXPECT_EQ(onFolder.TakeDescriptor(), -1);

    writeFile(real + QStringLiteral("/regular"), "x");
    EXPECT_FALSE(TFileReplacement(real + QStringLiteral("/regular/below")).Commit("y"));
    EXPECT_EQ(entriesOf(real), QStringList({"a folder", "regular"}));
    EXPECT_EQ(readFile(real + QStringLiteral("/regular")), "x");
}

TEST_F(FileReplacementTest, TheCommittedFileCanBeKeptOpenAndLocked)
{
    const QString file = folder + QStringLiteral("/real/batch.xml");
    TFileReplacement replacement(file);
    ASSERT_TRUE(replacement.Commit("batch"));
    const int fd = replacement.TakeDescriptor();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(replacement.TakeDescriptor(), -1);
    QProcess flock;
    flock.start(QStringLiteral("flock"), {QStringLiteral("-n"), QStringLiteral("-x"), file, QStringLiteral("true")});
    ASSERT_TRUE(flock.waitForFinished(30000));
    EXPECT_NE(flock.exitCode(), 0) << "the new file is still locked";
    ::close(fd);
}
