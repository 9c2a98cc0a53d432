// Opening and saving a large batch with little address space left
// (RLIMIT_AS, as `ulimit -v` sets it): each open gives the whole batch or the
// "too large" message with nothing kept, a small batch opens afterwards;
// each save writes the whole batch or says there is not enough memory,
// leaving the old file whole and the batch open, which saves once the limit
// is lifted; and the process never ends by a signal. Each limit is tried in
// a child process of its own.
#include "MainDocument.h"

#include "MainIniStorage.h"
#include "MessageNotifier.h"
#include "PaytoolFixtures.h"
#include "RecordingNotifier.h"
#include "Sanitizers.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace {

using namespace PaytoolFixtures;

// Set for the child run: "<address space allowed above what is in use, in
// bytes, 0 for no limit>;<large batch>;<small batch>".
const char *const ChildVariable = "BRENVIK_ADDRESS_SPACE_CHILD";
const char *const ChildTest = "MainDocumentAddressSpaceTest.ChildOpensUnderTheLimitGiven";
// Set for a child run whose read of the large batch fails at that payment.
const char *const FailingPaymentVariable = "BRENVIK_ADDRESS_SPACE_FAILING_PAYMENT";
constexpr int LargePayments = 20000;
constexpr int SmallPayments = 3;

// Records the messages shown and whether, as each was shown, there was
// room for the window that says so: address space for its pictures and the
// libraries it loads, here 32 MiB mapped and given back at once.
class TRoomNotifier final : public TMessageNotifier
{
public:
    static constexpr size_t WindowBytes = size_t(32) << 20;

    TRoomNotifier() { SetMessageNotifier(this); }
    ~TRoomNotifier() override { SetMessageNotifier(nullptr); }

    int Show(TMsgDlgType, const QString &, const QString &text, const QStringList &) override
    {
        texts.append(text);
        void *window = ::mmap(nullptr, WindowBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        rooms.append(window == MAP_FAILED ? "no" : "yes");
        if (window != MAP_FAILED)
            ::munmap(window, WindowBytes);
        return -1;
    }

    QStringList texts;
    QByteArrayList rooms;
};

// One open in the child: "<payments kept>|<messages shown>", and for each
// message whether the window saying it had room.
struct TOpenResult {
    QByteArray opened;
    QByteArray rooms;
};

TOpenResult openResult(const QString &file)
{
    TMainDocument document(QString(), installedDir() + QStringLiteral("/templates/20260101_t.xml"));
    TRoomNotifier notifier;
    document.LoadFromFile(file);
    return {QByteArray::number(document.PaymentCount()) + '|' + notifier.texts.join(u'|').toUtf8(),
            notifier.rooms.join(',')};
}

class MainDocumentAddressSpaceTest : public InstalledProgramTest
{
protected:
    void SetUp() override
    {
        InstalledProgramTest::SetUp();
        SKIP_ADDRESS_SPACE_LIMIT_UNDER_ASAN();
        const QString dtdDir = installedDir() + QStringLiteral("/dtd");
        useDtdDir(dtdDir);
    }

    // Runs the child test with `allowed` bytes of address space above what
    // it uses when it begins (0: no limit).
    static TAddressSpaceChildRun runChild(qint64 allowed, const QString &large, const QString &small)
    {
        TAddressSpaceChildRun run = runAddressSpaceChild(ChildVariable, ChildTest, allowed, large, small);
        if (!run.normalExit || run.exitCode != 0)
            ADD_FAILURE() << "child output:\n" << run.output.constData();
        return run;
    }
};

} // namespace

