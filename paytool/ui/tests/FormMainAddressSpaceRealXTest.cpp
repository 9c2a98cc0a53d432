// The main window on a real X server opening a large batch with little
// address space left (RLIMIT_AS, as `ulimit -v` sets it), at several limits:
// each open either shows the whole batch in the payment list or brings up the
// "too large" message box (answered with a real key) with no payment kept;
// the window goes on to open a small batch and closes as the window manager
// asks, and the process never ends by a signal nor hangs. The window runs in
// a child process of its own, as the limit cannot be taken back.
#include "FormMain.h"

#include "MainDocument.h"
#include "MainWindowProgram.h"
#include "MessageNotifier.h"
#include "PaytoolFixtures.h"
#include "RealX.h"
#include "Sanitizers.h"
#include "TMessageForm.h"
#include "TMessageFormPresenter.h"
#include "Te3_DLDrawGrid.h"
#include "Te3_Label.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QApplication>
#include <QEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include <sys/resource.h>

#include <cstdio>

using namespace PaytoolFixtures;

namespace {

// Set for the child run: "<address space allowed above what is in use once
// the window is shown, in bytes, 0 for no limit>;<large batch>;<small batch>".
const char *const ChildVariable = "BRENVIK_WINDOW_ADDRESS_SPACE_CHILD";
const char *const ChildTest = "FormMainAddressSpaceRealX.ChildOpensUnderTheLimitGiven";
constexpr int SmallPayments = 3;

// A limit of the table: MiB allowed above what the shown window uses, and
// the payments of the large batch opened under it.
struct TLimitRow {
    int AllowedMiB;
    int Payments;
};

// 96 MiB: the program's reserve for the message (64 MiB) and 32 MiB for the
// parse, far below what either batch needs, so that the open fails in the
// parse. The others lie where a batch just fits or just fails to, so that
// the window fills and paints its lists with little room left: a thread Qt
// paints with that had to be made then could not be, and the window hung
// waiting for its part, or an allocation in a library ended the program.
const TLimitRow LimitRows[] = {{96, 60000},  {120, 20000}, {130, 20000}, {137, 20000},
                               {145, 20000}, {150, 20000}, {155, 20000}, {270, 60000}};

// Counts the paint events of a widget.
class TPaintCounter : public QObject
{
public:
    explicit TPaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++Count;
        return QObject::eventFilter(watched, event);
    }
};

// Runs `work`, each message box that comes up meanwhile read and answered
// with a real Return; the messages shown.
QStringList answeredWhile(const std::function<void()> &work)
{
    QStringList shown;
    QPointer<QWidget> answered;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<TMessageForm *>(QApplication::activeModalWidget());
        if (!box || box == answered || !box->isActiveWindow())
            return;
        answered = box;
        shown.append(box->MessageLabel->GetCaption());
        EXPECT_TRUE(RealX::Sync());
        RealX::Keys(QStringLiteral("Return"));
    });
    answer.start(50);
    work();
    answer.stop();
    return shown;
}

// Opens `file` in `form` as Ctrl+O does, each message box that comes up read
// and answered with a real Return, and waits until the payment list has
// painted afterwards. "<payments kept>|<payment rows painted>|<messages shown>".
QByteArray openAnswered(TFormMain &form, const QString &file)
{
    auto *grid = form.findChild<Te3_DLDrawGrid *>(QStringLiteral("ddgMainFees"));
    TPaintCounter painted(grid->viewport());
    const QStringList shown = answeredWhile([&] { form.OpenDocument(file); });
    const int before = painted.Count;
    grid->viewport()->update();
    const bool repainted = RealX::WaitFor([&] { return painted.Count > before; }, 10000);
    const int rows = repainted ? grid->RowCount() - grid->FixedRows() : -1;
    return QByteArray::number(form.Document().PaymentCount()) + '|' + QByteArray::number(rows) + '|'
           + shown.join(u'|').toUtf8();
}

