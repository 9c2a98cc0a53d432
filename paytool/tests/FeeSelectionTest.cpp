/*
 * Tests the free functions behind fee selection: choosing working copies of a fee code, applying a
 * filter to a batch's payments, summing and formatting the total line, building state lines with
 * dual groups, and reading the fee editor's amount and quantity text. The helper fill builds
 * copies whose object Ids count up from 100, and selectedIds lists the selected fee IDs in list
 * order. Tests that call TRegionalSettings::SetCurrent reset the settings in TearDown, because
 * those settings are shared by the whole program.
 */
#include "FeeSelection.h"

#include "FeeData.h"
#include "FeeFilter.h"
#include "MainDocument.h"
#include "MessageTexts.h"
#include "PaytoolFixtures.h"
#include "RecordingNotifier.h"
#include "RegionalSettings.h"
#include "StateData.h"
#include "SyncFeeList.h"
#include "Template.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using PaytoolFixtures::money;

// The designation code is passed to every function that has to recognise the designation fee.
constexpr int designationCode = 5;

// Working copies: id, code, amount; selected ones with quantity 1.
struct FeeRow {
    const char *id;
    int code;
    const char *amount;
    bool selected = false;
    bool dual = false;
};

void fill(TSyncFeeList &list, std::initializer_list<FeeRow> rows)
{
    int nextId = 100;
    for (const FeeRow &row : rows) {
        auto fee = std::make_unique<TFeeData>();
        // The Ids are set directly, so copies made by Assign keep known values.
        fee->Id = nextId++;
        fee->SetFeeId(QString::fromLatin1(row.id));
        fee->SetFeeCode(row.code);
        fee->SetAmount(money(row.amount));
        fee->SetDualSelected(row.dual);
        fee->SetSelected(row.selected);
        list.Add(std::move(fee));
    }
}

QString selectedIds(const TSyncFeeList &list)
{
    QStringList ids;
    for (int i = 0; i < list.Count(); ++i) {
        if (list.Items(i)->Selected())
            ids.append(list.Items(i)->FeeId());
    }
    return ids.join(QLatin1Char(','));
}

TEST(SelectFeeCopy, AtMostOneFeeOfACodeUnlessDualSelected)
{
    struct Case {
        const char *what;
        int row;
        bool select;
        bool exclusive;
        const char *selectedAfter;
        bool designation;
    };
    // Codes 1 hold 001a (selected), 001b, and 001c (dual). An exclusive click replaces 001a, while
    // a non-exclusive select leaves it in place and refuses 001b. The function returns true only
    // for the designation row 4, and rows 5 and -1 change nothing.
    const Case cases[] = {
        {"a click replaces the fee of the same code", 1, true, true, "001b", false},
        {"select-all keeps the one already selected", 1, true, false, "001a", false},
        {"a dual-selected fee goes beside it", 2, true, false, "001a,001c", false},
        {"clearing", 0, false, true, "", false},
        {"another code", 3, true, false, "001a,002", false},
        {"the designation fee", 4, true, false, "001a,005", true},
        {"a row outside the list", 5, true, true, "001a", false},
        {"no row", -1, true, true, "001a", false},
    };
    for (const Case &c : cases) {
        TSyncFeeList copies;
        fill(copies, {{"001a", 1, "10", true}, {"001b", 1, "20"}, {"001c", 1, "30", false, true},
                      {"002", 2, "5"}, {"005", designationCode, "50"}});
        EXPECT_EQ(SelectFeeCopy(copies, c.row, c.select, c.exclusive, designationCode), c.designation)
            << c.what;
        EXPECT_EQ(selectedIds(copies), QString::fromLatin1(c.selectedAfter)) << c.what;
    }
}

TEST(SelectFeeCopy, TheCambodiaNoteComesAlsoWhenTheSelectionIsRefused)
{
    // With either code the warning is shown once, even though 'a' already holds the code and the
    // selection of 'b' is refused.
    for (const int code : {423, 453}) {
        RecordingNotifier notifier;
        TSyncFeeList copies;
        fill(copies, {{"a", code, "10", true}, {"b", code, "10"}});
        SelectFeeCopy(copies, 1, true, false, designationCode);
        EXPECT_EQ(selectedIds(copies), "a");
        ASSERT_EQ(notifier.shown.size(), 1) << code;
        EXPECT_EQ(notifier.shown.front().caption, "Warning");
        EXPECT_EQ(notifier.shown.front().buttons, QStringList{"&OK"});
        EXPECT_TRUE(notifier.shown.front().text.contains("Cambodia until 2033"));
        // Clearing says nothing.
        SelectFeeCopy(copies, 0, false, true, designationCode);
        EXPECT_EQ(notifier.shown.size(), 1);
    }
}

