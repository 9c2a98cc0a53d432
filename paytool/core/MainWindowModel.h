#pragma once

#include "BatchSession.h"
#include "FeeSelectionModel.h"
#include "MainWindowRules.h"
#include "StatesSelection.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>
#include <optional>

class TDetailFeesDataList;
class TMainDocument;
class TMainFeesDataList;
class TPayment;

// What Delete does with the current payment.
enum class TDeleteDecision {
    Ignore,    // an edited stored payment: it is committed or cancelled first
    Ask,       // a stored payment: after the user's confirmation
    DeleteNow, // a payment being added: it was never stored
};

// What Cancel does with the current payment.
enum class TCancelDecision {
    DeleteOnlyPayment, // the batch's only payment was never numbered
    DeleteNewPayment,  // a payment being added goes, the one before it is shown
    ShowStored,        // the stored payment is shown again
};

// When a commit asks about an application number another payment has.
enum class TDuplicateQuestion {
    None,     // the number is no other payment's
    AskNow,   // before the entry is written (a command goes on after it)
    AskLater, // after the entry is written (the payment list moved on)
};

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

// The main window's state and decisions, free of widgets. It owns the
// batch session (the document, its file and commands: TBatchSession) and
// the payment and fee lists its grids show, and keeps the edit state that
// ties them together: what the commands ask before they replace or close
// the batch, what the window enables and its caption. The window forwards
// its events to the model, does what the model answers and shows its state.
class TMainWindowModel
{
public:
    TMainWindowModel();
    ~TMainWindowModel();

    TMainWindowModel(const TMainWindowModel &) = delete;
    TMainWindowModel &operator=(const TMainWindowModel &) = delete;

    // The open batch and its commands; the entry and the fee lists work on
    // its document.
    TBatchSession &Session() { return m_session; }
    const TBatchSession &Session() const { return m_session; }
    TMainDocument &Document() const { return m_session.Document(); }
    TMainFeesDataList &PaymentList() const { return *m_paymentList; }
    // The working copies of the current payment's fees, as the fee filter
    // in force shows them.
    TDetailFeesDataList &FeeList() const { return m_fees.FeeList(); }
    // The current payment's fees and states.
    TFeeSelectionModel &Fees() { return m_fees; }
    const TFeeSelectionModel &Fees() const { return m_fees; }

    TMainEditState EditState() const { return m_editState; }
    // The current payment was added and never committed.
    bool NewPayment() const { return m_newPayment; }
    // The batch differs from its file.
    bool Modified() const { return m_session.Modified(); }
    // A commit refused a zero amount and said so: the posted warning stays
    // silent once.
    bool ZeroAmountReported() const { return m_zeroAmountReported; }

    // The entry, a fee or the states of the current payment were changed.
    void Edit();
    // The current payment is shown as stored.
    void Browse();
    // No batch is open any more.
    void CloseBatch();
    void SetModified(bool modified) { m_session.SetModified(modified); }
    // The sender, the account or the batch reference was changed, or the
    // settings dialog was confirmed.
    void HeaderChanged();
    // A batch was read from its file and is shown as stored.
    void BatchOpened();
    // Open (TBatchSession::OpenBatch): a batch read is shown as stored at
    // once (BatchOpened), before its account is stored or shown, so that a
    // settings write that fails leaves no stale edit state behind.
    TOpenedBatch OpenBatch(const QString &fileName, const QStringList &accountLines);

    // Adds the new payment the entry begins with; once it is shown,
    // `NewPaymentShown`.
    TPayment &BeginPayment();
    void NewPaymentShown();
    // Deletes the payment at `index` without a question. Answers the
    // payment to show next, -1 when the batch is left empty (a batch always
    // keeps one payment: the window adds one), nothing when there is no
    // payment at `index`.
    std::optional<int> DeletePayment(int index);
    TDeleteDecision DeleteDecision() const;
    TCancelDecision CancelDecision() const;
    void Cancelled();

    // What the entry shows for payment `index`, which is in the batch.
    TPaymentEntry EntryToShow(int index) const;

    // The checks of committing `fields` into payment `index` (CheckEntry); a
    // refused zero amount is marked as reported before it is raised.
    TCheckedEntry CheckCommit(const TEntryFields &fields, int index);
    void ZeroAmountRefused();
    // Whether and when the duplicate-number question comes; one asked later
    // keeps the payment's numbers and the edit state, which a "&No" brings
    // back (RestoreNumbers, DuplicateRefused).
    TDuplicateQuestion DuplicateQuestion(const TCheckedEntry &entry, int index, bool askNow);
    // Writes the checked entry and the working fee copies into payment `index`.
    void WriteCommit(int index, const TCheckedEntry &entry);
    // The entry was committed: shown as stored, and the batch changed.
    void Committed();
    // A later "&No" to the duplicate question: payment `index` gets its old
    // numbers back; once it is shown, `DuplicateRefused`.
    void RestoreNumbers(int index);
    void DuplicateRefused();

    // The posted zero-amount warning for working copy `feeCopyId`; spends
    // the commit's report.
    TZeroAmountNotice ZeroAmountNotice(int feeCopyId);
    // The payment list moved to another payment.
    void PaymentLeft();

    // Empties the batch and the two lists.
    void ClearBatch();

    // Whether a command that replaces or closes the batch asks to save it.
    bool AsksToSave() const;
    // Whether a command commits the entry before it runs.
    bool CommitsFirst() const { return m_editState == esEdited; }
    // After "&Yes" to the save question: whether the command may go on.
    bool SavedAfterQuestion() const { return !Modified(); }
    TMainControlStates ControlStates(bool unitaryChecked) const;
    // The window's caption.
    QString Caption() const;

private:
    TBatchSession m_session;
    TFeeSelectionModel m_fees;
    std::unique_ptr<TMainFeesDataList> m_paymentList;

    TMainEditState m_editState = esNoDocument;
    bool m_newPayment = false;
    bool m_zeroAmountReported = false;
    // What a later "&No" to the duplicate question brings back.
    TMainEditState m_savedEditState = esNoDocument;
    bool m_savedNewPayment = false;
    QString m_savedAppNumber;
    QString m_savedPatentNumber;
};
