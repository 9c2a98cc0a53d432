// The main window on a real X server opening a batch too large for the
// address space left (RLIMIT_AS, as `ulimit -v` sets it): the "too large"
// message box comes up and is answered with a real key, the window goes on
// to open a small batch and closes as the window manager asks, and the
// process never ends by a signal. The window runs in a child process of its
// own, as the limit cannot be taken back.
#include "FormMain.h"

#include "MainDocument.h"
#include "MainWindowProgram.h"
#include "MessageNotifier.h"
#include "PaytoolFixtures.h"
#include "RealX.h"
#include "TMessageForm.h"
#include "TMessageFormPresenter.h"
#include "Te3_Label.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>

using namespace PaytoolFixtures;

namespace {

// Set for the child run: "<address space allowed above what is in use once
// the window is shown, in bytes, 0 for no limit>;<large batch>;<small batch>".
const char *const ChildVariable = "BRENVIK_WINDOW_ADDRESS_SPACE_CHILD";
const char *const ChildTest = "FormMainAddressSpaceRealX.ChildOpensUnderTheLimitGiven";
constexpr int LargePayments = 60000;
// The limit of the refused open: the program's reserve for the message
// (64 MiB) and 32 MiB for the parse, far below what the large batch needs,
// so that the open fails in the parse, not at the edge where the batch just
// fits and what comes after it runs short.
constexpr qint64 AllowedAddressSpace = qint64(96) << 20;
constexpr int SmallPayments = 3;

// Opens `file` in `form` as Ctrl+O does; each message box that comes up is
// read and answered with a real Return. "<payments kept>|<messages shown>".
QByteArray openAnswered(TFormMain &form, const QString &file)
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
        RealX::Sync();
        RealX::Keys(QStringLiteral("Return"));
    });
    answer.start(50);
    form.OpenDocument(file);
    return QByteArray::number(form.Document().PaymentCount()) + '|' + shown.join(u'|').toUtf8();
}

class FormMainAddressSpaceRealX : public MainWindowProgram
{
protected:
    // Runs the child test with `allowed` bytes of address space above what
    // it uses with its window shown (0: no limit).
    static TAddressSpaceChildRun runChild(qint64 allowed, const QString &large, const QString &small)
    {
        TAddressSpaceChildRun run = runAddressSpaceChild(ChildVariable, ChildTest, allowed, large, small);
        if (!run.normalExit || run.exitCode != 0 || run.result("closed") != "yes")
            ADD_FAILURE() << "child output:\n" << run.output.constData();
        return run;
    }
};

} // namespace

// The child's part: started only by the test below, with its limit.
TEST_F(FormMainAddressSpaceRealX, ChildOpensUnderTheLimitGiven)
{
    const QList<QByteArray> parts = qgetenv(ChildVariable).split(';');
    if (parts.size() != 3)
        GTEST_SKIP() << "runs only as the child of ATooLargeBatchIsRefusedAndTheWindowGoesOn";
    REQUIRE_REAL_X();
    TMessageFormPresenter presenter;
    SetMessageNotifier(&presenter);
    auto form = std::make_unique<TFormMain>();
    form->SkipFirstActivation();
    ASSERT_TRUE(RealX::ShowActive(form.get()));

    const qint64 allowed = parts[0].toLongLong();
    const qint64 inUse = addressSpaceBytes("VmSize:");
    if (allowed > 0) {
        const rlimit limit {rlim_t(inUse + allowed), rlim_t(inUse + allowed)};
        ASSERT_EQ(::setrlimit(RLIMIT_AS, &limit), 0);
    }
    const QByteArray large = openAnswered(*form, QString::fromLocal8Bit(parts[1]));
    const qint64 peak = addressSpaceBytes("VmPeak:") - inUse;
    const QByteArray small = openAnswered(*form, QString::fromLocal8Bit(parts[2]));
    // Closed as the title bar's close button does: an unchanged batch goes
    // without a question.
    QPointer<TFormMain> shown = form.get();
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    RealX::SendDeleteWindow(form.get());
    const bool closed = RealX::WaitFor([&] { return shown && !shown->isVisible(); }, 10000);
    SetMessageNotifier(nullptr);
    std::printf("RESULT large %s\nRESULT small %s\nRESULT closed %s\nRESULT peak %lld\n", large.constData(),
                small.constData(), closed ? "yes" : "no", static_cast<long long>(peak));
    std::fflush(stdout);
}

TEST_F(FormMainAddressSpaceRealX, ATooLargeBatchIsRefusedAndTheWindowGoesOn)
{
    REQUIRE_REAL_X();
    const QString folder = TestEnvironment::freshDir(QStringLiteral("address-space"));
    const QString large = folder + QStringLiteral("/large.xml");
    const QString small = folder + QStringLiteral("/small.xml");
    const QByteArray number = validJQ(QStringLiteral("01234567")).toUtf8();
    TestFiles::writeFile(large, manyPaymentsBatchXml(number, LargePayments));
    TestFiles::writeFile(small, manyPaymentsBatchXml(number, SmallPayments));
    const QByteArray smallOpened = QByteArray::number(SmallPayments) + '|';

    // Without a limit the large batch opens whole, and takes well over
    // half as much again as the limit below.
    const TAddressSpaceChildRun free = runChild(0, large, small);
    ASSERT_EQ(free.result("large"), QByteArray::number(LargePayments) + '|');
    ASSERT_GT(free.result("peak").toLongLong(), AllowedAddressSpace * 3 / 2);

    const TAddressSpaceChildRun limited = runChild(AllowedAddressSpace, large, small);
    EXPECT_TRUE(limited.normalExit);
    EXPECT_EQ(limited.exitCode, 0);
    EXPECT_EQ(limited.result("large"), "0|" + QStringLiteral("File \"%1\" is too large to open.").arg(large).toUtf8())
        << "peak without a limit: " << free.result("peak").toLongLong() << " bytes";
    EXPECT_EQ(limited.result("small"), smallOpened);
    EXPECT_EQ(limited.result("closed"), "yes");
}
