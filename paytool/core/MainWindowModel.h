#pragma once

#include "BatchSession.h"
#include "FeeSelectionModel.h"
#include "MainWindowRules.h"
#include "PaymentEntryModel.h"

#include <QString>
#include <QStringList>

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

// The main window's state and decisions, free of widgets. It owns three
// parts, each tested on its own: the batch session (the document, its file
// and commands: TBatchSession), the current payment's entry (what it shows,
// what a commit checks and writes: TPaymentEntryModel) and its fees and
// states (TFeeSelectionModel); and the payment list its grid shows. It
// keeps the edit state that ties them together: what the commands ask before they replace or close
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
    // The entry of the current payment: what it shows and what a commit
    // checks and writes.
    TPaymentEntryModel &Entry() { return m_entry; }
    const TPaymentEntryModel &Entry() const { return m_entry; }

    TMainEditState EditState() const { return m_editState; }
    // The current payment was added and never committed.
    bool NewPayment() const { return m_newPayment; }
    // The batch differs from its file.
    bool Modified() const { return m_session.Modified(); }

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

    // Whether and when the duplicate-number question comes; one asked later
    // keeps the payment's numbers (TPaymentEntryModel::KeepNumbers) and the
    // edit state, which a "&No" brings back (RestoreNumbers, DuplicateRefused).
    TDuplicateQuestion DuplicateQuestion(const TCheckedEntry &entry, int index, bool askNow);
    // The entry was committed: shown as stored, and the batch changed.
    void Committed();
    // A later "&No" to the duplicate question, once the payment's old
    // numbers are shown again: its edit state comes back.
    void DuplicateRefused();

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
    TPaymentEntryModel m_entry;
    std::unique_ptr<TMainFeesDataList> m_paymentList;

    TMainEditState m_editState = esNoDocument;
    bool m_newPayment = false;
    // What a later "&No" to the duplicate question brings back.
    TMainEditState m_savedEditState = esNoDocument;
    bool m_savedNewPayment = false;
};
