#pragma once

#include "IDLBoundGrid.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The row text protocol: cells end with ">|<"; "<|>" is a line break inside
// a cell; a cell is text^^span^^fontcolor^^backcolor^^extra.
namespace DLRowText {
inline const QString CellEnd = QStringLiteral(">|<");
inline const QString LineBreak = QStringLiteral("<|>");
inline const QString PartSeparator = QStringLiteral("^^");
} // namespace DLRowText

// One cell as a data source describes it. Colours are the platform's
// integers (0x00BBGGRR, system colours negative; see ColorFromInt); an
// absent colour keeps the canvas colour, a colour part that is no number
// reads -1.
struct TDLCellText {
    QString Text;
    int Span = 1;
    std::optional<int> FontColor;
    std::optional<int> BackColor;
    QString Extra; // the cell's hint
    // A check-box cell (drawn as a picture): whether it is ticked. Told to
    // screen readers, which cannot see the picture.
    std::optional<bool> Checked;
    bool operator==(const TDLCellText &) const = default;
};

// A cell text of the protocol split into its parts. A span that is no
// number, zero or negative counts as 1; parts after the fifth are ignored;
// a blank cell has an empty text.
TDLCellText SplitCellText(const QString &CellText);

// What the row protocol needs to know of the bound grid.
struct TDLGridShape {
    int ColCount = 0;
    int RowCount = 0;
    bool TitleVisible = false;
};

// The data rows a grid must have cached to paint what it shows (the grid's
// rows less the title row): from First, Count rows.
struct TDLRowWindow {
    int First = 0;
    int Count = 0;
    bool operator==(const TDLRowWindow &) const = default;
};
TDLRowWindow VisibleDataRows(int TopRow, int FixedRows, int VisibleRowCount, const TDLGridShape &Shape);

// The data source of a data-list grid: it supplies every cell on demand,
// either by the text protocol (OnGetData fills TempData with rows, which are
// cached here) or by a descendant overriding GetCellText, and decides on
// sorting and double clicks; the grid paints the cells. Rows here are data
// rows (without the title row). It needs no widget: it knows the grid only
// by the face the grid binds it to.
class TDGDataListClient : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString EmptyStr READ EmptyStr WRITE SetEmptyStr)
    Q_PROPERTY(QString TempData READ TempData WRITE SetTempData)
    Q_PROPERTY(bool EmptyGrid READ EmptyGrid WRITE SetEmptyGrid)

public:
    explicit TDGDataListClient(QObject *owner = nullptr);

    // The bound grid; it binds and unbinds itself.
    IDLBoundGrid *DrawGrid() const { return m_drawGrid; }
    void SetDrawGrid(IDLBoundGrid *grid) { m_drawGrid = grid; }
    QString EmptyStr() const { return m_emptyStr; }
    void SetEmptyStr(const QString &value) { m_emptyStr = value; }
    QString TempData() const { return m_tempData; }
    void SetTempData(const QString &value) { m_tempData = value; }
    bool EmptyGrid() const { return m_emptyGrid; }
    // Stores the flag only; callers refresh the grid.
    void SetEmptyGrid(bool value) { m_emptyGrid = value; }

    // Fires OnInitGrid with the grid's name; descendants set the grid up
    // after calling it.
    virtual void InitGrid();
    // OnSaveParams, OnCloseGrid, then the row cache is emptied.
    virtual void CloseGrid();
    virtual void SaveParams();
    // The cell that covers column ACol of data row ARow and the column where
    // it starts (spans summed from the left); an empty cell with FirstCol 0
    // where no cached cell covers it. Descendants compute their own cells.
    virtual TDLCellText GetCellText(int ACol, int ARow, int &FirstCol);
    // Asks OnGetData for Count rows from FirstRow and caches them.
    virtual void LoadRows(const TDLGridShape &Shape, int FirstRow, int Count);
    // Loads each run of rows of FirstRow .. FirstRow + Count - 1 that the
    // cache lacks with one LoadRows.
    virtual void CheckRows(const TDLGridShape &Shape, int FirstRow, int Count);
    // OnSort's answer; false without a handler (the sort marker stays).
    virtual bool Sort(int ACol, QChar SortType);
    // The grid's double click with the cell of its last mouse press (grid
    // row): OnDLDblClick when that cell exists (-1 before any press).
    virtual void DrawGridDblClick(int PressCol, int PressRow);
    // Count -1 drops the whole cache, else rows FirstRow .. FirstRow + Count
    // - 1; then the grid repaints (later: this may run while it paints).
    void RefreshRows(int FirstRow, int Count);
    // "First<|>Count": a missing or bad Count drops the whole cache.
    void Set_RefreshData(const QString &Value);

    // The cached cells of a data row (empty when not cached).
    QStringList CachedRow(int DataRow) const { return m_rows.value(DataRow); }

    std::function<void(const QString &DrawGridName)> OnInitGrid;
    std::function<void()> OnSaveParams;
    std::function<void()> OnCloseGrid;
    std::function<void(int BeginRow, int Count, int Col)> OnGetData;
    std::function<void(int Col, QChar SortType, bool &bSort)> OnSort;
    std::function<void(int Col, int Row)> OnDLDblClick;

private:
    bool IsCached(int DataRow) const;

    IDLBoundGrid *m_drawGrid = nullptr;
    QString m_emptyStr;
    QString m_tempData;
    bool m_emptyGrid = false;
    QHash<int, QStringList> m_rows; // data row -> its cells
};
