#include "AccessibleEvents.h"

#include "TAccessibleGrid.h"
#include "TDrawGrid.h"
#include "TInplaceEdit.h"

#include <QAccessible>
#include <QWidget>

void AccessibleCurrentCellMoved(TDrawGrid *grid)
{
    if (!QAccessible::isActive() || !grid->hasFocus())
        return;
    auto *table = dynamic_cast<TAccessibleGrid *>(QAccessible::queryAccessibleInterface(grid));
    if (!table)
        return;
    const int child = table->CurrentChildIndex();
    if (child < 0)
        return;
    QAccessibleEvent event(grid, QAccessible::Focus);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

void AccessibleWindowShown(QWidget *window)
{
    if (!QAccessible::isActive())
        return;
    const QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(window);
    if (!iface || iface->role() != QAccessible::AlertMessage)
        return;
    QAccessibleEvent event(window, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

void AccessiblePressedChanged(QWidget *button)
{
    if (!QAccessible::isActive())
        return;
    QAccessible::State changed;
    changed.pressed = true;
    QAccessibleStateChangeEvent event(button, changed);
    QAccessible::updateAccessibility(&event);
}