TEST(DesignationCopySelected, FollowsTheFirstCopyOfTheCode)
{
    TSyncFeeList copies;
    fill(copies, {{"001", 1, "1", true}, {"005", designationCode, "50", true}});
    EXPECT_TRUE(DesignationCopySelected(copies, designationCode));
    // Code 0 and code 7, which has no copy, both give false.
    EXPECT_FALSE(DesignationCopySelected(copies, 0));
    EXPECT_FALSE(DesignationCopySelected(copies, 7)); // hidden by the filter
}

TEST(ApplyFilterToPayments, PreselectsOnlyUntouchedPayments)
{
    TMainDocument document;
    fill(document.Template->Fees, {{"001a", 1, "10"}, {"001b", 1, "20"}, {"001c", 1, "30", false, true},
                                   {"002", 2, "5"}, {"003", 3, "7"}});
    for (int i = 0; i < 3; ++i)
        document.AddPayment();
    document.GetPayment(2)->Fee(4)->SetSelected(true); // already chosen by hand
    // Marks: 001a, 001b and 001c are 1, 002 is 0, and 003's "x" is not a number.
    const TFilterInfo filter("Renewals", {"001a=1", "001b=1", "001c=1", "002=0", "003=x"});

    EXPECT_TRUE(ApplyFilterToPayments(document, filter, 1));
    // In payment 0 the mark-1 entries are selected one per code, with 001c allowed beside 001a as
    // a dual fee; 001b is refused.
    EXPECT_EQ(selectedIds(document.GetPayment(0)->Fees), "001a,001c");
    EXPECT_EQ(document.GetPayment(0)->Fee(3)->FilterMark, 0);
    EXPECT_EQ(document.GetPayment(0)->Fee(0)->FilterMark, 1);
    EXPECT_EQ(selectedIds(document.GetPayment(1)->Fees), "");  // being edited
    // Payment 2 had a fee chosen by hand, so the filter selects nothing there and leaves its marks
    // at 0.
    EXPECT_EQ(selectedIds(document.GetPayment(2)->Fees), "003");
    EXPECT_EQ(document.GetPayment(2)->Fee(0)->FilterMark, 0);

    const TFilterInfo none("Shown only", {"002=0"});
    // With no entry marked 1, the function reports false.
    EXPECT_FALSE(ApplyFilterToPayments(document, none, -1));
}

struct TotalLine : ::testing::Test {
    void TearDown() override { TRegionalSettings::ResetToDefaults(); }
};

TEST_F(TotalLine, CountsHiddenSelectedFeesOnceAndSumsExactly)
{
    TSyncFeeList payment;
    fill(payment, {{"001", 1, "0.10", true}, {"002", 2, "0.20", true}, {"003", 3, "1234.4", true},
                   {"004", 4, "99"}});
    // The filter shows copies of the first two and of the unselected fee.
    TSyncFeeList copies;
    for (const int index : {0, 1, 3}) {
        auto copy = std::make_unique<TFeeData>();
        copy->Assign(*payment.Items(index));
        copies.Add(std::move(copy));
    }
    // Fee 003 is selected but has no working copy, yet it is counted once: two shown plus one
    // hidden gives 3, and 0.10 + 0.20 + 1234.40 = 1234.70.
    const TFeeTotal total = SelectedFeesTotal(copies, payment);
    EXPECT_EQ(total.Count, 3);
    EXPECT_EQ(total.Total, money("1234.70"));
    // The default settings group thousands with ',' and end the line with the euro sign.
    EXPECT_EQ(TotalLineText(total), QString::fromUtf8("Total:          (3 fees) 1,234.70 \u20AC"));

    TRegionalSettings comma;
    comma.DecimalSeparator = u',';
    comma.ThousandSeparator = u'.';
    TRegionalSettings::SetCurrent(comma);
    EXPECT_EQ(TotalLineText(total), QString::fromUtf8("Total:          (3 fees) 1.234,70 \u20AC"));
}

TEST_F(TotalLine, EachFeeCountsCutToCents)
{
    TSyncFeeList copies;
    fill(copies, {{"001", 1, "0.019", true}, {"002", 2, "0.019", true}});
    // 0.01 + 0.01; cutting only the sum would give 0.03.
    EXPECT_EQ(SelectedFeesTotal(copies, TSyncFeeList()).Total, money("0.02"));

    // A reduction with a part of a cent counts -123.79, as the batch file
    // writes it, in either order: cutting the running sum instead would give
    // 376.20 with the reduction last.
    for (const bool reductionFirst : {false, true}) {
        TSyncFeeList fees;
        if (reductionFirst)
            fill(fees, {{"317", 317, "123.795", true}, {"001", 1, "500", true}});
        else
            fill(fees, {{"001", 1, "500", true}, {"317", 317, "123.795", true}});
        // The reduction type is set after the fee is added, and Recalculate brings its Total up to
        // date.
        TFeeData &reduction = *fees.FindByFeeId(QStringLiteral("317"));
        reduction.SetReductionType(true);
        reduction.Recalculate();
        EXPECT_EQ(SelectedFeesTotal(fees, TSyncFeeList()).Total, money("376.21")) << reductionFirst;
    }
}

