#include "RealX.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace RealX {
namespace {

// A person's pace: a button is held about 100 ms, a double click's two
// clicks follow each other well inside the double-click interval, typed text
// goes at about 30 ms a key, and the pointer travels in a few steps.
constexpr int kButtonHoldMs = 100;
const QString kButtonHold = QString::number(kButtonHoldMs / 1000.0);
const QString kDoubleClickPause = QStringLiteral("0.06");
const QString kTypingDelay = QStringLiteral("30");
const QString kMoveStepPause = QStringLiteral("0.01");
constexpr int kMoveSteps = 4;
constexpr int kMoveStepLength = 12;
// How far past the double-click interval a second click on purpose waits.
constexpr int kClickPause = 50;

xcb_connection_t *Connection()
{
    const auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(const char *name)
{
    xcb_connection_t *c = Connection();
    const auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(qstrlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(xcb_intern_atom_reply(c, cookie, nullptr), &free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The far end of Sync's round trip: a window of this program's connection
// that is never mapped. A change of its property comes back as an event
// behind every event the server had sent the program before the change.
// It goes with the application object that owns it.
class SyncMarker final : public QObject, public QAbstractNativeEventFilter
{
public:
    explicit SyncMarker(QCoreApplication *application)
        : QObject(application), m_connection(Connection()), m_window(xcb_generate_id(m_connection)),
          m_atom(Atom("_BRENVIK_REALX_SYNC"))
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        application->installNativeEventFilter(this);
    }

    xcb_window_t Window() const { return m_window; }
    // The X server's time of the last round trip's answer.
    xcb_timestamp_t Time() const { return m_time; }

    bool RoundTrip(int timeoutMs)
    {
        const quint32 sent = ++m_sent;
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, m_atom, XCB_ATOM_CARDINAL, 32, 1, &sent);
        xcb_flush(m_connection);
        return WaitFor([this, sent] { return m_received >= sent; }, timeoutMs);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (notify->window != m_window || notify->atom != m_atom)
            return false;
        ++m_received;
        m_time = notify->time;
        return true;
    }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_window;
    xcb_atom_t m_atom;
    quint32 m_sent = 0;
    quint32 m_received = 0;
    xcb_timestamp_t m_time = XCB_CURRENT_TIME;
};

SyncMarker &Marker()
{
    static QPointer<SyncMarker> marker;
    if (!marker)
        marker = new SyncMarker(QCoreApplication::instance());
    return *marker;
}

// Records a test failure naming what was waited for when `done` is false:
// the steps that return nothing report a wait that ran out themselves.
bool Reported(bool done, const QString &what)
{
    if (!done)
        ADD_FAILURE() << "real X: " << what.toStdString();
    return done;
}

// Runs xdotool and keeps the event loop turning while it works, so that the
// events it sends are delivered to the program as they arrive. xdotool
// closes its display with a round trip, so the server has handled every
// event it sent once it has ended. A step that xdotool could not make
// fails the test, named by its command.
void Xdotool(const QStringList &arguments)
{
    const QString step = QStringLiteral("xdotool ") + arguments.join(QLatin1Char(' '));
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!Reported(process.waitForStarted(5000), step + QStringLiteral(": xdotool did not start: ") + process.errorString()))
        return;
    // The process may end inside processEvents, after which waitForFinished
    // answers false for ever: ask for its state instead.
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(10))
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    Reported(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             step + QStringLiteral(": xdotool ended with %1: ").arg(process.exitCode())
                 + QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
    Reported(Sync(), step + QStringLiteral(": its events had not reached the program within 3 s"));
}

QPoint GlobalPoint(QWidget *w, QPoint pos)
{
    if (pos == QPoint(-1, -1))
        pos = w->rect().center();
    return w->mapToGlobal(pos);
}

// The window manager of this test program, ended when the program ends. Its
// output goes to a file, read into the reason when it does not start.
struct WindowManager
{
    QProcess process;
    QTemporaryFile log;
    ~WindowManager()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(2000))
                process.kill();
            process.waitForFinished(1000);
        }
    }
};

bool WindowManagerManages()
{
    // A running window manager sets _NET_SUPPORTING_WM_CHECK on the root.
    xcb_connection_t *c = Connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const auto cookie = xcb_get_property(c, 0, root, Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(xcb_get_property_reply(c, cookie, nullptr), &free);
    return reply && xcb_get_property_value_length(reply.get()) > 0;
}

// openbox announces itself (_NET_SUPPORTING_WM_CHECK), and writes its client
// list, before it has finished starting: a window mapped before its event
// loop runs may never be managed (its map request is lost, the window stays
// unmapped). It runs its startup command right before that loop; the one it
// is given writes this line into its log.
const QByteArray kWindowManagerReady = QByteArrayLiteral("real X: openbox takes windows now");

bool FileHolds(const QString &fileName, const QByteArray &text)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(text);
}

