#include "FormMain.h"

#include "FormMainProbe.h"
#include "LongWork.h"
#include "MainWindowProgram.h"
#include "PaytoolFixtures.h"
#include "RealX.h"
#include "ScreenWatcher.h"
#include "TBusyPresenter.h"
#include "TStatusBar.h"
#include "TestEnvironment.h"
#include "Te3_DLDrawGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace PaytoolFixtures;

namespace {

// Enough payments that saving them takes well over the moment after which
// long work shows itself, even on a quick machine.
constexpr int LongSavePayments = 100000;

// Counts the files renamed into a folder: each save renames its temporary
// file over the batch once.
class TRenameCounter
{
public:
    explicit TRenameCounter(const QString &folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          m_watch(m_fd >= 0 ? inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_MOVED_TO) : -1)
    {
    }
    ~TRenameCounter()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TRenameCounter(const TRenameCounter &) = delete;
    TRenameCounter &operator=(const TRenameCounter &) = delete;

    bool Ready() const { return m_watch >= 0; }
    // The renames since the last call.
    int Take()
    {
        alignas(inotify_event) char buffer[16384];
        int count = 0;
        for (ssize_t length; (length = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char *at = buffer; at < buffer + length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                count += (event->mask & IN_MOVED_TO) ? 1 : 0;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return count;
    }

private:
    int m_fd;
    int m_watch;
};

class FormMainBusyRealX : public MainWindowProgram
{
protected:
    void TearDown() override
    {
        watcher.reset();
        if (form) {
            form->CloseWithoutQuestions();
            form.reset();
        }
        MainWindowProgram::TearDown();
    }

    // Shows the main window active on a batch of `payments` payments, the
    // pointer over its payment list, and learns from the X server what the
    // cursor and the status bar look like idle and what the busy cursor is.
    void ShowOn(int payments)
    {
        folder = TestEnvironment::freshDir(QStringLiteral("busy"));
        const QString file = folder + QStringLiteral("/batch.xml");
        QStringList numbers;
        for (int i = 0; i < payments; ++i)
            numbers << validJQ(QStringLiteral("%1").arg(10000000 + i));
        ASSERT_NO_FATAL_FAILURE(writeBatch(file, numbers, QStringLiteral("28000001")));

        form = std::make_unique<TFormMain>();
        form->SkipFirstActivation();
        ASSERT_TRUE(RealX::ShowActive(form.get()));
        form->OpenDocument(file);
        ASSERT_EQ(form->Document().PaymentCount(), payments);
        const TFormMainProbe probe(*form);
        statusBar = probe.StatusBar();
        modeText = statusBar->PanelText();
        RealX::MoveTo(probe.MainFees()->viewport());
        ASSERT_TRUE(RealX::Sync());

        watcher = std::make_unique<TScreenWatcher>(QRect(statusBar->mapToGlobal(QPoint(0, 0)), statusBar->size()));
        ASSERT_TRUE(watcher->Watching()) << "no second connection to the X server, or no XFixes";
        ASSERT_TRUE(RealX::WaitFor([&] { return !watcher->Seen().empty(); }));
        idle = watcher->Last();
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        ASSERT_TRUE(RealX::WaitFor([&] { return watcher->Last().Cursor != idle.Cursor; }));
        busyCursor = watcher->Last().Cursor;
        QGuiApplication::restoreOverrideCursor();
        ASSERT_TRUE(RealX::WaitFor([&] { return watcher->Last().Cursor == idle.Cursor; }));
    }

    // Waits until the screen shows the idle cursor and status bar again.
    [[nodiscard]] bool BackToIdle() const
    {
        return RealX::Sync() && RealX::WaitFor([&] {
                   return watcher->Last().Cursor == idle.Cursor && watcher->Last().Area == idle.Area;
               });
    }

    // Whether the watcher saw the busy cursor, and the status bar other than
    // idle, among what it saw from sight `from` on.
    bool SeenBusyCursorSince(size_t from) const
    {
        const std::vector<TScreenWatcher::TSight> seen = watcher->Seen();
        return std::any_of(seen.begin() + long(from), seen.end(),
                           [&](const TScreenWatcher::TSight &s) { return s.Cursor == busyCursor; });
    }
    bool SeenStatusTextSince(size_t from) const
    {
        const std::vector<TScreenWatcher::TSight> seen = watcher->Seen();
        return std::any_of(seen.begin() + long(from), seen.end(),
                           [&](const TScreenWatcher::TSight &s) { return s.Area != idle.Area; });
    }

    std::unique_ptr<TFormMain> form;
    std::unique_ptr<TScreenWatcher> watcher;
    QString folder;
    TStatusBar *statusBar = nullptr;
    QString modeText;
    TScreenWatcher::TSight idle;
    unsigned long busyCursor = 0;
};

// Work on the program's own thread that ticks for `ms` milliseconds, or,
// with `until`, until that holds (at most a minute).
void TickingWork(int ms, const std::function<bool()> &until = {})
{
    const TLongWork work(QStringLiteral("Working …"));
    QElapsedTimer clock;
    clock.start();
    while (until ? !until() && clock.elapsed() < 60000 : clock.elapsed() < ms) {
        TLongWork::Tick();
        QThread::msleep(1);
    }
}

} // namespace

// A save that takes long shows the busy cursor over the window and
// "Saving …" in the status bar while it runs, and takes both away when it
// ends.
TEST_F(FormMainBusyRealX, ALongSaveShowsTheBusyCursorAndTextAndTakesThemAwayWhenItEnds)
{
    REQUIRE_REAL_X();
    ASSERT_NO_FATAL_FAILURE(ShowOn(LongSavePayments));
    form->Model().SetModified(true);
    TRenameCounter renames(folder);
    ASSERT_TRUE(renames.Ready());
    const size_t before = watcher->Seen().size();
    RealX::Keys(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(RealX::WaitFor([&] { return !form->Model().AsksToSave(); }, 60000))
        << "the save never ended; a dialog open: " << (QApplication::activeModalWidget() != nullptr)
        << ", renames " << renames.Take();
    ASSERT_TRUE(BackToIdle()) << "the busy cursor or text stayed after the save";
    EXPECT_TRUE(SeenBusyCursorSince(before)) << "the busy cursor was never seen during the save";
    EXPECT_TRUE(SeenStatusTextSince(before)) << "the status bar never showed the save's text";
    EXPECT_EQ(statusBar->PanelText(), modeText);
    EXPECT_EQ(renames.Take(), 1);

    // Once the work is over the window takes keys again.
    form->Model().SetModified(true);
    RealX::Keys(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(RealX::WaitFor([&] { return !form->Model().AsksToSave(); }, 60000));
    EXPECT_EQ(renames.Take(), 1);
}

// What a person types and clicks once the busy cursor shows has no effect
// when the work ends: a Ctrl+S saves nothing, Ctrl+Alt+N adds no payment, a
// click on another payment does not choose it. The input comes from a second
// X client while the work holds the program's thread, and the work lasts
// until the X server has handled it.
TEST_F(FormMainBusyRealX, KeysAndClicksGivenWhileTheBusyCursorShowsHaveNoEffectOnceTheWorkEnds)
{
    REQUIRE_REAL_X();
    ASSERT_NO_FATAL_FAILURE(ShowOn(3));
    form->Model().SetModified(true);
    Te3_DLDrawGrid *payments = TFormMainProbe(*form).MainFees();
    const int current = payments->Row();
    const int row = current == payments->FixedRows() + 2 ? payments->FixedRows() : payments->FixedRows() + 2;
    const QRect cell = payments->CellRect(1, row);
    ASSERT_FALSE(cell.isEmpty());
    const QPoint at = (QPointF(payments->viewport()->mapToGlobal(cell.center())) * payments->devicePixelRatioF())
                          .toPoint();
    TRenameCounter renames(folder);
    ASSERT_TRUE(renames.Ready());

    watcher->ReactTo([this](const TScreenWatcher::TSight &s) { return s.Cursor == busyCursor; },
                     {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("ctrl+s"),
                      QStringLiteral("ctrl+alt+n"), QStringLiteral("mousemove"), QString::number(at.x()),
                      QString::number(at.y()), QStringLiteral("mousedown"), QStringLiteral("1"),
                      QStringLiteral("sleep"), QStringLiteral("0.1"), QStringLiteral("mouseup"), QStringLiteral("1")});
    TickingWork(0, [this] { return watcher->Reacted(); });
    ASSERT_TRUE(watcher->Reacted()) << "the busy cursor never showed, or xdotool failed";
    ASSERT_TRUE(BackToIdle()) << "the busy cursor or text stayed after the work";
    EXPECT_EQ(renames.Take(), 0) << "the Ctrl+S saved";
    EXPECT_TRUE(form->Model().AsksToSave());
    EXPECT_EQ(form->Document().PaymentCount(), 3) << "the Ctrl+Alt+N added a payment";
    EXPECT_EQ(payments->Row(), current) << "the click chose another payment";

    // The same input after the work acts.
    RealX::Keys(QStringLiteral("ctrl+alt+n"));
    ASSERT_TRUE(RealX::WaitFor([&] { return form->Document().PaymentCount() == 4; }));
}

// Work shorter than the moment after which it shows itself shows neither
// the busy cursor nor its text; longer work shows both.
TEST_F(FormMainBusyRealX, OnlyWorkLongerThanItsMomentShowsTheBusyCursorAndText)
{
    REQUIRE_REAL_X();
    ASSERT_NO_FATAL_FAILURE(ShowOn(3));
    const struct {
        int ms;
        bool shown;
    } rows[] = {
        {TBusyPresenter::ShowAfterMs * 2 / 3, false},
        {TBusyPresenter::ShowAfterMs * 5, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.ms << " ms of work");
        const size_t before = watcher->Seen().size();
        TickingWork(row.ms);
        ASSERT_TRUE(BackToIdle()) << "the busy cursor or text stayed after the work";
        EXPECT_EQ(SeenBusyCursorSince(before), row.shown);
        EXPECT_EQ(SeenStatusTextSince(before), row.shown);
        EXPECT_EQ(statusBar->PanelText(), modeText);
    }
}
