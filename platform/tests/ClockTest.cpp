/*
 * Tests three platform helpers: a clock that can be pinned to a fixed moment and then reset,
 * joining a folder and a file name, and the known folders taken from the environment.
 */
#include "Clock.h"
#include "KnownFolders.h"
#include "Paths.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(Clock, PinnedMomentIsReturnedUntilReset)
{
    const QDateTime moment(QDate(2026, 1, 1), QTime(9, 5, 3, 42));
    Clock::setFixed(moment);
    EXPECT_EQ(Clock::now(), moment);
    EXPECT_EQ(Clock::today(), QDate(2026, 1, 1));
    // Reset, it follows the system clock again, whatever day the test runs.
    Clock::reset();
    // The reading is bracketed by two system readings, so the check holds even when midnight
    // passes between them.
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = Clock::now();
    const QDate today = Clock::today();
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
    EXPECT_TRUE(today == before.date() || today == after.date()) << today.toString(Qt::ISODate).toStdString();
}

TEST(Paths, JoinNeverBuildsAPathAtTheRoot)
{
    // A blank folder yields an empty path rather than one at the root, and doubled separators
    // collapse to one.
    EXPECT_EQ(Paths::join(QString(), QStringLiteral("x.ini")), QString());
    EXPECT_EQ(Paths::join(QStringLiteral("  "), QStringLiteral("x.ini")), QString());
    EXPECT_EQ(Paths::join(QStringLiteral("/a/"), QStringLiteral("/x.ini")), QStringLiteral("/a/x.ini"));
    EXPECT_EQ(Paths::join(QStringLiteral("/a"), QStringLiteral("b/x.ini")), QStringLiteral("/a/b/x.ini"));
}

TEST(KnownFolders, EnvironmentOverridesAndPrivateTempBase)
{
    EXPECT_EQ(KnownFolders::commonAppData(),
              QDir::cleanPath(qEnvironmentVariable("BRENVIK_COMMON_APPDATA")));
    const QString base = KnownFolders::privateTempBase();
    ASSERT_FALSE(base.isEmpty());
    EXPECT_TRUE(base.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
    // The private temporary base must be neither readable by group or others nor writable by
    // others.
    EXPECT_EQ(QFileInfo(base).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
}
