/*
 * Exercises the pure rules behind the main window: which controls each edit state enables, what a
 * procedure button clears, due-date and settings checks, account and header values, the default
 * batch name, the review run before a save, PCT number formatting and masks, and the check, write
 * and commit of an entry. Payments are built by hand through `fee` and `RulesBatch`, so no
 * template file is read. The `EntryCheck` fixture adds two payments and a `TSyncFeeList` view
 * whose working fee carries the second payment's fee Id. Each test either compares the returned
 * value structs with expected tables or catches the exception a failing check throws.
 */
#include "MainWindowRules.h"

#include "AppNumberRules.h"
#include "MainDocument.h"
#include "PaytoolFixtures.h"
#include "Payment.h"
#include "SyncFeeList.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using PaytoolFixtures::money;
using PaytoolFixtures::validJQ;

// A fee as a payment holds it; `code` is also the designation code below.
std::unique_ptr<TFeeData> fee(int code, bool selected, int defaultQuantity = 1, const char *amount = "10")
{
    // The quantity is left as the fee starts it; tests that need a different working quantity
    // assign `Quantity` after the call, as the designation cases do.
    auto result = std::make_unique<TFeeData>();
    result->SetFeeCode(code);
    result->SetDefaultQuantity(defaultQuantity);
    result->SetAmount(money(amount));
    result->SetSelected(selected);
    return result;
}

// A batch of payments built by hand: no template file is needed.
class RulesBatch
{
public:
    // Each added payment gets exactly one fee, code 1, selected unless `withSelectedFee` is false;
    // that unselected fee is how the review tests make a payment fail with NoFeeChosen. The
    // returned reference stays valid as more payments are pushed, because the vector holds
    // unique_ptrs and the payment objects themselves never move.
    TPayment &add(const QString &number, bool withSelectedFee = true)
    {
        auto payment = std::make_unique<TPayment>();
        payment->AppNumber = number;
        payment->AddFee(fee(1, withSelectedFee));
        document.Payments.push_back(std::move(payment));
        return *document.Payments.back();
    }

    // Owns every payment added; tests pass it straight to ReviewPayments and CheckEntry.
    TMainDocument document;
};

} // namespace

TEST(MainWindowRules, EditStatesEnableTheirCommands)
{
    struct Case {
        TMainEditState state;
        bool hasPayments, unitary;
        bool deletePayment, newPayment, cancelOne, document, patent;
    };
    // Read a row as: state, hasPayments, unitary, then the expected DeletePayment, NewPayment,
    // CancelOne, Document and PatentNumber. For example esBrowsing enables DeletePayment only with
    // payments, CancelOne is on only in esEdited, and esNoDocument turns every flag off.
    const Case cases[] = {
        {esEdited, true, false, false, true, true, true, false},
        {esEdited, true, true, false, true, true, true, true},
        {esBrowsing, true, false, true, true, false, true, false},
        {esBrowsing, false, false, false, true, false, true, false},
        {esBrowsing, true, true, true, true, false, true, true},
        {esNoDocument, false, false, false, false, false, false, false},
        {esNoDocument, true, true, false, false, false, false, false},
    };
    for (const Case &c : cases) {
        const TMainControlStates states = ControlStatesFor(c.state, c.hasPayments, c.unitary);
        // Several rows share a state, so a failure names the state but not which of its rows
        // failed.
        SCOPED_TRACE(int(c.state));
        EXPECT_EQ(states.DeletePayment, c.deletePayment);
        EXPECT_EQ(states.NewPayment, c.newPayment);
        EXPECT_EQ(states.CancelOne, c.cancelOne);
        EXPECT_EQ(states.Document, c.document);
        EXPECT_EQ(states.PatentNumber, c.patent);
        // No row in the table enables the unitary-procedure control.
        EXPECT_FALSE(states.UnitaryProcedure);
    }
}

