// The main window's two speed targets, measured by hand (never a test):
//
// - Start-up: from the start of the process to the first paint of the main
//   window with no batch open (settings with a sender and an account),
//   against a bare QApplication with a QMainWindow that shows one line of
//   text; the median of 20 runs of each, taken by turns, on the platform in
//   force (offscreen or an X server). Target: at most 25 ms over the bare
//   window. The whole process, its end included, is given as well.
// - Open: OpenDocument of a generated 10,000-payment batch until both grids
//   have painted, against TMainDocument::LoadFromFile of the same file in the
//   same run, the median of 3 rounds of each. Target: at most 2 x.
// - Save: the Save command on a batch of 10,000 and of 100,000 payments open
//   in the window, until the file is written and the window has painted
//   again, against TMainDocument::SaveToFile of the same batch opened by the
//   document alone; each a child process of its own that has saved a small
//   batch once before (so that the code of a save is paged in, as in a
//   program that has saved before), taken by turns, the median of 5 of
//   each. Targets: the window's save at most 1.2 x the document's CPU
//   time, and each save's peak resident memory no higher than the peak of
//   the open before it in the same process, but for 1 MiB of fixed buffers.

#include "BenchSettings.h"
#include "FormMain.h"
#include "FormMainProbe.h"
#include "MainDocument.h"
#include "MainIniStorage.h"
#include "MeasuredRun.h"
#include "ProgramGlobals.h"
#include "TApplication.h"
#include "Te3_DLDrawGrid.h"

#include "TAction.h"
#include "XMLManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int StartRuns = 20;
constexpr double StartOverBareMs = 25;
constexpr int OpenPayments = 10000;
constexpr int OpenRounds = 3;
const std::vector<int> SavePayments = {10000, 100000};
constexpr int SaveRounds = 5;
constexpr double SaveOverDocument = 1.2;
// What a save needs whatever the batch's size, beyond what the open freed:
// the DTD read again, a piece of the text, one payment's tree, the code of
// the save paged in, the window's list of payment indexes for its checks.
constexpr double SavePeakMarginMiB = 1;

// The moment the parent starts a child, on the monotonic clock, passed in the
// environment: the child tells how long after it its first paint came.
constexpr char StartedVariable[] = "BRENVIK_BENCH_STARTED_NS";

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Writes the milliseconds from the child's start to now on the output.
void printSinceStarted()
{
    const qint64 started = qgetenv(StartedVariable).toLongLong();
    std::printf("%.1f\n", started ? double(monotonicNs() - started) / 1e6 : -1.0);
    std::fflush(stdout);
}

// Quits the application at the first paint of anything inside `window`.
class TFirstPaint : public QObject
{
public:
    explicit TFirstPaint(QWidget *window) : m_window(window) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == m_window) {
            qApp->removeEventFilter(this);
            printSinceStarted();
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return false;
    }

private:
    QWidget *m_window;
};

int runBare(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    // Any window that shows text loads the system's font list and opens a
    // font file before its first paint; the bare window shows a line, so
    // only what the main window does beyond that counts against it.
    window.setCentralWidget(new QLabel(QStringLiteral("Bare window")));
    window.resize(1000, 640);
    const TFirstPaint painted(&window);
    window.show();
    return QApplication::exec();
}

void startWithSenderAndAccount()
{
    BenchSettings::startSettings();
    MainIniStorage().SenderName = QStringLiteral("Benchmark sender");
    MainIniStorage().DepAccounts = {QStringLiteral("28000001=Benchmark holder")};
}

int runMain(int argc, char **argv)
{
    TApplication app(argc, argv);
    startWithSenderAndAccount();
    int result = 0;
    {
        TFormMain window;
        window.SkipFirstActivation();
        const TFirstPaint painted(&window);
        window.show();
        result = QApplication::exec();
    }
    PaytoolUnitEnd();
    FreeMainIniStorage();
    return result;
}

