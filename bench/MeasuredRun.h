#pragma once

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

// The peak resident memory of this process so far, in MiB.
double OwnPeakMiB();

} // namespace MeasuredRun
