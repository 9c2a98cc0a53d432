#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <vector>

// What the benchmarks share: a program run as a child and measured by itself
// (wall time, CPU time and its own peak resident memory, from its start to
// its end), the median of a few such runs, and the machine's load beside
// them.
namespace MeasuredRun {

struct TRun {
    bool ok = false;
    double ms = 0;      // wall time from start to end
    double peakMiB = 0; // the child's peak resident memory
    double cpuSeconds = 0; // the child's user and system time
};

// Runs `program` with `arguments`, its error output thrown away and its
// output too, or written to `outputFile` when that is given.
TRun Run(const QString &program, const QStringList &arguments, const QString &outputFile = QString());

double Median(std::vector<double> values);

// The load averages over 1, 5 and 15 minutes ("2.10 1.80 1.50").
QString LoadAverage();

// `value` with `decimals` decimals, right-justified to `width` characters.
QString Fixed(double value, int width, int decimals);

// The user and system time this process has used so far, in seconds.
double CpuSeconds();

// A child's own timing of its work: the milliseconds `clock` has run, written
// to `file`; read back by the parent (0 when missing).
bool WriteTiming(const QString &file, const QElapsedTimer &clock);
double ReadTiming(const QString &file);

} // namespace MeasuredRun
