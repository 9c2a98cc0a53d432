/*
 * Implements the row text protocol and the row cache of a data-list grid. VisibleDataRows tells
 * which data rows are on screen. CheckRows loads the runs of those rows the cache lacks through
 * LoadRows, which fires OnGetData and cuts the text the handler leaves in TempData into rows of
 * ColCount cells. GetCellText reads cells back from the cache, and RefreshRows drops rows so they
 * are asked for again.
 */
#include "TDGDataListClient.h"

#include "StrictInteger.h"
#include "StringUtils.h"

namespace {

// A whole decimal number with no blank anywhere, or nothing.
std::optional<int> CellNumber(const QString &part)
{
    // Blanks at either end are refused here, before ParseStrictInteger reads the part.
    if (part.isEmpty() || part.front().isSpace() || part.back().isSpace())
        return std::nullopt;
    return ParseStrictInteger(part);
}

// Cuts the next cell off the front of `data`; a remainder without a
// terminator is the last cell when `keepRemainder`, else it is dropped.
std::optional<QString> NextCell(QString &data, bool keepRemainder)
{
    const qsizetype end = data.indexOf(DLRowText::CellEnd);
    if (end < 0) {
        if (!keepRemainder || data.isEmpty())
            return std::nullopt;
        QString cell = data;
        data.clear();
        return cell;
    }
    QString cell = data.left(end);
    data.remove(0, end + DLRowText::CellEnd.size());
    return cell;
}

} // namespace

TDLCellText SplitCellText(const QString &CellText)
{
    TDLCellText cell;
    if (CellText.trimmed().isEmpty())
        return cell;
    const QStringList parts = CellText.split(DLRowText::PartSeparator);
    cell.Text = parts[0];
    if (parts.size() > 1) {
        const std::optional<int> span = CellNumber(parts[1]);
        // A span part that is not a positive number becomes 1, so each cell covers at least one
        // column and GetCellText's sums always grow.
        cell.Span = span && *span > 0 ? *span : 1;
    }
    if (parts.size() > 2)
        cell.FontColor = CellNumber(parts[2]).value_or(-1);
    if (parts.size() > 3)
        cell.BackColor = CellNumber(parts[3]).value_or(-1);
    if (parts.size() > 4)
        cell.Extra = parts[4];
    return cell;
}

TDLRowWindow VisibleDataRows(int TopRow, int FixedRows, int VisibleRowCount, const TDLGridShape &Shape)
{
    TDLRowWindow window;
    int extra = 0;
    // At the top of the scroll range the fixed rows count as shown data rows too; otherwise, when
    // a title is visible, grid row r shows data row r - 1.
    if (TopRow == FixedRows) {
        window.First = 0;
        extra = FixedRows;
    } else {
        window.First = Shape.TitleVisible && TopRow > 0 ? TopRow - 1 : TopRow;
    }
    // One more row is taken when it still exists, for a row only partly visible at the bottom.
    // Example: TopRow 1, FixedRows 1, 10 visible rows and RowCount 50 give First 0, extra 2 and
    // Count 12.
    if (VisibleRowCount + window.First + extra <= Shape.RowCount - 1)
        ++extra;
    window.Count = VisibleRowCount + extra;
    return window;
}

TDGDataListClient::TDGDataListClient(QObject *owner)
    : QObject(owner), m_emptyStr(QStringLiteral("There are no items to show in this view"))
{
}

void TDGDataListClient::InitGrid()
{
    // Without a bound grid, the handler gets an empty name.
    if (OnInitGrid)
        OnInitGrid(m_drawGrid ? m_drawGrid->GridName() : QString());
}

void TDGDataListClient::CloseGrid()
{
    if (OnSaveParams)
        OnSaveParams();
    if (OnCloseGrid)
        OnCloseGrid();
    m_rows.clear();
}

void TDGDataListClient::SaveParams()
{
    if (OnSaveParams)
        OnSaveParams();
}

