// Measures the print preview on a large generated batch: the batch is staged
// in the per-run temporary folder exactly as the preview does it, then our
// transformation and xsltproc (--nonet --novalid, the same stylesheet and
// parameters) are timed on those staged files in the same run, taking
// turns five times; the medians are compared. Ours is timed inside this
// process (reading the stylesheet and the batch, transforming, writing the
// page), xsltproc as the whole process. Usage: print_benchmark [payments]
// (default 10000); for 10,000 payments and more it says whether ours took
// at most half of xsltproc's time.
#include "BenchSettings.h"
#include "MainDocument.h"
#include "MainIniStorage.h"
#include "PrintPreview.h"
#include "PrintTransform.h"
#include "ProgramGlobals.h"
#include "ShellOpen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

#include <algorithm>

namespace {

constexpr int Rounds = 5;
constexpr double TargetRatio = 0.5;
constexpr int TargetFromPayments = 10000;

struct TFigures {
    QList<double> oursMs;
    QList<double> xsltprocMs;
    bool oursWritten = true;
    bool xsltprocOk = true;
    bool sameOutput = false;
    qint64 batchBytes = 0;
};

double millisSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
    figures.batchBytes = QFileInfo(batch).size();
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const TPrintTransformResult result = TransformForPrint(batch, templateCopy, language, ours, style);
        figures.oursMs.append(millisSince(timer));
        figures.oursWritten = figures.oursWritten && result.Written && !result.HasErrorLines();

        QProcess xsltproc;
        timer.restart();
        xsltproc.start(QStringLiteral("xsltproc"),
                       {QStringLiteral("--nonet"), QStringLiteral("--novalid"), QStringLiteral("--stringparam"),
                        QStringLiteral("vFileDefaultTemplateXML"),
                        QUrl::fromLocalFile(templateCopy).toString(QUrl::FullyEncoded), QStringLiteral("--stringparam"),
                        QStringLiteral("vLangXml"), language, QStringLiteral("-o"), theirs, style, batch});
        const bool finished = xsltproc.waitForFinished(600000);
        figures.xsltprocMs.append(millisSince(timer));
        figures.xsltprocOk = figures.xsltprocOk && finished && xsltproc.exitCode() == 0;
    }
    figures.sameOutput = readAll(ours) == readAll(theirs) && !readAll(ours).isEmpty();
    QFile::remove(ours);
    QFile::remove(theirs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = QCoreApplication::arguments().value(1, QStringLiteral("10000")).toInt();
    QTemporaryDir work;
    qputenv("BRENVIK_COMMON_APPDATA", (work.path() + QStringLiteral("/appdata")).toLocal8Bit());
    // The private per-run folder goes below the work folder (itself private).
    qputenv("XDG_RUNTIME_DIR", work.path().toLocal8Bit());
    BenchSettings::startSettings();

    TMainDocument document(QString(), BenchSettings::templateFile());
    BenchSettings::fillBatch(document, count);
    const QString tempDir = GetRunTempDir();
    const QString batch = tempDir + QStringLiteral("benchmark.xml");

    TFigures figures;
    QElapsedTimer whole;
    double measuring = 0;
    // The preview hands its page to the shell while its staged files are
    // still there: that is where both processors are timed.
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

    QTextStream out(stdout);
    out << "payments  batch MiB  preview ms  ours ms  xsltproc ms  ours/xsltproc  same output  (medians of " << Rounds
        << " turns)\n";
    if (!figures.oursWritten || !figures.xsltprocOk || measuring == 0) {
        out << count << "  failed (ours " << (figures.oursWritten ? "ok" : "failed") << ", xsltproc "
            << (figures.xsltprocOk ? "ok" : "failed") << ")\n";
        return 1;
    }
    const double ours = median(figures.oursMs);
    const double xsltproc = median(figures.xsltprocMs);
    out << qSetFieldWidth(8) << count << qSetFieldWidth(11)
        << QString::number(double(figures.batchBytes) / (1024 * 1024), 'f', 1) << qSetFieldWidth(12)
        << QString::number(previewMs, 'f', 0) << qSetFieldWidth(9) << QString::number(ours, 'f', 0)
        << qSetFieldWidth(13) << QString::number(xsltproc, 'f', 0) << qSetFieldWidth(15)
        << QString::number(ours / xsltproc, 'f', 2) << qSetFieldWidth(13) << (figures.sameOutput ? "yes" : "no")
        << qSetFieldWidth(0);
    if (count >= TargetFromPayments)
        out << "  target " << TargetRatio << (figures.sameOutput && ours <= TargetRatio * xsltproc ? ": met" : ": NOT met");
    out << "\n";
    return 0;
}
