#pragma once

#include "IDLBoundGrid.h"

class Te3_DLDrawGrid;

// The face of a data-list grid that its bound data source sees: the list
// sources set the grid up through it without knowing the widget.
class TDLGridLink final : public IDLBoundGrid
{
public:
    explicit TDLGridLink(Te3_DLDrawGrid &grid) : m_grid(grid) {}

    Te3_DLDrawGrid &Grid() const { return m_grid; }

    QString GridName() const override;
    void RepaintGrid() override;
    void SetGridRows(int RowCount, int FixedRows) override;
    void SetGridColumns(int Count) override;
    void SetUpColumn(int Index, const TListColumn &Column, const QString &Caption) override;
    // A typed edit ("Te3_Edit") with the editor's type, places and alignment.
    void SetColumnEditor(int Index, const TListColumnEditor &Editor) override;
    void FinishLayout(bool TwoColors) override;
    int CurrentDataRow() const override;
    void SetCurrentDataRow(int Row) override;

private:
    Te3_DLDrawGrid &m_grid;
};