TEST(MainWindowRules, AProcedureButtonClearsTheNumbersItsProcedureCannotKeep)
{
    struct Case {
        TProcedure procedure;
        const char *number;
        bool clear;
        const char *mask;
    };
    // JQ and Unitary keep a number that already starts with capital "JQ" and then return an empty
    // mask, meaning the mask is left alone; any other number, including an empty one, is cleared
    // and gets the JQ mask. The PCT button clears every number and always sets the five-digit PCT
    // mask.
    const Case cases[] = {
        {TProcedure::JQ, "JQ00000001.7", false, ""},
        {TProcedure::JQ, "PCT/JP 2003/12345", true, "JQ99999999.9"},
        {TProcedure::JQ, "", true, "JQ99999999.9"},
        // Only the capitals count: the mask writes them so.
        {TProcedure::JQ, "jq00000001.7", true, "JQ99999999.9"},
        {TProcedure::Unitary, "JQ00000001.7", false, ""},
        {TProcedure::Unitary, "PCT/JP 2003/12345", true, "JQ99999999.9"},
        {TProcedure::PCT, "JQ00000001.7", true, "P\\CT/ll 9999/99999"},
        {TProcedure::PCT, "PCT/JP 2004/123456", true, "P\\CT/ll 9999/99999"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        const TProcedureChoice choice = ProcedureChoice(c.procedure, QString::fromLatin1(c.number));
        EXPECT_EQ(choice.ClearAppNumber, c.clear);
        EXPECT_EQ(choice.AppNumberMask, QString::fromLatin1(c.mask));
        // Whatever the procedure and number, the patent number is cleared.
        EXPECT_TRUE(choice.ClearPatentNumber);
    }
}

TEST(MainWindowRules, OnlyAPatentNumberOfAnOpenUnitaryPaymentIsEditable)
{
    // The one rule for the patent number, whichever button was checked last.
    for (TMainEditState state : {esEdited, esBrowsing, esNoDocument}) {
        SCOPED_TRACE(state);
        // Traced: a unitary payment enables the patent number in esEdited and esBrowsing but not
        // in esNoDocument; a non-unitary payment never does.
        EXPECT_EQ(ControlStatesFor(state, true, true).PatentNumber, state != esNoDocument);
        EXPECT_FALSE(ControlStatesFor(state, true, false).PatentNumber);
    }
}

TEST(MainWindowRules, LeavingTheDueDateEmptiesNoDateAndWarnsOfAPastOne)
{
    const QDate today(2026, 3, 5);
    struct Case {
        QDate date;
        bool clear;
        bool warn;
    };
    // An invalid (null) QDate asks for the field to be cleared without a warning; any day before
    // today, however old, warns; today and later pass silently.
    const Case cases[] = {
        {QDate(), true, false},
        {QDate(2026, 3, 4), false, true},
        {QDate(1900, 1, 1), false, true},
        {today, false, false},
        {QDate(2026, 3, 6), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.date.toString()));
        const TDueDateCheck check = CheckDueDate(c.date, today);
        EXPECT_EQ(check.Clear, c.clear);
        // The warning text is compared exactly, so changing its wording breaks this test.
        EXPECT_EQ(check.Warning, c.warn ? QStringLiteral("You have selected a due date in the past") : QString());
    }
}

TEST(MainWindowRules, TheFirstActivationAsksForAMissingSenderOrAccount)
{
    // Settings count as incomplete when the sender name is empty or no account is listed; the name
    // is not trimmed before the test.
    const QStringList accounts = {QStringLiteral("111=Alpha")};
    EXPECT_FALSE(SettingsIncomplete(QStringLiteral("Sender"), accounts));
    EXPECT_TRUE(SettingsIncomplete(QString(), accounts));
    EXPECT_TRUE(SettingsIncomplete(QStringLiteral("Sender"), {}));
    EXPECT_TRUE(SettingsIncomplete(QString(), {}));
    // A blank name is a name: the settings dialog keeps what it was given.
    EXPECT_FALSE(SettingsIncomplete(QStringLiteral(" "), accounts));
}

TEST(MainWindowRules, TheChosenAccountStaysChosenWhileItIsListed)
{
    const QStringList lines = {QStringLiteral("111 A"), QStringLiteral("222 B"), QStringLiteral("333 C")};
    EXPECT_EQ(AccountLineToChoose(lines, QStringLiteral("222")), 1);
    EXPECT_EQ(AccountLineToChoose(lines, QStringLiteral("999")), 0);
    EXPECT_EQ(AccountLineToChoose(lines, QString()), 0);
    EXPECT_EQ(AccountLineToChoose({}, QStringLiteral("222")), -1);
    EXPECT_EQ(AccountLineIndex(lines, QStringLiteral(" 333 ")), 2);
    EXPECT_EQ(AccountLineIndex(lines, QStringLiteral("33")), -1);
    EXPECT_EQ(AccountLineIndex(lines, QString()), -1);
}