// The medians of the runs' milliseconds to the first paint, to the end of
// the process and of CPU time; -1 when a run failed.
struct TStartTimes {
    double ms = -1;
    double wholeMs = -1;
    double cpuMs = -1;
};

struct TStartRuns {
    std::vector<double> times, wholeTimes, cpuTimes;
    bool ok = true;

    void Add(const MeasuredRun::TRun &run, double paintMs)
    {
        ok = ok && run.ok && paintMs > 0;
        times.push_back(paintMs);
        wholeTimes.push_back(run.ms);
        cpuTimes.push_back(run.cpuSeconds * 1000);
    }
    TStartTimes Medians() const
    {
        if (!ok)
            return {};
        return {MeasuredRun::Median(times), MeasuredRun::Median(wholeTimes), MeasuredRun::Median(cpuTimes)};
    }
};

void runStart(const QString &self, const QString &kind, const QString &output, TStartRuns &runs)
{
    qputenv(StartedVariable, QByteArray::number(monotonicNs()));
    const MeasuredRun::TRun run = MeasuredRun::Run(self, {kind}, output);
    runs.Add(run, MeasuredRun::ReadTiming(output));
}

// The bare and the main window start by turns, so that a change in the
// machine's load while the runs go on weighs on both alike.
void measureStarts(const QString &self, const QString &output, TStartTimes &bare, TStartTimes &main)
{
    TStartRuns bareRuns, mainRuns;
    for (int i = 0; i < StartRuns; ++i) {
        runStart(self, QStringLiteral("bare"), output, bareRuns);
        runStart(self, QStringLiteral("main"), output, mainRuns);
    }
    bare = bareRuns.Medians();
    main = mainRuns.Medians();
}

// Opens the batch in the window and paints both grids; milliseconds.
double openInWindow(const QString &file)
{
    TFormMain window;
    window.SkipFirstActivation();
    // Found before the clock starts, so that the search is not measured.
    const TFormMainProbe probe(window);
    Te3_DLDrawGrid *payments = probe.MainFees();
    Te3_DLDrawGrid *fees = probe.DetailFees();
    window.show();
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    window.OpenDocument(file);
    payments->repaint();
    fees->repaint();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    window.Model().SetModified(false);
    return ms;
}

double loadDocument(const QString &file)
{
    TMainDocument document(QString(), BenchSettings::templateFile());
    QElapsedTimer clock;
    clock.start();
    document.LoadFromFile(file);
    return double(clock.nsecsElapsed()) / 1e6;
}

// The peak resident memory of this process so far, in MiB (VmHWM).
double peakMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

// Starts the peak anew from what the process holds now, so that the peak
// read afterwards is the save's own. What the open freed stays with the
// process, as it does for a user, and the save may use it again.
void restartPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Saves a batch of one payment beside `file`: the code of a save is then in
// memory, as in a program that has saved before, and the peak of the save
// measured next is what it needs for the batch.
void saveOnceBefore(const QString &file)
{
    TMainDocument document(QString(), BenchSettings::templateFile());
    BenchSettings::fillBatch(document, 1);
    const QString small = file + QStringLiteral(".small.xml");
    document.SaveToFile(small, false);
    document.Clear();
    QFile::remove(small);
}

// What a save child prints: its CPU seconds and milliseconds, the peak of
// the open before it, the save's own peak and whether it wrote the bytes
// that the whole tree of the batch gives.
void printSave(double cpuSeconds, double ms, double openPeak, double savePeak, bool sameBytes)
{
    std::printf("%.6f %.1f %.1f %.1f %d\n", cpuSeconds, ms, openPeak, savePeak, sameBytes ? 1 : 0);
    std::fflush(stdout);
}

