/*
 * Tests a file replacement that writes new content whole and then puts it at the path, so readers
 * see either the old file or the new one. The tests also check that a symbolic link in the last
 * path part is followed and kept, that the old mode is kept, and that temporaries no process holds
 * are removed. Each fixture test works in a folder holding a links and a real subfolder. The
 * concurrency and crash tests start this same test program again as a child writer, chosen by a
 * gtest filter and driven by an environment variable. TWriter reads the child's marked output
 * lines to learn its progress and its failure count.
 */
#include "FileReplacement.h"

#include "ForeignHolder.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <memory>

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
        // The link tests make links in links that point into real, so both subfolders must exist
        // before any test body runs.
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/links")));
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/real")));
    }

    static void link(const QString &target, const QString &name)
    {
        // ASSERT_EQ in a void helper returns only from this helper, so the calling test carries on
        // after the failure is recorded.
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()), 0);
    }

    static mode_t modeOf(const QString &path)
    {
        struct stat status {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
        // Keeps the permission bits with setuid, setgid and sticky and drops the file-type bits,
        // so a regular file reads as 0600 rather than 0100600.
        return status.st_mode & 07777;
    }

    QString folder;
};

// A writer in a process of its own: a child run of this test program that
// replaces one file again and again, "<file>;<saves>" in WriterVariable (0
// saves: until it is killed). After every hundred saves it prints
// "WRITER saved <n>"; at the end "WRITER failed <n> <first reason>".
const char *const WriterVariable = "BRENVIK_REPLACEMENT_WRITER";
// The mark separates the writer's own lines from gtest's banner and result lines, which the child
// prints on the same stdout.
const QByteArray WriterMark = "WRITER ";

// The content of a writer's save: whole when it ends with its own number.
QByteArray saveContent(int save)
{
    // Save 7, for example, is 65536 'x' characters followed by " save 7" and a newline.
    return QByteArray(64 * 1024, 'x') + " save " + QByteArray::number(save) + '\n';
}

bool isWholeSave(const QByteArray &content)
{
    // The offset skips the 64 KiB of 'x' and the six characters of " save ", and trimmed drops the
    // newline. A missing or non-numeric tail gives 0, which is rejected. Comparing against freshly
    // built content also catches a torn file whose tail happens to look right.
    const int number = content.mid(64 * 1024 + 6).trimmed().toInt();
    return number > 0 && content == saveContent(number);
}

class TWriter
{
public:
    TWriter(const QString &file, int saves)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(WriterVariable), file + u';' + QString::number(saves));
        m_process.setProcessEnvironment(environment);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_filter=FileReplacementWriter.ChildReplacesOneFile")});
    }
    // A writer that is still running, for example after a failed assertion, is killed so that no
    // endless writer outlives the test.
    ~TWriter()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    // The writer's next line after its mark; "no answer ..." when none came.
    QByteArray Next()
    {
        for (;;) {
            // Each wait for more output is bounded. When nothing arrives, stderr is returned so
            // that a crashed child's reason appears in the failed expectation.
            while (!m_process.canReadLine()) {
                if (!m_process.waitForReadyRead(60000))
                    return "no answer: " + m_process.readAllStandardError();
            }
            const QByteArray line = m_process.readLine().trimmed();
            // Lines without the mark, such as gtest's own output, are read and skipped.
            if (line.startsWith(WriterMark))
                return line.mid(WriterMark.size());
        }
    }

    // The last line of a writer that saves a given number of times.
    QByteArray Result()
    {
        // Skips the "saved <n>" progress lines and returns the "failed ..." line, or a "no answer
        // ..." text if the child went silent.
        for (;;) {
            const QByteArray line = Next();
            if (!line.startsWith("saved "))
                return line;
        }
    }

    // SIGKILL gives the child no chance to clean up, so a save in progress may leave its temporary
    // file behind on disk.
    void KillHard()
    {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(10000);
    }

private:
    QProcess m_process;
};

QStringList temporariesIn(const QString &folder)
{
    // Matches the replacement's temporary names. QDir::Hidden is needed because they begin with a
    // dot.
    return QDir(folder).entryList({QStringLiteral("*.brenvik-save-*")}, QDir::Files | QDir::Hidden);
}

} // namespace