void addState(TTemplate &tmpl, const char *code, const char *name, const char *dual = "")
{
    // The states have no German or French names; the last argument names the dual group.
    tmpl.AddState(std::make_unique<TStateData>(false, QString::fromLatin1(code), QString::fromLatin1(name),
                                               QString(), QString(), QString::fromLatin1(dual)));
}

TEST(StateLines, OneLinePerStateAndOnePerDualGroupAtItsHead)
{
    TTemplate tmpl;
    tmpl.DesignationCode = designationCode;
    fill(tmpl.Fees, {{"005", designationCode, "50"}});
    addState(tmpl, "LI", "Liechtenstein", "CH");
    addState(tmpl, "DE", "Germany");
    addState(tmpl, "CH", "Switzerland", "CH");
    addState(tmpl, "XB", "Two");
    addState(tmpl, "XA", "Name \"One\"");
    addState(tmpl, "GB", "United Kingdom");
    // Each state of a group maps to the group's name: CH and LI share one line headed by CH, and
    // lines are sorted by their first code.
    tmpl.DualGroups = QStringList{"CH=CH/LI", "LI=CH/LI", "XA=XA/XB", "XB=XA/XB"};

    // A name holding quotes is wrapped in quotes with each inner quote doubled.
    EXPECT_EQ(StateLines(tmpl), QStringList({"CH/LI Switzerland/Liechtenstein", "DE Germany",
                                             "GB United Kingdom", "XA/XB \"Name \"\"One\"\"\"/Two"}));
    EXPECT_EQ(StateLineName(tmpl, *tmpl.State(0)), "CH/LI");
    EXPECT_EQ(StateLineName(tmpl, *tmpl.State(1)), "DE");

    tmpl.DesignationCode = 0;
    // Without a designation code no state lines are built.
    EXPECT_TRUE(StateLines(tmpl).isEmpty());
}

TEST(StatesCaptions, NameOneCountryLessThanTheDefaultQuantity)
{
    // Each caption names one less than the number given: 8 gives 7, and 1 gives 0.
    EXPECT_EQ(AllStatesCaption(8), "All States - ie more than 7 countries.");
    EXPECT_EQ(SelectedStatesCaption(1), "Selected States - ie not more than 0 countries.");
}

struct FeeEditor : ::testing::Test {
    void TearDown() override { TRegionalSettings::ResetToDefaults(); }
};

TEST_F(FeeEditor, ReadsEitherSeparatorAndNeverANegativeValue)
{
    struct Case {
        const char *text;
        const char *amount;
    };
    // Either separator is read whatever the settings, a minus sign is dropped, and text with a
    // thousand separator, letters or nothing at all reads as 0; amounts are kept to four decimal
    // places as the last two cases show.
    const Case cases[] = {{"12.5", "12.5"}, {"12,5", "12.5"}, {"-3.25", "3.25"}, {"abc", "0"},
                          {"", "0"},        {"1.234,5", "0"}, {"0.00005", "0.0000"}, {"0.00015", "0.0002"}};
    for (const QChar separator : {QChar(u'.'), QChar(u',')}) {
        TRegionalSettings settings;
        settings.DecimalSeparator = separator;
        settings.ThousandSeparator = separator == u'.' ? u',' : u'.';
        TRegionalSettings::SetCurrent(settings);
        for (const Case &c : cases)
            EXPECT_EQ(ReadFeeEditorAmount(QString::fromLatin1(c.text)), money(c.amount))
                << c.text << " with " << separator.toLatin1();
    }
    TRegionalSettings comma;
    comma.DecimalSeparator = u',';
    TRegionalSettings::SetCurrent(comma);
    // The editor writes the current decimal separator and no thousand separator.
    EXPECT_EQ(FeeEditorText(money("1234.5")), "1234,5");
}

TEST(FeeEditorQuantity, StrictWholeNumbers)
{
    EXPECT_EQ(ReadFeeEditorQuantity("12"), 12);
    // A leading space and minus are accepted and the sign is dropped, while a trailing space or a
    // fraction gives 0. The negation of -2147483648 does not fit an int, so it gives 0 too.
    EXPECT_EQ(ReadFeeEditorQuantity(" -3"), 3);
    EXPECT_EQ(ReadFeeEditorQuantity("3 "), 0);
    EXPECT_EQ(ReadFeeEditorQuantity("2.5"), 0);
    EXPECT_EQ(ReadFeeEditorQuantity("-2147483648"), 0);
}

} // namespace
