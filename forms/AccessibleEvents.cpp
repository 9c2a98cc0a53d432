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

void AccessibleTextReplaced(QWidget *control, const QString &oldText, const QString &newText)
{
    if (!QAccessible::isActive() || oldText == newText || newText.isEmpty())
        return;
    // Told as the new text put in, without the old one taken out: Orca says
    // "Selection deleted" for a selected text that goes.
    QAccessibleTextInsertEvent event(control, 0, newText);
    QAccessible::updateAccessibility(&event);
}

void AccessibleCellCheckedChanged(TDrawGrid *grid, int column, int row)
{
    if (!QAccessible::isActive())
        return;
    auto *table = dynamic_cast<TAccessibleGrid *>(QAccessible::queryAccessibleInterface(grid));
    QAccessibleInterface *cell = table ? table->CellOf(column, row - grid->FixedRows()) : nullptr;
    if (!cell)
        return;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(cell, changed);
    QAccessible::updateAccessibility(&event);
}

namespace {

const QObject *g_quietControl = nullptr;
QAccessible::UpdateHandler g_previousHandler = nullptr;

void QuietHandler(QAccessibleEvent *event)
{
    if (event->object() == g_quietControl)
        return;
    if (g_previousHandler) {
        g_previousHandler(event);
        return;
    }
    // Without a handler of its own Qt hands the event to the platform's
    // bridge: so it does once this one is out of the way.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(QuietHandler);
}

} // namespace

TAccessibleQuiet::TAccessibleQuiet(const QObject *control)
{
    if (!control || g_quietControl || !QAccessible::isActive())
        return;
    g_quietControl = control;
    g_previousHandler = QAccessible::installUpdateHandler(QuietHandler);
    m_holding = true;
}

TAccessibleQuiet::~TAccessibleQuiet()
{
    if (!m_holding)
        return;
    QAccessible::installUpdateHandler(g_previousHandler);
    g_previousHandler = nullptr;
    g_quietControl = nullptr;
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