class FormMainAddressSpaceRealX : public MainWindowProgram
{
protected:
    void SetUp() override
    {
        MainWindowProgram::SetUp();
        SKIP_ADDRESS_SPACE_LIMIT_UNDER_ASAN();
    }
    void TearDown() override
    {
        SetMessageNotifier(nullptr);
        MainWindowProgram::TearDown();
    }
    // The main window shown and active, its message boxes on the screen.
    std::unique_ptr<TFormMain> showWindow()
    {
        SetMessageNotifier(&m_presenter);
        auto form = std::make_unique<TFormMain>();
        form->SkipFirstActivation();
        EXPECT_TRUE(RealX::ShowActive(form.get()));
        return form;
    }
    // Closed as the title bar's close button does: a batch without changes
    // goes without a question. Whether the window went.
    static bool closeWindow(TFormMain &form)
    {
        QPointer<TFormMain> shown = &form;
        form.setAttribute(Qt::WA_DeleteOnClose, false);
        RealX::SendDeleteWindow(&form);
        const bool closed = RealX::WaitFor([&] { return shown && !shown->isVisible(); }, 10000);
        SetMessageNotifier(nullptr);
        return closed;
    }

    // Runs the child test with `allowed` bytes of address space above what
    // it uses with its window shown (0: no limit).
    static TAddressSpaceChildRun runChild(qint64 allowed, const QString &large, const QString &small)
    {
        TAddressSpaceChildRun run = runAddressSpaceChild(ChildVariable, ChildTest, allowed, large, small);
        if (!run.normalExit || run.exitCode != 0 || run.result("closed") != "yes")
            ADD_FAILURE() << "child output:\n" << run.output.constData();
        return run;
    }

private:
    TMessageFormPresenter m_presenter;
};

} // namespace

// The child's part: started only by the test below, with its limit.
TEST_F(FormMainAddressSpaceRealX, ChildOpensUnderTheLimitGiven)
{
    const QList<QByteArray> parts = qgetenv(ChildVariable).split(';');
    if (parts.size() != 3)
        GTEST_SKIP() << "runs only as the child of AnOpenAtAnyLimitShowsTheWholeBatchOrSaysItIsTooLarge";
    REQUIRE_REAL_X();
    const std::unique_ptr<TFormMain> form = showWindow();

    const qint64 allowed = parts[0].toLongLong();
    const qint64 inUse = addressSpaceBytes("VmSize:");
    if (allowed > 0) {
        const rlimit limit {rlim_t(inUse + allowed), rlim_t(inUse + allowed)};
        ASSERT_EQ(::setrlimit(RLIMIT_AS, &limit), 0);
    }
    const QByteArray large = openAnswered(*form, QString::fromLocal8Bit(parts[1]));
    const qint64 peak = addressSpaceBytes("VmPeak:") - inUse;
    const QByteArray small = openAnswered(*form, QString::fromLocal8Bit(parts[2]));
    const bool closed = closeWindow(*form);
    std::printf("RESULT large %s\nRESULT small %s\nRESULT closed %s\nRESULT peak %lld\n", large.constData(),
                small.constData(), closed ? "yes" : "no", static_cast<long long>(peak));
    std::fflush(stdout);
}

TEST_F(FormMainAddressSpaceRealX, AnOpenAtAnyLimitShowsTheWholeBatchOrSaysItIsTooLarge)
{
    REQUIRE_REAL_X();
    const QString folder = TestEnvironment::freshDir(QStringLiteral("address-space"));
    const QString small = folder + QStringLiteral("/small.xml");
    const QByteArray number = validJQ(QStringLiteral("01234567")).toUtf8();
    TestFiles::writeFile(small, manyPaymentsBatchXml(number, SmallPayments));
    const auto largeFile = [&](int payments) {
        const QString large = folder + QStringLiteral("/large-%1.xml").arg(payments);
        if (!QFileInfo::exists(large))
            TestFiles::writeFile(large, manyPaymentsBatchXml(number, payments));
        return large;
    };
    const QByteArray smallShown = QByteArray::number(SmallPayments) + '|' + QByteArray::number(SmallPayments) + '|';
    const auto whole = [](int payments) {
        return QByteArray::number(payments) + '|' + QByteArray::number(payments) + '|';
    };

    // Without a limit the larger batch opens whole, and takes well over
    // half as much again as the lowest limit.
    const TAddressSpaceChildRun free = runChild(0, largeFile(60000), small);
    ASSERT_EQ(free.result("large"), whole(60000));
    ASSERT_GT(free.result("peak").toLongLong(), (qint64(LimitRows[0].AllowedMiB) << 20) * 3 / 2);

    int shownWhole = 0;
    for (const TLimitRow &row : LimitRows) {
        SCOPED_TRACE(QStringLiteral("%1 payments, %2 MiB").arg(row.Payments).arg(row.AllowedMiB).toStdString());
        const QString large = largeFile(row.Payments);
        // No payment kept: the list shows its one blank row.
        const QByteArray tooLarge = "0|1|" + QStringLiteral("File \"%1\" is too large to open.").arg(large).toUtf8();
        const TAddressSpaceChildRun run = runChild(qint64(row.AllowedMiB) << 20, large, small);
        EXPECT_TRUE(run.normalExit);
        EXPECT_EQ(run.exitCode, 0);
        // The lowest limit fails in the parse.
        if (&row == &LimitRows[0])
            EXPECT_EQ(run.result("large"), tooLarge);
        else
            EXPECT_TRUE(run.result("large") == whole(row.Payments) || run.result("large") == tooLarge)
                << run.result("large").constData();
        EXPECT_EQ(run.result("small"), smallShown);
        EXPECT_EQ(run.result("closed"), "yes");
        shownWhole += run.result("large") == whole(row.Payments);
    }
    // The highest limits leave room for the batch: its showing is tried.
    EXPECT_GT(shownWhole, 0);
}

