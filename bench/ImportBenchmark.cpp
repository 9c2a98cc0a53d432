// Measures the CSV import of large batches beside xmllint validating the
// batch the import wrote. The CSV file is the export of the batch that
// batch_benchmark saves. The import is timed inside this process (reading
// the CSV file, building, validating and writing the batch), xmllint as the
// whole process (its start, parse, validation and end); the two take turns,
// five times, and the medians are compared. Usage: import_benchmark
// [payments...] (default 10000); for 10,000 payments and more it says
// whether the import took at most 0.75 times xmllint's time.
#include "BatchExport.h"
#include "BatchImport.h"
#include "BenchSettings.h"
#include "MainDocument.h"
#include "MainIniStorage.h"
#include "ProgramGlobals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

using BenchSettings::templateFile;
using BenchSettings::xmllintMicros;

constexpr int Rounds = 5;
constexpr double TargetRatio = 0.75;
constexpr int TargetFromPayments = 10000;

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void startSettings()
{
    BenchSettings::startSettings();
    MainIniStorage().SenderName = QStringLiteral("Benchmark sender");
    MainIniStorage().DepAccounts = QStringList({QStringLiteral("28000001=Benchmark")});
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

qint64 importMicros(const QString &csvFile, const QString &resultFile)
{
    TMainDocument document(QString(), templateFile());
    TBatchImport importer(document);
    QString message;
    QElapsedTimer timer;
    timer.start();
    const int result = importer.Import(csvFile, resultFile, nullptr, message, 2, u'"', u';', true,
                                       MainIniStorage().OldBatchDtdPath, MainIniStorage().BatchDtdPath);
    const qint64 micros = timer.nsecsElapsed() / 1000;
    return result == 0 ? micros : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList sizes = QCoreApplication::arguments().mid(1);
    if (sizes.isEmpty())
        sizes = {QStringLiteral("10000")};
    QTemporaryDir work;
    qputenv("BRENVIK_COMMON_APPDATA", (work.path() + QStringLiteral("/appdata")).toLocal8Bit());
    startSettings();

    QTextStream out(stdout);
    out << "payments  csv lines  import ms  xmllint ms  import/xmllint  (medians of " << Rounds << " turns)\n";
    for (const QString &size : sizes) {
        const QString batch = work.path() + QStringLiteral("/batch-%1.xml").arg(size);
        const QString csv = work.path() + QStringLiteral("/batch-%1.csv").arg(size);
        const QString result = work.path() + QStringLiteral("/imported-%1.xml").arg(size);
        if (!saveBatch(size, batch) || !exportCsv(batch, csv)) {
            out << size << "  failed to make the CSV file\n";
            continue;
        }
        QList<qint64> imports;
        QList<qint64> lints;
        for (int round = 0; round < Rounds; ++round) {
            imports.append(importMicros(csv, result));
            lints.append(xmllintMicros(result));
        }
        const qint64 import = median(imports);
        const qint64 lint = median(lints);
        if (*std::min_element(imports.begin(), imports.end()) < 0 || *std::min_element(lints.begin(), lints.end()) < 0) {
            out << size << "  import or validation failed\n";
            continue;
        }
        QFile csvFile(csv);
        csvFile.open(QIODevice::ReadOnly);
        const qsizetype lines = csvFile.readAll().count('\n');
        out << qSetFieldWidth(8) << size << qSetFieldWidth(11) << lines << qSetFieldWidth(11)
            << QString::number(double(import) / 1000, 'f', 1) << qSetFieldWidth(12)
            << QString::number(double(lint) / 1000, 'f', 1) << qSetFieldWidth(16)
            << QString::number(double(import) / double(lint), 'f', 2) << qSetFieldWidth(0);
        if (size.toInt() >= TargetFromPayments)
            out << "  target " << TargetRatio << (double(import) <= TargetRatio * double(lint) ? ": met" : ": NOT met");
        out << "\n";
        out.flush();
    }
    PaytoolUnitEnd();
    FreeMainIniStorage();
    return 0;
}
