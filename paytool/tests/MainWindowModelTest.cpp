/*
 * Tests for TMainWindowModel, the state behind the main window. Each test builds a batch of
 * payments in the model's document and fills the fee list's working copies for one payment. It
 * then drives the model with calls such as Browse, Edit, Committed and Cancelled, and checks the
 * decisions and values it returns. ModelBatch builds payments by hand with fees 001 and 002.
 * ModelStates adds a template with designation fee 002 and a CH/LI dual group. Many tests run a
 * table of cases on one model, so the order of calls inside a loop matters: copies are filled
 * before fees are edited, and Browse resets the edit state before each check.
 */
#include "MainWindowModel.h"

#include "AppNumberRules.h"
#include "Clock.h"
#include "BatchGridLists.h"
#include "FeeData.h"
#include "FeeFilter.h"
#include "FeeSelection.h"
#include "IniFile.h"
#include "MainDocument.h"
#include "MainIniStorage.h"
#include "PaytoolFixtures.h"
#include "Payment.h"
#include "ProgramGlobals.h"
#include "RecordingNotifier.h"
#include "StateData.h"
#include "SyncFeeList.h"
#include "Template.h"
#include "TestEnvironment.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using PaytoolFixtures::money;
using PaytoolFixtures::validJQ;

// A model on a batch built by hand (no template file is needed): payments
// numbered as given, each with fee 001 and fee 002, and the working copies
// of the first payment's fees.
class ModelBatch : public ::testing::Test
{
protected:
    // Appends a payment whose fees 001 and 002 each carry `amount` with quantity 1. Only fee 001
    // may be selected, and only when `selected` is true, so add(n, false) gives a payment with no
    // selected fee. Tests keep the returned reference across later add calls, since it points at
    // the payment object owned through the document's list.
    TPayment &add(const QString &number, bool selected = true, const char *amount = "10")
    {
        auto payment = std::make_unique<TPayment>();
        payment->AppNumber = number;
        for (const char *id : {"001", "002"}) {
            auto fee = std::make_unique<TFeeData>();
            fee->SetFeeId(QString::fromLatin1(id));
            // The code is the id read as an integer, so "001" gives 1 and "002" gives 2; a
            // template DesignationCode of 2 therefore names fee 002.
            fee->SetFeeCode(QString::fromLatin1(id).toInt());
            fee->SetAmount(money(amount));
            fee->Quantity = 1;
            // Fee 002 always starts unselected, which several tests rely on when they select or
            // toggle it.
            fee->SetSelected(selected && QLatin1String(id) == QLatin1String("001"));
            // Recalculate runs before the fee is moved into the payment, so each fee's total is
            // set from amount 10 and quantity 1 before any test reads it.
            fee->Recalculate();
            payment->AddFee(std::move(fee));
        }
        model.Document().Payments.push_back(std::move(payment));
        return *model.Document().Payments.back();
    }

    // The working copies of payment `index`, as the window shows them.
    TSyncFeeList &copiesOf(int index)
    {
        // Using AllFeesFilterId keeps both fees in view, so Items(0) is the copy of fee 001 and
        // Items(1) the copy of fee 002 throughout these tests.
        model.FeeList().Fill(index, AllFeesFilterId, false);
        return model.FeeList().View();
    }

    // The commit test shows that these fixture fields carry the owner name "Owner" along with the
    // number.
    static TEntryFields jq(const QString &number) { return PaytoolFixtures::jqEntry(number); }

    // gtest makes a new fixture for each test, but the table-driven tests share this one model
    // across their cases.
    TMainWindowModel model;
};

} // namespace

