#include "RealX.h"

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <memory>

namespace RealX {
namespace {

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
    return reply ? reply->atom : XCB_ATOM_NONE;
}

// Runs xdotool and keeps the event loop turning while it works, so that the
// events it sends are delivered to the program as they arrive.
void Xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForStarted();
    // The process may end inside processEvents, after which waitForFinished
    // answers false for ever: ask for its state instead.
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(10))
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    Settle(60);
}

QPoint GlobalPoint(QWidget *w, QPoint pos)
{
    if (pos == QPoint(-1, -1))
        pos = w->rect().center();
    return w->mapToGlobal(pos);
}

// The window manager of this test program, ended when the program ends.
struct WindowManager
{
    QProcess process;
    bool running = false;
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

} // namespace

bool Available()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && Connection()
           && !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

bool StartWindowManager()
{
    static WindowManager manager;
    if (manager.running)
        return true;
    if (WindowManagerManages())
        return manager.running = true;
    manager.process.setProgram(QStringLiteral("openbox"));
    manager.process.setArguments({QStringLiteral("--sm-disable")});
    manager.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    manager.process.setStandardOutputFile(QProcess::nullDevice());
    manager.process.start();
    if (!manager.process.waitForStarted(3000))
        return false;
    manager.running = WaitFor(WindowManagerManages, 5000);
    // openbox announces itself a moment before it takes the first map request.
    Settle(500);
    return manager.running;
}

bool ShowActive(QWidget *w, int timeoutMs)
{
    w->show();
    if (!WaitFor([w] { return w->windowHandle() && w->windowHandle()->isExposed(); }, timeoutMs))
        return false;
    Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(w->winId())});
    const bool active = WaitFor([w] { return w->isActiveWindow(); }, timeoutMs);
    Settle();
    return active;
}

void Keys(const QString &keys)
{
    QStringList arguments{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")};
    arguments += keys.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    Xdotool(arguments);
}

void Type(const QString &text)
{
    Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

void MoveTo(QWidget *w, QPoint pos)
{
    const QPoint global = GlobalPoint(w, pos);
    // xdotool's --sync waits for the pointer to move: asked for the point it
    // already stands on, it waits for its own time limit instead.
    if (QCursor::pos(w->screen()) == global)
        return;
    Xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
             QString::number(global.y())});
}

void Click(QWidget *w, QPoint pos, int button)
{
    MoveTo(w, pos);
    Xdotool({QStringLiteral("click"), QString::number(button)});
}

void DoubleClick(QWidget *w, QPoint pos)
{
    MoveTo(w, pos);
    Xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
             QStringLiteral("80"), QStringLiteral("1")});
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

void Settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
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
    Settle();
}

bool MoveFocus(QWidget *window, QWidget *from, const QString &keys, QWidget *target)
{
    if (!ShowActive(window))
        return false;
    from->setFocus(Qt::OtherFocusReason);
    Settle();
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
        Settle(200);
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
    MoveTo(w, from);
    Xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    // Through a point between, so that the press is seen moving.
    MoveTo(w, (from + to) / 2);
    MoveTo(w, to);
    Xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

} // namespace RealX