TDLCellText TDGDataListClient::GetCellText(int ACol, int ARow, int &FirstCol)
{
    FirstCol = 0;
    int sum = 0;
    for (const QString &text : m_rows.value(ARow)) {
        const TDLCellText cell = SplitCellText(text);
        sum += cell.Span;
        // Example: for cells spanning 2, 1 and 3 columns, ACol 3 reaches the sums 2, 3 and 6, so
        // the third cell answers with FirstCol 3.
        if (sum > ACol) {
            FirstCol = sum - cell.Span;
            return cell;
        }
    }
    return {};
}

void TDGDataListClient::LoadRows(const TDLGridShape &Shape, int FirstRow, int Count)
{
    m_tempData.clear();
    if (Shape.TitleVisible && FirstRow + Count == Shape.RowCount)
        --Count; // the title row is no data row
    if (OnGetData && Count > 0)
        OnGetData(FirstRow, Count, Shape.ColCount);
    // Line-break markers become CR LF before the text is cut into cells.
    QString data = ReplaceAll(m_tempData, DLRowText::LineBreak, QStringLiteral("\r\n"));
    m_tempData.clear();
    if (Shape.ColCount <= 0)
        return;
    int row = FirstRow;
    QStringList cells;
    // A trailing cell without a terminator is dropped, and so are leftover cells that do not fill
    // a whole row of ColCount.
    while (const std::optional<QString> cell = NextCell(data, false)) {
        cells.append(*cell);
        if (cells.size() == Shape.ColCount) {
            m_rows.insert(row++, cells);
            cells.clear();
        }
    }
}

bool TDGDataListClient::IsCached(int DataRow) const
{
    const auto found = m_rows.constFind(DataRow);
    // A one-column row whose only cell is empty joins to nothing and counts as not cached, so it
    // is asked for again.
    return found != m_rows.cend() && !found->join(DLRowText::CellEnd).isEmpty();
}

void TDGDataListClient::CheckRows(const TDLGridShape &Shape, int FirstRow, int Count)
{
    int runStart = -1;
    // Example: for rows 0..9 with 3 and 4 cached, this loads 0..2 and then 5..9, in two calls.
    for (int row = FirstRow; row < FirstRow + Count; ++row) {
        if (!IsCached(row)) {
            if (runStart < 0)
                runStart = row;
        } else if (runStart >= 0) {
            LoadRows(Shape, runStart, row - runStart);
            runStart = -1;
        }
    }
    if (runStart >= 0)
        LoadRows(Shape, runStart, FirstRow + Count - runStart);
}

bool TDGDataListClient::Sort(int ACol, QChar SortType)
{
    bool bSort = false;
    if (OnSort)
        OnSort(ACol, SortType, bSort);
    return bSort;
}

void TDGDataListClient::DrawGridDblClick(int PressCol, int PressRow)
{
    if (OnDLDblClick && PressCol >= 0 && PressRow >= 0)
        OnDLDblClick(PressCol, PressRow);
}

void TDGDataListClient::RefreshRows(int FirstRow, int Count)
{
    if (Count == -1) {
        m_rows.clear();
    } else {
        // Walks the cache, not the range: a count may be far larger than it.
        const qint64 end = qint64(FirstRow) + Count;
        m_rows.removeIf([FirstRow, end](const auto &row) { return row.key() >= FirstRow && row.key() < end; });
    }
    if (m_drawGrid)
        m_drawGrid->RepaintGrid();
}

void TDGDataListClient::Set_RefreshData(const QString &Value)
{
    if (Value.isEmpty())
        return;
    const int first = ParseStrictInteger(ExtractToken(Value, 0, DLRowText::LineBreak)).value_or(0);
    // Example: "5<|>10" drops rows 5..14; "5" alone, or "5<|>x", drops the whole cache; a first
    // part that is not a number reads as 0.
    const std::optional<int> count = TokenCount(Value, DLRowText::LineBreak) > 1
        ? ParseStrictInteger(ExtractToken(Value, 1, DLRowText::LineBreak))
        : std::nullopt;
    RefreshRows(first, count.value_or(-1));
}
