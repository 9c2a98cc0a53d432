// Measures the print preview's transformation on a large generated batch:
// the batch is staged in the per-run temporary folder exactly as the preview
// does it, then our transformation and xsltproc (--nonet --novalid, the same
// stylesheet and parameters) run on those staged files, taking turns five
// times; the medians are compared. Both sides are whole processes, each from
// its start to its end: our child starts, reads the stylesheet and the
// batch, transforms, writes the page and frees what it read; xsltproc does
// the same. Usage: print_benchmark [payments] (default 10000); for 10,000
// payments and more it says whether ours took at most 0.45 times xsltproc's
// CPU time (user + system).
#include "BenchSettings.h"
#include "MainDocument.h"
#include "MainIniStorage.h"
#include "MeasuredRun.h"
#include "PrintPreview.h"
#include "PrintTransform.h"
#include "ProgramGlobals.h"
#include "ShellOpen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

#include <vector>

namespace {

using MeasuredRun::Fixed;

constexpr int Rounds = 5;
constexpr double TargetRatio = 0.45;
constexpr int TargetFromPayments = 10000;

struct TFigures {
    std::vector<double> oursCpu, oursMs, oursItselfMs, xsltprocCpu, xsltprocMs;
    bool oursOk = true;
    bool xsltprocOk = true;
    bool sameOutput = false;
    qint64 batchBytes = 0;
};

double millisSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Child mode "transform BATCH TEMPLATE LANGUAGE PAGE STYLESHEET TIMING": our
// transformation as the preview runs it; the milliseconds of
// TransformForPrint, a part of the whole child's, go into TIMING.
int transform(const QStringList &files)
{
    QElapsedTimer clock;
    clock.start();
    const TPrintTransformResult result = TransformForPrint(files.at(0), files.at(1), files.at(2), files.at(3), files.at(4));
    const bool timed = MeasuredRun::WriteTiming(files.at(5), clock);
    return result.Written && !result.HasErrorLines() && timed ? 0 : 1;
}

// Runs both processors on the files the preview has staged in `tempDir`.
void measure(const QString &tempDir, const QString &batch, TFigures &figures)
{
    const TMainIniStorage &settings = MainIniStorage();
    const QString style = tempDir + QFileInfo(settings.PrintXSLT).fileName();
    const QString templateCopy = tempDir + QStringLiteral("20260101_t.xml");
    const QString language = PrintLanguageFileName(settings.PrintXSLT, settings.Language);
    const QString ours = tempDir + QStringLiteral("ours.html");
    const QString theirs = tempDir + QStringLiteral("xsltproc.html");
    const QString timing = tempDir + QStringLiteral("timing.txt");
    figures.batchBytes = QFileInfo(batch).size();
    for (int round = 0; round < Rounds; ++round) {
        QFile::remove(timing);
        const MeasuredRun::TRun child = MeasuredRun::Run(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("transform"), batch, templateCopy, language, ours, style, timing});
        figures.oursOk = figures.oursOk && child.ok;
        figures.oursCpu.push_back(child.cpuSeconds);
        figures.oursMs.push_back(child.ms);
        figures.oursItselfMs.push_back(MeasuredRun::ReadTiming(timing));

        const MeasuredRun::TRun xsltproc = MeasuredRun::Run(
            QStringLiteral("xsltproc"),
            {QStringLiteral("--nonet"), QStringLiteral("--novalid"), QStringLiteral("--stringparam"),
             QStringLiteral("vFileDefaultTemplateXML"), QUrl::fromLocalFile(templateCopy).toString(QUrl::FullyEncoded),
             QStringLiteral("--stringparam"), QStringLiteral("vLangXml"), language, QStringLiteral("-o"), theirs, style,
             batch});
        figures.xsltprocOk = figures.xsltprocOk && xsltproc.ok;
        figures.xsltprocCpu.push_back(xsltproc.cpuSeconds);
        figures.xsltprocMs.push_back(xsltproc.ms);
    }
    figures.sameOutput = readAll(ours) == readAll(theirs) && !readAll(ours).isEmpty();
    QFile::remove(ours);
    QFile::remove(theirs);
}

