#include "TReplayedAltGuard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QWindow>

namespace {

TReplayedAltGuard::TTime Now()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return clock.elapsed();
}

bool IsAltPress(const QEvent *event)
{
    return event->type() == QEvent::KeyPress && static_cast<const QKeyEvent *>(event)->key() == Qt::Key_Alt;
}

} // namespace

bool TReplayedAltGuard::Drop(QObject *receiver, const QEvent *event)
{
    if (event->type() == QEvent::Show && qobject_cast<QMenu *>(receiver)) {
        MenuShown();
        return false;
    }
    if (!IsAltPress(event))
        return false;
    if (event->spontaneous()) {
        // The window system gives the key to the window, which hands it on
        // to its focus widget unless the bridge holds it.
        if (receiver->isWindowType())
            AltPressArrived(Now());
        else if (receiver->isWidgetType())
            AltPressDelivered();
        return false;
    }
    // The bridge posts its copy to the window; the copy has no time stamp,
    // which every key from the window system has.
    if (!receiver->isWindowType() || static_cast<const QKeyEvent *>(event)->timestamp() != 0)
        return false;
    return AltPressReplayed(qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr, Now());
}

void TReplayedAltGuard::ForgetStale(TTime now)
{
    while (!m_held.empty() && now - m_held.front().Arrived > HoldLimit)
        m_held.pop_front();
}

void TReplayedAltGuard::AltPressArrived(TTime now)
{
    ForgetStale(now);
    m_held.push_back({now, false});
}

void TReplayedAltGuard::AltPressDelivered()
{
    if (!m_held.empty())
        m_held.pop_back();
}

void TReplayedAltGuard::MenuShown()
{
    for (THeld &held : m_held)
        held.BeforeMenu = true;
}

bool TReplayedAltGuard::AltPressReplayed(bool menuOpen, TTime now)
{
    ForgetStale(now);
    if (m_held.empty())
        return false;
    const bool beforeMenu = m_held.front().BeforeMenu;
    m_held.pop_front();
    return beforeMenu && menuOpen;
}