TEST(FileReplacementWriter, ChildReplacesOneFile)
{
    // Outside a writer process the variable is absent and the split yields one part, so a normal
    // run skips this test.
    const QStringList setting = qEnvironmentVariable(WriterVariable).split(u';');
    if (setting.size() != 2)
        GTEST_SKIP() << "runs only as a writer started by the other tests of this suite";
    const int saves = setting[1].toInt();
    int failures = 0;
    QString firstReason;
    // With saves 0 the condition is always true, and the loop runs until the parent kills the
    // process.
    for (int save = 1; saves == 0 || save <= saves; ++save) {
        TFileReplacement replacement(setting[0]);
        // The post-increment compares the old count, so only the first failure's reason is kept.
        if (!replacement.Commit(saveContent(save)) && failures++ == 0)
            firstReason = replacement.ErrorString();
        if (save % 100 == 0)
            std::cout << WriterMark.constData() << "saved " << save << std::endl;
    }
    // With no failure the reason is empty and the line ends in a blank; Next trims it, so the
    // parent sees exactly "failed 0".
    std::cout << WriterMark.constData() << "failed " << failures << ' ' << firstReason.toStdString() << std::endl;
}

// Each writer cleans the folder of temporaries left by killed copies before
// its save; the other writer's temporary, made a moment ago, is never one.
TEST_F(FileReplacementTest, TwoWritersInOneFolderNeverRefuseEachOthersSaves)
{
    const QString real = folder + QStringLiteral("/real");
    // At 1500 saves each writer prints 15 progress lines before its final line.
    constexpr int Saves = 1500;
    TWriter first(real + QStringLiteral("/a.xml"), Saves);
    TWriter second(real + QStringLiteral("/b.xml"), Saves);
    // Result blocks until the writer prints its final line, so both writers have finished before
    // the files are checked.
    EXPECT_EQ(first.Result(), "failed 0");
    EXPECT_EQ(second.Result(), "failed 0");
    EXPECT_TRUE(isWholeSave(readFile(real + QStringLiteral("/a.xml"))));
    EXPECT_TRUE(isWholeSave(readFile(real + QStringLiteral("/b.xml"))));
    EXPECT_EQ(temporariesIn(real), QStringList());
}

// A writer killed in the middle of its saves leaves the file as one whole
// save, and the next save into the folder removes its temporary.
TEST_F(FileReplacementTest, AWriterKilledWhileSavingLeavesAWholeFileAndTheNextSaveCleans)
{
    const QString real = folder + QStringLiteral("/real");
    const QString file = real + QStringLiteral("/a.xml");
    for (int run = 0; run < 5; ++run) {
        TWriter writer(file, 0);
        // Waiting for the first progress line ensures at least 100 saves happened and that the
        // kill lands in the middle of the save loop.
        ASSERT_EQ(writer.Next(), "saved 100");
        writer.KillHard();
        EXPECT_TRUE(isWholeSave(readFile(file))) << "run " << run;
        // A save of a different file into the same folder is what is expected to remove the killed
        // writer's temporary.
        ASSERT_TRUE(TFileReplacement(real + QStringLiteral("/b.xml")).Commit("next"));
        EXPECT_EQ(temporariesIn(real), QStringList()) << "run " << run;
    }
}

