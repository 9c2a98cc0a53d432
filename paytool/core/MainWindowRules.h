#pragma once

#include "Exceptions.h"
#include "FeeFilter.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TMainDocument;
class TPayment;
class TSyncFeeList;

// The decisions of the main window that need no widget: what its edit state
// enables, the batch header it writes, the checks before a save, the
// duplicate-number log, the PCT display form and masks, and the checks and
// the write of one payment entry.

// The main window's edit state: the entry holds uncommitted changes, a batch
// is open and shown as stored, or no batch is open.
enum TMainEditState { esEdited = 0, esBrowsing = 1, esNoDocument = 2 };

// What the main window enables in an edit state.
struct TMainControlStates {
    bool DeletePayment = false;
    bool NewPayment = false;
    bool CancelOne = false;
    // The payment list, the procedure buttons JQ and PCT, the entry fields,
    // the fee grid and filter, Save, the menu commands that need a batch and
    // the header fields, each with its label.
    bool Document = false;
    // The application number follows the batch alone: a unitary payment
    // has both its numbers to edit, and the procedure buttons, which clear
    // or mask the number, leave its state alone.
    bool AppNumber = false;
    // "UP" can only be shown, never begun in the window.
    bool UnitaryProcedure = false;
    bool PatentNumber = false;
};

TMainControlStates ControlStatesFor(TMainEditState state, bool hasPayments, bool unitaryChecked);

// The procedure buttons of the entry.
enum class TProcedure { JQ, PCT, Unitary };

// What checking a procedure button does to the numbers. Their enabled state
// is not the buttons' business: it follows the edit state alone
// (TMainControlStates).
struct TProcedureChoice {
    // The application number is cleared and takes `AppNumberMask`; else it
    // keeps its text and mask.
    bool ClearAppNumber = false;
    QString AppNumberMask;
    // The patent number is cleared by every button.
    bool ClearPatentNumber = true;
};

// JQ and UP keep a number that begins with "JQ" and clear any other into
// the JQ mask; PCT always starts an empty number in the PCT mask of no year.
TProcedureChoice ProcedureChoice(TProcedure procedure, const QString &appNumberText);

// What leaving the due date does.
struct TDueDateCheck {
    // A date that is no date is emptied.
    bool Clear = false;
    // The warning for a date before `today`, empty when there is none; the
    // date is kept either way.
    QString Warning;
};

TDueDateCheck CheckDueDate(const QDate &date, const QDate &today);

// Whether the window's first activation opens the settings dialog: the
// sender name or every deposit account is missing.
bool SettingsIncomplete(const QString &senderName, const QStringList &depositAccounts);

// One line of the fee filter combo: its text and the filter id it carries.
struct TFilterComboLine {
    QString Text;
    int Id = 0;

    bool operator==(const TFilterComboLine &) const = default;
};

// The id of the combo's separator lines, which choose no filter.
constexpr int SeparatorFilterId = 0;

// A separator line and a line per filter of `list` from index `first` on;
// none when there are no such filters.
QList<TFilterComboLine> FilterGroupLines(const TFilterInfoList &list, std::size_t first);

// Reads the filters into `list` (emptied first) and answers the combo's
// lines: "Show all fees (default)" and "Show selected fees", then the
// administrator's filters (in every mode) and then the user's, each group
// after a separator line; a group without filters gets no separator. The
// order of `list` is the order of the lines, so ids and indexes agree.
QList<TFilterComboLine> LoadFilterComboLines(TFilterInfoList &list);

// The account combo line of `lines` (each "number holder") whose number is
// `account` (trimmed), -1 when none.
int AccountLineIndex(const QStringList &lines, const QString &account);
// The line of `lines` to choose: the one of `account` when it is listed,
// else the first; -1 for no lines.
int AccountLineToChoose(const QStringList &lines, const QString &account);

// The header the window writes into the batch before a save or export.
struct TBatchHeader {
    QString SenderName;
    QString DepositAccount;
    QString PaymentReference;
    QString DateProduced;
};

// `accountLine` is the chosen combo line, empty when none is chosen.
TBatchHeader HeaderValues(const QString &sender, const QString &accountLine, const QString &batchReference,
                          const QDate &today);
void StoreHeaderValues(TMainDocument &document, const TBatchHeader &header);