TEST(MainWindowRules, TheHeaderIsTrimmedAndDated)
{
    // Sender and reference are trimmed, the deposit account is the first word of the account line
    // ("28000001 Holder" gives "28000001"), and the date is written as yyyyMMdd: 4 March 2026
    // gives "20260304".
    const TBatchHeader header = HeaderValues(QStringLiteral("  Sender  "), QStringLiteral("28000001 Holder"),
                                             QStringLiteral(" REF "), QDate(2026, 3, 4));
    EXPECT_EQ(header.SenderName, QStringLiteral("Sender"));
    EXPECT_EQ(header.DepositAccount, QStringLiteral("28000001"));
    EXPECT_EQ(header.PaymentReference, QStringLiteral("REF"));
    EXPECT_EQ(header.DateProduced, QStringLiteral("20260304"));
    // An empty account line gives an empty deposit account rather than a failure.
    EXPECT_EQ(HeaderValues({}, {}, {}, QDate(2026, 3, 4)).DepositAccount, QString());

    TMainDocument document;
    // StoreHeaderValues copies the four header values into the document's fields of the same
    // names.
    StoreHeaderValues(document, header);
    EXPECT_EQ(document.SenderName, QStringLiteral("Sender"));
    EXPECT_EQ(document.DepositAccount, QStringLiteral("28000001"));
    EXPECT_EQ(document.PaymentReference, QStringLiteral("REF"));
    EXPECT_EQ(document.DateProduced, QStringLiteral("20260304"));
}

TEST(MainWindowRules, ANewBatchIsNamedForToday)
{
    // With no current name, the folder is joined as given, trailing slash included, to the date as
    // yyyyMMdd plus ".xml"; a batch that already has a name keeps it.
    EXPECT_EQ(DefaultBatchFileName(QString(), QStringLiteral("/docs/"), QDate(2026, 12, 16)),
              QStringLiteral("/docs/20261216.xml"));
    EXPECT_EQ(DefaultBatchFileName(QStringLiteral("/b/old.xml"), QStringLiteral("/docs/"), QDate(2026, 12, 16)),
              QStringLiteral("/b/old.xml"));
}

