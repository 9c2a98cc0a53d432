#include "ProgramEnd.h"
#include "RecordingNotifier.h"
#include "RunAndWait.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QtTest/qtestspontaneevent.h>

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

TEST(RunAndWait, WaitsForTheChildAndPassesArgumentsUnchanged)
{
    const QString folder = TestEnvironment::freshDir("run");
    const QString out = folder + "/out.txt";
    RecordingNotifier notifier;
    // Arguments reach the child as they are: no shell reads "$HOME" or ";".
    EXPECT_EQ(RunAndWait("/bin/sh", {"-c", "printf '%s|' \"$@\" > \"$0\"; exit 3", out,
                                     "a b", "$HOME;x"}),
              3);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "a b|$HOME;x|");
    EXPECT_TRUE(notifier.shown.isEmpty());
}

TEST(RunAndWait, StartFailureShowsTheCommand)
{
    RecordingNotifier notifier;
    EXPECT_EQ(RunAndWait("/nonexistent/LUBrenviktool", {"check"}), -1);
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

namespace {

// Records whether a close reached it.
class TCloseTarget final : public QObject
{
public:
    bool closed = false;

protected:
    bool event(QEvent *event) override
    {
        closed = closed || event->type() == QEvent::Close;
        return QObject::event(event);
    }
};

// A close as the window system sends it: spontaneous, through the
// application's event filters.
void SendSpontaneousClose(QObject *receiver)
{
    QEvent close(QEvent::Close);
    QSpontaneKeyEvent::setSpontaneous(&close);
    QCoreApplication::instance()->notify(receiver, &close);
}

} // namespace

// While the child runs, what the program was asked to do (paint a window
// uncovered meanwhile, here a queued call) is done; a close of the window
// manager is refused; the wait still lasts until the child ends, and a close
// afterwards arrives again.
TEST(RunAndWait, HandlesEventsButRefusesAClosedWindowWhileTheChildRuns)
{
    const QString folder = TestEnvironment::freshDir("events");
    const QString gone = folder + "/gone";
    bool handledWhileRunning = false;
    TCloseTarget window;
    QMetaObject::invokeMethod(
        &window,
        [&] {
            handledWhileRunning = !QFile::exists(gone);
            SendSpontaneousClose(&window);
        },
        Qt::QueuedConnection);
    EXPECT_EQ(RunAndWait("/bin/sh", {"-c", "sleep 0.3; : > \"$0\"", gone}), 0);
    EXPECT_TRUE(handledWhileRunning);
    EXPECT_TRUE(QFile::exists(gone)) << "returned before the child ended";
    EXPECT_FALSE(window.closed);
    SendSpontaneousClose(&window);
    EXPECT_TRUE(window.closed);
}

// The program ending while the child runs (a logout ends every event loop)
// is no answer of the child: the wait fails as cancelled, and the child, told
// to end, is gone, also one that ignores SIGTERM.
TEST(RunAndWait, AWaitEndedByTheProgramsEndIsCancelledAndTheChildEnds)
{
    struct Case {
        const char *name;
        QString script;
    };
    const QString folder = TestEnvironment::freshDir("ended");
    for (const Case &c : {Case{"ends on SIGTERM", "echo $$ > \"$0\"; exec sleep 30"},
                          Case{"ignores SIGTERM", "trap '' TERM; echo $$ > \"$0\"; exec sleep 30"}}) {
        const QString pidFile = folder + "/pid";
        QFile::remove(pidFile);
        int answer = 0;
        bool cancelled = false;
        ProgramEnd::RunEndedDuring([&] { answer = RunAndWait("/bin/sh", {"-c", c.script, pidFile}, &cancelled); },
                                   [&] { return QFile(pidFile).size() > 0; });
        EXPECT_EQ(answer, -1) << c.name;
        EXPECT_TRUE(cancelled) << c.name;
        QFile file(pidFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
        const pid_t child = pid_t(file.readAll().trimmed().toInt());
        ASSERT_GT(child, 0) << c.name;
        EXPECT_NE(::kill(child, 0), 0) << c.name << ": the child still runs";
    }
    // A child that ends is answered as before.
    bool cancelled = true;
    EXPECT_EQ(RunAndWait("/bin/sh", {"-c", "exit 4"}, &cancelled), 4);
    EXPECT_FALSE(cancelled);
}
