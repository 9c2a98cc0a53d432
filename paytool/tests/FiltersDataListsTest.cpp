/*
 * Tests the fee list and the filter list that feed the filter grids, on the tool started by
 * FilterTestProgram with its seeded template and filter files. ApplyFilter narrows the fee list to
 * "id=mark" codes in one of two modes, and the three helpers read back the view's IDs, the cell
 * texts a grid asks for and the loaded filter names. A RecordingGrid attached with SetDataList
 * shows how the lists tell the grid of new rows and move its current row while sorting.
 */
#include "FeeData.h"
#include "FeeFilter.h"
#include "FilterTestProgram.h"
#include "FiltersDataLists.h"
#include "RecordingGrid.h"

#include <gtest/gtest.h>

namespace {

class FiltersDataLists : public FilterTestProgram
{
protected:
    // Fee IDs in view order: the view is what ApplyFilter and Sort last left, not the template's
    // full list.
    static QStringList shownIds(const TFiltersFeesDataList &fees)
    {
        QStringList ids;
        for (int i = 0; i < fees.View().Count(); ++i)
            ids.append(fees.View().Items(i)->FeeId());
        return ids;
    }

    // GetCellText takes firstCol by reference and may change it, so each column starts from its
    // own index.
    static QStringList cells(TDGDataListClient &list, int row, int columns)
    {
        QStringList texts;
        for (int col = 0; col < columns; ++col) {
            int firstCol = col;
            texts.append(list.GetCellText(col, row, firstCol).Text);
        }
        return texts;
    }

    static QStringList filterNames(TFiltersDataList &list)
    {
        QStringList names;
        for (int i = 0; i < list.Count(); ++i)
            names.append(list.Filter(i)->Name);
        return names;
    }

    // The two mode captions ApplyFilter takes: with `all` the view keeps every template fee, with
    // `selected` only the fees the codes name.
    const QString all = QStringLiteral("Show all fees (default)");
    const QString selected = QStringLiteral("Show selected fees");
};

} // namespace

TEST_F(FiltersDataLists, SelectedViewShowsExactlyTheFilteredFeesSelected)
{
    TFiltersFeesDataList fees(nullptr, templateFile);
    EXPECT_EQ(fees.View().Count(), 16);
    // Each code is a fee ID, then '=' and a mark; "015E" still finds fee 015e, and 999 is not in
    // the template.
    const QStringList codes = {"002=1", "015E=0", "999=1"};
    fees.ApplyFilter(&codes, selected);
    // Fee IDs are found without regard to case; a code the template lacks shows nothing.
    ASSERT_EQ(shownIds(fees), QStringList({"002", "015e"}));
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(fees.View().Items(i)->Selected()) << i;
    // The number after '=' becomes FilterMark: 1 for 002, 0 for 015e.
    EXPECT_EQ(fees.View().Items(0)->FilterMark, 1);
    EXPECT_EQ(fees.View().Items(1)->FilterMark, 0);
    // Column 0 shows the checked picture for a selected fee, column 1 the always-selected picture
    // only for mark 1, so 015e with mark 0 gets the empty one.
    EXPECT_EQ(cells(fees, 0, 4), QStringList({"3_check", "always_selected", "002", "Search fee"}));
    EXPECT_EQ(cells(fees, 1, 4)[1], "always_selected_empty");

    // Same codes in the `all` mode: the view is back to 16 fees and its first row, 001, is not
    // among the codes, so it is unchecked.
    fees.ApplyFilter(&codes, all);
    EXPECT_EQ(fees.View().Count(), 16);
    EXPECT_EQ(cells(fees, 0, 4), QStringList({"3_uncheck", "always_selected_empty", "001", "Filing fee - online filing"}));

    // No codes: every fee unselected and unmarked.
    fees.ApplyFilter(nullptr, all);
    for (int i = 0; i < fees.View().Count(); ++i) {
        EXPECT_FALSE(fees.View().Items(i)->Selected()) << i;
        EXPECT_EQ(fees.View().Items(i)->FilterMark, 0) << i;
    }
    // Without codes the selected mode has nothing to show, and EmptyGrid reports that.
    fees.ApplyFilter(nullptr, selected);
    EXPECT_EQ(fees.View().Count(), 0);
    EXPECT_TRUE(fees.EmptyGrid());
}

TEST_F(FiltersDataLists, AMarkThatIsNoNumberCountsAsZero)
{
    TFiltersFeesDataList fees(nullptr, templateFile);
    // "x" is no number, so 001 gets mark 0; " 1" with a leading blank still reads as 1.
    const QStringList codes = {"001=x", "002= 1"};
    fees.ApplyFilter(&codes, selected);
    ASSERT_EQ(shownIds(fees), QStringList({"001", "002"}));
    EXPECT_EQ(fees.View().Items(0)->FilterMark, 0);
    EXPECT_EQ(fees.View().Items(1)->FilterMark, 1);
}

