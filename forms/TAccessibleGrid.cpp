/*
 * Shows grids and list boxes to a screen reader as tables of cells. TAccessibleGrid numbers its
 * children flatly: the column titles first (when there are any), then the data cells row by row.
 * It creates one cell interface per column and row on demand, registers it with QAccessible and
 * keeps its id, so repeated questions get the same object and the destructor can delete them all.
 * A cell holds only its coordinates and asks the grid for text, rectangle, selection and check
 * state each time it is read. TAccessibleDrawGrid answers from a TDrawGrid, whose fixed rows
 * become the titles, and TAccessibleListBox answers from a QListWidget by row alone.
 */
#include "TAccessibleGrid.h"

#include "TDrawGrid.h"
#include "TInplaceEdit.h"

#include "MLTranslate.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>

namespace {

// The action that ticks a check-box cell, named as AT-SPI's readers know it
// (GTK names it so): Orca reads a cell as a check box only when the cell
// has an action "toggle", and Qt's own name for it is "Toggle".
const QString CellToggleAction = QStringLiteral("toggle");

// One cell of a grid (row -1: a column's title). It holds no text of its
// own: it asks its grid whenever it is read.
// A check-box cell has the toggle action, as a check box has: a screen
// reader reads the cell as one (checked, not checked).
class TAccessibleGridCell final : public QAccessibleInterface,
                                  public QAccessibleTableCellInterface,
                                  public QAccessibleActionInterface
{
public:
    // The grid is not owned. The grid deletes every cell it registered in its destructor.
    TAccessibleGridCell(TAccessibleGrid *grid, int column, int row) : m_grid(grid), m_column(column), m_row(row) {}

    // A cell offers the table-cell and action interfaces; every other interface type gives
    // nullptr.
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    QStringList actionNames() const override
    {
        // A cell whose Checked has a value offers the action even when unticked: false still means
        // the cell has a box. Titles, invalid cells and disabled grids offer none.
        if (IsTitle() || !isValid() || !m_grid->Control()->isEnabled() || !m_grid->Cell(m_column, m_row).Checked)
            return {};
        return {CellToggleAction};
    }
    void doAction(const QString &actionName) override
    {
        // Checks actionNames again, so a request arriving after the grid was disabled, or after
        // the box vanished, is ignored.
        if (actionName == CellToggleAction && !actionNames().isEmpty())
            m_grid->Toggle(m_column, m_row);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    bool isValid() const override
    {
        // Checked on every read, because the grid may shrink after the cell was made. A cell of a
        // removed row then reports invalid instead of reading past the end.
        return m_grid->isValid() && m_column < m_grid->Columns()
            && (IsTitle() ? m_grid->HasTitles() : m_row < m_grid->Rows());
    }
    // A cell is not a QObject; it exists only as this interface.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_grid->window(); }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return m_grid; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        // A title cell reads its column title; a data cell reads the content's text.
        return IsTitle() ? m_grid->Title(m_column) : m_grid->Cell(m_column, m_row).Text;
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return isValid() ? m_grid->ScreenRect(m_column, m_row) : QRect(); }
    QAccessible::Role role() const override { return IsTitle() ? QAccessible::ColumnHeader : m_grid->CellRole(); }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // ScreenRect gives an empty rectangle for a cell without one, such as a list row scrolled
        // out of view, so that cell is reported off screen.
        s.offscreen = rect().isNull();
        s.invisible = s.offscreen;
        s.disabled = !m_grid->Control()->isEnabled();
        if (IsTitle())
            return s;
        s.selectable = true;
        s.focusable = true;
        s.selected = m_grid->Selected(m_column, m_row);
        int column = -1;
        int row = -1;
        // Focused only while the grid widget has focus and its current cell is this one.
        s.focused = m_grid->Control()->hasFocus() && m_grid->Current(column, row) && column == m_column
                 && row == m_row;
        const std::optional<bool> checked = m_grid->Cell(m_column, m_row).Checked;
        // A cell with no box is neither checkable nor checked; an unticked box is checkable but
        // not checked.
        s.checkable = checked.has_value();
        s.checked = checked.value_or(false);
        return s;
    }

    bool isSelected() const override { return !IsTitle() && isValid() && m_grid->Selected(m_column, m_row); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QList<QAccessibleInterface *> columnHeaderCells() const override
    {
        if (IsTitle() || !m_grid->HasTitles())
            return {};
        // The titles occupy child indexes 0 to columns − 1, so the title of column c is child c.
        return {m_grid->child(m_column)};
    }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    QAccessibleInterface *table() const override { return m_grid; }

private:
    // Row -1 marks the title row.
    bool IsTitle() const { return m_row < 0; }

    TAccessibleGrid *m_grid;
    int m_column;
    int m_row;
};

} // namespace

