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

#include "BenchSettings.h"
#include "FormMain.h"
#include "FormMainProbe.h"
#include "MainDocument.h"
#include "MainIniStorage.h"
#include "MeasuredRun.h"
#include "ProgramGlobals.h"
#include "TApplication.h"
#include "Te3_DLDrawGrid.h"

#include <QApplication>
#include <QElapsedTimer>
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
    out << "start-up   bare " << QString::number(bare.ms, 'f', 1) << " ms   main window "
        << QString::number(main.ms, 'f', 1) << " ms   over bare " << QString::number(main.ms - bare.ms, 'f', 1)
        << " ms   target " << QString::number(target, 'f', 1) << " ms   "
        << (bare.ms >= 0 && main.ms >= 0 && main.ms <= target ? "met" : "NOT met") << "\n";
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
    out << "open " << OpenPayments << " payments   LoadFromFile " << QString::number(load, 'f', 1)
        << " ms   OpenDocument and paint " << QString::number(open, 'f', 1) << " ms   ratio "
        << QString::number(open / load, 'f', 2) << "   " << (open <= 2 * load ? "met" : "NOT met") << "\n";
    PaytoolUnitEnd();
    FreeMainIniStorage();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const QString kind = argc == 2 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (kind == QLatin1String("bare"))
        return runBare(argc, argv);
    if (kind == QLatin1String("main"))
        return runMain(argc, argv);
    return runAll(argc, argv);
}
