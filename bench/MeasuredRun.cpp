/*
 * Starts a program as a child with posix_spawnp, waits for it with wait4, and reports its wall
 * time, its own peak resident memory and its CPU time. It also provides helpers to take a median,
 * read the load average and format numbers. WriteTiming runs in a child and ReadTiming in the
 * parent, so the two share only a file and its format: milliseconds as text with one decimal.
 */
#include "MeasuredRun.h"

#include <QElapsedTimer>
#include <QFile>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>

extern char **environ;

namespace MeasuredRun {

namespace {

// Adds the seconds and microseconds of a timeval, so {3, 250000} gives 3.25.
double seconds(const timeval &time)
{
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

} // namespace

TRun Run(const QString &program, const QStringList &arguments, const QString &outputFile)
{
    // argv points into these buffers, so storage is filled completely before argv is built, and it
    // stays alive until the spawn returns.
    std::vector<QByteArray> storage;
    storage.push_back(QFile::encodeName(program));
    for (const QString &argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &item : storage)
        argv.push_back(item.data());
    // posix_spawnp needs argv to end with a null pointer.
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray output = outputFile.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(outputFile);
    // Standard output goes to outputFile (created or truncated, mode 0600), or to /dev/null when
    // no file is given; standard error always goes to /dev/null.
    posix_spawn_file_actions_addopen(&actions, 1, output.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer clock;
    // The clock starts before the spawn, so ms includes the child's start-up.
    clock.start();
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    TRun run;
    // When the spawn fails, this returns the default TRun: ok is false and every figure is 0.
    if (started != 0)
        return run;
    int status = 0;
    rusage usage{};
    // wait4 gives this one child's own figures, not those of earlier children.
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.ms = double(clock.nsecsElapsed()) / 1e6;
    // On Linux ru_maxrss is in kilobytes, so 204800 becomes 200 MiB.
    run.peakMiB = double(usage.ru_maxrss) / 1024;
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    // A run counts as ok only after a normal exit with status 0; a child killed by a signal is not
    // ok.
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// The vector is taken by value, so sorting it leaves the caller's copy alone. An empty vector
// gives 0, {4, 1, 3} gives 3, and {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

QString LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    // Keeps the first three space-separated fields, and gives "unknown" when the file can't be
    // opened.
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(u' ', 0, 2)
                                          : QStringLiteral("unknown");
}

QString Fixed(double value, int width, int decimals)
{
    // For example, Fixed(3.14159, 8, 2) gives "    3.14".
    return QString::number(value, 'f', decimals).rightJustified(width);
}

double CpuSeconds()
{
    rusage usage{};
    // RUSAGE_SELF counts this process alone, not its children.
    getrusage(RUSAGE_SELF, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool WriteTiming(const QString &file, const QElapsedTimer &clock)
{
    const QByteArray ms = QByteArray::number(double(clock.nsecsElapsed()) / 1e6, 'f', 1);
    QFile out(file);
    // Succeeds only when the whole text is written.
    return out.open(QIODevice::WriteOnly) && out.write(ms) == ms.size();
}

double ReadTiming(const QString &file)
{
    QFile in(file);
    // Gives 0 when the file is missing, and also when its text doesn't parse as a number.
    return in.open(QIODevice::ReadOnly) ? in.readAll().toDouble() : 0;
}

} // namespace MeasuredRun
