/*
 * Tests TApplicationLogger with the clock fixed. Each kept line is appended as a timestamp, the
 * level and the text, followed by a blank and CR LF. Levels up to 1 are written, and level 10
 * raises its text instead. A locked file or an unwritable target loses the line without an
 * exception. The last tests cover a logger made with a threshold only and the program logger's
 * path together with its start and stop.
 */
#include "ApplicationLogger.h"
#include "Exceptions.h"

#include "Clock.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using TestFiles::readFile;

class ApplicationLoggerTest : public ::testing::Test
{
protected:
    // A fixed clock makes every timestamp predictable. TearDown restores the real clock for later
    // tests.
    void SetUp() override { Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 3, 42))); }
    void TearDown() override { Clock::reset(); }

    // Each fixture gets a fresh folder, so no earlier file takes part in the append checks.
    const QString logFile = TestEnvironment::freshDir(QStringLiteral("log")) + QStringLiteral("/Pay_ext.log");
};

} // namespace

TEST_F(ApplicationLoggerTest, FirstLineCreatesTheFileAndLaterLinesAppend)
{
    TApplicationLogger logger(logFile);
    logger.Log(1, QStringLiteral("first"));
    // 14 December 2026 09:05:03.042 is written as "14-12-2026 09:05:03.042", then "L1", the text,
    // a blank and CR LF.
    EXPECT_EQ(readFile(logFile), QByteArray("14-12-2026 09:05:03.042 L1 first \r\n"));
    // Moving the clock between the calls shows that each line takes the time at which it is
    // written.
    Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(17, 0, 0, 5)));
    logger.Log(1, QStringLiteral("second"));
    EXPECT_EQ(readFile(logFile), QByteArray("14-12-2026 09:05:03.042 L1 first \r\n"
                                            "14-12-2026 17:00:00.005 L1 second \r\n"));
}

TEST_F(ApplicationLoggerTest, OnlyLevelsUpToOneAreWritten)
{
    TApplicationLogger logger(logFile);
    logger.Log(0, QStringLiteral("zero"));
    logger.Log(-3, QStringLiteral("negative"));
    logger.Log(2, QStringLiteral("two"));
    logger.Log(9, QStringLiteral("nine"));
    // Levels 0 and -3 are kept while 2 and 9 are dropped: every level up to 1 passes, negatives
    // included.
    EXPECT_EQ(readFile(logFile), QByteArray("14-12-2026 09:05:03.042 L0 zero \r\n"
                                            "14-12-2026 09:05:03.042 L-3 negative \r\n"));
}

TEST_F(ApplicationLoggerTest, LevelTenRaisesItsTextAndWritesNothing)
{
    TApplicationLogger logger(logFile);
    try {
        logger.Log(10, QStringLiteral("fatal: disk gone"));
        FAIL() << "level 10 must raise";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("fatal: disk gone"));
    }
    // The raise happens before anything is written, so the file is never created.
    EXPECT_FALSE(QFileInfo::exists(logFile));
}

TEST_F(ApplicationLoggerTest, TextWithLineBreaksAndPercentSignsIsWrittenUnchanged)
{
    TApplicationLogger logger(logFile);
    logger.Log(1, QStringLiteral("a\r\nb %1 %s \u00e4"));
    // ä becomes its UTF-8 bytes C3 A4. The CR LF and the %1 and %s stay as typed.
    EXPECT_EQ(readFile(logFile), QByteArray("14-12-2026 09:05:03.042 L1 a\r\nb %1 %s \xc3\xa4 \r\n"));
}

TEST_F(ApplicationLoggerTest, FileHeldByAnotherWriterLosesTheLineQuietly)
{
    QFile seed(logFile);
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
    seed.write("kept\r\n");
    seed.close();
    // A second descriptor holds an exclusive non-blocking flock on the file, so the logger's write
    // cannot get through.
    const int other = ::open(QFile::encodeName(logFile).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);

    TApplicationLogger logger(logFile);
    EXPECT_NO_THROW(logger.Log(1, QStringLiteral("lost")));
    EXPECT_EQ(readFile(logFile), QByteArray("kept\r\n"));

    ::close(other);
    // Once the lock is released, the next line appends after the seeded "kept".
    logger.Log(1, QStringLiteral("written"));
    EXPECT_EQ(readFile(logFile), QByteArray("kept\r\n14-12-2026 09:05:03.042 L1 written \r\n"));
}

TEST_F(ApplicationLoggerTest, UnwritableTargetsNeverRaise)
{
    const QString folder = TestEnvironment::freshDir(QStringLiteral("target-is-folder"));
    QFile regular(folder + QStringLiteral("/file"));
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    regular.close();
    // The three targets are a folder, a path below a regular file and an empty name. None of them
    // may throw, and the regular file stays empty.
    for (const QString &target : {folder, folder + QStringLiteral("/file/below-a-file.log"), QString()}) {
        TApplicationLogger logger(target);
        EXPECT_NO_THROW(logger.Log(1, QStringLiteral("nowhere"))) << qPrintable(target);
    }
    EXPECT_EQ(readFile(folder + QStringLiteral("/file")), QByteArray());
}

TEST(ApplicationLogger, OtherModesLeaveTheFileNameEmpty)
{
    // A logger built from a threshold alone has no file name.
    const TApplicationLogger logger(1);
    EXPECT_TRUE(logger.FileName().isEmpty());
    EXPECT_EQ(logger.Threshold(), 1);
}

TEST(ApplicationLogger, ProgramLoggerWritesBesideTheProgram)
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    // The expected path is the program's folder, its complete base name and "_ext.log".
    const QString expected = program.absolutePath() + QLatin1Char('/') + program.completeBaseName()
                             + QStringLiteral("_ext.log");
    EXPECT_EQ(TApplicationLogger::ProgramLogFileName(), expected);

    // The global logger is null before StartApplicationLogger and again after
    // StopApplicationLogger.
    EXPECT_EQ(ApplicationLogger(), nullptr);
    StartApplicationLogger();
    ASSERT_NE(ApplicationLogger(), nullptr);
    EXPECT_EQ(ApplicationLogger()->FileName(), expected);
    StopApplicationLogger();
    EXPECT_EQ(ApplicationLogger(), nullptr);
}
