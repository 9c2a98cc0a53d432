#pragma once

#include <QString>

#include "Exceptions.h"
#include "TDGDataListClient.h"

#include <initializer_list>

namespace ListGrid {

// One title row above `count` data rows, the empty flag when `count` is 0
// (the grid then keeps one blank data row under the empty-view text), and a
// repaint. Does nothing to the grid while the list is bound to none.
void SetRows(TDGDataListClient &list, int count);

// What every list's InitGrid does after the base one: the translated
// empty-view text, the rows of SetRows, the columns in order, the layout
// adjustment and the row colouring.
void SetUp(TDGDataListClient &list, int count, std::initializer_list<TListColumn> columns, bool twoColors);

// The highlighted data row (the grid's current row less the title row), -1
// while the list is bound to no grid.
int CurrentDataRow(const TDGDataListClient &list);
// Moves the highlight to data row `row`.
void SetCurrentDataRow(TDGDataListClient &list, int row);

// A plain cell of column `ACol` with `text` (FirstCol := ACol).
TDLCellText Cell(int ACol, int &FirstCol, QString text = QString());
// A check-box cell: the picture of `checked` (CheckImageName), which it
// also tells as its check state.
TDLCellText CheckCell(int ACol, int &FirstCol, bool checked);

// `object`, or an Exception with `message` when it is none: the lists
// raise it for the record they show.
template<typename T>
T *Required(T *object, const char *message)
{
    if (!object)
        throw Exception(QString::fromUtf8(message));
    return object;
}

} // namespace ListGrid
