/*
 * Passes a data source's setup calls on to the grid: row and column counts, each column's settings
 * and title, a column's typed edit, and the final layout pass. Data rows are counted from the
 * first row below the fixed rows, so the link converts between data rows and grid rows.
 */
#include "TDLGridLink.h"

#include "TAlignEdit.h"
#include "Te3_DLDrawGrid.h"

QString TDLGridLink::GridName() const
{
    return m_grid.objectName();
}

void TDLGridLink::RepaintGrid()
{
    m_grid.viewport()->update();
}

void TDLGridLink::SetGridRows(int RowCount, int FixedRows)
{
    m_grid.SetRowCount(RowCount);
    m_grid.SetFixedRows(FixedRows);
}

void TDLGridLink::SetGridColumns(int Count)
{
    m_grid.SetColCount(Count);
    // The link always sets the grid's fixed columns to zero.
    m_grid.SetFixedCols(0);
}

void TDLGridLink::SetUpColumn(int Index, const TListColumn &Column, const QString &Caption)
{
    TDLColumn &column = *m_grid.Columns().GetColumn(Index);
    column.SetColumnType(Column.Type);
    column.SetAlignment(Column.Alignment);
    column.SetVertAlign(Column.VertAlign);
    column.SetFixedWidth(Column.FixedWidth);
    // Image inversion follows the column type rather than a field of its own.
    column.SetImageInvert(Column.Type == csImage);
    column.SetReadOnly(Column.ReadOnly);
    column.SetWordWrap(Column.WordWrap);
    // Goes through SetWidth, which writes the grid's width for this column.
    column.SetWidth(Column.Width);
    column.SetMinWidth(Column.MinWidth);
    TDLColumnTitle &title = column.Title();
    title.SetTitleType(Column.TitleType);
    title.SetCaption(Caption);
    title.SetWordWrap(Column.TitleWordWrap);
    title.SetVertAlign(Column.TitleVertAlign);
}

void TDLGridLink::SetColumnEditor(int Index, const TListColumnEditor &Editor)
{
    TDLColumn &column = *m_grid.Columns().GetColumn(Index);
    // SetClassEditor creates an editor only when the column has none, so an editor made earlier is
    // kept. Only a TAlignEdit is configured; any other editor is left as it is.
    column.SetClassEditor(QStringLiteral("Te3_Edit"));
    auto *editor = qobject_cast<TAlignEdit *>(column.Editor());
    if (!editor)
        return;
    editor->SetEditType(Editor.Type);
    editor->SetIntegerPlaces(Editor.IntegerPlaces);
    editor->SetDecimalPlaces(Editor.DecimalPlaces);
    editor->SetAlignment(Editor.Alignment);
}

void TDLGridLink::FinishLayout(bool TwoColors)
{
    m_grid.AdjustLayout();
    m_grid.SetTwoColors(TwoColors);
}

int TDLGridLink::CurrentDataRow() const
{
    // With one fixed title row, grid row 1 is data row 0, and SetCurrentDataRow(0) selects grid
    // row 1.
    return m_grid.Row() - m_grid.FixedRows();
}

void TDLGridLink::SetCurrentDataRow(int Row)
{
    m_grid.SetRow(Row + m_grid.FixedRows());
}
