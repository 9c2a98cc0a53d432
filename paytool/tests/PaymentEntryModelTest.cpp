/*
 * Tests how the payment entry model turns a checked entry and a list of working fee copies into a
 * payment of the document. Each test starts from two hand-built payments and reaches the model
 * only through its public calls. The calls come in the order the window uses them: check the
 * commit, keep the numbers, write, and restore the numbers on a refusal.
 */
#include "PaymentEntryModel.h"

#include "FeeData.h"
#include "MainDocument.h"
#include "PaytoolFixtures.h"
#include "Payment.h"
#include "SyncFeeList.h"

#include <gtest/gtest.h>

namespace {

using PaytoolFixtures::jqEntry;
using PaytoolFixtures::money;
using PaytoolFixtures::validJQ;

// The entry of a batch of two payments built by hand, each with fee 001
// unselected, and working copies of the first payment's fee made by hand.
class PaymentEntry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *serial : {"00000001", "00000002"}) {
            auto payment = std::make_unique<TPayment>();
            payment->AppNumber = validJQ(QString::fromLatin1(serial));
            auto fee = std::make_unique<TFeeData>();
            fee->SetFeeId(QStringLiteral("001"));
            fee->SetFeeCode(1);
            fee->SetAmount(money("10"));
            fee->Quantity = 1;
            fee->Recalculate();
            payment->AddFee(std::move(fee));
            document.Payments.push_back(std::move(payment));
        }
        // The copies start equal to payment 0's fees, so selecting or changing them leaves the
        // document alone until WriteCommit.
        copies.AssignFrom(document.GetPayment(0)->Fees);
    }

    TMainDocument document;
    TSyncFeeList copies;
    // Declared after document and copies, so both are constructed before the model is built on
    // them.
    TPaymentEntryModel entry{document, copies};
};

} // namespace

TEST_F(PaymentEntry, ACommitWritesTheEntryAndTheCopiesIntoItsPaymentAndALaterNoRestoresTheNumbers)
{
    copies.Items(0)->SetSelected(true);
    const QString other = validJQ(QStringLiteral("00000002"));
    const TCheckedEntry checked = entry.CheckCommit(jqEntry(other), 0);
    // Payment 0 was given payment 1's number, so DuplicateOf names index 1.
    EXPECT_EQ(checked.DuplicateOf, 1);

    const QString own = document.GetPayment(0)->AppNumber;
    // Must come before WriteCommit, or RestoreNumbers would have no own number to put back.
    entry.KeepNumbers(0);
    entry.WriteCommit(0, checked);
    EXPECT_EQ(document.GetPayment(0)->AppNumber, other);
    EXPECT_EQ(document.GetPayment(0)->OwnerName, QStringLiteral("Owner"));
    EXPECT_TRUE(document.GetPayment(0)->Fees.Items(0)->Selected());
    // Only the payment being committed receives the copies; payment 1 keeps its unselected fee.
    EXPECT_FALSE(document.GetPayment(1)->Fees.Items(0)->Selected());

    // "&No" to the duplicate question: the numbers come back, the rest stays.
    entry.RestoreNumbers(0);
    EXPECT_EQ(document.GetPayment(0)->AppNumber, own);
    EXPECT_EQ(document.GetPayment(0)->OwnerName, QStringLiteral("Owner"));
}

TEST_F(PaymentEntry, ARefusedZeroAmountSilencesThePostedWarningOnce)
{
    copies.Items(0)->SetSelected(true);
    copies.Items(0)->SetAmount(Currency());
    EXPECT_THROW(entry.CheckCommit(jqEntry(validJQ(QStringLiteral("00000001"))), 0), EZeroAmountError);
    EXPECT_TRUE(entry.ZeroAmountReported());
    const int id = copies.Items(0)->Id;
    // The first notice after the refused commit stays quiet; the next one for the same fee warns
    // again.
    EXPECT_FALSE(entry.ZeroAmountNotice(id).Warn);
    EXPECT_TRUE(entry.ZeroAmountNotice(id).Warn);
    // Another payment shown forgets the commit's report.
    entry.ZeroAmountRefused();
    entry.PaymentLeft();
    EXPECT_TRUE(entry.ZeroAmountNotice(id).Warn);
    // An id that no copy has gets row -1.
    EXPECT_EQ(entry.ZeroAmountNotice(-7).Row, -1);
}
