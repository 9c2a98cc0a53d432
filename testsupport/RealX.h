#pragma once

#include <QApplication>
#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>

class QWidget;

// Tests of what a user meets through focus, keys, pointer and the window
// manager run on the xcb platform under a real X server (xvfb-run) with
// openbox managing the windows, and are driven by real X input events sent
// through the XTest extension (xdotool). Offscreen events arrive in another
// order, so they prove nothing of this kind.
//
// A test suite of this kind is named "...RealX"; ctest runs those suites of a
// test program under xvfb-run (brenvik_add_real_x_tests). Every such test
// starts with REQUIRE_REAL_X(): in the offscreen run it skips the test; on
// the xcb platform, where the run asks for a real X server, a setup that
// cannot work (no xdotool, openbox that does not start) fails it with the
// reason, so that such a run never passes without having run a test.
namespace RealX {

// True when the application runs on the xcb platform: the run asks for a
// real X server.
bool Asked();

// Why the real-X tests cannot run here, empty when they can: xdotool is
// there and a window manager manages this display. The first call starts
// openbox where none does (ended when the test program ends) and waits
// until it manages windows; the answer is kept for every later test.
QString Missing();

// Shows the top-level window `w`, waits until the window manager has mapped
// it, activates it through the window manager and waits until Qt sees it
// active and `w` has been painted. The first window of a test program
// waits for the program's first paint too (fonts, input method, the
// accessibility bridge), which on a busy machine takes seconds.
bool ShowActive(QWidget *w, int timeoutMs = 15000);

// Real key presses: xdotool's key names separated by blanks ("Tab",
// "shift+Tab", "ctrl+a BackSpace", "Return"), sent to the focused window.
void Keys(const QString &keys);
// Types `text` character by character, about 30 ms a key.
void Type(const QString &text);
// Moves the pointer onto `pos` of `w` (its centre by default) and clicks as
// a person does: the button held about 100 ms, then released. A single
// click, even right after another on the same point: a click near the last
// one waits until the double-click interval has passed.
void Click(QWidget *w, QPoint pos = QPoint(-1, -1), int button = 1);
// Two such clicks of the left button inside the double-click interval.
void DoubleClick(QWidget *w, QPoint pos = QPoint(-1, -1));
// Turns the mouse wheel over `pos` of `w` by `notches` (positive towards the
// user, which scrolls down), a notch every 80 ms as a hand turns it.
void Wheel(QWidget *w, QPoint pos, int notches);
// Moves the pointer onto `pos` of `w` (its centre by default) in a few
// steps, as a hand moves it.
void MoveTo(QWidget *w, QPoint pos = QPoint(-1, -1));

// Processes events until `condition` holds or `timeoutMs` passed. False
// when it ran out: the caller checks it (EXPECT_TRUE / ASSERT_TRUE, whose
// message names the condition), so that a wait that ran out fails where it
// happened rather than as a later, unrelated expectation. Programs that use
// these helpers are built with unused results as errors.
[[nodiscard]] bool WaitFor(const std::function<bool()> &condition, int timeoutMs = 3000);
// Waits until the program has handled every event the X server sent it
// before now (and what Qt posted on handling them): a round trip through the
// server whose answer arrives as an event behind them. What the window
// manager does in answer to an event comes later: wait for that with WaitFor.
// Every xdotool step (Keys, Type, Click, MoveTo) ends with it and records a
// test failure naming the step when it runs out. False when the answer did
// not come within `timeoutMs`.
[[nodiscard]] bool Sync(int timeoutMs = 3000);
// Waits until a press now cannot make a double click with the last click:
// until the X server's clock, which stamps the events Qt compares, has gone
// on by the double-click interval since the last xdotool step ended. Two
// clicks a person makes apart, on one point or two close points.
[[nodiscard]] bool WaitPastDoubleClick();

// The 32-bit values of the property `atom` of the X window of `w`'s window
// (empty when it is not set), e.g. "_MOTIF_WM_HINTS" or "_NET_WM_WINDOW_TYPE".
QVector<quint32> WindowProperty32(const QWidget *w, const char *atom);
// The name of an X atom, e.g. of a window type read by WindowProperty32.
QByteArray AtomName(quint32 atom);
// Sends WM_DELETE_WINDOW to `w`'s window, as a window manager does when the
// title bar's close button is pressed or Alt+F4 is chosen.
void SendDeleteWindow(const QWidget *w);

// The top-level window of class `T` that the window manager has made active
// (a message box a step waits for), or none.
template<class T>
T *ActiveWindowOf()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<T *>(w); window && window->isActiveWindow())
            return window;
    return nullptr;
}

// Sends `w`'s window the ConfigureNotify a window manager sends while it
// frames a window and has not yet placed the frame: the window reported at
// `rootPos` (root coordinates), whatever the server has. Waits until the
// program has handled it.
void SendConfigureNotify(const QWidget *w, QPoint rootPos);
// Where the X server has `w`'s window, in root coordinates and Qt's
// (device-independent) pixels: what the screen shows, whatever the program
// was last told.
QRect ServerGeometry(const QWidget *w);
// The frame the window manager has put around `w`'s window: ServerGeometry
// grown by the extents the manager wrote (_NET_FRAME_EXTENTS), in Qt's
// pixels; empty until it has framed the window. Qt's own frameGeometry()
// may keep margins it measured while the frame was still being made.
QRect ManagedFrame(const QWidget *w);

// Shows `window` active, puts the focus on `from`, presses `keys` (as Keys)
// and waits until `target` has the focus. False when one step failed.
bool MoveFocus(QWidget *window, QWidget *from, const QString &keys, QWidget *target);

// Runs `trigger`, which opens a modal window (a message box) in a loop of its
// own, presses `keys` (as Keys) in that window once it is active and waits
// until they were sent. False when no modal window came up in time.
bool AnswerModal(const std::function<void()> &trigger, const QString &keys, int timeoutMs = 5000);

// What the X server shows of `w` now, read from the screen without
// processing any event; a null image while `w`'s window is not viewable.
QImage ScreenImage(const QWidget *w);
// How many pixels of `image` are dark (text drawn, not a blank face).
int DarkPixels(const QImage &image);

// Presses the left button on `from` of `w`, moves to `to` and releases it
// there (a splitter or a scroll bar dragged). Near the last click it first
// lets the double-click interval pass, as Click does.
void Drag(QWidget *w, QPoint from, QPoint to);

// Puts `text` on the X clipboard (CLIPBOARD, or the PRIMARY selection when
// `primary`) through another X client, xclip, as a text copied in another
// program; waits until this program's clipboard reads it. False when xclip
// is missing or the text never arrives.
bool SetForeignClipboard(const QString &text, bool primary = false);

} // namespace RealX

// Skips the calling test off the xcb platform (the offscreen run); fails it
// with the reason where the run asks for a real X server that cannot work.
#define REQUIRE_REAL_X()                                                                            \
    do {                                                                                            \
        if (!RealX::Asked())                                                                        \
            GTEST_SKIP() << "runs on the xcb platform under xvfb-run (ctest's _RealX entry)";       \
        if (const QString missing = RealX::Missing(); !missing.isEmpty())                           \
            FAIL() << "real X: " << missing.toStdString();                                          \
    } while (false)

// Skips the calling test unless another X client can own the clipboard.
#define REQUIRE_FOREIGN_CLIPBOARD()                                                                 \
    do {                                                                                            \
        if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())                      \
            GTEST_SKIP() << "needs xclip (scripts/deps installs it)";                               \
    } while (false)
