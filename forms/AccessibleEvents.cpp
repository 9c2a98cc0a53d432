/*
 * Sends Qt accessibility events for grids, text controls, buttons and windows, and each public
 * entry returns at once while QAccessible reports no active client. Grid events reach the cells
 * through the grid's TAccessibleGrid interface, which maps grid coordinates to a child.
 * TAccessibleRowChecks records the current row's checked states when it is built and compares them
 * when it is destroyed, calling AccessibleCellCheckedChanged for each cell that flipped.
 * TAccessibleQuiet installs a process-wide update handler that drops one control's events and
 * passes the rest on. It shares two globals with that handler, so only one can hold at a time.
 */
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
    // The cast yields null when the grid's interface is not a TAccessibleGrid, and then nothing is
    // sent.
    auto *table = dynamic_cast<TAccessibleGrid *>(QAccessible::queryAccessibleInterface(grid));
    if (!table)
        return;
    const int child = table->CurrentChildIndex();
    // A negative index means there is no current cell to report.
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
    // Cell rows count from the first non-fixed row: with one fixed row, grid row 3 is cell row 2.
    QAccessibleInterface *cell = table ? table->CellOf(column, row - grid->FixedRows()) : nullptr;
    if (!cell)
        return;
    // Focus moves first only for a box in the current row but in another column, and only while
    // the grid has the focus.
    if (grid->hasFocus() && row == grid->Row() && column != grid->Col()) {
        QAccessibleEvent focus(grid, QAccessible::Focus);
        focus.setChild(table->indexOfChild(cell));
        QAccessible::updateAccessibility(&focus);
    }
    // Only the checked flag is set, marking it as the one state that changed.
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(cell, changed);
    QAccessible::updateAccessibility(&event);
}

namespace {

QList<std::optional<bool>> RowChecks(TDrawGrid *grid, int row)
{
    QList<std::optional<bool>> checked;
    for (int column = 0; column < grid->ColCount(); ++column)
        checked.append(grid->CellContent(column, row).Checked);
    return checked;
}

} // namespace

TAccessibleRowChecks::TAccessibleRowChecks(TDrawGrid *grid)
{
    // A fixed or out-of-range current row leaves m_grid null, so the destructor compares nothing.
    if (!QAccessible::isActive() || grid->Row() < grid->FixedRows() || grid->Row() >= grid->RowCount())
        return;
    m_grid = grid;
    m_row = grid->Row();
    m_checked = RowChecks(grid, m_row);
}

TAccessibleRowChecks::~TAccessibleRowChecks()
{
    // The grid may have gone with its window, or its rows with a reload.
    if (!m_grid || m_row >= m_grid->RowCount() || m_grid->ColCount() != m_checked.size())
        return;
    const QList<std::optional<bool>> now = RowChecks(m_grid, m_row);
    for (int column = 0; column < now.size(); ++column) {
        // A cell with no check box before or after is skipped, so only a real flip is reported.
        if (now[column].has_value() && m_checked[column].has_value() && now[column] != m_checked[column])
            AccessibleCellCheckedChanged(m_grid, column, m_row);
    }
}

namespace {

const QObject *g_quietControl = nullptr;
QAccessible::UpdateHandler g_previousHandler = nullptr;

void QuietHandler(QAccessibleEvent *event)
{
    // Events from the quiet control are dropped.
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
    // installUpdateHandler answers the handler it replaced, which is kept for chaining and for
    // restoring.
    g_previousHandler = QAccessible::installUpdateHandler(QuietHandler);
    m_holding = true;
}

TAccessibleQuiet::~TAccessibleQuiet()
{
    if (!m_holding)
        return;
    // The saved handler goes back, and clearing both globals lets another control be quieted.
    QAccessible::installUpdateHandler(g_previousHandler);
    g_previousHandler = nullptr;
    g_quietControl = nullptr;
}

void AccessibleWindowShown(QWidget *window)
{
    if (!QAccessible::isActive())
        return;
    const QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(window);
    // Only a window whose interface reports the AlertMessage role gets an Alert event.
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
