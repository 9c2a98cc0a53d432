/*
 * Tests the three list adapters that feed a grid: the fee list and the state list of one
 * template's editor, and the catalogue of templates found in the template folder. Each test builds
 * a list over the installed template, or over templates copied into the fixture's folder, attaches
 * it to a RecordingGrid and reads cells back to check texts, sorting, refreshes and the
 * highlighted row. The catalogue tests rely on the fixture's fixed clock to decide which template
 * is in force.
 */
#include "ExistingTemplatesDataList.h"
#include "TemplateDataList.h"
#include "TemplateStatesList.h"

#include "ListCells.h"
#include "RecordingNotifier.h"
#include "TemplateFolderFixture.h"
#include "RecordingGrid.h"

#include <gtest/gtest.h>

namespace {

using PaytoolFixtures::installedDir;

// Short aliases so assertions read as cell(list, column, row) and column(list, column, rowCount).
const auto cell = cellText;
const auto column = columnTexts;

class TemplateListsTest : public TemplateFolderTest
{
protected:
    void SetUp() override
    {
        TemplateFolderTest::SetUp();
        // A fresh template per test, so a sort or refresh in one test cannot change the rows
        // another test sees.
        templ = std::make_unique<TTemplate>(installedDir() + QStringLiteral("/templates/20260101_t.xml"));
    }

    std::unique_ptr<TTemplate> templ;
    RecordingGrid grid;
};

TEST_F(TemplateListsTest, EditorListsRefuseAMissingTemplate)
{
    // Both editor lists are built with no template and must each throw with this same message.
    expectEachRaises({[] { TTemplateDataList(nullptr, nullptr); }, [] { TTemplateStatesList(nullptr, nullptr); }},
                     "Template is not assigned");
}

TEST_F(TemplateListsTest, FeeListShowsEveryTextAndTheFlags)
{
    TTemplateDataList list(nullptr, templ.get());
    grid.SetDataList(&list);
    ASSERT_EQ(grid.Columns.size(), 8);
    // One row more than there are fees; the extra last row is blank, as the empty cell at row
    // FeeCount() shows below.
    EXPECT_EQ(grid.RowCount, templ->FeeCount() + 1);
    // Rows are found through the fee id rather than by position, because the row order depends on
    // sorting.
    const int search = FeeIndexOfId(templ->Fees, templ->Fees.FindByFeeId("002")->Id);
    const int grant = FeeIndexOfId(templ->Fees, templ->Fees.FindByFeeId("007")->Id);
    QStringList texts;
    for (int col = 0; col < 8; ++col)
        texts << cell(list, col, search);
    // Column 2 joins the three language texts with CRLF, the amount carries a thousands separator
    // and two decimals, and the three flag columns use the check strings as they stand.
    EXPECT_EQ(texts, QStringList({"002", "002", "Search fee\r\nRecherchengebühr\r\nTaxe de recherche", "1,520.00", "1",
                                  "3_uncheck", "3_uncheck", "3_uncheck"}));
    EXPECT_EQ(cell(list, 5, grant), "3_check");
    EXPECT_EQ(cell(list, 0, templ->FeeCount()), "");
    EXPECT_EQ(grid.Captions[7], "Dual selected");
}

TEST_F(TemplateListsTest, SortingByAmountSortsTheFeesAndARefreshSortsByCodeAndAmountAgain)
{
    TTemplateDataList list(nullptr, templ.get());
    grid.SetDataList(&list);
    // The grid is told the amount column did not sort; the fees are sorted all the same.
    EXPECT_FALSE(list.Sort(3, 'D'));
    EXPECT_EQ(cell(list, 1, 0), "006");
    EXPECT_EQ(cell(list, 3, 0), "1,915.50");
    // After the unreported amount sort, a refresh puts the rows back in code order: 001, 001e,
    // 002.
    list.Refresh();
    EXPECT_EQ(column(list, 1, 3), QStringList({"001", "001e", "002"}));
    // A sort the grid knows of is kept by a refresh.
    EXPECT_TRUE(list.Sort(2, 'D'));
    list.Refresh();
    EXPECT_EQ(list.SortColumn, 2);
    EXPECT_TRUE(cell(list, 2, 0).startsWith("Search fee"));
}

TEST_F(TemplateListsTest, StatesListSortsAndARefreshKeepsOnlyTheFirstTwoColumnsSorts)
{
    TTemplateStatesList list(nullptr, templ.get());
    grid.SetDataList(&list);
    ASSERT_GT(templ->StateCount(), 3);
    EXPECT_EQ(grid.Columns.size(), 5);
    const int rows = templ->StateCount();
    // A descending sort on column 1 reports true, and the refresh below gives back the same order.
    EXPECT_TRUE(list.Sort(1, 'D'));
    const QStringList descending = column(list, 1, rows);
    EXPECT_GT(descending.first(), descending.last());
    list.Refresh();
    EXPECT_EQ(column(list, 1, rows), descending);
    // Column 2 sorts the states, but a refresh goes back to the codes.
    EXPECT_FALSE(list.Sort(2, 'D'));
    EXPECT_EQ(list.SortColumn, 2);
    list.Refresh();
    const QStringList codes = column(list, 0, rows);
    QStringList sorted = codes;
    sorted.sort();
    EXPECT_EQ(codes, sorted);
    EXPECT_EQ(cell(list, 0, 0), "AT");
    EXPECT_EQ(cell(list, 2, 0), "Österreich");
}

TEST_F(TemplateListsTest, CatalogueListsEveryTemplateWithTheOneInForceMarked)
{
    // Two templates, one each side of the fixed clock, so only the earlier one is in force.
    addTemplate("20260101_t.xml", "January fees");
    addTemplate("20260301_t.xml", "March fees");
    TExistingTemplatesDataList list;
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(column(list, 2, 2), QStringList({"January fees", "March fees"}));
    EXPECT_EQ(column(list, 1, 2), QStringList({"01.01.2026", "01.03.2026"}));
    EXPECT_EQ(column(list, 0, 2), QStringList({"3_check", "3_uncheck"}));
    // Rows before the first or after the last give empty text, while Template() with an
    // out-of-range row throws.
    EXPECT_EQ(cell(list, 2, -1) + cell(list, 2, 2), "");
    EXPECT_THROW(list.Template(2), std::out_of_range);
    EXPECT_EQ(list.Template(1).FileName, folder + "/20260301_t.xml");
}

TEST_F(TemplateListsTest, AnUnreadableTemplateEndsTheListingWithAMessage)
{
    addTemplate("20260101_t.xml", "January fees");
    // The broken file sorts between the two valid ones by name; reading stops at it, so only the
    // first template is kept and one message is shown.
    TestFiles::writeFile(folder + "/20260115_broken.xml", "<fees>");
    addTemplate("20260301_t.xml", "March fees");
    RecordingNotifier notifier;
    TExistingTemplatesDataList list;
    EXPECT_EQ(notifier.texts(), QStringList({"File is not valid for DTD."}));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Template(0).Name, "January fees");
}

