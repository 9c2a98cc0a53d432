// Measures the CSV import of large batches beside xmllint validating the
// batch the import wrote. The CSV file is the export of the batch that
// batch_benchmark saves. Both sides are whole processes, each from its
// start to its end: the import's child starts, reads the settings and the
// template, imports the CSV file (reading it, building, validating and
// writing the batch) and frees the batch; xmllint starts, reads the DTD,
// parses and validates the batch and frees its tree. The two take turns,
// five times, and the medians of their CPU times (user + system) are
// compared. Usage: import_benchmark [payments...] (default 10000); for
// 10,000 payments and more it says whether the import took at most 0.70
// times xmllint's CPU time.
#include "BatchExport.h"
#include "BatchImport.h"
#include "BenchSettings.h"
#include "MainDocument.h"
#include "MainIniStorage.h"
#include "MeasuredRun.h"
#include "ProgramGlobals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <vector>

namespace {

using BenchSettings::templateFile;
using MeasuredRun::Fixed;

constexpr int Rounds = 5;
constexpr double TargetRatio = 0.70;
constexpr int TargetFromPayments = 10000;

void startSettings()
{
    BenchSettings::startSettings();
    MainIniStorage().SenderName = QStringLiteral("Benchmark sender");
    MainIniStorage().DepAccounts = QStringList({QStringLiteral("28000001=Benchmark")});
}

void endSettings()
{
    PaytoolUnitEnd();
    FreeMainIniStorage();
}

bool saveBatch(const QString &size, const QString &file)
{
    QProcess child;
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/batch_benchmark"),
                {QStringLiteral("save"), size, file});
    return child.waitForFinished(600000) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

bool exportCsv(const QString &batchFile, const QString &csvFile)
{
    TMainDocument document(QString(), templateFile());
    document.LoadFromFile(batchFile);
    QString message;
    return document.PaymentCount() > 0 && ExportCsv(document, csvFile, message) == 0;
}

// Child mode "import CSV RESULT TIMING": the import of `csvFile` into
// `resultFile` as the program makes it; the milliseconds of the import
// itself, a part of the whole child's, go into `timingFile`.
int importCsv(const QString &csvFile, const QString &resultFile, const QString &timingFile)
{
    startSettings();
    int result = -1;
    QElapsedTimer clock;
    {
        TMainDocument document(QString(), templateFile());
        TBatchImport importer(document);
        QString message;
        clock.start();
        result = importer.Import(csvFile, resultFile, nullptr, message, 2, u'"', u';', true,
                                 MainIniStorage().OldBatchDtdPath, MainIniStorage().BatchDtdPath);
    }
    const bool timed = MeasuredRun::WriteTiming(timingFile, clock);
    endSettings();
    return result == 0 && timed ? 0 : 1;
}

int runAll(QStringList sizes)
{
    if (sizes.isEmpty())
        sizes = {QStringLiteral("10000")};
    QTemporaryDir work;
    qputenv("BRENVIK_COMMON_APPDATA", (work.path() + QStringLiteral("/appdata")).toLocal8Bit());
    startSettings();

    QTextStream out(stdout);
    out << "Whole processes, each from its start to its end, medians of " << Rounds << " turns; load average "
        << MeasuredRun::LoadAverage() << "\n"
        << "  import:  `import_benchmark import CSV RESULT` (start, settings, template, reading the CSV file,\n"
           "           building, validating and writing the batch, freeing it)\n"
           "  xmllint: `xmllint --valid --noout --path DTDS RESULT` (start, DTD, parse, validation, freeing the tree)\n"
           "payments  csv lines  import CPU s  xmllint CPU s  import/xmllint CPU  import wall ms  xmllint wall ms"
           "  (import itself ms)\n";
    const QString self = QCoreApplication::applicationFilePath();
    for (const QString &size : std::as_const(sizes)) {
        const QString batch = work.path() + QStringLiteral("/batch-%1.xml").arg(size);
        const QString csv = work.path() + QStringLiteral("/batch-%1.csv").arg(size);
        const QString result = work.path() + QStringLiteral("/imported-%1.xml").arg(size);
        const QString timing = work.path() + QStringLiteral("/timing.txt");
        if (!saveBatch(size, batch) || !exportCsv(batch, csv)) {
            out << size << "  failed to make the CSV file\n";
            continue;
        }
        std::vector<double> importCpu, importMs, itselfMs, lintCpu, lintMs;
        bool ok = true;
        for (int round = 0; round < Rounds && ok; ++round) {
            QFile::remove(timing);
            const MeasuredRun::TRun import =
                MeasuredRun::Run(self, {QStringLiteral("import"), csv, result, timing});
            const MeasuredRun::TRun lint =
                MeasuredRun::Run(QStringLiteral("xmllint"), {QStringLiteral("--valid"), QStringLiteral("--noout"),
                                                             QStringLiteral("--path"), BenchSettings::dtdFolder(), result});
            ok = import.ok && lint.ok;
            importCpu.push_back(import.cpuSeconds);
            importMs.push_back(import.ms);
            itselfMs.push_back(MeasuredRun::ReadTiming(timing));
            lintCpu.push_back(lint.cpuSeconds);
            lintMs.push_back(lint.ms);
        }
        if (!ok) {
            out << size << "  import or validation failed\n";
            continue;
        }
        QFile csvFile(csv);
        const qsizetype lines = csvFile.open(QIODevice::ReadOnly) ? csvFile.readAll().count('\n') : 0;
        const double import = MeasuredRun::Median(importCpu);
        const double lint = MeasuredRun::Median(lintCpu);
        out << size.rightJustified(8) << QString::number(lines).rightJustified(11) << Fixed(import, 14, 3)
            << Fixed(lint, 15, 3) << Fixed(import / lint, 20, 2) << Fixed(MeasuredRun::Median(importMs), 16, 0)
            << Fixed(MeasuredRun::Median(lintMs), 17, 0) << Fixed(MeasuredRun::Median(itselfMs), 20, 0);
        if (size.toInt() >= TargetFromPayments)
            out << "  target " << TargetRatio << (import <= TargetRatio * lint ? ": met" : ": NOT met");
        out << "\n";
        out.flush();
    }
    out << "load average at the end " << MeasuredRun::LoadAverage() << "\n";
    endSettings();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() == 4 && arguments.at(0) == QLatin1String("import"))
        return importCsv(arguments.at(1), arguments.at(2), arguments.at(3));
    return runAll(arguments);
}
