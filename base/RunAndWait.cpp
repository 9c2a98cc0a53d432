#include "RunAndWait.h"

#include "MessageNotifier.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>

#include <algorithm>

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// How long a child asked to end (SIGTERM) has before it is killed.
constexpr int ChildEndWaitMs = 3000;

// Runs in the child between fork and exec: every descriptor above the
// standard three is marked close-on-exec, so that nothing we hold open (a
// batch file and its lock above all) passes to the child. Marking rather than
// closing keeps the channel through which QProcess learns of a failed exec.
void markDescriptorsCloseOnExec()
{
    if (::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    rlimit limit {};
    const int highest = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                            ? int(std::min<rlim_t>(limit.rlim_cur, 1 << 20))
                            : 65536;
    for (int fd = 3; fd < highest; ++fd) {
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0)
            ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
}

// Refuses the window manager's close of every window for its lifetime (the
// input a user gives meanwhile waits in the queue, as the event loop that
// runs leaves it there).
class TWindowCloseRefusal final : public QObject
{
public:
    TWindowCloseRefusal()
    {
        if (QCoreApplication *application = QCoreApplication::instance())
            application->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        return event->type() == QEvent::Close && event->spontaneous();
    }
};

} // namespace

int RunAndWait(const QString &program, const QStringList &arguments, bool *cancelled)
{
    if (cancelled)
        *cancelled = false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setChildProcessModifier(markDescriptorsCloseOnExec);
    process.start();
    if (!process.waitForStarted(-1)) {
        const QString commandLine = (QStringList{program} + arguments).join(u' ');
        MessageNotifier().Show(TMsgDlgType::mtInformation, QStringLiteral("Information"),
                               QStringLiteral("Cannot start application ") + commandLine,
                               {QStringLiteral("&Cancel")});
        return -1;
    }
    {
        const TWindowCloseRefusal refusal;
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        if (process.state() != QProcess::NotRunning)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // A running child reports a normal exit with code 0: the loop ended for
    // another reason than the child's end.
    if (process.state() != QProcess::NotRunning) {
        if (cancelled)
            *cancelled = true;
        process.terminate();
        if (!process.waitForFinished(ChildEndWaitMs))
            process.kill();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