// Child mode "documentsave file": the document alone opens the batch and
// saves it onto its own file; the file is then compared with the bytes the
// whole tree gives (after the measurement, which it would spoil).
int runDocumentSave(int argc, char **argv, const QString &file)
{
    QCoreApplication app(argc, argv);
    startWithSenderAndAccount();
    saveOnceBefore(file);
    TMainDocument document(QString(), BenchSettings::templateFile());
    document.LoadFromFile(file);
    const double openPeak = peakMiB();
    restartPeak();
    const double cpu = MeasuredRun::CpuSeconds();
    QElapsedTimer clock;
    clock.start();
    const bool saved = document.SaveToFile(QString(), false);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const double cpuSeconds = MeasuredRun::CpuSeconds() - cpu;
    const double savePeak = peakMiB();
    QFile written(file);
    TXMLManager xml;
    xml.SetDocument(xml.NewDocument(QStringLiteral("batch-payment"), MainIniStorage().BatchDtdPath));
    document.BuildXml(xml.Document());
    const bool same = written.open(QIODevice::ReadOnly) && written.readAll() == xml.XmlText();
    printSave(cpuSeconds, ms, openPeak, savePeak, same);
    const bool ok = saved && document.PaymentCount() > 0;
    document.Clear();
    PaytoolUnitEnd();
    FreeMainIniStorage();
    return ok ? 0 : 1;
}

// Child mode "windowsave file": the window opens the batch; then its Save
// command, until the file is written and the window has painted again.
int runWindowSave(int argc, char **argv, const QString &file)
{
    TApplication app(argc, argv);
    startWithSenderAndAccount();
    saveOnceBefore(file);
    int result = 1;
    {
        TFormMain window;
        window.SkipFirstActivation();
        const TFormMainProbe probe(window);
        TAction *save = probe.SaveDocumentAction();
        window.show();
        QCoreApplication::processEvents();
        window.OpenDocument(file);
        window.repaint();
        QCoreApplication::processEvents();
        const double openPeak = peakMiB();
        // The batch as a user leaves it after a change.
        window.Model().SetModified(true);
        restartPeak();
        const double cpu = MeasuredRun::CpuSeconds();
        QElapsedTimer clock;
        clock.start();
        const bool executed = save->Execute();
        window.repaint();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        const double cpuSeconds = MeasuredRun::CpuSeconds() - cpu;
        const double savePeak = peakMiB();
        const bool saved = executed && !window.Model().AsksToSave();
        printSave(cpuSeconds, ms, openPeak, savePeak, true);
        result = saved && window.Document().PaymentCount() > 0 ? 0 : 1;
    }
    PaytoolUnitEnd();
    FreeMainIniStorage();
    return result;
}

struct TSaveFigures {
    bool ok = true;
    bool sameBytes = true;
    std::vector<double> cpu, ms, openPeak, savePeak;
};

void runSaveChild(const QString &self, const QString &kind, const QString &batch, const QString &copy,
                  const QString &output, TSaveFigures &figures)
{
    QFile::remove(copy);
    if (!QFile::copy(batch, copy)) {
        figures.ok = false;
        return;
    }
    const MeasuredRun::TRun run = MeasuredRun::Run(self, {kind, copy}, output);
    QFile file(output);
    const QList<QByteArray> words =
        file.open(QIODevice::ReadOnly) ? file.readAll().simplified().split(' ') : QList<QByteArray>();
    if (!run.ok || words.size() < 5) {
        figures.ok = false;
        return;
    }
    figures.cpu.push_back(words[0].toDouble());
    figures.ms.push_back(words[1].toDouble());
    figures.openPeak.push_back(words[2].toDouble());
    figures.savePeak.push_back(words[3].toDouble());
    figures.sameBytes = figures.sameBytes && words[4] == "1";
}

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

