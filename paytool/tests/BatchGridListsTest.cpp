/*
 * Tests the two grid lists of the main window on a batch built from the installed template.
 * TMainFeesDataList lists the payments, and TDetailFeesDataList lists the fees of one payment. The
 * tests cover cell texts, sorting, the empty state, filling by filter, preselection and locale
 * formatting. Each test adds payments to a fresh TMainDocument and hangs a list on it. Where the
 * grid's shape matters, the list is connected to a RecordingGrid that keeps rows, columns,
 * captions and editors. Fill and Reload take a payment index, a filter id and a preselect flag.
 * The fee list holds copies of the payment's fees, so changes to the list leave the payment as it
 * was.
 */
#include "BatchGridLists.h"

#include "Exceptions.h"
#include "ListCells.h"
#include "FeeFilter.h"
#include "FeeSelection.h"
#include "MainDocument.h"
#include "NumberLocales.h"
#include "PaytoolFixtures.h"
#include "ProgramGlobals.h"
#include "RecordingGrid.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace PaytoolFixtures;

// A batch on the installed template, shown in a grid as the main window
// shows it.
class BatchGridListsTest : public InstalledProgramTest
{
protected:
    void SetUp() override
    {
        // Sets the DTD folder of the installed program before the document is created. The
        // document has no file name and is built on the installed template file.
        InstalledProgramTest::SetUp();
        useDtdDir(installedDir() + QStringLiteral("/dtd"));
        document = std::make_unique<TMainDocument>(QString(),
                                                   installedDir() + QStringLiteral("/templates/20260101_t.xml"));
    }

    TPayment &addPayment(const QString &number, const QString &owner, const QString &procedure = "JQ")
    {
        // Puts a UP payment's number in PatentNumber and any other procedure's number in
        // AppNumber. It returns a reference into the document, so later changes reach the stored
        // payment.
        TPayment &payment = *document->AddPayment();
        payment.Procedure = procedure;
        (procedure == "UP" ? payment.PatentNumber : payment.AppNumber) = number;
        payment.OwnerName = owner;
        return payment;
    }

    static QString cell(TDGDataListClient &list, int col, int row) { return cellText(list, col, row); }
    static QStringList column(TDGDataListClient &list, int col, int rows) { return columnTexts(list, col, rows); }

    // The fee IDs in the fee grid, with their selection and filter mark.
    static QStringList viewFees(const TDetailFeesDataList &list)
    {
        // Each entry is the fee ID, then "+" when the copy is selected, then "!" when the filter
        // marks it. For example, "001e!" is a marked fee that is not selected.
        QStringList fees;
        for (int i = 0; i < list.View().Count(); ++i) {
            const TFeeData &fee = *list.View().Items(i);
            fees << QStringLiteral("%1%2%3").arg(fee.FeeId(), fee.Selected() ? "+" : "",
                                                 fee.FilterMark ? "!" : "");
        }
        return fees;
    }

    int addFilter(const QStringList &codes)
    {
        // Appends a filter named "f" with the given code rules to the global filter list and
        // returns the id it got. Filters added earlier in a test stay in the list.
        FilterList().push_back(std::make_unique<TFilterInfo>(QStringLiteral("f"), codes));
        return FilterList().back()->Id;
    }

    std::unique_ptr<TMainDocument> document;
    RecordingGrid grid;
};

TEST_F(BatchGridListsTest, ListsRefuseAMissingDocument)
{
    // Both list constructors throw when they are given no document.
    expectEachRaises({[] { TMainFeesDataList(nullptr, nullptr); }, [] { TDetailFeesDataList(nullptr, nullptr); }},
                     "Main document is not assigned");
}

