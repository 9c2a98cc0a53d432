/*
 * Tests TDGDataListClient. SplitCellText reads a cell's "^^" parts. Rows reach the cache through
 * OnGetData, which hands text to SetTempData with ">|<" after each cell and "<|>" standing for a
 * line break inside a cell. The tests cover span resolution in GetCellText, loading only missing
 * row runs, dropping rows through Set_RefreshData, the events of a bound grid, the Sort and
 * double-click handlers, and VisibleDataRows.
 */
#include "TDGDataListClient.h"

#include <gtest/gtest.h>

namespace {

TEST(DataListClient, SplitCellTextTable)
{
    // The table shows these rules. After the text come a span, two colour numbers and a string,
    // and any further part is ignored. A span that is absent, zero, negative or not a number gives
    // 1. An absent colour stays unset, while a present one that is not a number gives -1.
    const struct {
        const char *text;
        TDLCellText expected;
    } cases[] = {
        {"plain", {"plain", 1, {}, {}, "", {}}},
        {"   ", {"", 1, {}, {}, "", {}}},
        {"", {"", 1, {}, {}, "", {}}},
        {"a^^2", {"a", 2, {}, {}, "", {}}},
        {"a^^0", {"a", 1, {}, {}, "", {}}},
        {"a^^-3", {"a", 1, {}, {}, "", {}}},
        {"a^^x", {"a", 1, {}, {}, "", {}}},
        {"a^^ 2", {"a", 1, {}, {}, "", {}}},            // a blank makes a part no number
        {"a^^1^^255", {"a", 1, 255, {}, "", {}}},
        {"a^^1^^red^^65280", {"a", 1, -1, 65280, "", {}}},
        {"a^^1^^-16777201^^-16777201^^hint", {"a", 1, -16777201, -16777201, "hint", {}}}, // system colours
        {"a^^1^^^^^^", {"a", 1, -1, -1, "", {}}},
        {"a^^1^^1^^2^^e^^ignored", {"a", 1, 1, 2, "e", {}}},
        {"Smith & Co^^3", {"Smith & Co", 3, {}, {}, "", {}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitCellText(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// A client whose OnGetData answers from a table of rows and records each call.
class RowSource : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The handler records "begin+count/cols" for each call. It answers with one "r<row>c<col>"
        // cell per row and column, each followed by ">|<".
        client.OnGetData = [this](int begin, int count, int cols) {
            calls << QStringLiteral("%1+%2/%3").arg(begin).arg(count).arg(cols);
            QString data;
            for (int r = begin; r < begin + count; ++r)
                for (int c = 0; c < cols; ++c)
                    data += QStringLiteral("r%1c%2>|<").arg(r).arg(c);
            client.SetTempData(data);
        };
    }

    TDGDataListClient client;
    TDLGridShape shape{3, 101, true}; // 3 columns, a title row and 100 data rows
    QStringList calls;
};

TEST_F(RowSource, RowTextIsCutIntoRowsOfColCountCells)
{
    const struct {
        const char *data;
        int colCount;
        QList<QStringList> rows; // rows from data row 5
    } cases[] = {
        {"a>|<b>|<c", 2, {{"a", "b"}}},                    // the unterminated third cell is dropped
        {"a>|<b>|<c>|<", 2, {{"a", "b"}}},                 // an incomplete last row is dropped
        {">|<b>|<", 2, {{"", "b"}}},                       // an empty first cell keeps its place
        {"a<|>b>|<c>|<d>|<e>|<", 2, {{"a\r\nb", "c"}, {"d", "e"}}},
        {"", 2, {}},
    };
    for (const auto &c : cases) {
        TDGDataListClient source;
        // Each case uses a fresh client that answers with the same text whatever range is asked
        // for. LoadRows asks for data rows 5 to 7.
        source.OnGetData = [&](int, int, int) { source.SetTempData(QString::fromUtf8(c.data)); };
        source.LoadRows({c.colCount, 50, false}, 5, 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(source.CachedRow(5 + i), c.rows.value(i)) << c.data << " row " << i;
        EXPECT_TRUE(source.TempData().isEmpty()); // scratch space only
    }
}

TEST_F(RowSource, GetCellTextSumsSpansFromTheLeft)
{
    // The single row holds "wide" spanning 2 columns, then "right" and "last".
    client.OnGetData = [this](int, int, int) { client.SetTempData("wide^^2^^255>|<right>|<last>|<"); };
    client.LoadRows({3, 10, false}, 0, 1);
    const struct {
        int col;
        const char *text;
        int firstCol;
    } cases[] = {
        {0, "wide", 0}, {1, "wide", 0}, {2, "right", 2}, {3, "last", 3}, {4, "", 0},
    };
    for (const auto &c : cases) {
        int firstCol = -5;
        EXPECT_EQ(client.GetCellText(c.col, 0, firstCol).Text, c.text) << c.col;
        // Spans are summed from column 0: columns 0 and 1 belong to "wide", 2 to "right" and 3 to
        // "last". Column 4 lies past the cells and gives an empty cell with firstCol 0.
        EXPECT_EQ(firstCol, c.firstCol) << c.col;
    }
    int firstCol = -5;
    EXPECT_EQ(client.GetCellText(0, 7, firstCol), TDLCellText{}); // not cached: an empty cell
    EXPECT_EQ(firstCol, 0);
}

TEST_F(RowSource, CheckRowsAsksOnlyForMissingRuns)
{
    client.CheckRows(shape, 0, 5);
    client.CheckRows(shape, 3, 5);
    client.RefreshRows(1, 2);
    client.CheckRows(shape, 0, 10);
    // The first call loads rows 0 to 4. The second asks only for 5 to 7, because 3 and 4 are
    // cached. RefreshRows reloads 1 and 2 at once, and the last call fetches only 8 and 9.
    EXPECT_EQ(calls, (QStringList{"0+5/3", "5+3/3", "1+2/3", "8+2/3"}));
    EXPECT_EQ(client.CachedRow(9), (QStringList{"r9c0", "r9c1", "r9c2"}));
    calls.clear();
    client.CheckRows(shape, 98, 3); // ends at the grid's row count: the title row is no data row
    // 101 rows less the title row leave data rows 0 to 99, so 98+3 is cut to 2 rows.
    EXPECT_EQ(calls, (QStringList{"98+2/3"}));
}

TEST_F(RowSource, RefreshDataDropsTheNamedRows)
{
    // The value is a start and a count joined by "<|>". A count that is missing or not a number
    // drops every row, and a start that is not a number counts as 0. A count of 0 drops nothing,
    // and a count past the cached rows, even at the int maximum, stops at row 9.
    const struct {
        const char *value;
        QList<int> dropped; // of the cached rows 0 .. 9
    } cases[] = {
        {"", {}},
        {"3<|>2", {3, 4}},
        {"7", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"3<|>x", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"x<|>2", {0, 1}},
        {"8<|>5<|>1", {8, 9}},
        {"2<|>0", {}},
        {"6<|>2147483647", {6, 7, 8, 9}},
    };
    for (const auto &c : cases) {
        // The cache is refilled before every case, so no case sees the rows dropped by the
        // previous one.
        client.CheckRows(shape, 0, 10);
        client.Set_RefreshData(QString::fromUtf8(c.value));
        QList<int> dropped;
        for (int r = 0; r < 10; ++r)
            if (client.CachedRow(r).isEmpty())
                dropped << r;
        EXPECT_EQ(dropped, c.dropped) << c.value;
    }
}

// A bound grid that only has a name and counts its repaints.
class NamedGrid : public IDLBoundGrid
{
public:
    QString GridName() const override { return QStringLiteral("grdList"); }
    // Only the grid's name and its repaint count are used. The other overrides do nothing.
    void RepaintGrid() override { ++Repaints; }
    void SetGridRows(int, int) override {}
    void SetGridColumns(int) override {}
    void SetUpColumn(int, const TListColumn &, const QString &) override {}
    void SetColumnEditor(int, const TListColumnEditor &) override {}
    void FinishLayout(bool) override {}
    int CurrentDataRow() const override { return 0; }
    void SetCurrentDataRow(int) override {}

    int Repaints = 0;
};

TEST_F(RowSource, RefreshRepaintsTheBoundGridAndCloseEmptiesTheCache)
{
    NamedGrid grid;
    client.SetDrawGrid(&grid);
    QStringList events;
    client.OnInitGrid = [&](const QString &name) { events << "init " + name; };
    client.OnSaveParams = [&] { events << "save"; };
    client.OnCloseGrid = [&] { events << "close"; };
    client.InitGrid();
    client.CheckRows(shape, 0, 2);
    // RefreshRows repaints the bound grid once.
    client.RefreshRows(0, 1);
    EXPECT_EQ(grid.Repaints, 1);
    client.CloseGrid();
    // InitGrid passes the grid's name, and CloseGrid fires OnSaveParams before OnCloseGrid.
    EXPECT_EQ(events, (QStringList{"init grdList", "save", "close"}));
    // CloseGrid also empties the cache: row 1, loaded above, is gone.
    EXPECT_TRUE(client.CachedRow(1).isEmpty());
}

TEST(DataListClient, SortAndDoubleClickNeedTheirHandlers)
{
    TDGDataListClient client;
    // Without OnSort, Sort answers false. With it, the handler's bool decides.
    EXPECT_FALSE(client.Sort(1, 'A'));
    client.OnSort = [](int col, QChar type, bool &sort) { sort = col == 2 && type == 'D'; };
    EXPECT_TRUE(client.Sort(2, 'D'));
    QList<QPair<int, int>> clicks;
    client.OnDLDblClick = [&](int c, int r) { clicks << qMakePair(c, r); };
    client.DrawGridDblClick(-1, -1); // no press on a cell yet
    client.DrawGridDblClick(2, 5);
    EXPECT_EQ(clicks, (QList<QPair<int, int>>{{2, 5}}));
    // This is the text shown for a view without items.
    EXPECT_EQ(client.EmptyStr(), "There are no items to show in this view");
}

TEST(DataListClient, VisibleRowWindowTable)
{
    const struct {
        int top, fixed, visible;
        TDLGridShape shape;
        TDLRowWindow expected;
    } cases[] = {
        {1, 1, 10, {3, 101, true}, {0, 12}},  // at the top: the fixed row and one more
        {1, 1, 10, {3, 11, true}, {0, 11}},   // no row after the visible ones
        {21, 1, 10, {3, 101, true}, {20, 11}},
        {21, 1, 10, {3, 101, false}, {21, 11}},
        {95, 1, 10, {3, 101, true}, {94, 10}}, // scrolled to the end
        {0, 0, 10, {3, 101, false}, {0, 11}},
    };
    // With a title row, the first data row is one less than the grid's top row (21 gives 20);
    // without one it stays 21.
    for (const auto &c : cases)
        EXPECT_EQ(VisibleDataRows(c.top, c.fixed, c.visible, c.shape), c.expected) << c.top << "/" << c.shape.RowCount;
}

} // namespace