TAccessibleGrid::TAccessibleGrid(QWidget *widget, TAccessibleKind kind) : TAccessibleControl(widget, kind) {}

TAccessibleGrid::~TAccessibleGrid()
{
    // Deletes every registered cell, so no cell outlives the grid it points to.
    for (const QAccessible::Id id : std::as_const(m_cells))
        QAccessible::deleteAccessibleInterface(id);
}

void *TAccessibleGrid::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return TAccessibleControl::interface_cast(t);
}

QAccessibleInterface *TAccessibleGrid::CellInterface(int column, int row) const
{
    // Row -1 is allowed only when the grid has titles. Cells cached for rows that later vanish
    // stay in the map and report themselves invalid.
    if (column < 0 || column >= Columns() || row >= Rows() || row < -1 || (row == -1 && !HasTitles()))
        return nullptr;
    const QPair<int, int> key(column, row);
    if (const auto found = m_cells.constFind(key); found != m_cells.cend())
        return QAccessible::accessibleInterface(*found);
    auto *cell = new TAccessibleGridCell(const_cast<TAccessibleGrid *>(this), column, row);
    m_cells.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

int TAccessibleGrid::childCount() const
{
    // Traced with 3 columns, titles and 4 rows: 3 + 4 × 3 = 15 children.
    return (HasTitles() ? Columns() : 0) + Rows() * Columns();
}

QAccessibleInterface *TAccessibleGrid::child(int index) const
{
    const int columns = Columns();
    if (index < 0 || columns == 0)
        return nullptr;
    const int titles = HasTitles() ? columns : 0;
    if (index < titles)
        return CellInterface(index, -1);
    index -= titles;
    // Same grid: index 2 is the title of column 2; index 7 becomes 7 − 3 = 4, which is column 1,
    // row 1.
    return CellInterface(index % columns, index / columns);
}

int TAccessibleGrid::indexOfChild(const QAccessibleInterface *child) const
{
    // Anything that is not a cell of this grid gives -1.
    const QAccessibleTableCellInterface *cell =
        child ? const_cast<QAccessibleInterface *>(child)->tableCellInterface() : nullptr;
    if (!cell || cell->table() != this)
        return -1;
    const int titles = HasTitles() ? Columns() : 0;
    if (child->role() == QAccessible::ColumnHeader)
        return cell->columnIndex();
    // The inverse of child: column 1, row 1 gives 3 + 1 × 3 + 1 = 7.
    return titles + cell->rowIndex() * Columns() + cell->columnIndex();
}

QAccessibleInterface *TAccessibleGrid::childAt(int x, int y) const
{
    const QPoint point(x, y);
    // The point is in screen coordinates, like ScreenRect. Every cell, titles included, is tested,
    // and the first one containing the point wins.
    for (int column = 0; column < Columns(); ++column) {
        for (int row = HasTitles() ? -1 : 0; row < Rows(); ++row) {
            if (ScreenRect(column, row).contains(point))
                return CellInterface(column, row);
        }
    }
    return nullptr;
}

QAccessibleInterface *TAccessibleGrid::focusChild() const
{
    int column = -1;
    int row = -1;
    return widget()->hasFocus() && Current(column, row) ? CellInterface(column, row) : nullptr;
}

int TAccessibleGrid::CurrentChildIndex() const
{
    int column = -1;
    int row = -1;
    // Uses the same numbering as child, or returns -1 when there is no current data cell.
    if (!Current(column, row) || column < 0 || column >= Columns() || row < 0 || row >= Rows())
        return -1;
    return (HasTitles() ? Columns() : 0) + row * Columns() + column;
}

QAccessibleInterface *TAccessibleGrid::cellAt(int row, int column) const
{
    // Qt passes the row first; a negative row gives nullptr, so titles cannot be reached through
    // cellAt.
    return row < 0 ? nullptr : CellInterface(column, row);
}

int TAccessibleGrid::selectedCellCount() const
{
    return int(selectedCells().size());
}

QList<QAccessibleInterface *> TAccessibleGrid::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    // Only cells of rows in which every column is selected are listed.
    for (const int row : selectedRows()) {
        for (int column = 0; column < Columns(); ++column) {
            if (Selected(column, row))
                cells.append(CellInterface(column, row));
        }
    }
    return cells;
}

QString TAccessibleGrid::columnDescription(int column) const
{
    return HasTitles() && column >= 0 && column < Columns() ? Title(column) : QString();
}

int TAccessibleGrid::selectedRowCount() const
{
    return int(selectedRows().size());
}

QList<int> TAccessibleGrid::selectedRows() const
{
    QList<int> rows;
    for (int row = 0; row < Rows(); ++row) {
        if (isRowSelected(row))
            rows.append(row);
    }
    return rows;
}

bool TAccessibleGrid::isRowSelected(int row) const
{
    for (int column = 0; column < Columns(); ++column) {
        if (!Selected(column, row))
            return false;
    }
    // A grid with no columns has no selected row.
    return Columns() > 0;
}

