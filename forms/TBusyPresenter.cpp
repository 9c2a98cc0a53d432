#include "TBusyPresenter.h"

#include "TStatusBar.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>

#include <xcb/xcb.h>

namespace {

// Sends what the program asked of the X server (a cursor, a repainted
// status bar) now: it is sent when the event loop next runs otherwise, and
// the work holds the thread until it ends.
void flushToWindowSystem()
{
    // The offscreen platform answers as an X11 application without a connection.
    const auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t *connection = x11 ? x11->connection() : nullptr)
        xcb_flush(connection);
}

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

} // namespace

TBusyPresenter::TBusyPresenter(TStatusBar *statusBar) : m_statusBar(statusBar)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(ShowAfterMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { Show(); });
    SetLongWorkPresenter(this);
}

TBusyPresenter::~TBusyPresenter()
{
    SetLongWorkPresenter(nullptr);
    End();
}

void TBusyPresenter::Begin(const QString &text, bool atOnce)
{
    m_working = true;
    m_shown = false;
    m_text = text;
    m_modalAtBegin = QApplication::activeModalWidget();
    m_clock.start();
    qApp->installEventFilter(this);
    if (atOnce)
        Show();
    else
        m_timer.start();
}

void TBusyPresenter::Tick()
{
    if (m_working && !m_shown && m_clock.elapsed() >= ShowAfterMs)
        Show();
}

void TBusyPresenter::Show()
{
    // A message box of the work waits for the user, not the user for it.
    if (!m_working || m_shown || ForDialogOfTheWork())
        return;
    m_shown = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursorSet = true;
    if (m_statusBar) {
        m_savedText = m_statusBar->PanelText();
        m_statusBar->SetPanelText(m_text);
        // Painted now: the work holds the thread until it ends.
        m_statusBar->repaint();
    }
    flushToWindowSystem();
}

void TBusyPresenter::HideCursor()
{
    if (m_cursorSet)
        QGuiApplication::restoreOverrideCursor();
    m_cursorSet = false;
}

void TBusyPresenter::End()
{
    if (!m_working)
        return;
    m_timer.stop();
    HideCursor();
    if (m_shown && m_statusBar && m_statusBar->PanelText() == m_text)
        m_statusBar->SetPanelText(m_savedText);
    m_shown = false;
    // The clicks and keys that came during the work wait in the queue: they
    // are read now, after a round trip to the window system, and thrown
    // away, before the command returns to the event loop.
    QGuiApplication::sync();
    m_working = false;
    qApp->removeEventFilter(this);
}

bool TBusyPresenter::ForDialogOfTheWork() const
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal && modal != m_modalAtBegin;
}

bool TBusyPresenter::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_working)
        return false;
    if (event->type() == QEvent::Show && m_cursorSet && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->isWindow() && static_cast<QWidget *>(watched)->isModal())
        HideCursor();
    return isUserInput(event->type()) && !ForDialogOfTheWork();
}