void measureSaves(const QString &folder, const std::vector<int> &sizes, QTextStream &out)
{
    const QString self = QCoreApplication::applicationFilePath();
    const QString output = folder + QStringLiteral("/save-output.txt");
    for (const int payments : sizes) {
        const QString batch = folder + QStringLiteral("/save-%1.xml").arg(payments);
        {
            TMainDocument document(QString(), BenchSettings::templateFile());
            BenchSettings::fillBatch(document, payments);
            if (!document.SaveToFile(batch, false)) {
                out << "save " << payments << " payments: the batch could not be written\n";
                continue;
            }
        }
        const QString load = MeasuredRun::LoadAverage();
        TSaveFigures documentSaves, windowSaves;
        for (int round = 0; round < SaveRounds; ++round) {
            runSaveChild(self, QStringLiteral("documentsave"), batch, folder + QStringLiteral("/document.xml"),
                         output, documentSaves);
            runSaveChild(self, QStringLiteral("windowsave"), batch, folder + QStringLiteral("/window.xml"), output,
                         windowSaves);
        }
        QFile::remove(batch);
        if (!documentSaves.ok || !windowSaves.ok) {
            out << "save " << payments << " payments: a run failed\n";
            continue;
        }
        const double documentCpu = MeasuredRun::Median(documentSaves.cpu);
        const double windowCpu = MeasuredRun::Median(windowSaves.cpu);
        const double documentOpenPeak = MeasuredRun::Median(documentSaves.openPeak);
        const double documentSavePeak = MeasuredRun::Median(documentSaves.savePeak);
        const double windowOpenPeak = MeasuredRun::Median(windowSaves.openPeak);
        const double windowSavePeak = MeasuredRun::Median(windowSaves.savePeak);
        const auto verdict = [](bool met) { return met ? "met" : "NOT met"; };
        out << "save " << payments << " payments (load " << load << ", then " << MeasuredRun::LoadAverage() << ")\n"
            << "  document: TMainDocument::SaveToFile, from the call until the file is written\n"
            << "  window:   the Save command, from the command until the file is written and the window has painted\n"
            << "  document: CPU " << fixed(documentCpu, 3) << " s, wall "
            << fixed(MeasuredRun::Median(documentSaves.ms), 0) << " ms, open peak " << fixed(documentOpenPeak, 1)
            << " MiB, save peak " << fixed(documentSavePeak, 1) << " MiB, bytes "
            << (documentSaves.sameBytes ? "those of the whole tree" : "NOT those of the whole tree") << "\n"
            << "  window:   CPU " << fixed(windowCpu, 3) << " s, wall " << fixed(MeasuredRun::Median(windowSaves.ms), 0)
            << " ms, open peak " << fixed(windowOpenPeak, 1) << " MiB, save peak " << fixed(windowSavePeak, 1)
            << " MiB\n"
            << "  window / document CPU " << fixed(windowCpu / documentCpu, 2) << " (at most " << SaveOverDocument
            << "): " << verdict(windowCpu <= SaveOverDocument * documentCpu)
            << "; save peak within the open's (" << SavePeakMarginMiB << " MiB for the save's fixed buffers): document "
            << verdict(documentSavePeak <= documentOpenPeak + SavePeakMarginMiB) << " ("
            << fixed(documentSavePeak - documentOpenPeak, 1) << " MiB), window "
            << verdict(windowSavePeak <= windowOpenPeak + SavePeakMarginMiB) << " ("
            << fixed(windowSavePeak - windowOpenPeak, 1) << " MiB)\n";
        out.flush();
    }
}

// "save [payments...]": only the saves, of the sizes given.
int runSavesOnly(int argc, char **argv)
{
    TApplication app(argc, argv);
    QTemporaryDir work;
    qputenv("BRENVIK_COMMON_APPDATA", (work.path() + QStringLiteral("/appdata")).toLocal8Bit());
    qputenv("BRENVIK_COMMON_DOCUMENTS", (work.path() + QStringLiteral("/documents")).toLocal8Bit());
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(QByteArray(argv[i]).toInt());
    QTextStream out(stdout);
    out << "platform: " << QGuiApplication::platformName() << "\n";
    startWithSenderAndAccount();
    measureSaves(work.path(), sizes.empty() ? SavePayments : sizes, out);
    PaytoolUnitEnd();
    FreeMainIniStorage();
    return 0;
}