TEST_F(BatchGridListsTest, PaymentListShowsTheUnitaryPatentNumberAndSortsByIt)
{
    // RowCount is one more than the data rows: two payments give 3 here, and an empty batch with
    // its blank row gives 2. Before sorting, rows follow the order the payments were added, so the
    // UP payment is row 1.
    addPayment(validJQ("20000001"), "Owner B");
    addPayment("JQ1234567", "Owner A", "UP");
    TMainFeesDataList list(nullptr, document.get());
    grid.SetDataList(&list);
    EXPECT_EQ(grid.RowCount, 3);
    EXPECT_FALSE(list.EmptyGrid());
    EXPECT_EQ(grid.Captions[0], "Application number/patent");
    EXPECT_EQ(cell(list, 0, 1), "JQ1234567");
    EXPECT_EQ(cell(list, 1, 1), "Owner A");
    EXPECT_TRUE(list.Sort(0, 'A'));
    EXPECT_EQ(column(list, 0, 2), QStringList({"JQ1234567", validJQ("20000001")}));
    EXPECT_TRUE(list.Sort(0, 'D'));
    EXPECT_EQ(column(list, 0, 2), QStringList({validJQ("20000001"), "JQ1234567"}));
    EXPECT_FALSE(list.Sort(2, 'A'));
}

// An owner name of millions of characters (a hostile file opens with one):
// the list shows its beginning, cut with an ellipsis, never an empty cell.
TEST_F(BatchGridListsTest, AVeryLongTextShowsItsBeginningCutWithAnEllipsis)
{
    const QString beginning = QStringLiteral("Gro\u00dfe Anmelderin ");
    // The owner of twenty million characters must show at most 1000 characters plus "...", which
    // is 1003. In the second owner, the emoji is a surrogate pair at indices 999 and 1000. Cutting
    // at 1000 would split it, so the cut falls before it and leaves 999 'a'. The third owner has
    // exactly 1000 characters, so it fits and gets no ellipsis.
    addPayment(validJQ("20000001"), beginning + QString(20'000'000, u'x'));
    addPayment(validJQ("20000002"), QString(999, u'a') + QStringLiteral("\U0001F600") + QStringLiteral("tail"));
    addPayment(validJQ("20000003"), QString(1000, u'b'));
    TMainFeesDataList list(nullptr, document.get());
    grid.SetDataList(&list);

    const QString shown = cell(list, 1, 0);
    EXPECT_TRUE(shown.startsWith(beginning));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("...")));
    EXPECT_LE(shown.size(), 1003);
    EXPECT_EQ(cell(list, 1, 1), QString(999, u'a') + QStringLiteral("...")) << "no half character";
    EXPECT_EQ(cell(list, 1, 2), QString(1000, u'b')) << "a text that fits stays whole";
}

TEST_F(BatchGridListsTest, SortingThePaymentsKeepsTheCurrentPayment)
{
    addPayment(validJQ("20000001"), "Carl");
    const int current = addPayment(validJQ("20000002"), "Anna").Id;
    addPayment(validJQ("20000003"), "Bert");
    TMainFeesDataList list(nullptr, document.get());
    grid.SetDataList(&list);
    // Row 1 is Anna, the second payment added. Sorting by name puts her first, and the grid's
    // current row follows her id to 0 instead of staying at 1. An unknown payment id gives -1.
    grid.CurrentRow = 1;
    ASSERT_TRUE(list.Sort(1, 'A'));
    EXPECT_EQ(column(list, 1, 3), QStringList({"Anna", "Bert", "Carl"}));
    EXPECT_EQ(grid.CurrentRow, list.IndexOfPaymentId(current));
    EXPECT_EQ(list.IndexOfPaymentId(current), 0);
    EXPECT_EQ(list.IndexOfPaymentId(-5), -1);
    EXPECT_FALSE(list.Sorting);
}

TEST_F(BatchGridListsTest, ThePaymentListStopsSortingAlsoWhenTheSortFails)
{
    addPayment(validJQ("20000001"), "Carl");
    TMainFeesDataList list(nullptr, document.get());
    bool sortingDuringSort = false;
    // The handler reads Sorting while Sort is running and then throws. The flag must be true
    // inside the handler and cleared once the exception has left Sort.
    list.OnSort = [&](int, QChar, bool &) {
        sortingDuringSort = list.Sorting;
        throw Exception("comparison failed");
    };
    EXPECT_THROW(list.Sort(0, 'A'), Exception);
    EXPECT_TRUE(sortingDuringSort);
    EXPECT_FALSE(list.Sorting);
}