// Starts openbox where no window manager manages this display and waits
// until it manages windows; the reason when it does not.
QString StartWindowManager()
{
    if (WindowManagerManages())
        return {};
    if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
        return QStringLiteral("openbox is not installed (scripts/deps installs it)");
    static WindowManager manager;
    if (!manager.log.open())
        return QStringLiteral("no file for openbox's log: ") + manager.log.errorString();
    manager.process.setProgram(QStringLiteral("openbox"));
    manager.process.setArguments({QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                  QStringLiteral("echo ") + QString::fromLatin1(kWindowManagerReady)});
    manager.process.setProcessChannelMode(QProcess::MergedChannels);
    manager.process.setStandardOutputFile(manager.log.fileName());
    manager.process.start();
    if (!manager.process.waitForStarted(5000))
        return QStringLiteral("openbox did not start: ") + manager.process.errorString();
    constexpr int startMs = 10000;
    QProcess &process = manager.process;
    // Waited for until it takes windows or has ended.
    const QString logName = manager.log.fileName();
    const bool settled = WaitFor([&process, &logName] {
        return (WindowManagerManages() && FileHolds(logName, kWindowManagerReady))
            || process.state() == QProcess::NotRunning;
    }, startMs);
    if (settled && process.state() == QProcess::Running)
        return {};
    const QString log = QString::fromLocal8Bit(manager.log.readAll()).trimmed();
    const QString state = process.state() == QProcess::NotRunning
                              ? QStringLiteral("openbox ended with %1 before it managed windows").arg(process.exitCode())
                              : QStringLiteral("openbox still runs but did not manage windows within %1 s").arg(startMs / 1000);
    return state + QStringLiteral("; its log: ") + (log.isEmpty() ? QStringLiteral("(empty)") : log);
}

QString FindMissing()
{
    if (!Asked())
        return QStringLiteral("the platform is %1, not xcb").arg(QGuiApplication::platformName());
    if (!Connection())
        return QStringLiteral("no connection to the X server");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return QStringLiteral("xdotool is not installed (scripts/deps installs it)");
    return StartWindowManager();
}

} // namespace

bool Asked()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QString Missing()
{
    static const QString missing = FindMissing();
    return missing;
}

bool ShowActive(QWidget *w, int timeoutMs)
{
    w->show();
    if (!WaitFor([w] { return w->windowHandle() && w->windowHandle()->isExposed(); }, timeoutMs))
        return false;
    Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(w->winId())});
    // Activated, the window gets the focus and repaints: both events.
    return WaitFor([w] { return w->isActiveWindow(); }, timeoutMs) && Sync();
}

void Keys(const QString &keys)
{
    QStringList arguments{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")};
    arguments += keys.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    Xdotool(arguments);
}

void Type(const QString &text)
{
    Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), kTypingDelay, text});
}

bool SetForeignClipboard(const QString &text, bool primary)
{
    // xclip reads the text, then serves the selection from a child of its own
    // until another client takes it or the display ends.
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral("xclip"),
                  {QStringLiteral("-selection"), primary ? QStringLiteral("primary") : QStringLiteral("clipboard")});
    if (!process.waitForStarted(3000))
        return false;
    process.write(text.toUtf8());
    process.closeWriteChannel();
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(10))
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    const QClipboard::Mode mode = primary ? QClipboard::Selection : QClipboard::Clipboard;
    return WaitFor([&] { return QGuiApplication::clipboard()->text(mode) == text; });
}

void MoveTo(QWidget *w, QPoint pos)
{
    const QPoint global = GlobalPoint(w, pos);
    // xdotool's --sync would wait for the pointer to move: asked for the
    // point it already stands on, it waits for its own time limit instead.
    // The server answers where the pointer is after the motion's events.
    QScreen *screen = w->screen();
    const auto arrived = [screen, global] { return QCursor::pos(screen) == global; };
    const QPoint start = QCursor::pos(screen);
    if (start == global)
        return;
    // xdotool moves in the server's pixels, Qt's points are device-independent:
    // at a QT_SCALE_FACTOR of 1.5 the point (100, 100) is the pixel (150, 150).
    // Rounded, the pixel maps back to the same point.
    const qreal ratio = screen->devicePixelRatio();
    const QPoint from = (QPointF(start) * ratio).toPoint();
    const QPoint target = (QPointF(global) * ratio).toPoint();
    // A hand moves the pointer through the points between, not in one jump:
    // what lies on the way is entered and left.
    const int steps = std::clamp((global - start).manhattanLength() / kMoveStepLength, 1, kMoveSteps);
    QStringList arguments;
    for (int step = 1; step <= steps; ++step) {
        const QPoint at = from + (target - from) * step / steps;
        if (step > 1)
            arguments << QStringLiteral("sleep") << kMoveStepPause;
        arguments << QStringLiteral("mousemove") << QString::number(at.x()) << QString::number(at.y());
    }
    Xdotool(arguments);
    if (arrived())
        return;
    const QString where = QStringLiteral("(%1, %2)").arg(global.x()).arg(global.y());
    if (Reported(WaitFor(arrived), QStringLiteral("the pointer did not reach ") + where))
        Reported(Sync(), QStringLiteral("the events of the pointer's move to ") + where + QStringLiteral(" did not arrive"));
}