// The child's part: started only by the test below, with its limit.
TEST_F(MainDocumentAddressSpaceTest, ChildOpensUnderTheLimitGiven)
{
    const QList<QByteArray> parts = qgetenv(ChildVariable).split(';');
    if (parts.size() != 3)
        GTEST_SKIP() << "runs only as the child of AnOpenAtAnyLimitLoadsTheWholeBatchOrSaysItIsTooLarge";
    const qint64 allowed = parts[0].toLongLong();
    const qint64 inUse = addressSpaceBytes("VmSize:");
    if (allowed > 0) {
        const rlimit limit {rlim_t(inUse + allowed), rlim_t(inUse + allowed)};
        ASSERT_EQ(::setrlimit(RLIMIT_AS, &limit), 0);
    }
    SetPaymentAllocationFailureForTesting(qEnvironmentVariableIntValue(FailingPaymentVariable));
    const TOpenResult large = openResult(QString::fromLocal8Bit(parts[1]));
    SetPaymentAllocationFailureForTesting(0);
    const qint64 peak = addressSpaceBytes("VmPeak:") - inUse;
    const TOpenResult small = openResult(QString::fromLocal8Bit(parts[2]));
    std::printf("RESULT large %s\nRESULT room %s\nRESULT small %s\nRESULT peak %lld\n", large.opened.constData(),
                large.rooms.constData(), small.opened.constData(), static_cast<long long>(peak));
    std::fflush(stdout);
}

TEST_F(MainDocumentAddressSpaceTest, AnOpenAtAnyLimitLoadsTheWholeBatchOrSaysItIsTooLarge)
{
    const QString folder = TestEnvironment::freshDir(QStringLiteral("address-space"));
    const QString large = folder + QStringLiteral("/large.xml");
    const QString small = folder + QStringLiteral("/small.xml");
    const QByteArray number = validJQ(QStringLiteral("01234567")).toUtf8();
    TestFiles::writeFile(large, manyPaymentsBatchXml(number, LargePayments));
    TestFiles::writeFile(small, manyPaymentsBatchXml(number, SmallPayments));
    const QByteArray whole = QByteArray::number(LargePayments) + '|';
    const QByteArray tooLarge = "0|" + QStringLiteral("File \"%1\" is too large to open.").arg(large).toUtf8();
    const QByteArray smallOpened = QByteArray::number(SmallPayments) + '|';

    // Without a limit: what the open of the large batch takes.
    const TAddressSpaceChildRun free = runChild(0, large, small);
    ASSERT_EQ(free.result("large"), whole);
    ASSERT_GT(free.result("peak").toLongLong(), 0);

    struct Limit {
        qint64 allowed;
        int failingPayment; // 0: the read fails only where memory runs out
    };
    QList<Limit> limits;
    for (const int percent : {25, 50, 75, 95, 120})
        limits.append({free.result("peak").toLongLong() * percent / 100, 0});
    // Just over the reserve kept for the message, and the read fails at its
    // first payment: the window saying so finds room only when the reserve
    // is given back before it is made.
    limits.append({(qint64(64) << 20) + (qint64(1) << 20), 1});
    int refused = 0;
    for (const Limit &limit : std::as_const(limits)) {
        SCOPED_TRACE(::testing::Message() << limit.allowed << " bytes of " << free.result("peak").toLongLong()
                                          << ", failing payment " << limit.failingPayment);
        qputenv(FailingPaymentVariable, QByteArray::number(limit.failingPayment));
        const TAddressSpaceChildRun run = runChild(limit.allowed, large, small);
        qunsetenv(FailingPaymentVariable);
        EXPECT_TRUE(run.normalExit);
        EXPECT_EQ(run.exitCode, 0);
        if (limit.failingPayment > 0) {
            EXPECT_EQ(run.result("large"), tooLarge);
            EXPECT_EQ(run.result("room"), "yes");
        }
        EXPECT_TRUE(run.result("large") == whole || run.result("large") == tooLarge) << run.result("large").left(300).constData();
        EXPECT_EQ(run.result("small"), smallOpened);
        refused += limit.failingPayment == 0 && run.result("large") == tooLarge;
    }
    // The lowest limits leave too little for the batch: the refusal is tried.
    EXPECT_GT(refused, 0);
}

namespace {

// Set for the child run of a save: "<address space allowed above what is in
// use once the batch is open, in bytes, 0 for no limit>;<batch>;<copy>".
const char *const SaveChildVariable = "BRENVIK_SAVE_ADDRESS_SPACE_CHILD";
const char *const SaveChildTest = "MainDocumentAddressSpaceTest.ChildSavesUnderTheLimitGiven";
constexpr const char *ChangedOwner = "Changed owner";

// "<1 when written, else 0>|<messages shown>".
QByteArray saveResult(TMainDocument &document, const QString &file, bool keepOwnName)
{
    RecordingNotifier notifier;
    const bool written = document.SaveToFile(file, keepOwnName);
    return QByteArray(written ? "1|" : "0|") + notifier.texts().join(u'|').toUtf8();
}

} // namespace