TEST_F(BatchGridListsTest, AnEmptyBatchKeepsOneBlankRowUnderTheEmptyText)
{
    TMainFeesDataList payments(nullptr, document.get());
    TDetailFeesDataList fees(nullptr, document.get());
    // An empty batch keeps one blank row, so EmptyGrid is true while RowCount is still 2. Rows -1,
    // 0 and 1 give empty text in both lists. After one payment is added and Refresh is called,
    // that payment takes the blank row's place and RowCount stays 2.
    grid.SetDataList(&payments);
    EXPECT_TRUE(payments.EmptyGrid());
    EXPECT_EQ(grid.RowCount, 2);
    EXPECT_EQ(payments.EmptyStr(), "There are no items to show in this view");
    EXPECT_EQ(fees.View().Count(), 0);
    // The blank row and rows outside the list have no text.
    for (int row : {-1, 0, 1})
        EXPECT_EQ(cell(payments, 0, row) + cell(fees, 1, row), "");
    addPayment(validJQ("20000001"), "Carl");
    payments.Refresh();
    EXPECT_FALSE(payments.EmptyGrid());
    EXPECT_EQ(grid.RowCount, 2);
    EXPECT_EQ(cell(payments, 1, 0), "Carl");
}

TEST_F(BatchGridListsTest, FillCopiesTheFeesTheFilterShowsWithTheirMarks)
{
    TPayment &payment = addPayment(validJQ("20000001"), "Carl");
    selectFee(payment, "002", 1);
    selectFee(payment, "033", 1);
    const int named = addFilter({"001e=1", "006=0", "999=1"});
    TDetailFeesDataList list(nullptr, document.get());
    // Each view entry has the same id as the payment's fee but is a different object, so the view
    // holds copies.
    ASSERT_EQ(list.View().Count(), payment.FeeCount());
    for (int i = 0; i < payment.FeeCount(); ++i) {
        EXPECT_EQ(list.View().Items(i)->Id, payment.Fee(i)->Id);
        EXPECT_NE(list.View().Items(i), payment.Fee(i));
    }
    list.Fill(0, SelectedFeesFilterId, false);
    EXPECT_EQ(viewFees(list), QStringList({"002+", "033+"}));
    // With the rules "001e=1", "006=0" and "999=1", 001e is shown marked, 006 is shown unmarked,
    // and 999 gives no row. A filter id that no longer exists gives an empty view, and so does
    // payment index 1 when the batch has only one payment.
    list.Fill(0, named, false);
    EXPECT_EQ(viewFees(list), QStringList({"001e!", "006"}));
    // A filter that is gone shows nothing, and so does a payment that is not there.
    list.Fill(0, named + 1000, false);
    EXPECT_EQ(list.View().Count(), 0);
    list.Fill(1, AllFeesFilterId, false);
    EXPECT_EQ(list.View().Count(), 0);
}

TEST_F(BatchGridListsTest, PreselectionTakesTheFirstAlwaysSelectedFeeOfACodeUnlessDualSelected)
{
    struct Case {
        QStringList codes;
        QStringList shown;
    };
    // 001 and 001e share a code; 015 and 015e share one and are dual-selected.
    const Case cases[] = {
        {{"001=1", "001e=1", "002=0"}, {"001+!", "001e!", "002"}},
        {{"015=1", "015e=1"}, {"015+!", "015e+!"}},
        {{"001e=1", "002=1"}, {"001e+!", "002+!"}},
    };
    addPayment(validJQ("20000001"), "Carl");
    TDetailFeesDataList list(nullptr, document.get());
    for (const Case &c : cases) {
        const int filter = addFilter(c.codes);
        list.Fill(0, filter, true);
        EXPECT_EQ(viewFees(list), c.shown) << c.codes.join(' ').toStdString();
        list.Fill(0, filter, false);
        EXPECT_FALSE(viewFees(list).join(' ').contains('+')) << "without preselection";
    }
    // Selected copies get their default quantity; the payment stays as it was.
    list.Fill(0, addFilter({"015=1"}), true);
    // The preselected 015 copy gets quantity 5, while the document still reports no selected fee
    // for payment 0.
    EXPECT_EQ(list.View().Items(0)->Quantity, 5);
    EXPECT_FALSE(document->HasSelectedFee(0));
}

