#include "RecordingNotifier.h"
#include "RunAndWait.h"
#include "TestEnvironment.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

TEST(RunAndWait, WaitsForTheChildAndPassesArgumentsUnchanged)
{
    const QString folder = TestEnvironment::freshDir("run");
    const QString out = folder + "/out.txt";
    RecordingNotifier notifier;
    // Arguments reach the child as they are: no shell reads "$HOME" or ";".
    EXPECT_TRUE(RunAndWait("/bin/sh", {"-c", "printf '%s|' \"$@\" > \"$0\"; exit 3", out,
                                       "a b", "$HOME;x"}));
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "a b|$HOME;x|");
    EXPECT_TRUE(notifier.shown.isEmpty());
}

TEST(RunAndWait, StartFailureShowsTheCommand)
{
    RecordingNotifier notifier;
    EXPECT_FALSE(RunAndWait("/nonexistent/LUBrenviktool", {"check"}));
    ASSERT_EQ(notifier.shown.size(), 1);
    EXPECT_EQ(notifier.shown[0].text, "Cannot start application /nonexistent/LUBrenviktool check");
    EXPECT_EQ(notifier.shown[0].type, TMsgDlgType::mtInformation);
}

TEST(RunAndWait, ChildInheritsNoDescriptorOfOurs)
{
    const QString folder = TestEnvironment::freshDir("fds");
    // Opened without close-on-exec on purpose: the child must not get it anyway.
    const int fd = ::open(QFile::encodeName(folder + "/held").constData(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(fd, 3);
    const QString out = folder + "/fds.txt";
    RunAndWait("/bin/sh", {"-c", "ls /proc/$$/fd > \"$0\"", out});
    ::close(fd);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> open = file.readAll().split('\n');
    EXPECT_FALSE(open.contains(QByteArray::number(fd)));
    EXPECT_TRUE(open.contains("1"));
}
