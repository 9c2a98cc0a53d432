#pragma once

#include "GridCellContent.h"
#include "TAccessibleControl.h"

#include <QHash>
#include <QPair>

class QListWidget;
class TDrawGrid;

// A grid as a table to a screen reader: its rows below the title row, its
// columns, the column titles as headers and each cell's text, selection and
// check state. Its children are the title cells (when there are titles),
// then the cells row by row. Cells are read from the grid when asked, so a
// refreshed or translated grid is what the next question hears.
class TAccessibleGrid : public TAccessibleControl, public QAccessibleTableInterface
{
public:
    TAccessibleGrid(QWidget *widget, TAccessibleKind kind);
    ~TAccessibleGrid() override;

    void *interface_cast(QAccessible::InterfaceType t) override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    int columnCount() const override { return Columns(); }
    int rowCount() const override { return Rows(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    // The selection is the grid's own (its keys and presses and the
    // window's rules): a screen reader does not change it.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

    // The child index of the current cell, -1 when there is none.
    int CurrentChildIndex() const;
    // The interface of a cell below the titles, nullptr outside the table.
    QAccessibleInterface *CellOf(int column, int row) const { return row < 0 ? nullptr : CellInterface(column, row); }

    // The grid's content in table coordinates: row 0 is the first row below
    // the titles.
    virtual int Rows() const = 0;
    virtual int Columns() const = 0;
    virtual bool HasTitles() const = 0;
    virtual QString Title(int column) const = 0;
    virtual TGridCellContent Cell(int column, int row) const = 0;
    virtual bool Selected(int column, int row) const = 0;
    // False when there is no current cell.
    virtual bool Current(int &column, int &row) const = 0;
    // The cell's rectangle on the screen (row -1: the title), null while it
    // is scrolled away.
    virtual QRect ScreenRect(int column, int row) const = 0;
    virtual QAccessible::Role CellRole() const { return QAccessible::Cell; }
    // Ticks or clears a check-box cell as the user does it (a screen
    // reader's toggle action); nothing where the grid has no such keys.
    virtual void Toggle(int, int) {}

private:
    // The interface of the cell (row -1: the column's title), made once.
    QAccessibleInterface *CellInterface(int column, int row) const;

    mutable QHash<QPair<int, int>, QAccessible::Id> m_cells;
};

// A draw grid, with the data-list grid and the client's item grids: the
// fixed rows are the titles (the last of them names the columns), the
// cells' words come from TDrawGrid::CellContent.
class TAccessibleDrawGrid final : public TAccessibleGrid
{
public:
    explicit TAccessibleDrawGrid(QWidget *widget) : TAccessibleGrid(widget, TAccessibleKind::Grid) {}

    int Rows() const override;
    int Columns() const override;
    bool HasTitles() const override;
    QString Title(int column) const override;
    TGridCellContent Cell(int column, int row) const override;
    bool Selected(int column, int row) const override;
    bool Current(int &column, int &row) const override;
    QRect ScreenRect(int column, int row) const override;
    // The cell made current and Space pressed on it.
    void Toggle(int column, int row) override;

private:
    TDrawGrid *Grid() const;
};

// A list box: one column, an item per row, check boxes where its items
// have them.
class TAccessibleListBox final : public TAccessibleGrid
{
public:
    explicit TAccessibleListBox(QWidget *widget) : TAccessibleGrid(widget, TAccessibleKind::ListBox) {}

    int Rows() const override;
    int Columns() const override { return 1; }
    bool HasTitles() const override { return false; }
    QString Title(int) const override { return {}; }
    TGridCellContent Cell(int column, int row) const override;
    bool Selected(int column, int row) const override;
    bool Current(int &column, int &row) const override;
    QRect ScreenRect(int column, int row) const override;
    QAccessible::Role CellRole() const override { return QAccessible::ListItem; }
    void Toggle(int column, int row) override;

protected:
    QString Value() const override;

private:
    QListWidget *List() const;
};