TEST_F(FileReplacementTest, ALinkIntoAnotherFolderIsWrittenAtItsTargetAndStaysALink)
{
    const QString real = folder + QStringLiteral("/real/settings.ini");
    const QString name = folder + QStringLiteral("/links/settings.ini");
    writeFile(real, "old");
    link(QStringLiteral("../real/settings.ini"), name);

    TFileReplacement replacement(name);
    // The target is the link's relative text joined to the link's folder, not a canonical path, so
    // ".." stays in it.
    EXPECT_EQ(replacement.Target(), folder + QStringLiteral("/links/../real/settings.ini"));
    ASSERT_TRUE(replacement.Commit("new")) << replacement.ErrorString().toStdString();

    EXPECT_TRUE(QFileInfo(name).isSymLink());
    EXPECT_EQ(readFile(real), "new");
    // The link is neither replaced by a regular file nor joined by a leftover temporary in either
    // folder.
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

    // Each pair is a name and its expected write target. A plain or missing file maps to itself,
    // and an absolute link maps to its file. A chain resolves through both hops, and a dangling
    // link resolves to the path it would create. A self-loop gives back the name itself.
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
    // The old file is made 0600 so that a kept mode can be told apart from the umask default.
    ASSERT_TRUE(QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(TFileReplacement(kept).Commit("new"));
    EXPECT_EQ(modeOf(kept), mode_t(0600));

    // With umask 022, a new file's 0666 becomes 0644. The old mask is restored before the ASSERT,
    // so that a failure's early return cannot leave the process umask changed.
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
    // A dot, the file name, the save marker and a six-character suffix: this name has the form of
    // a temporary left by a kill.
    const QString stale = real + QStringLiteral("/.settings.ini.brenvik-save-a1B2c3");
    writeFile(stale, "left by a kill");
    const QString running = real + QStringLiteral("/.other.lgf.brenvik-save-RuNnIn");
    writeFile(running, "being written");
    const QString own = real + QStringLiteral("/.notes.brenvik-save-backup1"); // not six characters
    writeFile(own, "the user's");
    // The running temporary is held through ForeignHolder for the rest of the test, so the test
    // expects it to be kept.
    const ForeignHolder holder(running);

    // Through a link: the folder cleaned is the target's.
    link(real + QStringLiteral("/settings.ini"), folder + QStringLiteral("/links/settings.ini"));
    ASSERT_TRUE(TFileReplacement(folder + QStringLiteral("/links/settings.ini")).Commit("new"));
    // Only the stale, unheld temporary is expected gone. The held one and the one with a longer
    // suffix stay, beside the newly written settings.ini in the link's target folder.
    EXPECT_EQ(entriesOf(real), QStringList({".notes.brenvik-save-backup1", ".other.lgf.brenvik-save-RuNnIn",
                                            "settings.ini"}));
}

TEST_F(FileReplacementTest, AFailedWriteLeavesTheOldFileAndNoTemporary)
{
    const QString real = folder + QStringLiteral("/real");
    ASSERT_TRUE(QDir().mkpath(real + QStringLiteral("/a folder")));
    TFileReplacement onFolder(real + QStringLiteral("/a folder"));
    // A folder cannot be replaced by a file. The failure must carry a reason and must hand out no
    // descriptor.
    EXPECT_FALSE(onFolder.Commit("x"));
    EXPECT_FALSE(onFolder.ErrorString().isEmpty());
    EXPECT_EQ(onFolder.TakeDescriptor(), -1);

    writeFile(real + QStringLiteral("/regular"), "x");
    // The parent path is a regular file, so no temporary can be made there. The folder listing
    // shows nothing was left, and the file is unchanged.
    EXPECT_FALSE(TFileReplacement(real + QStringLiteral("/regular/below")).Commit("y"));
    EXPECT_EQ(entriesOf(real), QStringList({"a folder", "regular"}));
    EXPECT_EQ(readFile(real + QStringLiteral("/regular")), "x");
}

TEST_F(FileReplacementTest, TheCommittedFileCanBeKeptOpenAndLocked)
{
    const QString file = folder + QStringLiteral("/real/batch.xml");
    TFileReplacement replacement(file);
    ASSERT_TRUE(replacement.Commit("batch"));
    // TakeDescriptor hands over the committed file's descriptor once; the second call gets -1, so
    // the caller alone owns the descriptor and must close it.
    const int fd = replacement.TakeDescriptor();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(replacement.TakeDescriptor(), -1);
    QProcess flock;
    // flock -n -x tries an exclusive lock without waiting. A nonzero exit means the lock held
    // through the taken descriptor is still in force.
    flock.start(QStringLiteral("flock"), {QStringLiteral("-n"), QStringLiteral("-x"), file, QStringLiteral("true")});
    ASSERT_TRUE(flock.waitForFinished(30000));
    EXPECT_NE(flock.exitCode(), 0) << "the new file is still locked";
    ::close(fd);
}
