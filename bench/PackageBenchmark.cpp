// Measures the update client's package check: a 5 MB and a 100 MB signed
// package verified and extracted by TPackageVerifier, in turns with
// "openssl smime -verify -binary -inform DER" on the same file. Each run is a
// child process measured alone (wall time, its own peak memory), and the
// ratio compares whole processes, each from its start to its end, as the
// openssl command can only be measured; the check itself (timed inside the
// client's child) is given as a part of the client's time.
// Usage: package_benchmark [megabytes...] (default 5 100).
#include "CryptoLibrary.h"
#include "MeasuredRun.h"
#include "TPackageVerifier.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

// For each size, the client and openssl run alternately this many times, and each figure is the
// median of those five values.
constexpr int kTurns = 5;
// The client's median wall time may be at most 1.5 times openssl's; with openssl at 400 ms, up to
// 600 ms is allowed.
constexpr double kTimeTarget = 1.5;
// The client's median peak may exceed openssl's by at most this many MiB.
constexpr double kExtraMiBTarget = 20;

// Child mode: the client's check of `package` into `target`, with loading
// the crypto library; its time in milliseconds goes into `timing`.
int verifyPackage(const QString &package, const QString &store, const QString &target, const QString &timing)
{
    // The clock starts before the crypto library is loaded, so the time written includes loading.
    QElapsedTimer clock;
    clock.start();
    // Exit code 2 tells a library load failure apart from a failed check (1); the parent only sees
    // ok as false in both cases.
    if (!TCryptoLibrary::LoadOpenSSL())
        return 2;
    TPackageVerifier verifier;
    verifier.TrustStoreFile = store;
    verifier.Pkcs7RaiseErrors = false;
    const bool verified = verifier.VerifyPkcs7File(package, target, true);
    // The timing is written only after a successful check, and any failure exits with 1.
    return verified && MeasuredRun::WriteTiming(timing, clock) ? 0 : 1;
}

bool openssl(const QString &dir, const QStringList &arguments)
{
    // Works on a copy, turning each argument that starts with "@" into a file in dir: "@ca.key"
    // becomes dir + "/ca.key". Other arguments pass through unchanged.
    QStringList inDir = arguments;
    for (QString &argument : inDir) {
        if (argument.startsWith(QLatin1String("@")))
            argument = dir + u'/' + argument.mid(1);
    }
    // Output and errors are thrown away; only the exit status counts.
    return MeasuredRun::Run(QStringLiteral("openssl"), inDir).ok;
}

// A CA, a signer for e-mail protection chaining to it, and its config.
bool makeSigner(const QString &dir)
{
    // The extension lines written here are applied by the x509 signing step through -extfile.
    QFile config(dir + QStringLiteral("/signer.cnf"));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    config.write("keyUsage=digitalSignature\nextendedKeyUsage=emailProtection\n");
    config.close();
    // Each key is a new prime256v1 EC key, stored unencrypted.
    const QStringList ecKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    // The three steps depend on each other and run in order: a self-signed CA, then the signer's
    // key and request, then the CA signs that request into signer.pem. The && chain stops at the
    // first failure.
    return openssl(dir, QStringList{"req", "-x509"} + ecKey
                            + QStringList{"-keyout", "@ca.key", "-out", "@ca.pem", "-subj", "/CN=Benchmark CA",
                                          "-days", "2", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                                          "keyUsage=critical,keyCertSign,cRLSign"})
           && openssl(dir, QStringList{"req"} + ecKey
                               + QStringList{"-keyout", "@signer.key", "-out", "@signer.csr", "-subj",
                                             "/CN=Benchmark signer"})
           && openssl(dir, {"x509", "-req", "-in", "@signer.csr", "-CA", "@ca.pem", "-CAkey", "@ca.key",
                            "-CAcreateserial", "-days", "2", "-extfile", "@signer.cnf", "-out", "@signer.pem"});
}

bool writeContent(const QString &file, qint64 bytes)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // One 1 MiB block is refilled with new bytes on each pass.
    QByteArray block(1 << 20, Qt::Uninitialized);
    // A fixed seed makes a given size produce the same bytes on every run.
    quint32 state = 2463534242u;
    for (qint64 written = 0; written < bytes; written += block.size()) {
        for (char &c : block) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // Each byte is the low 8 bits of the state after three shift-and-xor steps.
            c = char(state);
        }
        // The last block is cut short: 5,000,000 bytes are four full blocks (4,194,304 bytes) plus
        // 805,696 bytes.
        const qint64 size = std::min<qint64>(block.size(), bytes - written);
        if (out.write(block.constData(), size) != size)
            return false;
    }
    return true;
}

