// Measures the update client's transfer: a 100 MB file fetched from
// "python3 -m http.server" on 127.0.0.1 by TLoadDataUnit, in turns with
// "curl -s -o" on the same URL. Each run is a child process measured alone
// (wall time, its own peak memory), and the ratio compares whole processes,
// each from its start to its end, as curl can only be measured; the transfer
// itself (TLoadDataUnit::DownloadFile, timed inside the client's child) is
// given as a part of the client's time.
// Usage: transfer_benchmark [megabytes] (default 100).
#include "ClientGlobals.h"
#include "LoadData.h"
#include "MeasuredRun.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>

namespace {

// The client and curl run alternately this many times, and the medians of five values are
// compared.
constexpr int kTurns = 5;
constexpr double kTimeTarget = 1.5;
// This is an absolute limit on the client's median peak, not a margin over curl's.
constexpr double kPeakMiBTarget = 40;

// Child mode: one direct transfer of `url` into `target`; its time in
// milliseconds goes into `timing`.
int fetch(const QString &url, const QString &target, const QString &timing)
{
    // Set before TLoadDataUnit is constructed, so it is in place for the whole transfer.
    UseLocalService = false;
    QElapsedTimer clock;
    // The clock starts before the loader is built, so setting it up and applying the proxy
    // settings count in the timing.
    clock.start();
    TLoadDataUnit loader;
    loader.ApplyProxySettings();
    QString error;
    const bool done = loader.DownloadFile(false, url, error, target);
    // The timing is written only after a completed download.
    return done && MeasuredRun::WriteTiming(timing, clock) ? 0 : 1;
}

quint16 freePort()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free port. If listen fails, serverPort gives 0. The listener
    // closes when probe is destroyed on return.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool waitForServer(quint16 port)
{
    // Tries for up to 10 seconds; each attempt waits at most 100 ms to connect, then sleeps 50 ms
    // before the next.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        if (probe.waitForConnected(100))
            return true;
        QThread::msleep(50);
    }
    return false;
}

bool writeFile(const QString &file, qint64 bytes)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1 << 20, Qt::Uninitialized);
    // The pattern block is built once and written again and again, so every full MiB of the file
    // is identical.
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = char(i * 7 + i / 251);
    for (qint64 written = 0; written < bytes; written += block.size()) {
        // The last block is cut short: 100,000,000 bytes are 95 full blocks (99,614,720 bytes)
        // plus 385,280 bytes.
        const qint64 size = std::min<qint64>(block.size(), bytes - written);
        if (out.write(block.constData(), size) != size)
            return false;
    }
    return true;
}

int runAll(const QStringList &arguments)
{
    // The size is in decimal megabytes, with 100 as the default.
    const qint64 megabytes = arguments.isEmpty() ? 100 : arguments.at(0).toLongLong();
    QTemporaryDir work;
    const QString origin = work.path() + QStringLiteral("/origin");
    QTextStream out(stdout);
    if (!QDir().mkpath(origin) || !writeFile(origin + QStringLiteral("/file.bin"), megabytes * 1000 * 1000)) {
        out << "the file could not be written\n";
        return 1;
    }
    const quint16 port = freePort();
    QProcess server;
    // Serves only the origin directory, on the loopback address and the chosen port.
    server.start(QStringLiteral("python3"), {"-m", "http.server", "--bind", "127.0.0.1", "--directory", origin,
                                             QString::number(port)});
    // waitForStarted only shows that python3 was launched; waitForServer confirms the port accepts
    // connections.
    if (!server.waitForStarted(5000) || !waitForServer(port)) {
        out << "python3 -m http.server did not start\n";
        return 1;
    }
    const QString url = QStringLiteral("http://127.0.0.1:%1/file.bin").arg(port);
    const QString self = QCoreApplication::applicationFilePath();
    const QString target = work.path() + QStringLiteral("/target.bin");
    const QString timing = work.path() + QStringLiteral("/timing.txt");
    // The load is read before the turns, so the report shows it both at the start and at the end.
    const QString load = MeasuredRun::LoadAverage();
    std::vector<double> transferMs, clientMs, clientMiB, curlMs, curlMiB;
    bool ok = true;
    for (int turn = 0; turn < kTurns && ok; ++turn) {
        QFile::remove(target);
        const MeasuredRun::TRun client = MeasuredRun::Run(self, {QStringLiteral("fetch"), url, target, timing});
        // The client's turn counts only if the target has exactly the expected number of bytes.
        ok = client.ok && QFile(target).size() == megabytes * 1000 * 1000;
        transferMs.push_back(MeasuredRun::ReadTiming(timing));
        // Removed again so curl writes a new file rather than the client's.
        QFile::remove(target);
        const MeasuredRun::TRun curl = MeasuredRun::Run(QStringLiteral("curl"), {"-s", "-o", target, url});
        ok = ok && curl.ok;
        clientMs.push_back(client.ms);
        clientMiB.push_back(client.peakMiB);
        curlMs.push_back(curl.ms);
        curlMiB.push_back(curl.peakMiB);
    }
    // The server is stopped before the result is checked, so it is also stopped after a failed
    // transfer.
    server.terminate();
    server.waitForFinished(3000);
    if (!ok) {
        out << "a transfer failed\n";
        return 1;
    }
    const double transfer = MeasuredRun::Median(transferMs);
    const double whole = MeasuredRun::Median(clientMs);
    const double reference = MeasuredRun::Median(curlMs);
    const double peak = MeasuredRun::Median(clientMiB);
    // For example, a client at 1800 ms against curl at 1300 ms is within the 1950 ms limit, and a
    // peak of 35 MiB is under 40, so the result is met.
    const bool met = whole <= kTimeTarget * reference && peak < kPeakMiBTarget;
    out << "Whole processes, each from its start to its end, medians of " << kTurns << " turns; load average "
        << load << ", at the end " << MeasuredRun::LoadAverage() << "\n"
        << "  client: `transfer_benchmark fetch URL TARGET ...` (start, the transfer into the file)\n"
           "  curl:   `curl -s -o TARGET URL` (the same)\n"
           "MB  client ms  curl ms  client/curl  client MiB  curl MiB  (the transfer itself ms)\n";
    out << qSetFieldWidth(3) << QString::number(megabytes) << qSetFieldWidth(11) << QString::number(whole, 'f', 0)
        << qSetFieldWidth(9) << QString::number(reference, 'f', 0) << qSetFieldWidth(13)
        << QString::number(whole / reference, 'f', 2) << qSetFieldWidth(12) << QString::number(peak, 'f', 1)
        << qSetFieldWidth(10) << QString::number(MeasuredRun::Median(curlMiB), 'f', 1) << qSetFieldWidth(0) << "  ("
        << QString::number(transfer, 'f', 0) << ")  " << (met ? "met" : "NOT met") << "\n";
    out << "targets: client/curl at most " << kTimeTarget << ", client peak under " << kPeakMiBTarget << " MiB\n";
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    // Exactly four arguments starting with "fetch" select child mode; otherwise the first
    // argument, if any, is the size.
    if (arguments.size() == 4 && arguments.at(0) == QLatin1String("fetch"))
        return fetch(arguments.at(1), arguments.at(2), arguments.at(3));
    return runAll(arguments);
}
