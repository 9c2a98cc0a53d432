/*
 * Shared grid work for the data lists: row counts, columns, the highlighted row and ready-made
 * cells. Each function reaches the grid through the list's DrawGrid and leaves the grid alone when
 * there is none.
 */
#include "ListGridSetup.h"

#include "GridImageNames.h"
#include "MessageTexts.h"
#include "TDGDataListClient.h"

#include <algorithm>

namespace ListGrid {

void SetRows(TDGDataListClient &list, int count)
{
    // The empty flag is set before the grid check, so a list bound to no grid still records it.
    list.SetEmptyGrid(count == 0);
    IDLBoundGrid *grid = list.DrawGrid();
    if (!grid)
        return;
    // The title row stays fixed only above at least one more row.
    grid->SetGridRows(std::max(count, 1) + 1, 1);
    list.RefreshRows(0, -1);
}

void SetUp(TDGDataListClient &list, int count, std::initializer_list<TListColumn> columns, bool twoColors)
{
    list.SetEmptyStr(MessageText(QStringLiteral("There are no items to show in this view")));
    SetRows(list, count);
    IDLBoundGrid *grid = list.DrawGrid();
    if (!grid)
        return;
    grid->SetGridColumns(int(columns.size()));
    int index = 0;
    for (const TListColumn &setup : columns) {
        const QString caption = QString::fromUtf8(setup.Title);
        grid->SetUpColumn(index++, setup,
                          setup.TitleType == csImage || caption.isEmpty() ? caption : MessageText(caption));
    }
    grid->FinishLayout(twoColors);
}

int CurrentDataRow(const TDGDataListClient &list)
{
    const IDLBoundGrid *grid = list.DrawGrid();
    return grid ? grid->CurrentDataRow() : -1;
}

void SetCurrentDataRow(TDGDataListClient &list, int row)
{
    if (IDLBoundGrid *grid = list.DrawGrid())
        grid->SetCurrentDataRow(row);
}

TDLCellText Cell(int ACol, int &FirstCol, QString text)
{
    // The cell starts from a default TDLCellText, not from the base list's cell as the lists' own
    // GetCellText does.
    FirstCol = ACol;
    TDLCellText cell;
    cell.Text = std::move(text);
    return cell;
}

TDLCellText CheckCell(int ACol, int &FirstCol, bool checked)
{
    TDLCellText cell = Cell(ACol, FirstCol, CheckImageName(checked));
    cell.Checked = checked;
    return cell;
}

} // namespace ListGrid