int runAll(int argc, char **argv)
{
    TApplication app(argc, argv);
    QTemporaryDir work;
    qputenv("BRENVIK_COMMON_APPDATA", (work.path() + QStringLiteral("/appdata")).toLocal8Bit());
    qputenv("BRENVIK_COMMON_DOCUMENTS", (work.path() + QStringLiteral("/documents")).toLocal8Bit());
    QTextStream out(stdout);
    out << "platform: " << QGuiApplication::platformName() << "\n";

    const QString self = QCoreApplication::applicationFilePath();
    TStartTimes bare, main;
    measureStarts(self, work.path() + QStringLiteral("/first-paint.txt"), bare, main);
    const double target = bare.ms + StartOverBareMs;
    out << "from the process's start to the first paint of a bare window with a line of text and of the main "
           "window:\n";
    out << "start-up   bare " << QString::number(bare.ms, 'f', 1) << " ms   main window "
        << QString::number(main.ms, 'f', 1) << " ms   over bare " << QString::number(main.ms - bare.ms, 'f', 1)
        << " ms   target " << QString::number(target, 'f', 1) << " ms   "
        << (bare.ms >= 0 && main.ms >= 0 && main.ms <= target ? "met" : "NOT met") << "\n";
    out << "from the process's start to its end:\n";
    out << "whole process   bare " << QString::number(bare.wholeMs, 'f', 1) << " ms   main window "
        << QString::number(main.wholeMs, 'f', 1) << " ms   over bare "
        << QString::number(main.wholeMs - bare.wholeMs, 'f', 1) << " ms\n";
    // CPU time waits for no other process, so it tells more on a busy machine.
    out << "start-up CPU   bare " << QString::number(bare.cpuMs, 'f', 1) << " ms   main window "
        << QString::number(main.cpuMs, 'f', 1) << " ms   over bare "
        << QString::number(main.cpuMs - bare.cpuMs, 'f', 1) << " ms\n";
    out.flush();

    startWithSenderAndAccount();
    const QString file = work.path() + QStringLiteral("/batch-%1.xml").arg(OpenPayments);
    {
        TMainDocument document(QString(), BenchSettings::templateFile());
        BenchSettings::fillBatch(document, OpenPayments);
        if (!document.SaveToFile(file, false)) {
            out << "the batch could not be written\n";
            return 1;
        }
    }
    // Alternated, so that neither side alone pays for cold caches.
    std::vector<double> loads, opens;
    for (int round = 0; round < OpenRounds; ++round) {
        loads.push_back(loadDocument(file));
        opens.push_back(openInWindow(file));
    }
    const double load = MeasuredRun::Median(loads);
    const double open = MeasuredRun::Median(opens);
    out << "open " << OpenPayments << " payments, both from the file name on: LoadFromFile until the batch is read "
        << QString::number(load, 'f', 1) << " ms   OpenDocument until both grids have painted " << QString::number(open, 'f', 1) << " ms   ratio "
        << QString::number(open / load, 'f', 2) << "   " << (open <= 2 * load ? "met" : "NOT met") << "\n";
    out.flush();
    measureSaves(work.path(), SavePayments, out);
    PaytoolUnitEnd();
    FreeMainIniStorage();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const QString kind = argc >= 2 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (kind == QLatin1String("bare"))
        return runBare(argc, argv);
    if (kind == QLatin1String("main"))
        return runMain(argc, argv);
    const QString file = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (kind == QLatin1String("documentsave") && !file.isEmpty())
        return runDocumentSave(argc, argv, file);
    if (kind == QLatin1String("windowsave") && !file.isEmpty())
        return runWindowSave(argc, argv, file);
    if (kind == QLatin1String("save"))
        return runSavesOnly(argc, argv);
    return runAll(argc, argv);
}
