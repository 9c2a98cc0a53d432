/*
 * Helpers that size and describe a data-list client's draw grid. SetUp sets the empty text, sets
 * the rows through SetRows and configures each column and its title in order. The row helpers
 * convert between grid rows and data rows by skipping the fixed title row. A list whose draw grid
 * is not a Te3_DLDrawGrid gets no grid changes.
 */
#include "ListGridSetup.h"

#include "MessageTexts.h"
#include "TDGDataListClient.h"
#include "Te3_DLDrawGrid.h"

#include <algorithm>

namespace ListGrid {

Te3_DLDrawGrid *GridOf(const TDGDataListClient &list)
{
    return qobject_cast<Te3_DLDrawGrid *>(list.DrawGrid());
}

void SetRows(TDGDataListClient &list, int count)
{
    // The empty flag follows the real count, while the grid always keeps one data row. A count of
    // 0 gives 2 grid rows and a count of 5 gives 6.
    list.SetEmptyGrid(count == 0);
    Te3_DLDrawGrid *grid = GridOf(list);
    if (!grid)
        return;
    // The title row stays fixed only above at least one more row.
    grid->SetRowCount(std::max(count, 1) + 1);
    grid->SetFixedRows(1);
    list.RefreshRows(0, -1);
}

void SetUp(TDGDataListClient &list, int count, std::initializer_list<TListColumn> columns, bool twoColors)
{
    list.SetEmptyStr(MessageText(QStringLiteral("There are no items to show in this view")));
    SetRows(list, count);
    Te3_DLDrawGrid *grid = GridOf(list);
    if (!grid)
        return;
    grid->SetColCount(int(columns.size()));
    grid->SetFixedCols(0);
    int index = 0;
    for (const TListColumn &setup : columns) {
        TDLColumn &column = *grid->Columns().GetColumn(index++);
        column.SetColumnType(setup.Type);
        column.SetAlignment(setup.Alignment);
        column.SetVertAlign(setup.VertAlign);
        column.SetFixedWidth(setup.FixedWidth);
        column.SetImageInvert(setup.Type == csImage);
        column.SetReadOnly(setup.ReadOnly);
        column.SetWordWrap(setup.WordWrap);
        column.SetWidth(setup.Width);
        TDLColumnTitle &title = column.Title();
        title.SetTitleType(setup.TitleType);
        const QString caption = QString::fromUtf8(setup.Title);
        // An image title keeps its text as it is, since it names a picture, and an empty caption
        // stays empty. Every other caption goes through MessageText.
        title.SetCaption(setup.TitleType == csImage || caption.isEmpty() ? caption : MessageText(caption));
        title.SetWordWrap(setup.TitleWordWrap);
        title.SetVertAlign(setup.TitleVertAlign);
    }
    grid->AdjustLayout();
    grid->SetTwoColors(twoColors);
}

int CurrentDataRow(const TDGDataListClient &list)
{
    const Te3_DLDrawGrid *grid = GridOf(list);
    // Under one fixed row, grid row 3 is data row 2. Without a grid the answer is -1.
    return grid ? grid->Row() - grid->FixedRows() : -1;
}

void SetCurrentDataRow(TDGDataListClient &list, int row)
{
    if (Te3_DLDrawGrid *grid = GridOf(list))
        grid->SetRow(row + grid->FixedRows());
}

TDLCellText Cell(int ACol, int &FirstCol, QString text)
{
    FirstCol = ACol;
    TDLCellText cell;
    cell.Text = std::move(text);
    return cell;
}

} // namespace ListGrid