int runAll(QStringList sizes)
{
    if (sizes.isEmpty())
        sizes = {QStringLiteral("5"), QStringLiteral("100")};
    // The temporary directory and everything in it are removed when work goes out of scope.
    QTemporaryDir work;
    const QString dir = work.path();
    QTextStream out(stdout);
    if (!makeSigner(dir)) {
        out << "the openssl command could not make the signer\n";
        return 1;
    }
    // This program runs itself in "verify" mode, so the client is measured as a separate whole
    // process, just like openssl.
    const QString self = QCoreApplication::applicationFilePath();
    const QString store = dir + QStringLiteral("/ca.pem");
    const QString timing = dir + QStringLiteral("/timing.txt");
    out << "Whole processes, each from its start to its end, medians of " << kTurns << " turns; load average "
        << MeasuredRun::LoadAverage() << "\n"
        << "  client:  `package_benchmark verify ...` (start, loading the crypto library, the check and the\n"
           "           extraction)\n"
           "  openssl: `openssl smime -verify -binary -inform DER -in PACKAGE -CAfile CA -out TARGET` (the same)\n"
           "MB  client ms  openssl ms  client/openssl  client MiB  openssl MiB  extra MiB  (the check itself ms)\n";
    for (const QString &size : sizes) {
        const QString content = dir + QStringLiteral("/content-%1.bin").arg(size);
        const QString package = dir + QStringLiteral("/package-%1.p7s").arg(size);
        // Sizes are decimal megabytes: "5" gives 5,000,000 bytes.
        if (!writeContent(content, size.toLongLong() * 1000 * 1000)
            || !openssl(dir, {"smime", "-sign", "-binary", "-nodetach", "-outform", "DER", "-in", content, "-signer",
                              "@signer.pem", "-inkey", "@signer.key", "-out", package})) {
            out << size << "  the package could not be made\n";
            continue;
        }
        // The content can go once signing is done, because -nodetach puts it inside the package.
        QFile::remove(content);
        std::vector<double> checkMs, clientMs, clientMiB, opensslMs, opensslMiB;
        bool ok = true;
        // The loop stops after the first failing turn, and that size is then reported as failed.
        for (int turn = 0; turn < kTurns && ok; ++turn) {
            const QString target = dir + QStringLiteral("/target.bin");
            // Both sides write the same target, so it is removed before each turn and each client
            // run starts without it.
            QFile::remove(target);
            const MeasuredRun::TRun client =
                MeasuredRun::Run(self, {QStringLiteral("verify"), package, store, target, timing});
            // timing.txt is read right after the client's run; the same file serves every turn and
            // every size.
            checkMs.push_back(MeasuredRun::ReadTiming(timing));
            const MeasuredRun::TRun command =
                MeasuredRun::Run(QStringLiteral("openssl"), {"smime", "-verify", "-binary", "-inform", "DER", "-in",
                                                             package, "-CAfile", store, "-out", target});
            ok = client.ok && command.ok;
            clientMs.push_back(client.ms);
            clientMiB.push_back(client.peakMiB);
            opensslMs.push_back(command.ms);
            opensslMiB.push_back(command.peakMiB);
        }
        if (!ok) {
            out << size << "  a check failed\n";
            continue;
        }
        const double check = MeasuredRun::Median(checkMs);
        const double whole = MeasuredRun::Median(clientMs);
        const double reference = MeasuredRun::Median(opensslMs);
        const double peak = MeasuredRun::Median(clientMiB);
        const double referencePeak = MeasuredRun::Median(opensslMiB);
        // Both targets must hold. For example, whole 560 against reference 400 is within 600, and
        // peaks of 30 and 12 MiB give an extra 18, within 20, so the result is met.
        const bool met = whole <= kTimeTarget * reference && peak - referencePeak <= kExtraMiBTarget;
        out << qSetFieldWidth(3) << size << qSetFieldWidth(11) << QString::number(whole, 'f', 0)
            << qSetFieldWidth(12) << QString::number(reference, 'f', 0) << qSetFieldWidth(16)
            << QString::number(whole / reference, 'f', 2) << qSetFieldWidth(12) << QString::number(peak, 'f', 1)
            << qSetFieldWidth(13) << QString::number(referencePeak, 'f', 1) << qSetFieldWidth(11)
            << QString::number(peak - referencePeak, 'f', 1) << qSetFieldWidth(0) << "  ("
            << QString::number(check, 'f', 0) << ")  " << (met ? "met" : "NOT met") << "\n";
        // Flushing after each size makes every row appear as soon as its size finishes.
        out.flush();
    }
    out << "targets: client/openssl at most " << kTimeTarget << ", extra memory at most " << kExtraMiBTarget
        << " MiB; load average at the end " << MeasuredRun::LoadAverage() << "\n";
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    // Exactly five arguments starting with "verify" select child mode; anything else is taken as a
    // list of sizes.
    if (arguments.size() == 5 && arguments.at(0) == QLatin1String("verify"))
        return verifyPackage(arguments.at(1), arguments.at(2), arguments.at(3), arguments.at(4));
    return runAll(arguments);
}