// The child's part of the save: opens the batch, changes it, saves it under
// the limit, then lifts the limit and saves a copy.
TEST_F(MainDocumentAddressSpaceTest, ChildSavesUnderTheLimitGiven)
{
    const QList<QByteArray> parts = qgetenv(SaveChildVariable).split(';');
    if (parts.size() != 3)
        GTEST_SKIP() << "runs only as the child of ASaveAtAnyLimitWritesTheWholeBatchOrSaysThereIsNoMemory";
    TMainDocument document(QString(), installedDir() + QStringLiteral("/templates/20260101_t.xml"));
    {
        RecordingNotifier notifier;
        document.LoadFromFile(QString::fromLocal8Bit(parts[1]));
        ASSERT_TRUE(notifier.texts().isEmpty()) << notifier.texts().join(u'\n').toStdString();
    }
    document.GetPayment(0)->OwnerName = QString::fromLatin1(ChangedOwner);
    TAddressSpaceLimit limit(parts[0].toLongLong());
    const QByteArray saved = saveResult(document, QString(), false);
    const qint64 peak = addressSpaceBytes("VmPeak:") - limit.InUse();
    limit.Lift();
    const QByteArray copy = saveResult(document, QString::fromLocal8Bit(parts[2]), true);
    std::printf("RESULT save %s\nRESULT payments %d\nRESULT copy %s\nRESULT peak %lld\n", saved.constData(),
                document.PaymentCount(), copy.constData(), static_cast<long long>(peak));
    std::fflush(stdout);
}

TEST_F(MainDocumentAddressSpaceTest, ASaveAtAnyLimitWritesTheWholeBatchOrSaysThereIsNoMemory)
{
    const QString folder = TestEnvironment::freshDir(QStringLiteral("save-address-space"));
    const QString large = folder + QStringLiteral("/large.xml");
    const QString copy = folder + QStringLiteral("/copy.xml");
    const QByteArray original = manyPaymentsBatchXml(validJQ(QStringLiteral("01234567")).toUtf8(), LargePayments);
    const QByteArray noMemory = "0|There was not enough memory to complete the operation.";
    const auto run = [&](qint64 allowed) {
        TestFiles::writeFile(large, original);
        QFile::remove(copy);
        TAddressSpaceChildRun child = runAddressSpaceChild(SaveChildVariable, SaveChildTest, allowed, large, copy);
        if (!child.normalExit || child.exitCode != 0)
            ADD_FAILURE() << "child output:\n" << child.output.constData();
        EXPECT_EQ(child.result("payments").toInt(), LargePayments);
        // The batch went on: with the limit lifted it saves whole.
        EXPECT_EQ(child.result("copy"), "1|");
        EXPECT_TRUE(TestFiles::readFile(copy).contains(ChangedOwner));
        return child;
    };

    // Without a limit: what the save takes.
    const TAddressSpaceChildRun free = run(0);
    ASSERT_EQ(free.result("save"), "1|");
    const qint64 peak = free.result("peak").toLongLong();
    ASSERT_GT(peak, 0);

    // The save writes payment by payment and needs no more than the open
    // left behind, so even the smallest limits may let it through; where
    // one does not, the old file stays whole.
    QList<qint64> limits{256 * 1024, 1024 * 1024};
    for (const int percent : {10, 30, 50, 70, 90, 120})
        limits.append(peak * percent / 100);
    for (const qint64 allowed : limits) {
        SCOPED_TRACE(QStringLiteral("%1 bytes beyond what is in use (the save's peak: %2)").arg(allowed).arg(peak).toStdString());
        const TAddressSpaceChildRun child = run(allowed);
        const QByteArray written = TestFiles::readFile(large);
        if (child.result("save") == noMemory) {
            EXPECT_EQ(written, original) << "the old file stays whole";
        } else {
            EXPECT_EQ(child.result("save"), "1|");
            EXPECT_TRUE(written.contains(ChangedOwner));
        }
    }
}