namespace {

// Where and when the last click of a button ended, so that a click meant as
// a click of its own is not taken for the second of a double click.
struct LastClick
{
    QPoint point;
    int button = 0;
    QElapsedTimer ended;
};

LastClick &LastClickOf()
{
    static LastClick last;
    return last;
}

// The time a person takes between two gestures: not a wait for a state of
// the program, which WaitFor and Sync are. Events are handled meanwhile.
void PersonsPause(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

// A person who clicks the same place again on purpose lets the double-click
// interval pass first; a click elsewhere needs no pause.
void PauseAfterClickNear(const QPoint &global, int button)
{
    const LastClick &last = LastClickOf();
    const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    const QPoint apart = global - last.point;
    if (!last.ended.isValid() || last.button != button || std::abs(apart.x()) > distance
        || std::abs(apart.y()) > distance)
        return;
    // Qt measures from the last press, which came a hold before its end.
    const qint64 rest = QApplication::doubleClickInterval() + kClickPause - kButtonHoldMs - last.ended.elapsed();
    if (rest > 0)
        PersonsPause(int(rest));
}

void RememberClick(const QPoint &global, int button)
{
    LastClick &last = LastClickOf();
    last.point = global;
    last.button = button;
    last.ended.start();
}

// One press held as a finger holds it, then its release.
QStringList HeldClick(int button)
{
    const QString b = QString::number(button);
    return {QStringLiteral("mousedown"), b, QStringLiteral("sleep"), kButtonHold, QStringLiteral("mouseup"), b};
}

} // namespace

void Click(QWidget *w, QPoint pos, int button)
{
    const QPoint global = GlobalPoint(w, pos);
    PauseAfterClickNear(global, button);
    MoveTo(w, pos);
    Xdotool(HeldClick(button));
    RememberClick(global, button);
}

void DoubleClick(QWidget *w, QPoint pos)
{
    const QPoint global = GlobalPoint(w, pos);
    PauseAfterClickNear(global, 1);
    MoveTo(w, pos);
    // Two held clicks with a short pause between: well inside the interval.
    Xdotool(HeldClick(1) + QStringList{QStringLiteral("sleep"), kDoubleClickPause} + HeldClick(1));
    RememberClick(global, 1);
}

void Wheel(QWidget *w, QPoint pos, int notches)
{
    if (notches == 0)
        return;
    MoveTo(w, pos);
    // X reports the wheel as presses of buttons 4 (up) and 5 (down).
    Xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(std::abs(notches)),
             QStringLiteral("--delay"), QStringLiteral("80"), notches > 0 ? QStringLiteral("5") : QStringLiteral("4")});
}

bool Sync(int timeoutMs)
{
    if (!Marker().RoundTrip(timeoutMs))
        return false;
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
    return true;
}

bool WaitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

bool WaitPastDoubleClick()
{
    // xcb timestamps are milliseconds that wrap around: their difference
    // in unsigned arithmetic is the time between.
    SyncMarker &marker = Marker();
    const xcb_timestamp_t since = marker.Time();
    const auto interval = static_cast<xcb_timestamp_t>(QApplication::doubleClickInterval());
    return WaitFor([&marker, since, interval] { return marker.RoundTrip(3000) && marker.Time() - since > interval; },
                   QApplication::doubleClickInterval() + 3000);
}

QVector<quint32> WindowProperty32(const QWidget *w, const char *atom)
{
    xcb_connection_t *c = Connection();
    const auto window = static_cast<xcb_window_t>(w->window()->winId());
    const auto cookie = xcb_get_property(c, 0, window, Atom(atom), XCB_GET_PROPERTY_TYPE_ANY, 0, 64);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(xcb_get_property_reply(c, cookie, nullptr), &free);
    QVector<quint32> values;
    if (!reply || reply->format != 32)
        return values;
    const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i)
        values.append(data[i]);
    return values;
}

