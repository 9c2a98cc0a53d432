#include "TReplayedAltGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWindow>

namespace {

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
            AltPressArrived();
        else if (receiver->isWidgetType())
            AltPressDelivered();
        return false;
    }
    // The bridge posts its copy to the window; the copy has no time stamp,
    // which every key from the window system has.
    if (!receiver->isWindowType() || static_cast<const QKeyEvent *>(event)->timestamp() != 0)
        return false;
    return AltPressReplayed(qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr);
}

void TReplayedAltGuard::AltPressArrived()
{
    m_held.push_back(false);
}

void TReplayedAltGuard::AltPressDelivered()
{
    if (!m_held.empty())
        m_held.pop_back();
}

void TReplayedAltGuard::MenuShown()
{
    for (bool &beforeMenu : m_held)
        beforeMenu = true;
}

bool TReplayedAltGuard::AltPressReplayed(bool menuOpen)
{
    if (m_held.empty())
        return false;
    const bool beforeMenu = m_held.front();
    m_held.pop_front();
    return beforeMenu && menuOpen;
}
