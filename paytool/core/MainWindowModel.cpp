#include "MainWindowModel.h"

#include "ApplicationTitle.h"
#include "BatchGridLists.h"
#include "FeeData.h"
#include "FeeFilter.h"
#include "FeeSelection.h"
#include "MainDocument.h"
#include "Payment.h"
#include "ProgramGlobals.h"
#include "SyncFeeList.h"

#include <algorithm>

TMainWindowModel::TMainWindowModel()
    : m_paymentList(std::make_unique<TMainFeesDataList>(nullptr, &m_session.Document())),
      m_feeList(std::make_unique<TDetailFeesDataList>(nullptr, &m_session.Document())), m_feeFilterId(AllFeesFilterId)
{
}

// The lists point into the document: they go first.
TMainWindowModel::~TMainWindowModel()
{
    m_paymentList.reset();
    m_feeList.reset();
}

void TMainWindowModel::Edit()
{
    m_editState = esEdited;
}

void TMainWindowModel::Browse()
{
    m_editState = esBrowsing;
}

void TMainWindowModel::CloseBatch()
{
    m_editState = esNoDocument;
    SetModified(false);
}

void TMainWindowModel::HeaderChanged()
{
    if (m_editState != esNoDocument)
        SetModified(true);
}

void TMainWindowModel::BatchOpened()
{
    m_newPayment = false;
    SetModified(false);
}

TOpenedBatch TMainWindowModel::OpenBatch(const QString &fileName, const QStringList &accountLines)
{
    TOpenedBatch opened = m_session.OpenBatch(fileName, accountLines);
    if (opened.Opened)
        BatchOpened();
    return opened;
}

TPayment &TMainWindowModel::BeginPayment()
{
    m_newPayment = true;
    return *Document().AddPayment();
}

void TMainWindowModel::NewPaymentShown()
{
    m_editState = esEdited;
}

std::optional<int> TMainWindowModel::DeletePayment(int index)
{
    SetModified(true);
    if (index < 0 || index >= Document().PaymentCount())
        return std::nullopt;
    // The next payment shown is a stored one: it gets no preselected fees.
    m_newPayment = false;
    Document().DeletePayment(index);
    m_editState = esBrowsing;
    if (Document().PaymentCount() == 0)
        return -1;
    return std::min(index, Document().PaymentCount() - 1);
}

TDeleteDecision TMainWindowModel::DeleteDecision() const
{
    if (m_newPayment)
        return TDeleteDecision::DeleteNow;
    return m_editState == esBrowsing ? TDeleteDecision::Ask : TDeleteDecision::Ignore;
}

TCancelDecision TMainWindowModel::CancelDecision() const
{
    if (Document().PaymentCount() == 1 && Document().GetPayment(0)->Unnumbered())
        return TCancelDecision::DeleteOnlyPayment;
    return m_newPayment ? TCancelDecision::DeleteNewPayment : TCancelDecision::ShowStored;
}

void TMainWindowModel::Cancelled()
{
    m_editState = esBrowsing;
    m_newPayment = false;
}

