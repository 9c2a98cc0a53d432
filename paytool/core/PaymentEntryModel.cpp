/*
 * Moves one payment between the document and the entry fields. EntryToShow turns a stored payment
 * into a procedure, a mask and a shown number. CheckCommit validates an entry against the fee
 * working copies, and WriteCommit then writes it. KeepNumbers and RestoreNumbers save and put back
 * a payment's two numbers, using members shared by all indexes.
 */
#include "PaymentEntryModel.h"

#include "AppNumberRules.h"
#include "FeeSelection.h"
#include "MainDocument.h"
#include "Payment.h"
#include "SyncFeeList.h"

TPaymentEntryModel::TPaymentEntryModel(TMainDocument &document, const TSyncFeeList &copies)
    : m_document(document), m_copies(copies)
{
}

TPaymentEntry TPaymentEntryModel::EntryToShow(int index) const
{
    const TPayment &payment = *m_document.GetPayment(index);
    TPaymentEntry entry;
    entry.Owner = payment.OwnerName;
    entry.DueDate = payment.DueDate;
    entry.FileReference = payment.FileReference;
    // A payment that was never committed shows no procedure or number, only its owner, due date
    // and file reference.
    if (payment.Unnumbered())
        return entry;
    const QString number = payment.AppNumber.trimmed();
    // Any stored number that does not begin with JQ, in any case, is taken as PCT and shown with
    // the blank and the mask of its year.
    if (number.left(2).toUpper() != QLatin1String("JQ")) {
        entry.Procedure = TProcedure::PCT;
        entry.AppNumberMask = PctMaskForYear(PctYearOfStored(number));
        entry.AppNumberText = PctDisplayText(number);
    } else {
        entry.Procedure = payment.PatentNumber.isEmpty() ? TProcedure::JQ : TProcedure::Unitary;
        entry.AppNumberMask = JQNumberMask();
        entry.AppNumberText = number;
        entry.PatentNumber = payment.PatentNumber;
    }
    return entry;
}

TCheckedEntry TPaymentEntryModel::CheckCommit(const TEntryFields &fields, int index)
{
    try {
        return CheckEntry(fields, m_copies, m_document, index);
    } catch (const EZeroAmountError &) {
        ZeroAmountRefused();
        // ZeroAmountRefused runs first, and then the same exception is rethrown to the caller.
        throw;
    }
}

void TPaymentEntryModel::WriteCommit(int index, const TCheckedEntry &entry)
{
    TPayment &payment = *m_document.GetPayment(index);
    WriteEntry(payment, entry);
    CommitFees(payment, m_copies);
}

void TPaymentEntryModel::RestoreNumbers(int index)
{
    TPayment &payment = *m_document.GetPayment(index);
    payment.AppNumber = m_savedAppNumber;
    payment.PatentNumber = m_savedPatentNumber;
}

TZeroAmountNotice TPaymentEntryModel::ZeroAmountNotice(int feeCopyId)
{
    TZeroAmountNotice notice;
    // A copy sorted, filtered or reloaded away shows nothing.
    notice.Row = FeeIndexOfId(m_copies, feeCopyId);
    notice.Warn = notice.Row >= 0 && !m_zeroAmountReported;
    // The flag is reset on every call, so it affects only the one notice that follows.
    m_zeroAmountReported = false;
    return notice;
}

void TPaymentEntryModel::KeepNumbers(int index)
{
    const TPayment &payment = *m_document.GetPayment(index);
    m_savedAppNumber = payment.AppNumber;
    m_savedPatentNumber = payment.PatentNumber;
}