QByteArray AtomName(quint32 atom)
{
    xcb_connection_t *c = Connection();
    const auto cookie = xcb_get_atom_name(c, atom);
    std::unique_ptr<xcb_get_atom_name_reply_t, decltype(&free)> reply(xcb_get_atom_name_reply(c, cookie, nullptr), &free);
    if (!reply)
        return {};
    return QByteArray(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

void SendDeleteWindow(const QWidget *w)
{
    xcb_connection_t *c = Connection();
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(w->window()->winId());
    event.type = Atom("WM_PROTOCOLS");
    event.data.data32[0] = Atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    xcb_flush(c);
    Reported(Sync(), QStringLiteral("WM_DELETE_WINDOW had not reached the program within 3 s"));
}

void SendConfigureNotify(const QWidget *w, QPoint rootPos)
{
    xcb_connection_t *c = Connection();
    const qreal ratio = w->devicePixelRatioF();
    xcb_configure_notify_event_t event{};
    event.response_type = XCB_CONFIGURE_NOTIFY;
    event.event = static_cast<xcb_window_t>(w->window()->winId());
    event.window = event.event;
    event.x = static_cast<int16_t>(qRound(rootPos.x() * ratio));
    event.y = static_cast<int16_t>(qRound(rootPos.y() * ratio));
    event.width = static_cast<uint16_t>(qRound(w->window()->width() * ratio));
    event.height = static_cast<uint16_t>(qRound(w->window()->height() * ratio));
    xcb_send_event(c, 0, event.window, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char *>(&event));
    xcb_flush(c);
    Reported(Sync(), QStringLiteral("the ConfigureNotify had not reached the program within 3 s"));
}

QRect ServerGeometry(const QWidget *w)
{
    xcb_connection_t *c = Connection();
    const auto window = static_cast<xcb_window_t>(w->window()->winId());
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &free);
    if (!geometry)
        return {};
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&free)> origin(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, geometry->root, 0, 0), nullptr),
        &free);
    if (!origin)
        return {};
    const qreal ratio = w->devicePixelRatioF();
    return QRect(qRound(origin->dst_x / ratio), qRound(origin->dst_y / ratio), qRound(geometry->width / ratio),
                 qRound(geometry->height / ratio));
}

QRect ManagedFrame(const QWidget *w)
{
    const QVector<quint32> extents = WindowProperty32(w, "_NET_FRAME_EXTENTS");
    const QRect window = ServerGeometry(w);
    if (extents.size() != 4 || window.isEmpty())
        return {};
    const qreal ratio = w->devicePixelRatioF();
    const auto side = [ratio, &extents](int index) { return qRound(extents[index] / ratio); };
    // Left, right, top, bottom.
    return window.marginsAdded(QMargins(side(0), side(2), side(1), side(3)));
}

bool MoveFocus(QWidget *window, QWidget *from, const QString &keys, QWidget *target)
{
    if (!ShowActive(window))
        return false;
    from->setFocus(Qt::OtherFocusReason);
    if (!Sync())
        return false;
    Keys(keys);
    return WaitFor([target] { return target->hasFocus(); });
}

bool AnswerModal(const std::function<void()> &trigger, const QString &keys, int timeoutMs)
{
    bool answered = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&answer, &answered, &keys] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isActiveWindow())
            return;
        answer.stop();
        Reported(Sync(), QStringLiteral("the modal window's events had not arrived within 3 s"));
        Keys(keys);
        answered = true;
    });
    answer.start(50);
    trigger();
    return WaitFor([&answered] { return answered; }, timeoutMs);
}

QImage ScreenImage(const QWidget *w)
{
    xcb_connection_t *c = Connection();
    const auto window = static_cast<xcb_window_t>(w->window()->winId());
    const auto cookie = xcb_get_window_attributes(c, window);
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> attributes(
        xcb_get_window_attributes_reply(c, cookie, nullptr), &free);
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return {};
    // The root window holds what is on the screen, frame and all.
    const QPoint origin = w->mapToGlobal(QPoint(0, 0));
    const QPixmap shown = w->screen()->grabWindow(0, origin.x(), origin.y(), w->width(), w->height());
    return shown.toImage();
}

int DarkPixels(const QImage &image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return dark;
}

void Drag(QWidget *w, QPoint from, QPoint to)
{
    // A press near the last click would make a double click of it.
    PauseAfterClickNear(GlobalPoint(w, from), 1);
    MoveTo(w, from);
    Xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    // Through a point between, so that the press is seen moving.
    MoveTo(w, (from + to) / 2);
    MoveTo(w, to);
    Xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

} // namespace RealX