int runAll(int count)
{
    QTemporaryDir work;
    qputenv("BRENVIK_COMMON_APPDATA", (work.path() + QStringLiteral("/appdata")).toLocal8Bit());
    // The private per-run folder goes below the work folder (itself private).
    qputenv("XDG_RUNTIME_DIR", work.path().toLocal8Bit());
    BenchSettings::startSettings();
    QTextStream out(stdout);
    out << "Whole processes, each from its start to its end, medians of " << Rounds << " turns; load average "
        << MeasuredRun::LoadAverage() << "\n"
        << "  ours:     `print_benchmark transform ...` (start, reading the stylesheet and the batch,\n"
           "            transforming, writing the page, freeing them)\n"
           "  xsltproc: `xsltproc --nonet --novalid ... -o PAGE STYLESHEET BATCH` (the same)\n";
    out.flush();

    TMainDocument document(QString(), BenchSettings::templateFile());
    BenchSettings::fillBatch(document, count);
    const QString tempDir = GetRunTempDir();
    const QString batch = tempDir + QStringLiteral("benchmark.xml");

    TFigures figures;
    QElapsedTimer whole;
    double measuring = 0;
    // The preview hands its page to the shell while its staged files are
    // still there: that is where both processors are measured.
    ShellOpen::setHandler([&](const QUrl &) {
        QElapsedTimer timer;
        timer.start();
        measure(tempDir, batch, figures);
        measuring = millisSince(timer);
        return true;
    });
    whole.start();
    TPrintPreview(document, tempDir).Run(QFileInfo(batch).fileName(), [&](const QString &file) {
        return document.SaveToFile(file, true);
    });
    const double previewMs = millisSince(whole) - measuring;
    ShellOpen::setHandler({});
    PaytoolUnitEnd();
    FreeMainIniStorage();

    out << "payments  batch MiB  ours CPU s  xsltproc CPU s  ours/xsltproc CPU  ours wall ms  xsltproc wall ms"
           "  same output  (preview in the program ms, TransformForPrint ms)\n";
    if (!figures.oursOk || !figures.xsltprocOk || measuring == 0) {
        out << count << "  failed (ours " << (figures.oursOk ? "ok" : "failed") << ", xsltproc "
            << (figures.xsltprocOk ? "ok" : "failed") << ")\n";
        return 1;
    }
    const double ours = MeasuredRun::Median(figures.oursCpu);
    const double xsltproc = MeasuredRun::Median(figures.xsltprocCpu);
    out << QString::number(count).rightJustified(8)
        << Fixed(double(figures.batchBytes) / (1024 * 1024), 11, 1) << Fixed(ours, 12, 3) << Fixed(xsltproc, 16, 3)
        << Fixed(ours / xsltproc, 19, 2) << Fixed(MeasuredRun::Median(figures.oursMs), 14, 0)
        << Fixed(MeasuredRun::Median(figures.xsltprocMs), 18, 0)
        << QString::fromLatin1(figures.sameOutput ? "yes" : "no").rightJustified(13) << "  ("
        << QString::number(previewMs, 'f', 0) << ", " << QString::number(MeasuredRun::Median(figures.oursItselfMs), 'f', 0)
        << ")";
    if (count >= TargetFromPayments)
        out << "  target " << TargetRatio << (figures.sameOutput && ours <= TargetRatio * xsltproc ? ": met" : ": NOT met");
    out << "\nload average at the end " << MeasuredRun::LoadAverage() << "\n";
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() == 7 && arguments.at(0) == QLatin1String("transform"))
        return transform(arguments.mid(1));
    return runAll(arguments.value(0, QStringLiteral("10000")).toInt());
}
