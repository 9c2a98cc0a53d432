// Measures opening and saving large batches on the installed template, side
// by side with `xmllint --valid --noout` on the same file. Every ratio
// compares whole processes, each from its start to its end, as xmllint can
// only be measured: the open's child starts, reads the settings and the
// template, opens the batch and frees it again; xmllint starts, reads the
// DTD, parses and validates the file and frees the tree. Each is measured by
// its CPU time (user + system, so that other work on the machine disturbs it
// little) and peak resident memory, the median of a few runs, and whether
// the targets are met from 10,000 payments on (see docs/benchmarks.md).
// Every run is a child process of its own, so that each peak is that run's
// alone. Usage: batch_benchmark [--runs N] [payments...] (default 1000 10000
// 100000; the 100,000-payment batch is 108 MiB and takes about a minute).
#include "BenchSettings.h"
#include "MainDocument.h"
#include "MeasuredRun.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The targets, as ratios to xmllint's CPU time and peak memory.
constexpr double OpenCpuTarget = 0.65;
constexpr double OpenPeakTarget = 0.5;
constexpr double SaveCpuTarget = 1.2;
constexpr int MinimumTargetPayments = 10000;

using BenchSettings::fillBatch;
using BenchSettings::startSettings;
using BenchSettings::templateFile;
using MeasuredRun::Fixed;

// Child mode "save N file": builds N payments and saves them; prints the CPU
// seconds of the save alone, a part of the whole child's.
int saveBatch(int count, const QString &file)
{
    startSettings();
    TMainDocument document(QString(), templateFile());
    fillBatch(document, count);
    const double start = MeasuredRun::CpuSeconds();
    const bool saved = document.SaveToFile(file, false);
    std::printf("%.6f\n", MeasuredRun::CpuSeconds() - start);
    return saved ? 0 : 1;
}

// Child mode "open file": opens the batch and frees it; prints the CPU
// seconds of LoadFromFile, the payments read and the CPU seconds of freeing
// them, parts of the whole child's.
int openBatch(const QString &file)
{
    startSettings();
    auto document = std::make_unique<TMainDocument>(QString(), templateFile());
    const double start = MeasuredRun::CpuSeconds();
    document->LoadFromFile(file);
    const double loaded = MeasuredRun::CpuSeconds();
    const int payments = document->PaymentCount();
    document.reset();
    std::printf("%.6f %d %.6f\n", loaded - start, payments, MeasuredRun::CpuSeconds() - loaded);
    return payments > 0 ? 0 : 1;
}

