/*
 * Lets a test run a child test as an unprivileged user when the program runs as root:
 * unavailableReason says whether setpriv is there, ownedDir makes a temporary folder the child can
 * write in, and runChildTest starts the program again, through setpriv as root, and judges its
 * output.
 */
#include "NormalUser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

namespace NormalUser {

namespace {

// The user "nobody" of Debian.
constexpr uid_t NobodyId = 65534;

bool runsAsRoot()
{
    return ::geteuid() == 0;
}

} // namespace

QString unavailableReason()
{
    if (runsAsRoot() && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        return QStringLiteral("running as root without setpriv: no normal user to run as");
    return QString();
}

QString ownedDir(const QString &name)
{
    QTemporaryDir made(QDir::tempPath() + QLatin1Char('/') + name + QStringLiteral("-XXXXXX"));
    // The folder must outlive the QTemporaryDir object, since the child writes in it after this
    // returns.
    made.setAutoRemove(false);
    const QString path = made.path();
    // The owner is changed only as root; a failed change gives an empty path and leaves the folder
    // in place.
    if (runsAsRoot() && ::chown(QFile::encodeName(path).constData(), NobodyId, NobodyId) != 0)
        return QString();
    return path;
}

bool runChildTest(const QString &childTest, const QString &variable, const QString &value, QString &output)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(variable, value);
    // The child makes its own private folders.
    for (const char *name : {"TMPDIR", "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(name));
    const QString program = QCoreApplication::applicationFilePath();
    const QStringList testArguments {QStringLiteral("--gtest_filter=") + childTest};
    QProcess child;
    child.setProcessEnvironment(environment);
    // Merged so that `output` holds both of the child's streams.
    child.setProcessChannelMode(QProcess::MergedChannels);
    if (runsAsRoot()) {
        const QString id = QString::number(NobodyId);
        child.start(QStringLiteral("setpriv"), QStringList {QStringLiteral("--reuid=") + id, QStringLiteral("--regid=") + id,
                                                             QStringLiteral("--clear-groups"), program}
                                                   + testArguments);
    } else {
        child.start(program, testArguments);
    }
    const bool finished = child.waitForFinished(60000);
    output = QString::fromLocal8Bit(child.readAll());
    // Exit code 0 is not enough alone: the output must also report one passed test, so a filter
    // that matches nothing ("0 tests") fails.
    return finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
           && output.contains(QStringLiteral("[  PASSED  ] 1 test"));
}

} // namespace NormalUser
