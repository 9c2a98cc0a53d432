#pragma once

#include "BatchSession.h"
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

// The fields of a working fee copy the fee grid edits.
enum class TFeeField { Amount, Reduction, Quantity };

// What a typed fee editor text did to its working copy.
struct TFeeEdit {
    // The copy's amount, reduction or quantity changed: the payment is edited.
    bool Changed = false;
    // A zero amount was typed, which is warned of.
    bool ZeroAmount = false;
};

// What a click or Space on a fee's check box did.
struct TFeeToggle {
    // False outside the working copies (an empty list still shows a row).
    bool Toggled = false;
    // The designation fee became selected: the states page starts from all
    // states.
    bool DesignationChosen = false;
};

// What the fee grid's title check box did.
struct TFeeTitleToggle {
    // The title's check box is ticked now: every working copy was selected.
    bool Ticked = false;
    // The designation fee became selected.
    bool DesignationChosen = false;
};

// Which editable columns of a working copy stay read-only.
struct TFeeLock {
    // Amount, reduction and quantity: an unselected or read-only fee.
    bool Values = true;
    // The designation fee's quantity follows the states page.
    bool Quantity = true;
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
    TDetailFeesDataList &FeeList() const { return *m_feeList; }

    TMainEditState EditState() const { return m_editState; }
    // The current payment was added and never committed.
    bool NewPayment() const { return m_newPayment; }
    // The batch differs from its file.
    bool Modified() const { return m_session.Modified(); }
    int FeeFilterId() const { return m_feeFilterId; }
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

    // A typed fee editor text goes into working copy `row`; a changed copy
    // makes the payment edited, however the editor was opened (a second
    // click, a key, a command), so that the next commit takes it over.
    TFeeEdit EditFee(int row, TFeeField field, const QString &text);
    // The template's designation-fee code; 0 (none) without a template.
    int DesignationCode() const;
    // Whether the designation fee's working copy is selected (which shows
    // the states page).
    bool DesignationFeeSelected() const;
    // Selects or clears working copy `row` (SelectFeeCopy); answers whether
    // the designation fee became selected.
    bool SelectFee(int row, bool select, bool exclusive);
    // Toggles working copy `row`: the payment is edited.
    TFeeToggle ToggleFee(int row);
    // The fee grid's title check box selects or clears every working copy:
    // the payment is edited. Answers whether the designation fee became
    // selected.
    bool SelectAllFees(bool select);
    // A click on the title check box: an unticked box selects every working
    // copy, a ticked one clears them; the box shows the other state then.
    TFeeTitleToggle ToggleFeeTitle();
    // Whether the title check box is ticked. It keeps its state from
    // payment to payment, as the grid's title does.
    bool FeeTitleTicked() const { return m_feeTitleTicked; }
    // The designation fee's quantity for `count` checked states, its default
    // quantity for none. Answers whether it changed.
    bool SetDesignationQuantity(int count);
    // The states page of payment `index` as stored, on the page's `lines`.
    TStatesSelection PaymentStates(int index, const QStringList &lines) const;
    // How the page shows `stored`: as it is while fewer states than the
    // designation fee's default quantity are selected and "Selected States"
    // can be chosen (`selectedEnabled`), else as "All States".
    TStatesSelection ShownStates(const TStatesSelection &stored, bool selectedEnabled) const;
    // The user chose all states, selected states or checked a line: the
    // payment is edited, and the designation fee's quantity follows (its
    // default quantity for all states). Answers whether the quantity changed.
    bool ChooseStates(const TStatesSelection &selection);
    // The page's checks go into payment `index` while the designation fee
    // is selected (else the page is hidden and the states stay as stored).
    void CommitStates(int index, const TStatesSelection &selection);
    // The columns of working copy `row` that may not be edited; nothing
    // outside the working copies.
    std::optional<TFeeLock> FeeLock(int row) const;

    // The posted zero-amount warning for working copy `feeCopyId`; spends
    // the commit's report.
    TZeroAmountNotice ZeroAmountNotice(int feeCopyId);
    // The payment list moved to another payment.
    void PaymentLeft();

    void SetFeeFilterId(int filterId);
    // The fee filter `filterId` is chosen. Leaving a named filter may have
    // preselected fees in the other payments: the payment is edited then.
    void ChooseFeeFilter(int filterId);
    // An always-selected filter in force preselects its fees in every
    // payment but `exceptIndex` (-1 for none) that has no selected fee.
    void ApplyChosenFilter(int exceptIndex);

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
    std::unique_ptr<TMainFeesDataList> m_paymentList;
    std::unique_ptr<TDetailFeesDataList> m_feeList;

    TMainEditState m_editState = esNoDocument;
    bool m_newPayment = false;
    int m_feeFilterId;
    bool m_zeroAmountReported = false;
    bool m_feeTitleTicked = false;
    // What a later "&No" to the duplicate question brings back.
    TMainEditState m_savedEditState = esNoDocument;
    bool m_savedNewPayment = false;
    QString m_savedAppNumber;
    QString m_savedPatentNumber;
};