TEST_F(TemplateListsTest, SetListReplacesTheTemplatesAndHighlightsTheMarkedOne)
{
    addTemplate("20260101_t.xml", "January fees");
    TExistingTemplatesDataList list;
    grid.SetDataList(&list);
    // An empty list given to SetList leaves the entry already listed in place.
    list.SetList({});
    ASSERT_EQ(list.Count(), 1);
    TTemplateList candidates;
    for (const char *name : {"20260201_x.xml", "20260201_y.xml", "20260201_z.xml"})
        candidates.push_back(std::make_unique<TTemplate>(addTemplate(name, name)));
    // The middle candidate is marked current, so SetList should make its row the grid's current
    // row.
    candidates[1]->IsCurrent = true;
    list.SetList(candidates);
    EXPECT_EQ(column(list, 2, 3), QStringList({"20260201_x.xml", "20260201_y.xml", "20260201_z.xml"}));
    // Three templates plus the trailing blank row.
    EXPECT_EQ(grid.RowCount, 4);
    EXPECT_EQ(grid.CurrentRow, 1);
    // The copies are the list's own.
    candidates.clear();
    EXPECT_EQ(list.Template(1).Name, "20260201_y.xml");
    // Painting the cells leaves the highlight where it is.
    grid.CurrentRow = 2;
    // Reading every cell of column 0 must not move the grid's current row; only HighlightMarked
    // moves it back to the marked row.
    column(list, 0, 3);
    EXPECT_EQ(grid.CurrentRow, 2);
    list.HighlightMarked();
    EXPECT_EQ(grid.CurrentRow, 1);
}

} // namespace