TEST_F(FiltersDataLists, FeeGridSortsByCodeOrDescriptionAndKeepsTheOrderAcrossFilters)
{
    RecordingGrid grid;
    TFiltersFeesDataList fees(nullptr, templateFile);
    grid.SetDataList(&fees);
    EXPECT_EQ(grid.Columns.size(), 4);
    // One row more than the fees shown: 16 fees give 17 rows, as 3 give 4 below.
    EXPECT_EQ(grid.RowCount, 17);
    EXPECT_EQ(grid.Captions[0], "3_uncheck_title");
    EXPECT_EQ(grid.Captions[1], "always_selected");
    EXPECT_EQ(grid.Captions[2], "Fee code");

    // Only the code and description columns sort; Sort returns false for picture columns 0 and 1.
    EXPECT_FALSE(fees.Sort(0, u'A'));
    EXPECT_FALSE(fees.Sort(1, u'A'));
    // Descending by code puts 318 first, and the order is kept: the filter below lists 033, 005,
    // 001, not template order.
    ASSERT_TRUE(fees.Sort(2, u'D'));
    EXPECT_EQ(shownIds(fees).first(), "318");
    const QStringList codes = {"001=0", "005=0", "033=0"};
    fees.ApplyFilter(&codes, selected);
    EXPECT_EQ(shownIds(fees), QStringList({"033", "005", "001"}));
    EXPECT_EQ(grid.RowCount, 4);
    // Switching to ascending descriptions reorders the same three fees, compared without regard to
    // case.
    ASSERT_TRUE(fees.Sort(3, u'A'));
    fees.ApplyFilter(&codes, selected);
    QStringList descriptions;
    for (int i = 0; i < fees.View().Count(); ++i)
        descriptions.append(fees.View().Items(i)->Description());
    QStringList ascending = descriptions;
    ascending.sort(Qt::CaseInsensitive);
    EXPECT_EQ(descriptions, ascending);
    EXPECT_NE(shownIds(fees), QStringList({"033", "005", "001"}));
}

TEST_F(FiltersDataLists, FilterListLoadsTheFileOfTheMode)
{
    TFiltersDataList user;
    // A new list loads the user filter file at once; once AdminMode is set, Refresh loads the
    // admin file.
    EXPECT_EQ(filterNames(user), QStringList({"Grant and publication"}));
    MainIniStorage().AdminMode = true;
    TFiltersDataList admin;
    admin.Refresh();
    EXPECT_EQ(filterNames(admin), QStringList({"Entry into the regional phase", "Renewal fees"}));
    // IndexOfId gives -1 for an unknown ID, and Filter returns nullptr for any index outside 0 to
    // Count-1.
    EXPECT_EQ(admin.IndexOfId(admin.Filter(1)->Id), 1);
    EXPECT_EQ(admin.IndexOfId(admin.Filter(1)->Id + 1000), -1);
    EXPECT_EQ(admin.Filter(2), nullptr);
    EXPECT_EQ(admin.Filter(-1), nullptr);
}

TEST_F(FiltersDataLists, SortingKeepsTheCurrentRowOnItsFilter)
{
    RecordingGrid grid;
    TFiltersDataList list;
    // Three unsorted names replace the loaded filters; Refresh sorts them by name without regard
    // to case: a, b, C.
    list.Filters().clear();
    for (const char *name : {"b", "C", "a"})
        list.Filters().push_back(std::make_unique<TFilterInfo>(QString::fromLatin1(name), QStringList()));
    grid.SetDataList(&list);
    list.Refresh();
    ASSERT_EQ(filterNames(list), QStringList({"a", "b", "C"}));
    EXPECT_EQ(grid.RowCount, 4);
    EXPECT_EQ(grid.Captions[0], "Filter name");
    grid.CurrentRow = 0;
    // The filter grid has no sortable column 1, so Sort refuses it.
    EXPECT_FALSE(list.Sort(1, u'D'));

    bool sortingSeen = false;
    // Records whether Sorting() holds at the moment the list moves the grid's current row.
    grid.OnSetCurrentRow = [&] { sortingSeen = list.Sorting(); };
    ASSERT_TRUE(list.Sort(0, u'D'));
    EXPECT_EQ(filterNames(list), QStringList({"C", "b", "a"}));
    // Row 0 held filter a; after the descending sort a is at row 2, and the current row follows
    // it.
    EXPECT_EQ(grid.CurrentRow, 2);
    EXPECT_TRUE(sortingSeen);
    EXPECT_FALSE(list.Sorting());
    int firstCol = 0;
    EXPECT_EQ(list.GetCellText(0, 2, firstCol).Text, "a");
    // Row 3 lies past the three filters, so its cell text is empty.
    EXPECT_EQ(list.GetCellText(0, 3, firstCol).Text, "");

    // A refresh keeps the order chosen last.
    list.Filters().push_back(std::make_unique<TFilterInfo>(QStringLiteral("B2"), QStringList()));
    // Descending without regard to case, B2 falls between C and b.
    list.Refresh();
    EXPECT_EQ(filterNames(list), QStringList({"C", "B2", "b", "a"}));
}