TEST_F(BatchGridListsTest, NothingIsPreselectedInAPaymentWithASelectedFee)
{
    TPayment &payment = addPayment(validJQ("20000001"), "Carl");
    selectFee(payment, "033", 1);
    TDetailFeesDataList list(nullptr, document.get());
    // The payment already has 033 selected, so preselection adds nothing: 001 is only marked, and
    // 033 keeps its own selection.
    list.Fill(0, addFilter({"001=1", "033=0"}), true);
    EXPECT_EQ(viewFees(list), QStringList({"001!", "033+"}));
}

namespace {

// What the fee grid and the total line show under one locale.
struct FeeTextsRow {
    const char *locale;
    QStringList fee002;       // every column of an amount of 1234.5099 reduced by 12.5 %, three times
    QStringList reduction317; // amount and amount payable of the reduction fee
    const char *cut006;       // 0.0099 cut to cents
    const char *totalLine;    // the amounts payable shown added: 3240.58, 0.01 and -1436.62
};

class FeeTextsOfLocale : public BatchGridListsTest, public ::testing::WithParamInterface<FeeTextsRow>
{
};

} // namespace

TEST_P(FeeTextsOfLocale, FeeCellsAndTotalLineUseTheLocaleSeparators)
{
    const FeeTextsRow &row = GetParam();
    USE_NUMBER_LOCALE(scope, row.locale);
    TPayment &payment = addPayment(validJQ("20000001"), "Carl");
    // Fee 002 has quantity 3 and an amount of 1234.5099, reduced by 12.5 %. Its amount shows cut
    // to 1234.50. Its payable is 3703.5297 × 0.875 = 3240.588..., cut to 3240.58. Fee 006 has
    // quantity 2 and 0.0099, which shows 0.00 yet pays 0.0198, cut to 0.01. The total is 3240.58 +
    // 0.01 − 1436.62 = 1803.97.
    selectFee(payment, "002", 3, "1234.5099", "12.5");
    selectFee(payment, "006", 2, "0.0099");
    selectFee(payment, "317", 1);
    feeById(payment, "007")->Reduction = money("-1");
    TDetailFeesDataList list(nullptr, document.get());
    const int row002 = FeeIndexOfId(list.View(), feeById(payment, "002")->Id);
    const int row006 = FeeIndexOfId(list.View(), feeById(payment, "006")->Id);
    const int row007 = FeeIndexOfId(list.View(), feeById(payment, "007")->Id);
    const int row317 = FeeIndexOfId(list.View(), feeById(payment, "317")->Id);
    QStringList texts;
    for (int col = 0; col < 7; ++col)
        texts << cell(list, col, row002);
    EXPECT_EQ(texts, row.fee002);
    EXPECT_EQ(QStringList({cell(list, 3, row317), cell(list, 6, row317)}), row.reduction317);
    // Amounts are cut to cents, never rounded up.
    EXPECT_EQ(cell(list, 3, row006), QString::fromUtf8(row.cut006));
    // Column 4 is the reduction column: "none" without a reduction, and "----" for the -1 set on
    // fee 007. Column 0 of the unselected fee 007 shows the unchecked image name.
    EXPECT_EQ(cell(list, 4, row006), "none");
    EXPECT_EQ(cell(list, 4, row007), "----");
    EXPECT_EQ(cell(list, 0, row007), "3_uncheck");
    EXPECT_EQ(TotalLineText(SelectedFeesTotal(list.View(), payment.Fees)).toStdString(), row.totalLine);
}