TPaymentEntry TMainWindowModel::EntryToShow(int index) const
{
    const TPayment &payment = *Document().GetPayment(index);
    TPaymentEntry entry;
    entry.Owner = payment.OwnerName;
    entry.DueDate = payment.DueDate;
    entry.FileReference = payment.FileReference;
    if (payment.Unnumbered())
        return entry;
    const QString number = payment.AppNumber.trimmed();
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

TCheckedEntry TMainWindowModel::CheckCommit(const TEntryFields &fields, int index)
{
    try {
        return CheckEntry(fields, m_feeList->View(), Document(), index);
    } catch (const EZeroAmountError &) {
        ZeroAmountRefused();
        throw;
    }
}

void TMainWindowModel::ZeroAmountRefused()
{
    m_zeroAmountReported = true;
}

TDuplicateQuestion TMainWindowModel::DuplicateQuestion(const TCheckedEntry &entry, int index, bool askNow)
{
    if (entry.DuplicateOf < 0)
        return TDuplicateQuestion::None;
    if (askNow)
        return TDuplicateQuestion::AskNow;
    const TPayment &payment = *Document().GetPayment(index);
    m_savedEditState = m_editState;
    m_savedNewPayment = m_newPayment;
    m_savedAppNumber = payment.AppNumber;
    m_savedPatentNumber = payment.PatentNumber;
    return TDuplicateQuestion::AskLater;
}

void TMainWindowModel::WriteCommit(int index, const TCheckedEntry &entry)
{
    TPayment &payment = *Document().GetPayment(index);
    WriteEntry(payment, entry);
    CommitFees(payment, m_feeList->View());
}

void TMainWindowModel::Committed()
{
    m_editState = esBrowsing;
    m_newPayment = false;
    SetModified(true);
}

void TMainWindowModel::RestoreNumbers(int index)
{
    TPayment &payment = *Document().GetPayment(index);
    payment.AppNumber = m_savedAppNumber;
    payment.PatentNumber = m_savedPatentNumber;
}

void TMainWindowModel::DuplicateRefused()
{
    m_editState = m_savedEditState;
    m_newPayment = m_savedNewPayment;
}

TFeeEdit TMainWindowModel::EditFee(int row, TFeeField field, const QString &text)
{
    TFeeData &fee = *m_feeList->View().Items(row);
    const Currency amount = fee.Amount();
    const Currency reduction = fee.Reduction;
    const int quantity = fee.Quantity;
    TFeeEdit edit;
    switch (field) {
    case TFeeField::Amount: {
        // The setter keeps a reduction fee's amount negative.
        const Currency typed = ReadFeeEditorAmount(text);
        fee.SetAmount(typed);
        edit.ZeroAmount = typed.IsZero();
        break;
    }
    case TFeeField::Reduction:
        fee.Reduction = ReadFeeEditorAmount(text);
        break;
    case TFeeField::Quantity:
        fee.Quantity = ReadFeeEditorQuantity(text);
        break;
    }
    fee.Recalculate();
    edit.Changed = fee.Amount() != amount || fee.Reduction != reduction || fee.Quantity != quantity;
    if (edit.Changed)
        Edit();
    return edit;
}

int TMainWindowModel::DesignationCode() const
{
    return Document().Template ? Document().Template->DesignationCode : 0;
}

bool TMainWindowModel::DesignationFeeSelected() const
{
    return DesignationCopySelected(m_feeList->View(), DesignationCode());
}

bool TMainWindowModel::SelectFee(int row, bool select, bool exclusive)
{
    return SelectFeeCopy(m_feeList->View(), row, select, exclusive, DesignationCode());
}

TFeeToggle TMainWindowModel::ToggleFee(int row)
{
    TFeeToggle toggle;
    if (row < 0 || row >= m_feeList->View().Count())
        return toggle;
    TFeeData &fee = *m_feeList->View().Items(row);
    toggle.Toggled = true;
    toggle.DesignationChosen = SelectFee(row, !fee.Selected(), true);
    fee.Recalculate();
    Edit();
    return toggle;
}

bool TMainWindowModel::SelectAllFees(bool select)
{
    Edit();
    bool designationChosen = false;
    for (int row = 0; row < m_feeList->View().Count(); ++row)
        designationChosen = SelectFee(row, select, false) || designationChosen;
    return designationChosen;
}

TFeeTitleToggle TMainWindowModel::ToggleFeeTitle()
{
    m_feeTitleTicked = !m_feeTitleTicked;
    return {m_feeTitleTicked, SelectAllFees(m_feeTitleTicked)};
}

bool TMainWindowModel::SetDesignationQuantity(int count)
{
    TFeeData *fee = DesignationCopy(m_feeList->View(), DesignationCode());
    if (!fee)
        return false;
    const int quantity = count <= 0 ? fee->DefaultQuantity() : count;
    if (quantity == fee->Quantity)
        return false;
    fee->Quantity = quantity;
    fee->Recalculate();
    return true;
}

TStatesSelection TMainWindowModel::PaymentStates(int index, const QStringList &lines) const
{
    return TStatesSelection::OfPayment(*Document().GetPayment(index), *Document().Template, lines);
}

TStatesSelection TMainWindowModel::ShownStates(const TStatesSelection &stored, bool selectedEnabled) const
{
    const int checked = stored.CheckedCount();
    const TFeeData *designation = DesignationCopy(m_feeList->View(), DesignationCode());
    if (checked > 0 && designation && checked < designation->DefaultQuantity() && selectedEnabled)
        return stored;
    return TStatesSelection::AllOf(stored.Lines());
}

bool TMainWindowModel::ChooseStates(const TStatesSelection &selection)
{
    Edit();
    return SetDesignationQuantity(selection.AllStates() ? 0 : selection.CheckedCount());
}

void TMainWindowModel::CommitStates(int index, const TStatesSelection &selection)
{
    if (index < 0 || index >= Document().PaymentCount() || !DesignationFeeSelected())
        return;
    selection.WriteInto(*Document().GetPayment(index), *Document().Template);
}

std::optional<TFeeLock> TMainWindowModel::FeeLock(int row) const
{
    const TSyncFeeList &copies = m_feeList->View();
    if (row < 0 || row >= copies.Count())
        return std::nullopt;
    const TFeeData &fee = *copies.Items(row);
    TFeeLock lock;
    lock.Values = !fee.Selected() || fee.ReadOnly();
    const int designationCode = DesignationCode();
    lock.Quantity = lock.Values || (designationCode > 0 && fee.FeeCode() == designationCode);
    return lock;
}

TZeroAmountNotice TMainWindowModel::ZeroAmountNotice(int feeCopyId)
{
    TZeroAmountNotice notice;
    // A copy sorted, filtered or reloaded away shows nothing.
    notice.Row = FeeIndexOfId(m_feeList->View(), feeCopyId);
    notice.Warn = notice.Row >= 0 && !m_zeroAmountReported;
    m_zeroAmountReported = false;
    return notice;
}

void TMainWindowModel::PaymentLeft()
{
    m_zeroAmountReported = false;
}

void TMainWindowModel::SetFeeFilterId(int filterId)
{
    m_feeFilterId = filterId;
}

void TMainWindowModel::ChooseFeeFilter(int filterId)
{
    if (m_feeFilterId != AllFeesFilterId && m_feeFilterId != SelectedFeesFilterId)
        Edit();
    m_feeFilterId = filterId;
}

void TMainWindowModel::ApplyChosenFilter(int exceptIndex)
{
    // By id at this moment: the filter list may have been read again.
    const int index = FilterIndexById(m_feeFilterId);
    if (index < 0 || !FilterList()[index]->AlwaysSelected)
        return;
    if (ApplyFilterToPayments(Document(), *FilterList()[index], exceptIndex))
        SetModified(true);
}

void TMainWindowModel::ClearBatch()
{
    Document().Clear();
    m_paymentList->Refresh();
    m_feeList->Reload(0, m_feeFilterId, false);
}

bool TMainWindowModel::AsksToSave() const
{
    return Modified() || m_editState == esEdited;
}

TMainControlStates TMainWindowModel::ControlStates(bool unitaryChecked) const
{
    return ControlStatesFor(m_editState, Document().PaymentCount() > 0, unitaryChecked);
}

QString TMainWindowModel::Caption() const
{
    if (m_editState == esNoDocument)
        return ApplicationTitle();
    return m_session.DocumentName() + QStringLiteral(" - ") + ApplicationTitle();
}

