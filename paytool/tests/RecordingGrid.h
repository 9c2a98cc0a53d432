#pragma once

#include "IDLBoundGrid.h"
#include "TDGDataListClient.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A data-list grid as its list source sees it, recording what the list set
// up: rows, columns with their captions and editors, the highlighted data
// row and the repaints.
class RecordingGrid : public IDLBoundGrid
{
public:
    // Binds `list` as the grid's SetDataList does; the grid must outlive it.
    void SetDataList(TDGDataListClient *list)
    {
        list->SetDrawGrid(this);
        list->InitGrid();
    }

    QString GridName() const override { return QStringLiteral("grdList"); }
    void RepaintGrid() override { ++Repaints; }
    void SetGridRows(int rowCount, int fixedRows) override
    {
        RowCount = rowCount;
        FixedRows = fixedRows;
    }
    void SetGridColumns(int count) override
    {
        Columns = QList<TListColumn>(count);
        Captions = QStringList(count);
        Editors = QList<std::optional<TListColumnEditor>>(count);
    }
    void SetUpColumn(int index, const TListColumn &column, const QString &caption) override
    {
        Columns[index] = column;
        Captions[index] = caption;
    }
    void SetColumnEditor(int index, const TListColumnEditor &editor) override { Editors[index] = editor; }
    void FinishLayout(bool twoColors) override { TwoColors = twoColors; }
    int CurrentDataRow() const override { return CurrentRow; }
    void SetCurrentDataRow(int row) override
    {
        CurrentRow = row;
        if (OnSetCurrentRow)
            OnSetCurrentRow();
    }

    int RowCount = 0;
    int FixedRows = 0;
    QList<TListColumn> Columns;
    QStringList Captions;
    QList<std::optional<TListColumnEditor>> Editors;
    bool TwoColors = false;
    int CurrentRow = 0;
    int Repaints = 0;
    std::function<void()> OnSetCurrentRow;
};
