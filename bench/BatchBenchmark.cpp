// Measures opening and saving large batches on the installed template, side
// by side with xmllint validating the same file, and the peak memory of an
// open. Usage: batch_benchmark [payments...] (default 1000 10000).
#include "BenchSettings.h"
#include "MainDocument.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <cstdio>

namespace {

using BenchSettings::fillBatch;
using BenchSettings::startSettings;
using BenchSettings::templateFile;
using BenchSettings::xmllintMicros;

long peakResidentKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Child mode "save N file": builds N payments and saves them; prints the save time.
int saveBatch(int count, const QString &file)
{
    startSettings();
    TMainDocument document(QString(), templateFile());
    fillBatch(document, count);
    QElapsedTimer timer;
    timer.start();
    const bool saved = document.SaveToFile(file, false);
    std::printf("%lld\n", static_cast<long long>(timer.nsecsElapsed() / 1000));
    return saved ? 0 : 1;
}

// Child mode "open file": opens the batch; prints the open time and peak memory.
int openBatch(const QString &file)
{
    startSettings();
    TMainDocument document(QString(), templateFile());
    const long before = peakResidentKiB();
    QElapsedTimer timer;
    timer.start();
    document.LoadFromFile(file);
    const qint64 micros = timer.nsecsElapsed() / 1000;
    std::printf("%lld %ld %ld %d\n", static_cast<long long>(micros), before, peakResidentKiB(),
                document.PaymentCount());
    return document.PaymentCount() > 0 ? 0 : 1;
}

QStringList runSelf(const QStringList &arguments)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return {};
    return QString::fromUtf8(child.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts);
}

int runAll(QStringList sizes)
{
    if (sizes.isEmpty())
        sizes = {QStringLiteral("1000"), QStringLiteral("10000")};
    QTemporaryDir work;
    qputenv("BRENVIK_COMMON_APPDATA", (work.path() + QStringLiteral("/appdata")).toLocal8Bit());
    QTextStream out(stdout);
    out << "payments  save ms  open ms  xmllint ms  open/xmllint  save/xmllint  open peak MiB\n";
    for (const QString &size : sizes) {
        const QString file = work.path() + QStringLiteral("/batch-%1.xml").arg(size);
        const QStringList saved = runSelf({QStringLiteral("save"), size, file});
        const QStringList opened = runSelf({QStringLiteral("open"), file});
        if (saved.isEmpty() || opened.size() < 3) {
            out << size << "  failed\n";
            continue;
        }
        const double saveMs = saved.at(0).toDouble() / 1000;
        const double openMs = opened.at(0).toDouble() / 1000;
        const double lintMs = double(xmllintMicros(file)) / 1000;
        out << qSetFieldWidth(8) << size << qSetFieldWidth(9) << QString::number(saveMs, 'f', 1)
            << QString::number(openMs, 'f', 1) << qSetFieldWidth(12) << QString::number(lintMs, 'f', 1)
            << qSetFieldWidth(14) << QString::number(openMs / lintMs, 'f', 2) << QString::number(saveMs / lintMs, 'f', 2)
            << qSetFieldWidth(15) << QString::number(opened.at(2).toDouble() / 1024, 'f', 1) << qSetFieldWidth(0)
            << "\n";
        out.flush();
    }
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
