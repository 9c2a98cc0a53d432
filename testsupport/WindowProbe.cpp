#include "WindowProbe.h"

#include <QWidget>

namespace {

// The window an object belongs to: its own for a widget, its nearest
// widget's for an action or a menu item.
const QWidget *OwningWindow(const QObject *object)
{
    for (; object; object = object->parent())
        if (const auto *widget = qobject_cast<const QWidget *>(object))
            return widget->window();
    return nullptr;
}

} // namespace

TWindowProbe::TWindowProbe(const QWidget &window, const char *windowName)
    : m_window(window), m_windowName(windowName)
{
}

QObject *TWindowProbe::Find(const QString &name) const
{
    for (QObject *child : m_window.findChildren<QObject *>(name))
        if (OwningWindow(child) == m_window.window())
            return child;
    qFatal("The %s has no component named %s", m_windowName, qPrintable(name));
}

void TWindowProbe::WrongType(const QString &name, const QObject *found) const
{
    qFatal("The %s's %s is a %s", m_windowName, qPrintable(name), found->metaObject()->className());
}