TDrawGrid *TAccessibleDrawGrid::Grid() const
{
    return static_cast<TDrawGrid *>(widget());
}

int TAccessibleDrawGrid::Rows() const
{
    // Fixed rows are titles, not data: 5 rows with 1 fixed row give 4. The floor of 0 covers more
    // fixed rows than rows.
    return std::max(0, Grid()->RowCount() - Grid()->FixedRows());
}

int TAccessibleDrawGrid::Columns() const
{
    return Grid()->ColCount();
}

bool TAccessibleDrawGrid::HasTitles() const
{
    return Grid()->FixedRows() > 0;
}

QString TAccessibleDrawGrid::Title(int column) const
{
    // The titles sit in the last fixed row: with 2 fixed rows, grid row 1.
    const QString title = Grid()->CellContent(column, Grid()->FixedRows() - 1).Text;
    // A check-box column's title is a picture (the "select all" box): its
    // header says what a tick means.
    if (title.isEmpty() && Rows() > 0 && Cell(column, 0).Checked)
        return MLTranslate(QStringLiteral("Selected"), QStringLiteral("Selected"));
    return title;
}

TGridCellContent TAccessibleDrawGrid::Cell(int column, int row) const
{
    // Data row 0 is the first row below the fixed rows.
    return Grid()->CellContent(column, row + Grid()->FixedRows());
}

bool TAccessibleDrawGrid::Selected(int column, int row) const
{
    return Grid()->IsCellSelected(column, row + Grid()->FixedRows());
}

bool TAccessibleDrawGrid::Current(int &column, int &row) const
{
    column = Grid()->Col();
    // The check fails while the cursor stands on a fixed row.
    row = Grid()->Row() - Grid()->FixedRows();
    return column >= 0 && row >= 0 && row < Rows();
}

void TAccessibleDrawGrid::Toggle(int column, int row)
{
    // Queued, as a key the user presses: the grid's window may show a
    // message, which must not run inside the screen reader's call.
    QPointer<TDrawGrid> grid = Grid();
    QMetaObject::invokeMethod(
        grid,
        [grid, column, row] {
            // Nothing is sent when the grid is gone or the cursor cannot be moved to the cell.
            if (!grid || !grid->FocusCell(column, row + grid->FixedRows(), true))
                return;
            // A press and release of Space are sent straight to the grid, as a user's key, so the
            // grid ticks the box by its own key handling.
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent space(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
                QCoreApplication::sendEvent(grid, &space);
            }
        },
        Qt::QueuedConnection);
}

QRect TAccessibleDrawGrid::ScreenRect(int column, int row) const
{
    // Row -1 maps to the last fixed row, where the titles are drawn.
    const int gridRow = row < 0 ? Grid()->FixedRows() - 1 : row + Grid()->FixedRows();
    const QRect local = Grid()->CellRect(column, gridRow);
    if (local.isEmpty())
        return {};
    // CellRect is taken as local to the viewport, so it is mapped through the viewport to screen
    // coordinates.
    return QRect(Grid()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

QListWidget *TAccessibleListBox::List() const
{
    return static_cast<QListWidget *>(widget());
}

int TAccessibleListBox::Rows() const
{
    return List()->count();
}

TGridCellContent TAccessibleListBox::Cell(int, int row) const
{
    TGridCellContent content;
    if (const QListWidgetItem *item = List()->item(row)) {
        content.Text = item->text();
        // Only user-checkable items get a Checked value; every other item has no box.
        if (item->flags() & Qt::ItemIsUserCheckable)
            content.Checked = item->checkState() == Qt::Checked;
    }
    return content;
}

bool TAccessibleListBox::Selected(int, int row) const
{
    const QListWidgetItem *item = List()->item(row);
    return item && item->isSelected();
}

bool TAccessibleListBox::Current(int &column, int &row) const
{
    column = 0;
    row = List()->currentRow();
    // currentRow is -1 when no item is current.
    return row >= 0;
}

QRect TAccessibleListBox::ScreenRect(int, int row) const
{
    const QListWidgetItem *item = List()->item(row);
    const QRect local = item ? List()->visualItemRect(item) : QRect();
    // An item scrolled out of the viewport gets an empty rectangle and so reads as off screen.
    if (local.isEmpty() || !List()->viewport()->rect().intersects(local))
        return {};
    return QRect(List()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

QString TAccessibleListBox::Value() const
{
    // The list's value is the text of the current item, not the selection.
    const QListWidgetItem *item = List()->currentItem();
    return item ? item->text() : QString();
}

void TAccessibleListBox::Toggle(int, int row)
{
    // The list is changed at once rather than through a queued key. A partly checked item becomes
    // checked.
    if (QListWidgetItem *item = List()->item(row))
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}