namespace {

// Set for the child run of a save: "<address space allowed above what is in
// use once the batch is open, in bytes, 0 for no limit>;<batch>;<unused>".
const char *const SaveChildVariable = "BRENVIK_WINDOW_SAVE_ADDRESS_SPACE_CHILD";
const char *const SaveChildTest = "FormMainAddressSpaceRealX.ChildSavesUnderTheLimitGiven";
constexpr int SavedPayments = 20000;
constexpr const char *ChangedOwner = "Changed owner";

} // namespace

// The child's part of the save: the batch opened and changed, Ctrl+S pressed
// under the limit and its message answered; then, with the limit lifted,
// Ctrl+S again and the window closed.
TEST_F(FormMainAddressSpaceRealX, ChildSavesUnderTheLimitGiven)
{
    const QList<QByteArray> parts = qgetenv(SaveChildVariable).split(';');
    if (parts.size() != 3)
        GTEST_SKIP() << "runs only as the child of ASaveWithLittleAddressSpaceWritesTheBatchAndTheWindowGoesOn";
    REQUIRE_REAL_X();
    const std::unique_ptr<TFormMain> form = showWindow();
    ASSERT_EQ(openAnswered(*form, QString::fromLocal8Bit(parts[1])),
              QByteArray::number(SavedPayments) + '|' + QByteArray::number(SavedPayments) + '|');
    // A payment that is not the one shown: the save writes it as it is.
    form->Document().GetPayment(SavedPayments - 1)->OwnerName = QString::fromLatin1(ChangedOwner);

    const QByteArray before = TestFiles::readFile(QString::fromLocal8Bit(parts[1]));
    TAddressSpaceLimit limit(parts[0].toLongLong());
    const QStringList limited = answeredWhile([] { RealX::Keys(QStringLiteral("ctrl+s")); });
    const qint64 peak = addressSpaceBytes("VmPeak:") - limit.InUse();
    limit.Lift();
    const bool unchanged = TestFiles::readFile(QString::fromLocal8Bit(parts[1])) == before;
    const bool shown = form->isVisible() && form->Document().PaymentCount() == SavedPayments;
    const QStringList again = answeredWhile([] { RealX::Keys(QStringLiteral("ctrl+s")); });
    const bool closed = closeWindow(*form);
    std::printf("RESULT save %s\nRESULT unchanged %s\nRESULT shown %s\nRESULT again %s\nRESULT closed %s\n"
                "RESULT peak %lld\n",
                limited.join(u'|').toUtf8().constData(), unchanged ? "yes" : "no", shown ? "yes" : "no",
                again.join(u'|').toUtf8().constData(), closed ? "yes" : "no", static_cast<long long>(peak));
    std::fflush(stdout);
}