TEST_F(ModelBatch, AChangedFeeMakesASavedPaymentEditedWhicheverFieldTheEditorOpenedOn)
{
    struct Case {
        TFeeField field;
        const char *text;
        bool changed, zeroAmount;
        const char *total;
    };
    // Traced from amount 10 and quantity 1: "12,50" is read with a comma and gives a total of
    // 12.5. "0" changes the fee and raises ZeroAmount. "10" equals the stored amount and is no
    // change. Reduction 50 takes the total to 5, and reduction 0 leaves it at 10. Quantity 3 gives
    // 3 × 10 = 30.
    const Case cases[] = {
        {TFeeField::Amount, "12,50", true, false, "12.5"}, {TFeeField::Amount, "0", true, true, "0"},
        {TFeeField::Amount, "10", false, false, "10"},     {TFeeField::Reduction, "50", true, false, "5"},
        {TFeeField::Reduction, "0", false, false, "10"},   {TFeeField::Quantity, "3", true, false, "30"},
        {TFeeField::Quantity, "1", false, false, "10"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts from a fresh single payment. Browse then returns the state to browsing,
        // so an edit from the case before cannot leak into EditState.
        model.Document().Payments.clear();
        add(validJQ(QStringLiteral("00000001")));
        copiesOf(0);
        model.Browse();
        const TFeeEdit edit = model.Fees().EditFee(0, c.field, QString::fromLatin1(c.text));
        EXPECT_EQ(edit.Changed, c.changed);
        EXPECT_EQ(edit.ZeroAmount, c.zeroAmount);
        EXPECT_EQ(model.EditState(), c.changed ? esEdited : esBrowsing);
        // The working copy is recalculated at once; the payment waits for the commit.
        EXPECT_EQ(model.FeeList().View().Items(0)->Total, money(c.total));
        // Only the working copy changes here; the stored fee keeps amount 10 until a commit writes
        // the copies back.
        EXPECT_EQ(model.Document().GetPayment(0)->Fee(0)->Amount(), money("10"));
    }
}

TEST_F(ModelBatch, TheSaveQuestionIsAskedExactlyWhileTheBatchDiffersFromItsFile)
{
    struct Step {
        const char *name;
        std::function<void(TMainWindowModel &)> step;
        bool asks;
    };
    // The steps run in order on one model, each building on the one before. The question is asked
    // only after an edit, header change, commit or delete on an open batch, and it stops after a
    // cancel, a save (SetModified(false)) or a close.
    const Step steps[] = {
        {"no batch", [](TMainWindowModel &) {}, false},
        {"header typed without a batch", [](TMainWindowModel &m) { m.HeaderChanged(); }, false},
        {"opened", [](TMainWindowModel &m) { m.Browse(); m.BatchOpened(); }, false},
        {"entry typed", [](TMainWindowModel &m) { m.Edit(); }, true},
        {"cancelled", [](TMainWindowModel &m) { m.Cancelled(); }, false},
        {"header typed", [](TMainWindowModel &m) { m.HeaderChanged(); }, true},
        {"saved", [](TMainWindowModel &m) { m.SetModified(false); }, false},
        {"committed", [](TMainWindowModel &m) { m.Edit(); m.Committed(); }, true},
        {"saved again", [](TMainWindowModel &m) { m.SetModified(false); }, false},
        {"deleted", [](TMainWindowModel &m) { m.DeletePayment(0); }, true},
        {"closed", [](TMainWindowModel &m) { m.CloseBatch(); }, false},
    };
    // Two payments are added so that the "deleted" step still leaves one payment behind.
    add(validJQ(QStringLiteral("00000001")));
    add(validJQ(QStringLiteral("00000002")));
    for (const Step &s : steps) {
        s.step(model);
        EXPECT_EQ(model.AsksToSave(), s.asks) << s.name;
        // At every step SavedAfterQuestion mirrors the opposite of Modified.
        EXPECT_EQ(model.SavedAfterQuestion(), !model.Modified()) << s.name;
    }
}

TEST_F(ModelBatch, AZeroAmountIsRefusedOnlyForASelectedFeeAndWarnedOfOncePerCommit)
{
    struct Case {
        bool selected;
        const char *amount;
        bool refused;
    };
    // A zero amount on a selected fee is refused. The same zero on an unselected fee passes, and
    // so does 0.01 on a selected one.
    const Case cases[] = {{true, "0", true}, {false, "0", false}, {true, "0.01", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount);
        model.Document().Payments.clear();
        add(validJQ(QStringLiteral("00000001")), c.selected, c.amount);
        TSyncFeeList &copies = copiesOf(0);
        // PaymentLeft clears any earlier report, so each case starts with no zero-amount report
        // spent.
        model.Entry().PaymentLeft();
        if (c.refused) {
            // A refused commit throws EZeroAmountError and marks the report, which is what
            // silences the first notice below.
            EXPECT_THROW(model.Entry().CheckCommit(jq(validJQ(QStringLiteral("00000001"))), 0), EZeroAmountError);
            EXPECT_TRUE(model.Entry().ZeroAmountReported());
        } else {
            EXPECT_NO_THROW(model.Entry().CheckCommit(jq(validJQ(QStringLiteral("00000001"))), 0));
            EXPECT_FALSE(model.Entry().ZeroAmountReported());
        }
        // The warning posted when the amount was typed: silent after the
        // commit's own message, shown the next time.
        const int id = copies.Items(0)->Id;
        // After a refusal the first notice has Warn false, since the commit already gave its
        // message. Without a refusal it warns at once.
        EXPECT_EQ(model.Entry().ZeroAmountNotice(id).Warn, !c.refused);
        // The second notice for the same copy always finds it at row 0 and warns, because the
        // first notice spent the report.
        const TZeroAmountNotice again = model.Entry().ZeroAmountNotice(id);
        EXPECT_EQ(again.Row, 0);
        EXPECT_TRUE(again.Warn);
    }
}

TEST_F(ModelBatch, AWarningForACopyThatIsGoneShowsNothingAndSpendsTheReport)
{
    add(validJQ(QStringLiteral("00000001")));
    const int id = copiesOf(0).Items(1)->Id;
    // Marks a report as if a commit had been refused.
    model.Entry().ZeroAmountRefused();
    // Index -1 fills the view without the copy whose id was kept, so the notice cannot find a row
    // for it.
    copiesOf(-1);
    const TZeroAmountNotice notice = model.Entry().ZeroAmountNotice(id);
    EXPECT_EQ(notice.Row, -1);
    EXPECT_FALSE(notice.Warn);
    // Even with nothing shown, the notice spends the report.
    EXPECT_FALSE(model.Entry().ZeroAmountReported());

    model.Entry().ZeroAmountRefused();
    // PaymentLeft also drops a pending report before any notice is asked for.
    model.Entry().PaymentLeft();
    EXPECT_FALSE(model.Entry().ZeroAmountReported());
}

TEST_F(ModelBatch, TheDuplicateQuestionComesForAnotherPaymentsNumberOnly)
{
    struct Case {
        const char *number;
        bool askNow;
        TDuplicateQuestion question;
    };
    // The entry is checked for payment 1, whose own number is 00000002. Only 00000001, held by
    // payment 0, brings a question: AskNow when asked at once, AskLater otherwise. Its own number
    // and the unused 00000003 bring none.
    const Case cases[] = {
        {"00000001", true, TDuplicateQuestion::AskNow},  {"00000001", false, TDuplicateQuestion::AskLater},
        {"00000002", true, TDuplicateQuestion::None},    {"00000002", false, TDuplicateQuestion::None},
        {"00000003", false, TDuplicateQuestion::None},
    };
    add(validJQ(QStringLiteral("00000001")));
    add(validJQ(QStringLiteral("00000002")));
    copiesOf(1);
    for (const Case &c : cases) {
        const TCheckedEntry entry = model.Entry().CheckCommit(jq(validJQ(QString::fromLatin1(c.number))), 1);
        EXPECT_EQ(model.DuplicateQuestion(entry, 1, c.askNow), c.question) << c.number << c.askNow;
    }
}

TEST_F(ModelBatch, ALaterNoToTheDuplicateQuestionRestoresTheNumbersAndTheEditState)
{
    add(validJQ(QStringLiteral("00000001")));
    TPayment &second = add(validJQ(QStringLiteral("00000002")));
    second.PatentNumber = QStringLiteral("JQ1234567");
    copiesOf(1);
    model.Browse();
    // BeginPayment and NewPaymentShown mark a new payment as being entered, so NewPayment reads
    // true before the commit.
    model.BeginPayment();
    model.NewPaymentShown();
    const TCheckedEntry entry = model.Entry().CheckCommit(jq(validJQ(QStringLiteral("00000001"))), 1);
    ASSERT_EQ(model.DuplicateQuestion(entry, 1, false), TDuplicateQuestion::AskLater);
    // WriteCommit stores the duplicate number in payment 1 before the answer comes. Committed then
    // returns the model to browsing and clears the new-payment flag.
    model.Entry().WriteCommit(1, entry);
    model.Committed();
    EXPECT_EQ(second.AppNumber, validJQ(QStringLiteral("00000001")));
    EXPECT_EQ(model.EditState(), esBrowsing);
    EXPECT_FALSE(model.NewPayment());

    // RestoreNumbers must run before DuplicateRefused. It puts back both the application number
    // and the patent number that the commit overwrote, and DuplicateRefused returns the edit state
    // and the new-payment flag.
    model.Entry().RestoreNumbers(1);
    model.DuplicateRefused();
    EXPECT_EQ(second.AppNumber, validJQ(QStringLiteral("00000002")));
    EXPECT_EQ(second.PatentNumber, QStringLiteral("JQ1234567"));
    EXPECT_EQ(model.EditState(), esEdited);
    EXPECT_TRUE(model.NewPayment());
}

TEST_F(ModelBatch, ACommitWritesTheEntryAndTheWorkingCopiesIntoItsPaymentOnly)
{
    TPayment &first = add(validJQ(QStringLiteral("00000001")));
    TPayment &second = add(validJQ(QStringLiteral("00000002")));
    copiesOf(1);
    // The working copy of fee 001 is edited to 99 before the commit, so the commit can be seen
    // carrying copies as well as entry fields.
    model.Fees().EditFee(0, TFeeField::Amount, QStringLiteral("99"));
    // CheckCommit validates the entry for payment 1, and its result feeds WriteCommit for the same
    // index.
    model.Entry().WriteCommit(1, model.Entry().CheckCommit(jq(validJQ(QStringLiteral("00000003"))), 1));
    EXPECT_EQ(second.AppNumber, validJQ(QStringLiteral("00000003")));
    EXPECT_EQ(second.OwnerName, QStringLiteral("Owner"));
    EXPECT_EQ(second.Fee(0)->Amount(), money("99"));
    // Payment 0 keeps amount 10, so only the payment at the written index changed.
    EXPECT_EQ(first.Fee(0)->Amount(), money("10"));
    model.Committed();
    // Committed marks the batch as modified.
    EXPECT_TRUE(model.Modified());
}

TEST_F(ModelBatch, DeleteAndCancelFollowTheEditStateAndTheNewPayment)
{
    struct Case {
        bool newPayment;
        TMainEditState state;
        TDeleteDecision deletion;
        TCancelDecision cancel;
    };
    // A stored payment being browsed asks before it is deleted. An edited stored payment ignores
    // delete. An edited new payment is deleted at once, and a cancel on it deletes it instead of
    // showing the stored values.
    const Case cases[] = {
        {false, esBrowsing, TDeleteDecision::Ask, TCancelDecision::ShowStored},
        {false, esEdited, TDeleteDecision::Ignore, TCancelDecision::ShowStored},
        {true, esEdited, TDeleteDecision::DeleteNow, TCancelDecision::DeleteNewPayment},
    };
    for (const Case &c : cases) {
        // Each case gets its own model, so the new-payment flag and edit state from one case
        // cannot carry into the next.
        TMainWindowModel fresh;
        fresh.Document().Payments.push_back(std::make_unique<TPayment>());
        fresh.Document().Payments.back()->AppNumber = validJQ(QStringLiteral("00000001"));
        fresh.Browse();
        if (c.newPayment)
            fresh.BeginPayment();
        if (c.state == esEdited)
            fresh.Edit();
        EXPECT_EQ(fresh.DeleteDecision(), c.deletion) << c.newPayment << c.state;
        EXPECT_EQ(fresh.CancelDecision(), c.cancel) << c.newPayment << c.state;
    }

    // The batch's only payment, never numbered, goes whatever the state.
    add(QStringLiteral("Unknown"));
    // Even in the edited state, a cancel on a batch whose only payment has the number "Unknown"
    // deletes that payment. The cancel leaves the model browsing.
    model.Edit();
    EXPECT_EQ(model.CancelDecision(), TCancelDecision::DeleteOnlyPayment);
    model.Cancelled();
    EXPECT_EQ(model.EditState(), esBrowsing);
}

TEST_F(ModelBatch, ADeletedPaymentIsFollowedByTheNextOrTheLast)
{
    for (const char *number : {"00000001", "00000002", "00000003"})
        add(validJQ(QString::fromLatin1(number)));
    // The payment being added is the fourth.
    model.BeginPayment();
    model.NewPaymentShown();
    // Deleting index 1 of four returns 1, the index the next payment now holds. It also ends the
    // new payment, returns to browsing and marks the batch modified.
    EXPECT_EQ(model.DeletePayment(1), 1);
    EXPECT_FALSE(model.NewPayment());
    EXPECT_EQ(model.EditState(), esBrowsing);
    EXPECT_TRUE(model.Modified());
    // The last payment deleted: the one before it follows.
    EXPECT_EQ(model.DeletePayment(2), 1);
    // An index past the end deletes nothing and returns an empty optional.
    EXPECT_EQ(model.DeletePayment(5), std::nullopt);
    EXPECT_EQ(model.DeletePayment(0), 0);
    // With the last payment gone, -1 reports that no payment follows.
    EXPECT_EQ(model.DeletePayment(0), -1);
    EXPECT_EQ(model.Document().PaymentCount(), 0);
}

TEST_F(ModelBatch, LeavingANamedFilterMakesThePaymentEdited)
{
    struct Case {
        int from, to;
        bool edited;
    };
    // Filter ids 7 and 8 stand for named filters, unlike the All and Selected ids. Only leaving a
    // named filter edits the payment, whichever filter is chosen next.
    const Case cases[] = {
        {AllFeesFilterId, 7, false},
        {SelectedFeesFilterId, AllFeesFilterId, false},
        {7, AllFeesFilterId, true},
        {7, 8, true},
    };
    for (const Case &c : cases) {
        TMainWindowModel fresh;
        fresh.Browse();
        fresh.Fees().SetFeeFilterId(c.from);
        fresh.Fees().ChooseFeeFilter(c.to);
        // The chosen id is taken in every case, whether or not the payment becomes edited.
        EXPECT_EQ(fresh.Fees().FeeFilterId(), c.to);
        EXPECT_EQ(fresh.EditState(), c.edited ? esEdited : esBrowsing) << c.from << "->" << c.to;
    }
}

TEST_F(ModelBatch, AnAlwaysSelectedFilterInForcePreselectsTheOtherPaymentsWithoutASelection)
{
    // The filter list is global, so it is created only when absent and shared with other tests.
    if (!HasFilterList())
        CreateFilterList();
    FilterList().push_back(std::make_unique<TFilterInfo>(QStringLiteral("Shown"), QStringList({"002=0"})));
    const int shown = FilterList().back()->Id;
    FilterList().push_back(std::make_unique<TFilterInfo>(QStringLiteral("Always"), QStringList({"002=1"})));
    const int always = FilterList().back()->Id;
    // Removes the two filters added here when the test ends, also after a failed assertion, so the
    // global list keeps its earlier size.
    const auto dropFilters = qScopeGuard([] { FilterList().resize(FilterList().size() - 2); });
    TPayment &withSelection = add(validJQ(QStringLiteral("00000001")));
    // This payment has no selected fee, so the "Always" filter may preselect its fee 002.
    TPayment &without = add(validJQ(QStringLiteral("00000002")), false);
    // Index 2, passed to ApplyChosenFilter below, is this payment, and it is left unselected even
    // under the "Always" filter.
    TPayment &edited = add(validJQ(QStringLiteral("00000003")), false);

    // None of these filters changes any payment or marks the batch modified.
    for (const int filterId : {AllFeesFilterId, SelectedFeesFilterId, shown}) {
        model.Fees().SetFeeFilterId(filterId);
        model.Fees().ApplyChosenFilter(2);
        EXPECT_FALSE(model.Modified()) << filterId;
        EXPECT_FALSE(without.Fee(1)->Selected()) << filterId;
    }
    model.Fees().SetFeeFilterId(always);
    model.Fees().ApplyChosenFilter(2);
    // Only the "Always" filter changes the batch. It selects fee 002 just in the payment that had
    // no selection and is not the index passed in.
    EXPECT_TRUE(model.Modified());
    EXPECT_TRUE(without.Fee(1)->Selected());
    EXPECT_FALSE(withSelection.Fee(1)->Selected());
    EXPECT_FALSE(edited.Fee(1)->Selected());
}

TEST_F(ModelBatch, TheChecksBeforeASaveNameTheFirstFaultAndItsPayment)
{
    add(validJQ(QStringLiteral("00000001")));
    add(validJQ(QStringLiteral("00000002")), false);
    // Payment 2 repeats payment 0's number, and payment 1 has no selected fee. This lets the
    // checks find a fee fault and then a duplicate number.
    add(validJQ(QStringLiteral("00000001")));
    struct Case {
        const char *sender;
        bool account;
        const char *message;
        int payment;
    };
    // Faults are reported in order: a sender of only spaces counts as empty, then a missing
    // deposit account, then the first payment without a chosen fee with its index (1). The first
    // two faults name no payment (-1).
    const Case cases[] = {
        {"  ", true, "Sender name must be not empty!", -1},
        {"Sender", false, "Deposit account must be not empty!", -1},
        {"Sender", true, "At least one fee must be chosen!", 1},
    };
    for (const Case &c : cases) {
        // A save asks for the duplicate numbers too: a failing check leaves
        // its list alone.
        QStringList duplicates = {QStringLiteral("untouched")};
        const TBatchProblem problem =
            model.Session().BatchProblem(QString::fromLatin1(c.sender), c.account, &duplicates);
        EXPECT_EQ(problem.Message, QString::fromLatin1(c.message));
        EXPECT_EQ(problem.PaymentIndex, c.payment);
        EXPECT_EQ(duplicates, QStringList({QStringLiteral("untouched")})) << c.message;
        // Without a list pointer, the same check reports the same message.
        EXPECT_EQ(model.Session().BatchProblem(QString::fromLatin1(c.sender), c.account).Message,
                  QString::fromLatin1(c.message));
    }
    // Selecting fee 002 of payment 1 removes the last fault, so the sender and account check now
    // passes.
    model.Document().GetPayment(1)->Fee(1)->SetSelected(true);
    EXPECT_TRUE(model.Session().BatchProblem(QStringLiteral("Sender"), true).Message.isEmpty());
    QStringList duplicates;
    EXPECT_TRUE(model.Session().BatchProblem(QStringLiteral("Sender"), true, &duplicates).Message.isEmpty());
    // The shared number of payments 0 and 2 is listed once.
    EXPECT_EQ(duplicates, QStringList({validJQ(QStringLiteral("00000001"))}));
}

TEST_F(ModelBatch, OnlyASelectedWritableFeeIsEditedAndTheDesignationQuantityNever)
{
    struct Case {
        bool selected, readOnly, designation;
        bool valuesLocked, quantityLocked;
    };
    // Row 0 is fee 001, and it is the designation fee when DesignationCode is 1. A selected
    // writable fee is fully open. An unselected or read-only fee is fully locked. A selected
    // designation fee keeps its values open but always locks its quantity.
    const Case cases[] = {
        {true, false, false, false, false}, {false, false, false, true, true}, {true, true, false, true, true},
        {true, false, true, false, true},   {false, false, true, true, true},
    };
    model.Document().Template = std::make_unique<TTemplate>();
    add(validJQ(QStringLiteral("00000001")));
    TSyncFeeList &copies = copiesOf(0);
    for (const Case &c : cases) {
        model.Document().Template->DesignationCode = c.designation ? 1 : 2;
        copies.Items(0)->SetSelected(c.selected);
        copies.Items(0)->SetReadOnly(c.readOnly);
        const std::optional<TFeeLock> lock = model.Fees().FeeLock(0);
        ASSERT_TRUE(lock);
        EXPECT_EQ(lock->Values, c.valuesLocked) << c.selected << c.readOnly << c.designation;
        EXPECT_EQ(lock->Quantity, c.quantityLocked) << c.selected << c.readOnly << c.designation;
    }
    // Rows past the end and negative rows give no lock at all.
    EXPECT_FALSE(model.Fees().FeeLock(2));
    EXPECT_FALSE(model.Fees().FeeLock(-1));
}

TEST_F(ModelBatch, ToggledFeesEditThePaymentAndTheDesignationFeeStartsFromAllStates)
{
    model.Document().Template = std::make_unique<TTemplate>();
    model.Document().Template->DesignationCode = 2;
    add(validJQ(QStringLiteral("00000001")));
    TSyncFeeList &copies = copiesOf(0);
    // Fee 002 is the designation fee (code 2), and its default quantity 5 is what a quantity of 0
    // falls back to below.
    copies.Items(1)->SetDefaultQuantity(5);
    model.Browse();

    // Row 2 does not exist, so nothing toggles and the payment stays browsing.
    EXPECT_FALSE(model.Fees().ToggleFee(2).Toggled);
    EXPECT_EQ(model.EditState(), esBrowsing);

    const TFeeToggle designation = model.Fees().ToggleFee(1);
    EXPECT_TRUE(designation.Toggled);
    EXPECT_TRUE(designation.DesignationChosen);
    EXPECT_TRUE(model.Fees().DesignationFeeSelected());
    EXPECT_EQ(model.EditState(), esEdited);

    // Quantity 3 times amount 10 gives a total of 30. Setting 3 again reports no change.
    EXPECT_TRUE(model.Fees().SetDesignationQuantity(3));
    EXPECT_EQ(copies.Items(1)->Total, money("30"));
    EXPECT_FALSE(model.Fees().SetDesignationQuantity(3));
    // Quantity 0 counts as a change and puts the default quantity 5 back.
    EXPECT_TRUE(model.Fees().SetDesignationQuantity(0));
    EXPECT_EQ(copies.Items(1)->Quantity, 5);

    // Fee 001 started selected, so toggling it clears it, and the result does not report the
    // designation fee as chosen.
    const TFeeToggle cleared = model.Fees().ToggleFee(0);
    EXPECT_TRUE(cleared.Toggled);
    EXPECT_FALSE(cleared.DesignationChosen);
    EXPECT_FALSE(copies.Items(0)->Selected());

    model.Browse();
    // Clearing all returns false and still edits the payment; selecting all returns true.
    EXPECT_FALSE(model.Fees().SelectAllFees(false));
    EXPECT_EQ(model.EditState(), esEdited);
    EXPECT_FALSE(model.Fees().DesignationFeeSelected());
    EXPECT_TRUE(model.Fees().SelectAllFees(true));
    EXPECT_TRUE(copies.Items(0)->Selected());
}

TEST_F(ModelBatch, TheFeeTitleBoxSelectsOrClearsEveryCopyByItsOwnStateNotByTheFees)
{
    model.Document().Template = std::make_unique<TTemplate>();
    model.Document().Template->DesignationCode = 2;
    add(validJQ(QStringLiteral("00000001")));
    add(validJQ(QStringLiteral("00000002")));
    TSyncFeeList &copies = copiesOf(0);
    // The title box starts unticked even though fee 001 is already selected, since it follows its
    // own state.
    EXPECT_FALSE(model.Fees().FeeTitleTicked());

    // Fee 001 is selected already: the unticked box still selects all.
    model.Browse();
    // Ticking selects both copies, including the designation fee, and edits the payment.
    const TFeeTitleToggle ticked = model.Fees().ToggleFeeTitle();
    EXPECT_TRUE(ticked.Ticked);
    EXPECT_TRUE(ticked.DesignationChosen);
    EXPECT_TRUE(model.Fees().FeeTitleTicked());
    EXPECT_TRUE(copies.Items(0)->Selected() && copies.Items(1)->Selected());
    EXPECT_EQ(model.EditState(), esEdited);

    // The box keeps its state on another payment, whatever that one holds.
    TSyncFeeList &second = copiesOf(1);
    model.Browse();
    const TFeeTitleToggle cleared = model.Fees().ToggleFeeTitle();
    EXPECT_FALSE(cleared.Ticked);
    EXPECT_FALSE(cleared.DesignationChosen);
    EXPECT_FALSE(second.Items(0)->Selected() || second.Items(1)->Selected());
    EXPECT_EQ(model.EditState(), esEdited);
}

TEST_F(ModelBatch, TheCaptionNamesTheBatchWhileOneIsOpen)
{
    const QString title = model.Caption();
    model.Browse();
    // A batch opened without a file is named "New document". The window title follows after " - ".
    EXPECT_EQ(model.Caption(), QStringLiteral("New document - ") + title);
    // Once the batch has a file name, that name replaces "New document" in the caption.
    model.Document().FileName = QStringLiteral("/b/batch.xml");
    EXPECT_EQ(model.Caption(), QStringLiteral("/b/batch.xml - ") + title);
    model.CloseBatch();
    // After CloseBatch the caption is the title alone again.
    EXPECT_EQ(model.Caption(), title);
}

TEST_F(ModelBatch, TheEntryShowsTheProcedureAndMaskItsStoredNumbersCallFor)
{
    struct Case {
        const char *number, *patent;
        std::optional<TProcedure> procedure;
        const char *mask, *text;
        std::optional<const char *> patentShown;
    };
    // A number that is neither JQ nor PCT is shown as PCT. The mask's last group follows the
    // stored serial: five digits for 12345 and six for 123456. A JQ number is matched in lower
    // case with a trailing space, and its shown text is trimmed. A JQ number with a patent number
    // is Unitary and shows that patent number. A PCT payment shows no patent field even when one
    // is stored.
    const Case cases[] = {
        {"PCT/JP2003/12345", "", TProcedure::PCT, "P\\CT/ll 9999/99999", "PCT/JP 2003/12345", std::nullopt},
        {"PCT/JP2004/123456", "JQ1234567", TProcedure::PCT, "P\\CT/ll 9999/999999", "PCT/JP 2004/123456",
         std::nullopt},
        // Neither JQ nor a PCT number: shown as PCT all the same.
        {"1234", "", TProcedure::PCT, "P\\CT/ll 9999/99999", "1234", std::nullopt},
        {"JQ00000001.7", "", TProcedure::JQ, "JQ99999999.9", "JQ00000001.7", ""},
        {"jq00000001.7 ", "", TProcedure::JQ, "JQ99999999.9", "jq00000001.7", ""},
        {"JQ00000001.7", "JQ1234567", TProcedure::Unitary, "JQ99999999.9", "JQ00000001.7", "JQ1234567"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        model.Document().Payments.clear();
        TPayment &payment = add(QString::fromLatin1(c.number));
        payment.PatentNumber = QString::fromLatin1(c.patent);
        payment.OwnerName = QStringLiteral("Owner");
        // Owner, due date and file reference are checked to pass through unchanged in every case.
        payment.DueDate = QDate(2027, 1, 2);
        payment.FileReference = QStringLiteral("Ref");
        const TPaymentEntry entry = model.Entry().EntryToShow(0);
        EXPECT_EQ(entry.Procedure, c.procedure);
        EXPECT_EQ(entry.AppNumberMask, QString::fromLatin1(c.mask));
        EXPECT_EQ(entry.AppNumberText, QString::fromLatin1(c.text));
        EXPECT_EQ(entry.PatentNumber.value_or(QStringLiteral("none")),
                  c.patentShown ? QString::fromLatin1(*c.patentShown) : QStringLiteral("none"));
        EXPECT_EQ(entry.Owner, QStringLiteral("Owner"));
        EXPECT_EQ(entry.DueDate, QDate(2027, 1, 2));
        EXPECT_EQ(entry.FileReference, QStringLiteral("Ref"));
    }

    // A payment never numbered keeps the buttons and the mask; its number is cleared.
    model.Document().Payments.clear();
    // On an empty batch BeginPayment appends an unnumbered payment and returns it. Its entry has
    // no procedure, no mask, no number text and no patent field.
    model.BeginPayment().OwnerName = QStringLiteral("New");
    EXPECT_TRUE(model.Document().GetPayment(0)->Unnumbered());
    const TPaymentEntry fresh = model.Entry().EntryToShow(0);
    EXPECT_FALSE(fresh.Procedure);
    EXPECT_TRUE(fresh.AppNumberMask.isEmpty());
    EXPECT_TRUE(fresh.AppNumberText.isEmpty());
    EXPECT_FALSE(fresh.PatentNumber);
    EXPECT_EQ(fresh.Owner, QStringLiteral("New"));
}

namespace {

// A batch whose template has the designation fee 002 and the dual group
// CH/LI; its one payment designates DE and LI of four states.
class ModelStates : public ModelBatch
{
protected:
    // The template has designation code 2, so fee 002 is the designation fee. DE and LI start
    // selected, and CH and FR do not. The copies must be filled before SelectFee, which works on
    // them, and Browse then leaves the fixture in the browsing state.
    void SetUp() override
    {
        model.Document().Template = std::make_unique<TTemplate>();
        model.Document().Template->DesignationCode = 2;
        model.Document().Template->DualGroups = {QStringLiteral("CH=CH/LI"), QStringLiteral("LI=CH/LI")};
        TPayment &payment = add(validJQ(QStringLiteral("00000001")));
        for (const auto &[code, selected] : {std::pair{"CH", false}, {"DE", true}, {"FR", false}, {"LI", true}})
            payment.AddState(std::make_unique<TStateData>(selected, QString::fromLatin1(code), QString(), QString(),
                                                          QString(), QString()));
        copiesOf(0).Items(1)->SetDefaultQuantity(5);
        model.Fees().SelectFee(1, true, true);
        model.Browse();
    }

    TPayment &payment() { return *model.Document().GetPayment(0); }
    // Looks up a state of the payment by code. An unknown code records a failure and returns
    // false.
    bool selected(const char *code)
    {
        for (const auto &state : payment().States)
            if (state->Code() == QLatin1String(code))
                return state->Selected;
        ADD_FAILURE() << code;
        return false;
    }

    // These are three display lines, with the CH/LI group first. LI has no line of its own, and no
    // line names IT.
    const QStringList lines = {QStringLiteral("CH/LI Switzerland/Liechtenstein"), QStringLiteral("DE Germany"),
                               QStringLiteral("FR France")};
};

} // namespace

TEST_F(ModelStates, AStoredPaymentChecksTheLinesOfItsStatesAndAGroupForAnyMember)
{
    const TStatesSelection stored = model.Fees().PaymentStates(0, lines);
    // The group line is checked because LI is selected, even though CH is not. DE is checked, FR
    // is not, so two lines are checked.
    EXPECT_EQ(stored, TStatesSelection(lines, {true, true, false}, false));
    EXPECT_EQ(stored.CheckedCount(), 2);
    EXPECT_EQ(stored.LineIndex(QStringLiteral("CH/LI")), 0);
    // Lines are found by their code part, so "CH" alone matches nothing: only the group line
    // exists.
    EXPECT_EQ(stored.LineIndex(QStringLiteral("CH")), -1);
    // A line the payment has no state for stays unchecked; a state without a line is left out.
    EXPECT_EQ(model.Fees().PaymentStates(0, {QStringLiteral("IT Italy")}), TStatesSelection::NoneOf({"IT Italy"}));
}

TEST_F(ModelStates, APaymentIsShownWithSelectedStatesOnlyWhileFewerThanTheDefaultQuantityAreChecked)
{
    struct Case {
        QList<bool> checked;
        int defaultQuantity;
        bool selectedEnabled, designationSelected;
        bool shownAsStored;
    };
    // The stored checks are shown only while fewer lines are checked than the default quantity: 2
    // of 5 and 2 of 3 are kept, while 2 of 2 becomes All. No checks, or a disabled Selected
    // option, also show All. An unselected designation fee still keeps the stored checks.
    const Case cases[] = {
        {{true, true, false}, 5, true, true, true},   {{true, true, false}, 3, true, true, true},
        {{true, true, false}, 2, true, true, false},  {{false, false, false}, 5, true, true, false},
        {{true, false, false}, 5, false, true, false}, {{true, false, false}, 5, true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.checked.count(true) << " of " << c.defaultQuantity);
        model.FeeList().View().Items(1)->SetDefaultQuantity(c.defaultQuantity);
        // The filter may hide the designation fee: the shown rule does not need it selected.
        model.Fees().SelectFee(1, c.designationSelected, true);
        const TStatesSelection stored(lines, c.checked, false);
        const TStatesSelection shown = model.Fees().ShownStates(stored, c.selectedEnabled);
        EXPECT_EQ(shown, c.shownAsStored ? stored : TStatesSelection::AllOf(lines));
    }
    // With no designation fee in the template, every selection is shown as all states.
    model.Document().Template->DesignationCode = 0;
    EXPECT_TRUE(model.Fees().ShownStates(TStatesSelection(lines, {true, false, false}, false), true).AllStates());
}

TEST_F(ModelStates, TheDesignationQuantityFollowsTheStatesChoice)
{
    struct Case {
        const char *name;
        TStatesSelection selection;
        int quantity;
        bool changed;
    };
    // Two checked lines set quantity 2, and a different pair of two reports no change. All, or
    // none checked yet, brings back default quantity 5, and one line sets quantity 1.
    const Case cases[] = {
        {"two selected", TStatesSelection(lines, {true, false, true}, false), 2, true},
        {"again", TStatesSelection(lines, {false, true, true}, false), 2, false},
        {"all", TStatesSelection::AllOf(lines), 5, true},
        {"one selected", TStatesSelection(lines, {false, true, false}, false), 1, true},
        {"none selected yet", TStatesSelection::NoneOf(lines), 5, true},
    };
    for (const Case &c : cases) {
        model.Browse();
        EXPECT_EQ(model.Fees().ChooseStates(c.selection), c.changed) << c.name;
        EXPECT_EQ(model.FeeList().View().Items(1)->Quantity, c.quantity) << c.name;
        // The model was browsing before each choice, and every choice leaves it edited, even one
        // that reports no change.
        EXPECT_EQ(model.EditState(), esEdited) << c.name;
    }
}

TEST_F(ModelStates, ACommitWritesTheChecksIntoThePaymentWhileTheDesignationFeeIsSelected)
{
    model.Fees().SelectFee(1, false, true);
    // With the designation fee unselected, the commit leaves the states as stored, so CH and FR
    // stay unselected.
    model.Fees().CommitStates(0, TStatesSelection::AllOf(lines));
    EXPECT_FALSE(selected("CH"));
    EXPECT_FALSE(selected("FR"));

    model.Fees().SelectFee(1, true, true);
    // The checks turn the CH/LI group off for both members and select FR, while DE stays selected.
    model.Fees().CommitStates(0, TStatesSelection(lines, {false, true, true}, false));
    for (const char *code : {"CH", "LI"})
        EXPECT_FALSE(selected(code)) << code;
    EXPECT_TRUE(selected("DE"));
    EXPECT_TRUE(selected("FR"));
    // The group's line selects every member; a state without a line keeps its selection.
    model.Fees().CommitStates(0, TStatesSelection({QStringLiteral("CH/LI x")}, {true}, false));
    for (const char *code : {"CH", "LI", "DE", "FR"})
        EXPECT_TRUE(selected(code)) << code;
    // Index 1 names no payment in this one-payment batch, and DE keeps its selection.
    model.Fees().CommitStates(1, TStatesSelection::NoneOf(lines));
    EXPECT_TRUE(selected("DE"));
}

TEST(StatesPage, TheDesignationFeesDefaultQuantityBoundsTheSelectedStates)
{
    TTemplate tmpl;
    // A template without a designation code has no states page.
    EXPECT_FALSE(StatesPageOf(tmpl));
    tmpl.DesignationCode = 2;
    auto fee = std::make_unique<TFeeData>();
    fee->SetFeeId(QStringLiteral("002"));
    fee->SetFeeCode(2);
    fee->SetDefaultQuantity(4);
    tmpl.AddFee(std::move(fee));
    tmpl.AddState(std::make_unique<TStateData>(false, QStringLiteral("DE"), QStringLiteral("Germany"), QString(),
                                               QString(), QString()));
    std::optional<TStatesPage> page = StatesPageOf(tmpl);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Lines, StateLines(tmpl));
    // MaxChecked is one below the designation fee's default quantity: 4 gives 3. The captions
    // quote the same 3.
    EXPECT_EQ(page->MaxChecked, 3);
    EXPECT_TRUE(page->SelectedEnabled);
    EXPECT_EQ(page->AllCaption, QStringLiteral("All States - ie more than 3 countries."));
    EXPECT_EQ(page->SelectedCaption, QStringLiteral("Selected States - ie not more than 3 countries."));
    tmpl.DesignationFee()->SetDefaultQuantity(1);
    page = StatesPageOf(tmpl);
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->SelectedEnabled);
    // Default quantity 1 leaves MaxChecked at 0 and disables the Selected option.
    EXPECT_EQ(page->MaxChecked, 0);
}

TEST_F(ModelBatch, TheApplicationNumberIsEditedWhileABatchIsOpenWhateverItsProcedure)
{
    add(validJQ(QStringLiteral("00000001")));
    struct Case {
        const char *name;
        std::function<void(TMainWindowModel &)> step;
        bool open;
    };
    const Case cases[] = {
        {"no batch", [](TMainWindowModel &) {}, false},
        {"browsing", [](TMainWindowModel &m) { m.Browse(); }, true},
        {"edited", [](TMainWindowModel &m) { m.Edit(); }, true},
        {"closed", [](TMainWindowModel &m) { m.CloseBatch(); }, false},
    };
    // The cases run in order on one model: no batch, then open while browsing, then edited, then
    // closed.
    for (const Case &c : cases) {
        c.step(model);
        for (const bool unitary : {false, true}) {
            const TMainControlStates states = model.ControlStates(unitary);
            EXPECT_EQ(states.AppNumber, c.open) << c.name << unitary;
            // The patent number field is enabled only while a batch is open and the procedure is
            // unitary; the application number needs only an open batch.
            EXPECT_EQ(states.PatentNumber, c.open && unitary) << c.name << unitary;
        }
    }
}

