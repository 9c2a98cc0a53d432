#pragma once

#include "MainWindowRules.h"

#include <QDate>
#include <QString>

#include <optional>

class TMainDocument;
class TSyncFeeList;

// What the zero-amount warning posted for a working fee copy shows.
struct TZeroAmountNotice {
    // The copy's row in the working copies, -1 when it is gone.
    int Row = -1;
    // Whether the warning is still to be shown (a commit may have said it).
    bool Warn = false;
};

// What the entry shows for a stored payment. The procedure follows from the
// numbers, not from the stored procedure field: a number that does not begin
// with "JQ" is a PCT number, a JQ number with a patent number is unitary.
struct TPaymentEntry {
    // The button to check; none for a payment never numbered, which leaves
    // the buttons and the mask as they are and clears the number.
    std::optional<TProcedure> Procedure;
    // Set before the text, which it shapes; empty to keep the mask.
    QString AppNumberMask;
    QString AppNumberText;
    // None leaves the field as checking the procedure left it.
    std::optional<QString> PatentNumber;
    QString Owner;
    QDate DueDate;
    QString FileReference;
};

// The entry of the current payment, free of widgets: what it shows for a
// stored payment, the checks and the write of a commit with the working fee
// copies, the numbers a later "&No" to the duplicate question brings back,
// and the zero-amount warning a commit may already have given.
class TPaymentEntryModel
{
public:
    // `copies` are the current payment's working fee copies.
    TPaymentEntryModel(TMainDocument &document, const TSyncFeeList &copies);

    // What the entry shows for payment `index`, which is in the batch.
    TPaymentEntry EntryToShow(int index) const;

    // The checks of committing `fields` into payment `index` (CheckEntry); a
    // refused zero amount is marked as reported before it is raised.
    TCheckedEntry CheckCommit(const TEntryFields &fields, int index);
    void ZeroAmountRefused() { m_zeroAmountReported = true; }
    // A commit refused a zero amount and said so: the posted warning stays
    // silent once.
    bool ZeroAmountReported() const { return m_zeroAmountReported; }
    // Writes the checked entry and the working fee copies into payment `index`.
    void WriteCommit(int index, const TCheckedEntry &entry);

    // Payment `index`'s numbers, which a later "&No" to the duplicate
    // question brings back (RestoreNumbers).
    void KeepNumbers(int index);
    void RestoreNumbers(int index);

    // The posted zero-amount warning for working copy `feeCopyId`; spends
    // the commit's report.
    TZeroAmountNotice ZeroAmountNotice(int feeCopyId);
    // The payment list moved to another payment.
    void PaymentLeft() { m_zeroAmountReported = false; }

private:
    TMainDocument &m_document;
    const TSyncFeeList &m_copies;
    bool m_zeroAmountReported = false;
    QString m_savedAppNumber;
    QString m_savedPatentNumber;
};