// A child run of `program` and the words it wrote to its output.
QStringList runChild(const QString &program, const QStringList &arguments, const QString &outputFile,
                     MeasuredRun::TRun &run)
{
    QFile::remove(outputFile);
    run = MeasuredRun::Run(program, arguments, outputFile);
    QFile file(outputFile);
    if (!run.ok || !file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// The medians of one batch size.
// The medians of one batch size: whole processes, and the parts of them
// timed inside our children.
struct TSizeFigures {
    bool ok = false;
    double fileMiB = 0;
    double save = 0;
    double open = 0;
    double openPeakMiB = 0;
    double lint = 0;
    double lintPeakMiB = 0;
    double saveItself = 0;
    double loadItself = 0;
    double freeing = 0;
};

TSizeFigures measureSize(const QString &size, const QString &folder, int runs)
{
    const QString self = QCoreApplication::applicationFilePath();
    const QString file = folder + QStringLiteral("/batch-%1.xml").arg(size);
    const QString output = folder + QStringLiteral("/child-output.txt");
    std::vector<double> save, open, openPeak, lint, lintPeak, saveItself, loadItself, freeing;
    for (int run = 0; run < runs; ++run) {
        MeasuredRun::TRun saving, opening, linting;
        const QStringList saved = runChild(self, {QStringLiteral("save"), size, file}, output, saving);
        const QStringList opened = runChild(self, {QStringLiteral("open"), file}, output, opening);
        runChild(QStringLiteral("xmllint"),
                 {QStringLiteral("--valid"), QStringLiteral("--noout"), QStringLiteral("--path"),
                  BenchSettings::dtdFolder(), file},
                 output, linting);
        if (saved.isEmpty() || opened.size() < 3 || opened.at(1) != size || !linting.ok)
            return {};
        save.push_back(saving.cpuSeconds);
        open.push_back(opening.cpuSeconds);
        saveItself.push_back(saved.at(0).toDouble());
        loadItself.push_back(opened.at(0).toDouble());
        freeing.push_back(opened.at(2).toDouble());
        openPeak.push_back(opening.peakMiB);
        lint.push_back(linting.cpuSeconds);
        lintPeak.push_back(linting.peakMiB);
    }
    TSizeFigures figures;
    figures.ok = true;
    figures.fileMiB = double(QFileInfo(file).size()) / (1024 * 1024);
    figures.save = MeasuredRun::Median(save);
    figures.open = MeasuredRun::Median(open);
    figures.openPeakMiB = MeasuredRun::Median(openPeak);
    figures.lint = MeasuredRun::Median(lint);
    figures.lintPeakMiB = MeasuredRun::Median(lintPeak);
    figures.saveItself = MeasuredRun::Median(saveItself);
    figures.loadItself = MeasuredRun::Median(loadItself);
    figures.freeing = MeasuredRun::Median(freeing);
    QFile::remove(file);
    return figures;
}

int runAll(QStringList arguments)
{
    int runs = 3;
    if (arguments.size() >= 2 && arguments.at(0) == QLatin1String("--runs")) {
        runs = std::max(1, arguments.at(1).toInt());
        arguments = arguments.mid(2);
    }
    if (arguments.isEmpty())
        arguments = {QStringLiteral("1000"), QStringLiteral("10000"), QStringLiteral("100000")};
    QTemporaryDir work;
    qputenv("BRENVIK_COMMON_APPDATA", (work.path() + QStringLiteral("/appdata")).toLocal8Bit());
    QTextStream out(stdout);
    out << "Whole processes, each from its start to its end: CPU seconds (user + system) and peak resident MiB,\n"
           "median of "
        << runs << " runs; load average " << MeasuredRun::LoadAverage() << "\n"
        << "  open:    `batch_benchmark open FILE` (start, settings, template, LoadFromFile, freeing the batch)\n"
           "  save:    `batch_benchmark save N FILE` (start, settings, template, making N payments, SaveToFile,\n"
           "           freeing them)\n"
           "  xmllint: `xmllint --valid --noout --path DTDS FILE` (start, DTD, parse, validation, freeing the tree)\n";
    out << "payments  file MiB  save s  open s  xmllint s  open/xmllint  save/xmllint"
           "  open MiB  xmllint MiB  open/xmllint MiB\n";
    for (const QString &size : arguments) {
        const TSizeFigures f = measureSize(size, work.path(), runs);
        if (!f.ok) {
            out << size << "  failed\n";
            continue;
        }
        out << size.rightJustified(8) << Fixed(f.fileMiB, 10, 1) << Fixed(f.save, 8, 3) << Fixed(f.open, 8, 3)
            << Fixed(f.lint, 11, 3) << Fixed(f.open / f.lint, 14, 2) << Fixed(f.save / f.lint, 14, 2)
            << Fixed(f.openPeakMiB, 10, 1) << Fixed(f.lintPeakMiB, 13, 1)
            << Fixed(f.openPeakMiB / f.lintPeakMiB, 18, 2) << "\n";
        out << "          of the open process: LoadFromFile " << Fixed(f.loadItself, 0, 3) << " s, freeing the batch "
            << Fixed(f.freeing, 0, 3) << " s; of the save process: SaveToFile " << Fixed(f.saveItself, 0, 3)
            << " s\n";
        // Below the target sizes the program's fixed memory (Qt, its
        // libraries) outweighs the batch.
        const bool targetSize = size.toInt() >= MinimumTargetPayments;
        const auto verdict = [targetSize](bool met) { return !targetSize ? "not a target size" : met ? "met" : "NOT met"; };
        out << "          open CPU at most " << OpenCpuTarget << " x xmllint: " << verdict(f.open <= OpenCpuTarget * f.lint)
            << "; open peak at most " << OpenPeakTarget
            << " x xmllint: " << verdict(f.openPeakMiB <= OpenPeakTarget * f.lintPeakMiB) << "; save at most "
            << SaveCpuTarget << " x xmllint: " << verdict(f.save <= SaveCpuTarget * f.lint) << "\n";
        out.flush();
    }
    out << "load average at the end " << MeasuredRun::LoadAverage() << "\n";
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() == 3 && arguments.at(0) == QLatin1String("save"))
        return saveBatch(arguments.at(1).toInt(), arguments.at(2));
    if (arguments.size() == 2 && arguments.at(0) == QLatin1String("open"))
        return openBatch(arguments.at(1));
    return runAll(arguments);
}