// C.UTF-8 and en_US give the same texts. In de_DE the point and comma swap roles. fr_FR groups
// thousands with U+202F, the narrow no-break space, and uses a decimal comma. The reduction
// percentage follows the decimal separator as well.
INSTANTIATE_TEST_SUITE_P(
    Locales, FeeTextsOfLocale,
    ::testing::Values(
        FeeTextsRow{NumberLocales::CUtf8,
                    {"3_check", "002", "Search fee", "1,234.50", "12.5", "3", "3,240.58"},
                    {"-1,436.62", "-1,436.62"}, "0.00", "Total:          (3 fees) 1,803.97 \u20AC"},
        FeeTextsRow{NumberLocales::EnUs,
                    {"3_check", "002", "Search fee", "1,234.50", "12.5", "3", "3,240.58"},
                    {"-1,436.62", "-1,436.62"}, "0.00", "Total:          (3 fees) 1,803.97 \u20AC"},
        FeeTextsRow{NumberLocales::DeDe,
                    {"3_check", "002", "Search fee", "1.234,50", "12,5", "3", "3.240,58"},
                    {"-1.436,62", "-1.436,62"}, "0,00", "Total:          (3 fees) 1.803,97 \u20AC"},
        FeeTextsRow{NumberLocales::FrFr,
                    {"3_check", "002", "Search fee", QString::fromUtf8("1\u202F234,50"), "12,5", "3",
                     QString::fromUtf8("3\u202F240,58")},
                    {QString::fromUtf8("-1\u202F436,62"), QString::fromUtf8("-1\u202F436,62")}, "0,00",
                    "Total:          (3 fees) 1\u202F803,97 \u20AC"}),
    NumberLocales::RowName<FeeTextsRow>);
TEST_F(BatchGridListsTest, TheCheckColumnTellsWhetherTheFeeIsSelected)
{
    TPayment &payment = addPayment(validJQ("20000001"), "Carl");
    selectFee(payment, "002", 1);
    TDetailFeesDataList list(nullptr, document.get());
    const int selected = FeeIndexOfId(list.View(), feeById(payment, "002")->Id);
    const int other = FeeIndexOfId(list.View(), feeById(payment, "007")->Id);
    int first = 0;
    // Only column 0 carries a check state; a text column leaves Checked empty.
    EXPECT_EQ(list.GetCellText(0, selected, first).Checked, std::optional<bool>(true));
    EXPECT_EQ(list.GetCellText(0, other, first).Checked, std::optional<bool>(false));
    EXPECT_FALSE(list.GetCellText(2, selected, first).Checked.has_value()); // a text column has no check state
}

TEST_F(BatchGridListsTest, FeeGridSortsItsCopiesByTheColumn)
{
    TPayment &payment = addPayment(validJQ("20000001"), "Carl");
    selectFee(payment, "002", 1);
    selectFee(payment, "033", 4);
    selectFee(payment, "006", 2);
    TDetailFeesDataList list(nullptr, document.get());
    grid.SetDataList(&list);
    // The grid has seven columns. Column 3 is editable with two decimal places, and column 5 has
    // an integer editor.
    EXPECT_EQ(grid.Columns.size(), 7);
    EXPECT_EQ(grid.Captions[0], "3_uncheck_title");
    EXPECT_FALSE(grid.Columns[3].ReadOnly);
    ASSERT_TRUE(grid.Editors[5].has_value());
    EXPECT_EQ(grid.Editors[5]->Type, TEditTypes::etInteger);
    EXPECT_EQ(grid.Editors[3]->DecimalPlaces, 2);
    // Three selected fees plus the extra row give RowCount 4.
    list.Reload(0, SelectedFeesFilterId, false);
    EXPECT_EQ(grid.RowCount, 4);
    // Sorting column 5 (quantity) descending gives 033 (4), then 006 (2), then 002 (1). Column 0
    // cannot be sorted, so Sort returns false.
    EXPECT_TRUE(list.Sort(5, 'D'));
    EXPECT_EQ(column(list, 1, 3), QStringList({"033", "006", "002"}));
    EXPECT_TRUE(list.Sort(1, 'A'));
    EXPECT_EQ(column(list, 1, 3), QStringList({"002", "006", "033"}));
    EXPECT_FALSE(list.Sort(0, 'A'));
    // The payment's own fees keep their order.
    EXPECT_EQ(payment.Fee(0)->FeeId(), "001");
}

} // namespace