// Ctrl+S with half the address space an unlimited save took: the save, which
// writes payment by payment, needs no more than the open left behind, so it
// writes the whole batch without a message; the window goes on, saves again
// and closes without a question.
TEST_F(FormMainAddressSpaceRealX, ASaveWithLittleAddressSpaceWritesTheBatchAndTheWindowGoesOn)
{
    REQUIRE_REAL_X();
    const QString folder = TestEnvironment::freshDir(QStringLiteral("save-address-space"));
    const QString large = folder + QStringLiteral("/large.xml");
    // Numbers of their own: the save asks about numbers found twice.
    const QByteArray original = manyPaymentsBatchXml(
        [](int i) { return validJQ(QStringLiteral("%1").arg(10000000 + i)).toUtf8(); }, SavedPayments);
    const auto run = [&](qint64 allowed) {
        TestFiles::writeFile(large, original);
        TAddressSpaceChildRun child = runAddressSpaceChild(SaveChildVariable, SaveChildTest, allowed, large, large);
        if (!child.normalExit || child.exitCode != 0 || child.result("closed") != "yes")
            ADD_FAILURE() << "child output:\n" << child.output.constData();
        EXPECT_EQ(child.result("shown"), "yes");
        EXPECT_EQ(child.result("again"), "");
        EXPECT_TRUE(TestFiles::readFile(large).contains(ChangedOwner));
        return child;
    };
    const TAddressSpaceChildRun free = run(0);
    ASSERT_EQ(free.result("save"), "");
    EXPECT_EQ(free.result("unchanged"), "no");
    const qint64 peak = free.result("peak").toLongLong();
    ASSERT_GT(peak, 0);

    const TAddressSpaceChildRun limited = run(peak / 2);
    EXPECT_EQ(limited.result("save"), "") << limited.output.right(2000).constData();
    EXPECT_EQ(limited.result("unchanged"), "no");
}

namespace {

// Set for the child run under a whole-process limit: "0;<large batch>;<small
// batch>", the limit set before the child's start.
const char *const WholeChildVariable = "BRENVIK_WINDOW_WHOLE_LIMIT_CHILD";
const char *const WholeChildTest = "FormMainAddressSpaceRealX.ChildRunsUnderAWholeProcessLimit";
constexpr int WholeLargePayments = 10000;

} // namespace

// The child's part under a limit on its whole life: the window shown, the
// large batch opened (whole, or "too large"), the small one opened, changed
// and saved with Ctrl+S, and the window closed.
TEST_F(FormMainAddressSpaceRealX, ChildRunsUnderAWholeProcessLimit)
{
    const QList<QByteArray> parts = qgetenv(WholeChildVariable).split(';');
    if (parts.size() != 3)
        GTEST_SKIP() << "runs only as the child of UnderAWholeProcessLimitTheWindowStartsOpensAndSaves";
    REQUIRE_REAL_X();
    const std::unique_ptr<TFormMain> form = showWindow();
    const qint64 idle = addressSpaceBytes("VmPeak:");
    const qint64 mapped = addressSpaceBytes("VmSize:");
    const QByteArray large = openAnswered(*form, QString::fromLocal8Bit(parts[1]));
    const qint64 opened = addressSpaceBytes("VmPeak:");
    const QByteArray small = openAnswered(*form, QString::fromLocal8Bit(parts[2]));
    form->Document().GetPayment(0)->OwnerName = QString::fromLatin1(ChangedOwner);
    const QStringList saved = answeredWhile([] { RealX::Keys(QStringLiteral("ctrl+s")); });
    const bool written = TestFiles::readFile(QString::fromLocal8Bit(parts[2])).contains(ChangedOwner);
    const bool closed = closeWindow(*form);
    std::printf("RESULT idle %lld\nRESULT mapped %lld\nRESULT opened %lld\nRESULT large %s\nRESULT small %s\n"
                "RESULT save %s\nRESULT written %s\nRESULT closed %s\n",
                static_cast<long long>(idle), static_cast<long long>(mapped), static_cast<long long>(opened),
                large.constData(), small.constData(),
                saved.join(u'|').toUtf8().constData(), written ? "yes" : "no", closed ? "yes" : "no");
    std::fflush(stdout);
}

