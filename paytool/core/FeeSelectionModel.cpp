/*
 * Holds the current payment's working fee copies in a TDetailFeesDataList bound to the document,
 * the chosen fee filter id and the title check box's state. Grid, states-page and filter actions
 * are routed to the free functions of FeeSelection. Each action that edits the payment calls
 * Edited, which forwards to OnEdited when it is set. ApplyChosenFilter reports changes to other
 * payments through OnBatchChanged. The designation code is read from the document's template on
 * every call, so a changed template is seen without resetting the model.
 */
#include "FeeSelectionModel.h"

#include "BatchGridLists.h"
#include "FeeData.h"
#include "FeeFilter.h"
#include "FeeSelection.h"
#include "MainDocument.h"
#include "Payment.h"
#include "SyncFeeList.h"
#include "Template.h"

TFeeSelectionModel::TFeeSelectionModel(TMainDocument &document)
    : m_document(document), m_feeList(std::make_unique<TDetailFeesDataList>(nullptr, &document)),
      m_feeFilterId(AllFeesFilterId)
{
}

TFeeSelectionModel::~TFeeSelectionModel() = default;

void TFeeSelectionModel::Edited() const
{
    if (OnEdited)
        OnEdited();
}

TFeeEdit TFeeSelectionModel::EditFee(int row, TFeeField field, const QString &text)
{
    // The row is not range-checked here, so it must index an existing working copy.
    TFeeData &fee = *m_feeList->View().Items(row);
    // The old values are captured before the edit so that retyping the same value does not mark
    // the payment edited.
    const Currency amount = fee.Amount();
    const Currency reduction = fee.Reduction;
    const int quantity = fee.Quantity;
    TFeeEdit edit;
    switch (field) {
    case TFeeField::Amount: {
        // The setter keeps a reduction fee's amount negative.
        const Currency typed = ReadFeeEditorAmount(text);
        fee.SetAmount(typed);
        // ZeroAmount is judged on the typed value, before the setter applies a reduction fee's
        // sign.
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
        Edited();
    return edit;
}

int TFeeSelectionModel::DesignationCode() const
{
    return m_document.Template ? m_document.Template->DesignationCode : 0;
}

bool TFeeSelectionModel::DesignationFeeSelected() const
{
    return DesignationCopySelected(m_feeList->View(), DesignationCode());
}

bool TFeeSelectionModel::SelectFee(int row, bool select, bool exclusive)
{
    return SelectFeeCopy(m_feeList->View(), row, select, exclusive, DesignationCode());
}

TFeeToggle TFeeSelectionModel::ToggleFee(int row)
{
    TFeeToggle toggle;
    if (row < 0 || row >= m_feeList->View().Count())
        return toggle;
    TFeeData &fee = *m_feeList->View().Items(row);
    toggle.Toggled = true;
    // `exclusive` is true here, so ticking a copy clears another selected copy of its code, unlike
    // SelectAllFees.
    toggle.DesignationChosen = SelectFee(row, !fee.Selected(), true);
    fee.Recalculate();
    // The payment is reported as edited even when SelectFeeCopy refused the selection.
    Edited();
    return toggle;
}

bool TFeeSelectionModel::SelectAllFees(bool select)
{
    // The edit is reported before the loop, so it is reported even for an empty list.
    Edited();
    bool designationChosen = false;
    for (int row = 0; row < m_feeList->View().Count(); ++row)
        designationChosen = SelectFee(row, select, false) || designationChosen;
    return designationChosen;
}

TFeeTitleToggle TFeeSelectionModel::ToggleFeeTitle()
{
    m_feeTitleTicked = !m_feeTitleTicked;
    return {m_feeTitleTicked, SelectAllFees(m_feeTitleTicked)};
}

bool TFeeSelectionModel::SetDesignationQuantity(int count)
{
    TFeeData *fee = DesignationCopy(m_feeList->View(), DesignationCode());
    if (!fee)
        return false;
    // With 2 checked states the quantity becomes 2; with count 0 (all states) it returns to the
    // default quantity.
    const int quantity = count <= 0 ? fee->DefaultQuantity() : count;
    if (quantity == fee->Quantity)
        return false;
    fee->Quantity = quantity;
    fee->Recalculate();
    return true;
}

TStatesSelection TFeeSelectionModel::PaymentStates(int index, const QStringList &lines) const
{
    // `index` must name a payment, and the document must have a template; neither is checked here.
    return TStatesSelection::OfPayment(*m_document.GetPayment(index), *m_document.Template, lines);
}

TStatesSelection TFeeSelectionModel::ShownStates(const TStatesSelection &stored, bool selectedEnabled) const
{
    const int checked = stored.CheckedCount();
    const TFeeData *designation = DesignationCopy(m_feeList->View(), DesignationCode());
    // With a default quantity of 4, 2 checked states and "Selected States" enabled, the stored
    // checks are shown. With 0 or 4 checked states, or no designation copy, all lines are shown.
    if (checked > 0 && designation && checked < designation->DefaultQuantity() && selectedEnabled)
        return stored;
    return TStatesSelection::AllOf(stored.Lines());
}

bool TFeeSelectionModel::ChooseStates(const TStatesSelection &selection)
{
    Edited();
    return SetDesignationQuantity(selection.AllStates() ? 0 : selection.CheckedCount());
}

void TFeeSelectionModel::CommitStates(int index, const TStatesSelection &selection)
{
    // The states are written only while the states page is visible, that is, while the designation
    // fee is selected.
    if (index < 0 || index >= m_document.PaymentCount() || !DesignationFeeSelected())
        return;
    selection.WriteInto(*m_document.GetPayment(index), *m_document.Template);
}

std::optional<TFeeLock> TFeeSelectionModel::FeeLock(int row) const
{
    const TSyncFeeList &copies = m_feeList->View();
    if (row < 0 || row >= copies.Count())
        return std::nullopt;
    const TFeeData &fee = *copies.Items(row);
    TFeeLock lock;
    lock.Values = !fee.Selected() || fee.ReadOnly();
    const int designationCode = DesignationCode();
    // The designation fee's quantity is always locked, even when the fee is selected and editable,
    // because the states page sets it.
    lock.Quantity = lock.Values || (designationCode > 0 && fee.FeeCode() == designationCode);
    return lock;
}

void TFeeSelectionModel::SetFeeFilterId(int filterId)
{
    m_feeFilterId = filterId;
}

void TFeeSelectionModel::ChooseFeeFilter(int filterId)
{
    // The edit is reported only when the filter being left is a named filter, judged by the old id
    // before it is replaced.
    if (m_feeFilterId != AllFeesFilterId && m_feeFilterId != SelectedFeesFilterId)
        Edited();
    m_feeFilterId = filterId;
}

void TFeeSelectionModel::ApplyChosenFilter(int exceptIndex)
{
    // By id at this moment: the filter list may have been read again.
    const int index = FilterIndexById(m_feeFilterId);
    // A filter without always-selected marks would select nothing, so the batch is not visited.
    if (index < 0 || !FilterList()[index]->AlwaysSelected)
        return;
    if (ApplyFilterToPayments(m_document, *FilterList()[index], exceptIndex) && OnBatchChanged)
        OnBatchChanged();
}

QString TFeeSelectionModel::TotalText(const TPayment &payment) const
{
    // Working copies and the payment's stored fees are combined, so fees hidden by the filter
    // still count toward the total.
    return TotalLineText(SelectedFeesTotal(m_feeList->View(), payment.Fees));
}