TEST(MainWindowRules, TheChecksBeforeASaveNameTheFirstFaultAndTheLogOnlyAFaultlessBatch)
{
    // Each payment: its number and what its fees fail.
    struct Entry {
        const char *number;
        TPaymentFault fault;
    };
    // Short names keep the table rows readable.
    constexpr TPaymentFault Fine = TPaymentFault::None;
    constexpr TPaymentFault NoFee = TPaymentFault::NoFeeChosen;
    constexpr TPaymentFault States = TPaymentFault::WrongStateCount;
    struct Case {
        const char *what;
        std::vector<Entry> payments;
        TPaymentFault fault;
        int index;
        QStringList duplicates;
    };
    // A missing fee anywhere outranks a wrong state count, so the third case reports index 2
    // although payment 0 already has the wrong count. Duplicates are found only in a faultless
    // batch, compared upper-cased, and listed in the order of their first payment with that
    // payment's spelling: "JQ2", then "JQ1", with "jq2" counted as a "JQ2". Two empty numbers are
    // a duplicate too, while "JQ1", "JQ10" and "JQ01" all differ.
    const Case cases[] = {
        {"fine", {{"JQ1", Fine}, {"JQ2", Fine}}, Fine, -1, {}},
        {"first without a fee", {{"JQ1", Fine}, {"JQ2", NoFee}, {"JQ3", NoFee}}, NoFee, 1, {}},
        {"a missing fee before any state count",
         {{"JQ1", States}, {"JQ2", Fine}, {"JQ3", NoFee}},
         NoFee,
         2,
         {}},
        {"first wrong state count", {{"JQ1", Fine}, {"JQ2", States}, {"JQ3", States}}, States, 1, {}},
        {"no log after a failed check", {{"JQ1", Fine}, {"JQ1", States}}, States, 1, {}},
        {"no log after a missing fee", {{"JQ1", Fine}, {"JQ1", Fine}, {"JQ2", NoFee}}, NoFee, 2, {}},
        {"duplicates by their first payment",
         {{"JQ2", Fine}, {"JQ1", Fine}, {"jq2", Fine}, {"JQ3", Fine}, {"JQ1", Fine}, {"JQ2", Fine}},
         Fine,
         -1,
         {"JQ2", "JQ1"}},
        {"numbers that differ", {{"JQ1", Fine}, {"JQ10", Fine}, {"JQ01", Fine}, {"", Fine}}, Fine, -1, {}},
        {"empty numbers", {{"", Fine}, {"JQ1", Fine}, {"", Fine}}, Fine, -1, {""}},
        // Upper-cased as QString::toUpper does: U+00DF becomes "SS", the
        // dotless i (U+0131) "I".
        {"letters beyond ASCII",
         {{"jq\u00df", Fine}, {"JQSS", Fine}, {"\u0131JQ", Fine}, {"IJQ", Fine}, {"\u00e9", Fine}, {"E", Fine}},
         Fine,
         -1,
         {"jq\u00df", "\u0131JQ"}},
        {"long numbers",
         {{"jq0123456789012345678901234567890123456789", Fine},
          {"JQ0123456789012345678901234567890123456789", Fine},
          {"JQ012345678901234567890123456789", Fine},
          {"jq012345678901234567890123456789", Fine}},
         Fine,
         -1,
         {"jq0123456789012345678901234567890123456789", "JQ012345678901234567890123456789"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RulesBatch batch;
        for (const Entry &entry : c.payments) {
            // A NoFee entry gets its only fee unselected; every other entry keeps it selected.
            TPayment &payment = batch.add(QString::fromUtf8(entry.number), entry.fault != NoFee);
            // The designation fee has code 5 like DesignationCode, default quantity 5 and quantity
            // 2, but only one state, AT, is selected; 1 against 2 gives WrongStateCount.
            if (entry.fault == States) {
                // A designation fee for two states of five with one chosen.
                payment.DesignationCode = 5;
                auto designation = fee(5, true, 5);
                designation->Quantity = 2;
                payment.AddFee(std::move(designation));
                const QString at = QStringLiteral("AT");
                payment.AddState(std::make_unique<TStateData>(true, at, at, at, at, QString()));
            }
        }
        // With the log flag the review also collects duplicate numbers.
        const TPaymentsReview review = ReviewPayments(batch.document, true);
        EXPECT_EQ(review.Fault, c.fault);
        EXPECT_EQ(review.PaymentIndex, c.index);
        EXPECT_EQ(review.DuplicateNumbers, c.duplicates);
        // Without the flag the same fault and index come back, but no duplicates are ever
        // collected.
        const TPaymentsReview checksOnly = ReviewPayments(batch.document, false);
        EXPECT_EQ(checksOnly.Fault, c.fault);
        EXPECT_EQ(checksOnly.PaymentIndex, c.index);
        EXPECT_TRUE(checksOnly.DuplicateNumbers.isEmpty());
    }
}

TEST(MainWindowRules, AStateCountOtherThanTheDesignationQuantityFailsTheSave)
{
    struct Case {
        int quantity, defaultQuantity;
        QStringList selected; // codes of selected states; "LI" is the dual member
        bool selectedFee;
        bool wrong;
        int secondQuantity = 0; // a second selected designation fee's, 0 for none
    };
    // The fee's quantity is checked against the count of selected states only when the fee is
    // selected and its quantity differs from its default; at 5 of 5 no check runs. LI, built with
    // "CH" as its last argument, is left out of the count, so AT, BE and LI still count 2. Every
    // selected designation fee must name the count: a second fee at 1 fails, and when only the
    // second is selected its quantity alone decides.
    const Case cases[] = {
        {2, 5, {"AT", "BE"}, true, false},
        {2, 5, {"AT"}, true, true},
        {2, 5, {"AT", "BE", "LI"}, true, false}, // a dual member does not count
        {5, 5, {"AT"}, true, false},             // all states: not checked
        {2, 5, {"AT"}, false, false},            // fee not selected
        {2, 5, {"AT", "BE"}, true, false, 2},    // both fees name the count
        {2, 5, {"AT", "BE"}, true, true, 1},     // the second does not
        {1, 5, {"AT", "BE"}, true, true, 2},     // the first does not
        {2, 5, {"AT", "BE"}, false, true, 1},    // only the second is selected
    };
    for (const Case &c : cases) {
        RulesBatch batch;
        // Payment "A" is faultless, so a fault on "B" shows as index 1.
        batch.add(QStringLiteral("A"));
        // The payment's first fee is selected and is no designation fee: the
        // designation fee after it is still checked.
        TPayment &payment = batch.add(QStringLiteral("B"));
        payment.DesignationCode = 5;
        auto designation = fee(5, c.selectedFee, c.defaultQuantity);
        designation->Quantity = c.quantity;
        payment.AddFee(std::move(designation));
        if (c.secondQuantity > 0) {
            auto second = fee(5, true, c.defaultQuantity);
            second->Quantity = c.secondQuantity;
            payment.AddFee(std::move(second));
        }
        // All three states are always added; only the ones named in `selected` are chosen.
        for (const char *code : {"AT", "BE", "LI"}) {
            const QString name = QString::fromLatin1(code);
            payment.AddState(std::make_unique<TStateData>(c.selected.contains(name), name, name, name, name,
                                                          name == QLatin1String("LI") ? QStringLiteral("CH") : QString()));
        }
        const TPaymentsReview review = ReviewPayments(batch.document, false);
        EXPECT_EQ(review.Fault, c.wrong ? TPaymentFault::WrongStateCount : TPaymentFault::None)
            << c.selected.join(',').toStdString();
        EXPECT_EQ(review.PaymentIndex, c.wrong ? 1 : -1) << c.selected.join(',').toStdString();
    }
    // A payment with no states whose only fee is its designation fee, default quantity 5, passes
    // the review without a fault.
    RulesBatch withoutStates;
    TPayment &payment = withoutStates.add(QStringLiteral("A"));
    payment.DesignationCode = 1;
    payment.Fee(0)->SetDefaultQuantity(5);
    EXPECT_EQ(ReviewPayments(withoutStates.document, false).Fault, TPaymentFault::None);
}

TEST(MainWindowRules, PctNumbersGainTheirBlankOnScreenAndLoseItWhenStored)
{
    // On screen a blank goes after the country code, "PCT/JP2003/12345" becoming "PCT/JP
    // 2003/12345"; the stored form drops it again, and the two functions round-trip.
    EXPECT_EQ(PctDisplayText(QStringLiteral("PCT/JP2003/12345")), QStringLiteral("PCT/JP 2003/12345"));
    EXPECT_EQ(PctStoredNumber(QStringLiteral("PCT/JP 2003/12345")), QStringLiteral("PCT/JP2003/12345"));
    EXPECT_EQ(PctStoredNumber(PctDisplayText(QStringLiteral("PCT/JP2004/123456"))),
              QStringLiteral("PCT/JP2004/123456"));
    // The year is read from the stored form, and a number too short to hold one gives 0.
    EXPECT_EQ(PctYearOfStored(QStringLiteral("PCT/JP2003/12345")), 2003);
    EXPECT_EQ(PctYearOfStored(QStringLiteral("PCT/JP")), 0);

    struct Case {
        const char *typed;
        int year;
    };
    // A typed year counts only when all four digits are in: "2004" with a part-typed serial still
    // gives 2004, while "20  " or an empty field gives 0.
    const Case cases[] = {
        {"PCT/JP 2003/12345", 2003}, {"PCT/JP 2004/1    ", 2004}, {"PCT/JP 20  /     ", 0},
        {"PCT/       /     ", 0},    {"PCT/       /      ", 0},   {"", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PctYearOfTyped(QString::fromLatin1(c.typed)), c.year) << c.typed;

    // Years 0 and 2003 give a five-digit serial mask and 2004 a six-digit one.
    EXPECT_EQ(PctMaskForYear(0), QStringLiteral("P\\CT/ll 9999/99999"));
    EXPECT_EQ(PctMaskForYear(2003), QStringLiteral("P\\CT/ll 9999/99999"));
    EXPECT_EQ(PctMaskForYear(2004), QStringLiteral("P\\CT/ll 9999/999999"));
    EXPECT_EQ(JQNumberMask(), QStringLiteral("JQ99999999.9"));

    // While typing, a complete year picks the mask for that year whatever the current mask is; a
    // wholly blank field keeps the current mask, and a part-typed year such as "20" falls back to
    // the year-0 mask.
    const QString six = PctMaskForYear(2004);
    EXPECT_EQ(PctMaskWhileTyping(QStringLiteral("PCT/       /      "), six), six);
    EXPECT_EQ(PctMaskWhileTyping(QStringLiteral("PCT/JP 2004/      "), PctMaskForYear(0)), six);
    EXPECT_EQ(PctMaskWhileTyping(QStringLiteral("PCT/JP 2003/      "), six), PctMaskForYear(2003));
    EXPECT_EQ(PctMaskWhileTyping(QStringLiteral("PCT/JP 20  /      "), six), PctMaskForYear(0));
}

// Two valid JQ payments with the second treated as current (index 1 in every call), and a one-row
// working fee list as the fee grid would hold it.
class EntryCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The stored pointers stay valid because each payment lives behind its own unique_ptr in
        // the document.
        first = &batch.add(validJQ(QStringLiteral("00000001")));
        second = &batch.add(validJQ(QStringLiteral("00000002")));
        view.Add(fee(1, true));
        // The working copy takes the second payment's fee Id, so CommitFees matches it to that
        // payment's fee and to no fee of the first.
        view.Items(0)->Id = second->Fee(0)->Id;
    }

    // Sets a file reference on the fixture's JQ fields so WriteEntry's copy of it can be checked.
    static TEntryFields jq(const QString &number)
    {
        TEntryFields fields = PaytoolFixtures::jqEntry(number);
        fields.FileReference = QStringLiteral("REF");
        return fields;
    }

    RulesBatch batch;
    TPayment *first = nullptr;
    TPayment *second = nullptr;
    TSyncFeeList view;
};

TEST_F(EntryCheck, AGoodEntryIsWrittenWithItsProcedure)
{
    // A plain JQ number yields procedure "JQ" and no duplicate; the owner name and due date
    // compared below come from the fixture's entry fields.
    TCheckedEntry entry = CheckEntry(jq(validJQ(QStringLiteral("00000003"))), view, batch.document, 1);
    EXPECT_EQ(entry.Procedure, QStringLiteral("JQ"));
    EXPECT_EQ(entry.DuplicateOf, -1);
    WriteEntry(*second, entry);
    EXPECT_EQ(second->AppNumber, validJQ(QStringLiteral("00000003")));
    EXPECT_EQ(second->Procedure, QStringLiteral("JQ"));
    EXPECT_EQ(second->OwnerName, QStringLiteral("Owner"));
    EXPECT_EQ(second->FileReference, QStringLiteral("REF"));
    EXPECT_EQ(second->DueDate, QDate(2027, 1, 2));
    // For a JQ entry the payment's patent number stays empty.
    EXPECT_TRUE(second->PatentNumber.isEmpty());

    TEntryFields pct = jq(QStringLiteral("PCT/JP 2003/12345"));
    pct.Pct = true;
    // A PCT entry yields "PCT" and its number in stored form, blank removed.
    entry = CheckEntry(pct, view, batch.document, 1);
    EXPECT_EQ(entry.Procedure, QStringLiteral("PCT"));
    EXPECT_EQ(entry.AppNumber, QStringLiteral("PCT/JP2003/12345"));

    TEntryFields unitary = jq(validJQ(QStringLiteral("00000004")));
    unitary.Unitary = true;
    unitary.PatentNumber = QStringLiteral("JQ1234567");
    // A unitary entry yields "UP" and carries its patent number through.
    entry = CheckEntry(unitary, view, batch.document, 1);
    EXPECT_EQ(entry.Procedure, QStringLiteral("UP"));
    EXPECT_EQ(entry.PatentNumber, QStringLiteral("JQ1234567"));
}

TEST_F(EntryCheck, FailingChecksRaiseInTheirOrder)
{
    // A bad number is reported before a zero amount.
    view.Items(0)->SetAmount(Currency());
    EXPECT_THROW(CheckEntry(jq(QStringLiteral("JQ12345678.0")), view, batch.document, 1), EAppNumberError);
    TEntryFields unitary = jq(validJQ(QStringLiteral("00000004")));
    unitary.Unitary = true;
    unitary.PatentNumber = QStringLiteral("JQ123456");
    try {
        CheckEntry(unitary, view, batch.document, 1);
        FAIL() << "a short patent number passed";
    } catch (const EAppNumberError &error) {
        // The message names the application number, here a valid one, as well as the short patent
        // number.
        EXPECT_EQ(error.Message(), QStringLiteral("Incorrect application No.: %1. Please correct. / Incorrect "
                                                  "unitary patent No.: JQ123456. Please correct")
                                       .arg(validJQ(QStringLiteral("00000004"))));
    }
    try {
        CheckEntry(jq(validJQ(QStringLiteral("00000004"))), view, batch.document, 1);
        FAIL() << "a zero amount passed";
    } catch (const EZeroAmountError &error) {
        // The row is the index within the view, and the fee code is printed in three digits, 1 as
        // "001".
        EXPECT_EQ(error.Row(), 0);
        EXPECT_EQ(error.Message(), QStringLiteral("The amount for fee 001 is zero. Please change the amount."));
    }
}

// The batch file states a fee by its amount per unit cut to cents and its
// quantity; its reader refuses a fee whose product is 0, so the commit does.
TEST_F(EntryCheck, ASelectedFeeAtQuantityZeroIsRefusedAsAZeroAmount)
{
    // Traced: quantity 0 gives 0; 0.004 cuts to 0.00; 0.01 less 50% leaves half a cent and cuts to
    // 0; 0.01 at full price passes; 0.02 less 50% leaves one cent, and five of them pass.
    const struct {
        int quantity;
        const char *amount;
        const char *reduction;
        bool refused;
    } rows[] = {{0, "10", "0", true}, {1, "0.004", "0", true}, {1, "0.01", "50", true},
                {1, "0.01", "0", false}, {5, "0.02", "50", false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(std::to_string(row.quantity) + " x " + row.amount + " -" + row.reduction + "%");
        TFeeData &working = *view.Items(0);
        working.Quantity = row.quantity;
        working.SetAmount(money(row.amount));
        working.Reduction = money(row.reduction);
        // Recalculate runs after the new quantity, amount and reduction are set, so the check sees
        // this row's figures.
        working.Recalculate();
        try {
            CheckEntry(jq(validJQ(QStringLiteral("00000004"))), view, batch.document, 1);
            EXPECT_FALSE(row.refused);
        } catch (const EZeroAmountError &error) {
            EXPECT_TRUE(row.refused);
            EXPECT_EQ(error.Row(), 0);
            EXPECT_EQ(error.Message(), QStringLiteral("The amount for fee 001 is zero. Please change the amount."));
        }
        // An unselected fee is not written: nothing to refuse.
        working.SetSelected(false);
        EXPECT_NO_THROW(CheckEntry(jq(validJQ(QStringLiteral("00000004"))), view, batch.document, 1));
        // Reselecting leaves the fee chosen for the next row.
        working.SetSelected(true);
    }
}

TEST_F(EntryCheck, TheNumberOfAnotherPaymentIsFoundButTheCurrentOneIsNot)
{
    // The first payment's number is found at index 0, but the current payment's own number is
    // skipped and gives -1.
    EXPECT_EQ(CheckEntry(jq(first->AppNumber), view, batch.document, 1).DuplicateOf, 0);
    EXPECT_EQ(CheckEntry(jq(second->AppNumber), view, batch.document, 1).DuplicateOf, -1);
    // Excluding index 0 leaves no other payment with that number.
    EXPECT_EQ(DuplicateNumberIndex(batch.document, first->AppNumber, 0), -1);
}

TEST_F(EntryCheck, WorkingCopiesGoBackToTheirFeesByObjectId)
{
    view.Items(0)->SetAmount(money("99"));
    view.Items(0)->Quantity = 3;
    // The first payment has no fee with the working copy's Id, so it keeps its amount of 10; the
    // second takes both the amount 99 and the quantity 3.
    CommitFees(*first, view);
    EXPECT_EQ(first->Fee(0)->Amount(), money("10"));
    CommitFees(*second, view);
    EXPECT_EQ(second->Fee(0)->Amount(), money("99"));
    EXPECT_EQ(second->Fee(0)->Quantity, 3);
}
