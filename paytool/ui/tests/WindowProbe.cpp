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

QObject *TWindowProbe::Find(const QString &name) const
{
    for (QObject *child : m_window.findChildren<QObject *>(name))
        if (OwningWindow(child) == &m_window)
            return child;
    qFatal("The window %s has no component named %s", qPrintable(m_window.objectName()), qPrintable(name));
}

void TWindowProbe::WrongType(const QString &name, const QObject *found) const
{
    qFatal("The window %s's %s is a %s", qPrintable(m_window.objectName()), qPrintable(name),
           found->metaObject()->className());
}