// The batch's own file name when it has one, else `defaultDir` (ending in a
// separator) + today's "yyyymmdd" + ".xml".
QString DefaultBatchFileName(const QString &documentFileName, const QString &defaultDir, const QDate &today);

// The faults of the payments that the checks before a save look for, in
// the order of their messages.
enum class TPaymentFault {
    None,
    // A payment without a selected fee.
    NoFeeChosen,
    // A payment whose selected designation fee, paid for fewer than all
    // states, names a number of countries other than its selected states
    // without a dual country code.
    WrongStateCount,
};

// What the checks before a save find in the payments.
struct TPaymentsReview {
    // The first fault in the order of the messages: the first payment, in
    // document order, without a selected fee, else the first with a wrong
    // state count.
    TPaymentFault Fault = TPaymentFault::None;
    // The payment of the fault, -1 when there is none.
    int PaymentIndex = -1;
    // Asked for and no fault: the application numbers that more than one
    // payment has (without regard to case), each once, in the order of their
    // first payment.
    QStringList DuplicateNumbers;
};

// The payments' checks before a save and, with `withDuplicateNumbers`, the
// duplicate-number log's numbers, gathered in one walk over the payments.
TPaymentsReview ReviewPayments(const TMainDocument &document, bool withDuplicateNumbers);

// The masks of the application number edit.
QString JQNumberMask();
// The PCT mask for a year: five serial digits before 2004, six from then.
QString PctMaskForYear(int year);
// A stored PCT number ("PCT/JP2003/12345") as the mask shows it
// ("PCT/JP 2003/12345"): a blank at position 7.
QString PctDisplayText(const QString &storedNumber);
// The shown PCT text without the blank at position 7.
QString PctStoredNumber(const QString &displayText);
// The year of a stored PCT number (characters 7 to 10); 0 when none.
int PctYearOfStored(const QString &storedNumber);
// The year of a PCT text as typed (characters 8 to 11); 0 when none, and
// also for the empty mask texts.
int PctYearOfTyped(const QString &typedText);
// The mask a PCT number takes while it is typed: by its year, and
// `current` while nothing is typed yet.
QString PctMaskWhileTyping(const QString &typedText, const QString &current);

// A selected fee with amount or quantity 0 (TFeeData::WritesZeroTotal): its
// row in the working copies is kept for the window, which moves the fee grid
// to it.
class EZeroAmountError : public Exception
{
public:
    EZeroAmountError(QString message, int row) : Exception(std::move(message)), m_row(row) {}
    int Row() const { return m_row; }

private:
    int m_row;
};

// The first selected working copy that a batch file would state as paying
// nothing (amount or quantity 0), -1 when none.
int FirstZeroAmountFee(const TSyncFeeList &view);

// The entry fields of one payment as the window shows them.
struct TEntryFields {
    bool Unitary = false;   // "UP" checked
    bool Pct = false;       // "PCT" checked
    QString AppNumberText;  // the edit's text (its value)
    QString AppNumberShown; // the edit's text as shown, for the messages
    QString PatentNumber;
    QString FileReference;
    QString Owner;
    QDate DueDate;
};

// What a checked entry writes into its payment.
struct TCheckedEntry {
    QString Procedure;
    QString AppNumber;
    QString PatentNumber;
    QString FileReference;
    QString Owner;
    QDate DueDate;
    // The first other payment with the same stored number; -1 when none.
    int DuplicateOf = -1;
};

// Every check of committing `fields` into payment `index` with the working
// copies `view`, in the order the user sees their messages: the numbers
// (EAppNumberError), a selected fee with amount or quantity 0
// (EZeroAmountError). Writes
// nothing; the duplicate number is only found, the window asks about it.
TCheckedEntry CheckEntry(const TEntryFields &fields, const TSyncFeeList &view, const TMainDocument &document,
                         int index);
// The first other payment (by object id) whose stored number is `number`
// exactly; -1 when none.
int DuplicateNumberIndex(const TMainDocument &document, const QString &number, int index);

// Writes a checked entry into `payment`, the working copies back into its
// fees (matched by object id).
void WriteEntry(TPayment &payment, const TCheckedEntry &entry);
void CommitFees(TPayment &payment, const TSyncFeeList &view);
