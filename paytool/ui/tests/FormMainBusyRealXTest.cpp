#include "FormMain.h"

#include "FormMainProbe.h"
#include "MainWindowProgram.h"
#include "PaytoolFixtures.h"
#include "RealX.h"
#include "ScreenWatcher.h"
#include "TStatusBar.h"
#include "TestEnvironment.h"
#include "Te3_DLDrawGrid.h"

#include <QElapsedTimer>
#include <QFile>
#include <QApplication>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>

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
        if (form) {
            form->CloseWithoutQuestions();
            form.reset();
        }
        MainWindowProgram::TearDown();
    }

    std::unique_ptr<TFormMain> form;
};

} // namespace

// A save that takes long shows the busy cursor over the window and
// "Saving …" in the status bar while it runs, and takes both away when it
// ends; a second Ctrl+S pressed meanwhile starts no second save.
TEST_F(FormMainBusyRealX, ALongSaveShowsTheBusyCursorAndTextAndTakesNoSecondSave)
{
    REQUIRE_REAL_X();
    const QString folder = TestEnvironment::freshDir(QStringLiteral("busy"));
    const QString file = folder + QStringLiteral("/large.xml");
    QStringList numbers;
    for (int i = 0; i < LongSavePayments; ++i)
        numbers << validJQ(QStringLiteral("%1").arg(10000000 + i));
    ASSERT_NO_FATAL_FAILURE(writeBatch(file, numbers, QStringLiteral("28000001")));

    form = std::make_unique<TFormMain>();
    form->SkipFirstActivation();
    ASSERT_TRUE(RealX::ShowActive(form.get()));
    form->OpenDocument(file);
    ASSERT_EQ(form->Document().PaymentCount(), LongSavePayments);
    form->Model().SetModified(true);
    const TFormMainProbe probe(*form);
    TStatusBar *statusBar = probe.StatusBar();
    const QString modeText = statusBar->PanelText();
    RealX::MoveTo(probe.MainFees()->viewport());
    ASSERT_TRUE(RealX::Sync());

    TScreenWatcher watcher(QRect(statusBar->mapToGlobal(QPoint(0, 0)), statusBar->size()));
    ASSERT_TRUE(watcher.Watching()) << "no second connection to the X server, or no XFixes";
    // The pictures of the cursor and the status bar as they are, and of the
    // busy cursor, as the X server shows them.
    ASSERT_TRUE(RealX::WaitFor([&] { return !watcher.Seen().empty(); }));
    const TScreenWatcher::TSight idle = watcher.Last();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ASSERT_TRUE(RealX::WaitFor([&] { return watcher.Last().Cursor != idle.Cursor; }));
    const unsigned long busyCursor = watcher.Last().Cursor;
    QGuiApplication::restoreOverrideCursor();
    ASSERT_TRUE(RealX::WaitFor([&] { return watcher.Last().Cursor == idle.Cursor; }));

    TRenameCounter renames(folder);
    ASSERT_TRUE(renames.Ready());
    const size_t before = watcher.Seen().size();
    // Two saves asked for at once: the second press comes while the first
    // save runs.
    RealX::Keys(QStringLiteral("ctrl+s ctrl+s"));
    ASSERT_TRUE(RealX::WaitFor([&] { return !form->Model().AsksToSave(); }, 60000))
        << "the save never ended; a dialog open: " << (QApplication::activeModalWidget() != nullptr)
        << ", renames " << renames.Take();
    ASSERT_TRUE(RealX::Sync());
    ASSERT_TRUE(RealX::WaitFor([&] { return watcher.Last().Cursor == idle.Cursor && watcher.Last().Area == idle.Area; }))
        << "the busy cursor or text stayed after the save";

    const std::vector<TScreenWatcher::TSight> seen = watcher.Seen();
    const auto during = [&](auto predicate) { return std::any_of(seen.begin() + long(before), seen.end(), predicate); };
    EXPECT_TRUE(during([&](const TScreenWatcher::TSight &s) { return s.Cursor == busyCursor; }))
        << "the busy cursor was never seen during the save";
    EXPECT_TRUE(during([&](const TScreenWatcher::TSight &s) { return s.Area != idle.Area; }))
        << "the status bar never showed the save's text";
    EXPECT_EQ(statusBar->PanelText(), modeText);
    EXPECT_EQ(renames.Take(), 1) << "the second Ctrl+S, pressed during the save, saved again";

    // Once the work is over the window takes keys again.
    form->Model().SetModified(true);
    RealX::Keys(QStringLiteral("ctrl+s"));
    ASSERT_TRUE(RealX::WaitFor([&] { return !form->Model().AsksToSave(); }, 60000));
    EXPECT_EQ(renames.Take(), 1);
}