// The window under an address-space limit on the whole process (`ulimit -v`
// before the start), at several limits from what it maps idle upward and at
// 1 GiB: it starts, opens a 10,000-payment batch whole or says it is too
// large, opens, saves and closes a small one, and never ends by a signal.
// At 1 GiB the batch opens whole: with a thread pool and allocator arenas
// sized by the number of cores, the idle window alone reserved more than
// that on a machine with 16 cores.
TEST_F(FormMainAddressSpaceRealX, UnderAWholeProcessLimitTheWindowStartsOpensAndSaves)
{
    REQUIRE_REAL_X();
    SKIP_ADDRESS_SPACE_LIMIT_UNDER_ASAN();
    const QString folder = TestEnvironment::freshDir(QStringLiteral("whole-address-space"));
    const QString small = folder + QStringLiteral("/small.xml");
    const QString large = folder + QStringLiteral("/large.xml");
    const QByteArray number = validJQ(QStringLiteral("01234567")).toUtf8();
    TestFiles::writeFile(large, manyPaymentsBatchXml(number, WholeLargePayments));
    const QByteArray whole = QByteArray::number(WholeLargePayments) + '|' + QByteArray::number(WholeLargePayments) + '|';
    const QByteArray tooLarge = "0|1|" + QStringLiteral("File \"%1\" is too large to open.").arg(large).toUtf8();
    // Numbers of their own: the save asks about numbers found twice.
    const QByteArray smallBatch = manyPaymentsBatchXml(
        [](int i) { return validJQ(QStringLiteral("%1").arg(10000000 + i)).toUtf8(); }, SmallPayments);
    const auto run = [&](qint64 wholeLimit) {
        TestFiles::writeFile(small, smallBatch);
        TAddressSpaceChildRun child = runAddressSpaceChild(WholeChildVariable, WholeChildTest, 0, large, small,
                                                           wholeLimit);
        EXPECT_TRUE(child.normalExit) << "ended by a signal";
        EXPECT_EQ(child.exitCode, 0);
        EXPECT_EQ(child.result("small"), QByteArray::number(SmallPayments) + '|' + QByteArray::number(SmallPayments) + '|');
        EXPECT_EQ(child.result("save"), "");
        EXPECT_EQ(child.result("written"), "yes");
        EXPECT_EQ(child.result("closed"), "yes");
        if (::testing::Test::HasFailure())
            ADD_FAILURE() << "child output:\n" << child.output.right(3000).constData();
        return child;
    };
    const TAddressSpaceChildRun free = run(0);
    ASSERT_EQ(free.result("large"), whole);
    const qint64 idle = free.result("idle").toLongLong();
    ASSERT_GT(idle, 0);
    std::printf("VmPeak idle %lld MiB (VmSize %lld MiB), with %d payments open %lld MiB\n",
                static_cast<long long>(idle >> 20), static_cast<long long>(free.result("mapped").toLongLong() >> 20),
                WholeLargePayments, static_cast<long long>(free.result("opened").toLongLong() >> 20));

    // Just above what the shown window maps, the batch finds no room; from
    // its peak on, some or all.
    const qint64 mapped = free.result("mapped").toLongLong();
    QList<qint64> limits{mapped + (qint64(16) << 20)};
    for (const int aboveMiB : {0, 32, 64, 128, 256})
        limits.append(idle + (qint64(aboveMiB) << 20));
    const qint64 oneGiB = qint64(1) << 30;
    limits.append(oneGiB);
    int saidTooLarge = 0;
    for (const qint64 limit : limits) {
        SCOPED_TRACE(QStringLiteral("limit %1 MiB").arg(limit >> 20).toStdString());
        const TAddressSpaceChildRun limited = run(limit);
        const bool shown = limited.result("large") == whole;
        EXPECT_TRUE(shown || limited.result("large") == tooLarge) << limited.result("large").constData();
        std::printf("limit %lld MiB: the large batch %s\n", static_cast<long long>(limit >> 20),
                    shown ? "opened whole" : "is too large to open");
        saidTooLarge += !shown;
        // The window's own reservations are small: 1 GiB holds the batch
        // many times over.
        if (limit == oneGiB) {
            EXPECT_TRUE(shown);
        }
    }
    EXPECT_GT(saidTooLarge, 0);
}

// Started under a limit that leaves too little room for its window (its own
// libraries take most of it), the program says so on standard error and
// ends with its exit code: it neither ends by a signal nor waits for good.
TEST_F(FormMainAddressSpaceRealX, WithoutRoomToStartTheProgramSaysSoAndEnds)
{
    REQUIRE_REAL_X();
    SKIP_ADDRESS_SPACE_LIMIT_UNDER_ASAN();
    // 100 MiB ended the program by SIGABRT, 120 MiB left it waiting without
    // a window.
    for (const int limitMiB : {100, 120}) {
        SCOPED_TRACE(limitMiB);
        QProcess program;
        program.setChildProcessModifier([limitMiB] {
            const rlimit limit {rlim_t(limitMiB) << 20, rlim_t(limitMiB) << 20};
            ::setrlimit(RLIMIT_AS, &limit);
        });
        program.start(QStringLiteral(BRENVIK_PROGRAM_DIR "/Brenviktool"), {});
        ASSERT_TRUE(program.waitForFinished(30000)) << "still running";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 3);
        EXPECT_EQ(program.readAllStandardError(),
                  "Brenviktool: not enough memory to start: less than 64 MiB of address space is left (ulimit -v)\n");
    }
}
