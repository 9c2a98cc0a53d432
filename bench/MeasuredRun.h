#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <vector>

// What the update client's benchmarks share: a program run as a child and
// measured by itself (wall time and its own peak resident memory), and the
// median of a few such runs.
namespace MeasuredRun {

struct TRun {
    bool ok = false;
    double ms = 0;      // wall time from start to end
    double peakMiB = 0; // the child's peak resident memory
};

// Runs `program` with `arguments`, its output and error output thrown away.
TRun Run(const QString &program, const QStringList &arguments);

double Median(std::vector<double> values);

// A child's own timing of its work: the milliseconds `clock` has run, written
// to `file`; read back by the parent (0 when missing).
bool WriteTiming(const QString &file, const QElapsedTimer &clock);
double ReadTiming(const QString &file);

} // namespace MeasuredRun
