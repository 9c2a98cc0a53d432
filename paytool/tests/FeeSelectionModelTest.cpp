/*
 * Tests TFeeSelectionModel, which shows a payment's fees as working copies in FeeList().View() and
 * reports changes through the OnEdited and OnBatchChanged callbacks. The fixture builds the
 * document by hand, fills the view without a filter and counts the calls to each callback. The
 * tests check which actions count as an edit of the payment, and that totals and the designation
 * quantity are taken from the working copies before anything is committed.
 */
#include "FeeSelectionModel.h"

#include "BatchGridLists.h"
#include "FeeData.h"
#include "MainDocument.h"
#include "PaytoolFixtures.h"
#include "Payment.h"
#include "SyncFeeList.h"
#include "Template.h"

#include <gtest/gtest.h>

namespace {

using PaytoolFixtures::money;

// The fee selection of a batch built by hand: one payment with fees 001
// (selected, 10.00) and 002 (the designation fee, 25.00), shown unfiltered;
// the reports counted.
class FeeSelection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        document.Template = std::make_unique<TTemplate>();
        // Code 2 makes fee 002 the designation fee.
        document.Template->DesignationCode = 2;
        auto payment = std::make_unique<TPayment>();
        for (const auto &[code, amount] : {std::pair{1, "10"}, std::pair{2, "25"}}) {
            auto fee = std::make_unique<TFeeData>();
            fee->SetFeeId(QStringLiteral("%1").arg(code, 3, 10, QLatin1Char('0')));
            fee->SetFeeCode(code);
            fee->SetAmount(money(amount));
            fee->Quantity = 1;
            fee->SetSelected(code == 1);
            // Recalculate sets each fee's Total from its amount and quantity before the working
            // copies are made from it.
            fee->Recalculate();
            payment->AddFee(std::move(fee));
        }
        document.Payments.push_back(std::move(payment));
        // Without a filter both fees are copied, as rows 0 and 1.
        fees.FeeList().Fill(0, AllFeesFilterId, false);
        fees.OnEdited = [this] { ++edited; };
        fees.OnBatchChanged = [this] { ++batchChanged; };
    }

    TSyncFeeList &copies() { return fees.FeeList().View(); }
    const TPayment &payment() const { return *document.Payments.front(); }

    TMainDocument document;
    // Declared after document, so the model is built after the document it refers to.
    TFeeSelectionModel fees{document};
    int edited = 0;
    int batchChanged = 0;
};

} // namespace

TEST_F(FeeSelection, OnlyWhatChangesAWorkingCopyEditsThePayment)
{
    struct Step {
        const char *name;
        std::function<void(TFeeSelectionModel &)> step;
        int edits;
    };
    // The steps build on the model's state: retyping 10 changes nothing, row 2 lies past the two
    // copies, and leaving the named filter 7 counts as an edit while choosing it does not.
    const Step steps[] = {
        {"the same amount typed", [](TFeeSelectionModel &f) { f.EditFee(0, TFeeField::Amount, "10"); }, 0},
        {"another amount", [](TFeeSelectionModel &f) { f.EditFee(0, TFeeField::Amount, "12"); }, 1},
        {"a row outside the copies", [](TFeeSelectionModel &f) { f.ToggleFee(2); }, 0},
        {"a toggled fee", [](TFeeSelectionModel &f) { f.ToggleFee(1); }, 1},
        {"the title box", [](TFeeSelectionModel &f) { f.ToggleFeeTitle(); }, 1},
        {"a fixed filter left", [](TFeeSelectionModel &f) { f.ChooseFeeFilter(SelectedFeesFilterId); }, 0},
        {"a named filter chosen", [](TFeeSelectionModel &f) { f.ChooseFeeFilter(7); }, 0},
        {"a named filter left", [](TFeeSelectionModel &f) { f.ChooseFeeFilter(AllFeesFilterId); }, 1},
        {"a quantity for the states", [](TFeeSelectionModel &f) { f.SetDesignationQuantity(3); }, 0},
    };
    for (const Step &s : steps) {
        // The counter is reset before each step, so every step is checked on its own.
        edited = 0;
        s.step(fees);
        EXPECT_EQ(edited, s.edits) << s.name;
    }
    // No other payment was touched: the batch never changed.
    EXPECT_EQ(batchChanged, 0);
    // The working copies changed, not the stored fees.
    EXPECT_EQ(payment().Fees.Items(0)->Amount(), money("10"));
    EXPECT_FALSE(payment().Fees.Items(1)->Selected());
}

TEST_F(FeeSelection, TheTotalSumsTheSelectedWorkingCopiesBeforeTheyAreCommitted)
{
    // At the start only fee 001 is selected.
    EXPECT_TRUE(fees.TotalText(payment()).contains(QStringLiteral("(1 fees)")));
    const TFeeToggle toggle = fees.ToggleFee(1);
    EXPECT_TRUE(toggle.DesignationChosen);
    EXPECT_TRUE(fees.DesignationFeeSelected());
    // Quantity 2 × 25 gives 50 for the designation copy, and the total becomes 10 + 50 = 60 over
    // two fees.
    EXPECT_TRUE(fees.SetDesignationQuantity(2));
    EXPECT_EQ(copies().Items(1)->Total, money("50"));
    const QString total = fees.TotalText(payment());
    EXPECT_TRUE(total.contains(QStringLiteral("(2 fees)"))) << total.toStdString();
    EXPECT_TRUE(total.contains(QStringLiteral("60"))) << total.toStdString();
    // The designation fee's quantity follows the states page, never its editor.
    const std::optional<TFeeLock> lock = fees.FeeLock(1);
    ASSERT_TRUE(lock);
    EXPECT_FALSE(lock->Values);
    EXPECT_TRUE(lock->Quantity);
}
