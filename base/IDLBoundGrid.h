#pragma once

#include "CellLayout.h"

#include <QString>

// How a list sets up one column of the data-list grid it feeds.
struct TListColumn {
    // The title's message-text key; for an image title the picture's name.
    const char *Title = "";
    int Width = 54;
    // The width below which its text is no longer read at a glance (0: its
    // title's): where the grid is narrower than drawn, the fixed-width
    // columns give up room to keep it.
    int MinWidth = 0;
    TAlignment Alignment = taLeftJustify;
    TVertAlignment VertAlign = vaTopJustify;
    // Image columns draw their pictures inverted in the highlighted row.
    TDLColumnType Type = csString;
    bool FixedWidth = false;
    bool ReadOnly = true;
    // Whether the cells' text wraps.
    bool WordWrap = true;
    TDLColumnType TitleType = csString;
    bool TitleWordWrap = false;
    TVertAlignment TitleVertAlign = vaCenter;
};

// The typed editor a column opens over a cell.
struct TListColumnEditor {
    TEditTypes Type = TEditTypes::etString;
    int IntegerPlaces = 0;
    int DecimalPlaces = 0;
    TAlignment Alignment = taLeftJustify;
};

// The data-list grid as the data source bound to it sees it: the grid binds
// the source to this face of itself, so that a source needs no widget. Rows
// are grid rows unless named data rows (less the title row).
class IDLBoundGrid
{
public:
    virtual QString GridName() const = 0;
    // Paints the grid again (later: this may run while it paints).
    virtual void RepaintGrid() = 0;
    virtual void SetGridRows(int RowCount, int FixedRows) = 0;
    // `Count` columns, none of them fixed.
    virtual void SetGridColumns(int Count) = 0;
    virtual void SetUpColumn(int Index, const TListColumn &Column, const QString &Caption) = 0;
    virtual void SetColumnEditor(int Index, const TListColumnEditor &Editor) = 0;
    // Stores, scales and fits the column widths and sets the row colouring.
    virtual void FinishLayout(bool TwoColors) = 0;
    // The highlighted data row, and a move of the highlight to one.
    virtual int CurrentDataRow() const = 0;
    virtual void SetCurrentDataRow(int Row) = 0;

protected:
    ~IDLBoundGrid() = default;
};
