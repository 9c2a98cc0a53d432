/*
 * Connects the detail-fee grid, the fee filter combo and the states page of the main form to the
 * fee model reached through Model().Fees(). Selecting a grid cell records LastFeeColumn and
 * applies the row's lock to the editable columns. A later press, Space, Enter or F2 then toggles a
 * fee or opens an editor, and the editor's final text goes to EditFee. After each model change the
 * handlers refresh the controls, the total and only the rows touched. The states page copies a
 * TStatesSelection between the check list and the two radio buttons. A filter change commits
 * pending fee and state edits before the fee list is reloaded.
 */
#include "FormMain.h"

#include "BatchGridLists.h"
#include "FeeData.h"
#include "FeeFilter.h"
#include "FeeSelection.h"
#include "GridImageNames.h"
#include "MainDocument.h"
#include "MessageTexts.h"
#include "Payment.h"
#include "SyncFeeList.h"
#include "TAlignEdit.h"
#include "TDLColumn.h"
#include "TEventWatch.h"
#include "Te3_CheckScrollBox.h"
#include "Te3_ComboBox.h"
#include "Te3_DLDrawGrid.h"
#include "Te3_Label.h"
#include "Te3_RadioButton.h"
#include "Te3_TabSheet.h"
#include "VirtualKeys.h"

#include <QEvent>
#include <QScopeGuard>
#include <QSignalBlocker>

#include <utility>

namespace {

namespace Column = DetailFeeColumn;

// Only these three columns get editors, so the editor handlers and Enter/F2 reject every other
// column.
bool IsEditableColumn(int column)
{
    return column == Column::Amount || column == Column::Reduction || column == Column::Quantity;
}

// The working-copy field an editable column edits.
TFeeField FeeFieldOfColumn(int column)
{
    // Called only after IsEditableColumn has accepted the column, so any column other than Amount
    // and Reduction must be Quantity.
    switch (column) {
    case Column::Amount:
        return TFeeField::Amount;
    case Column::Reduction:
        return TFeeField::Reduction;
    default:
        return TFeeField::Quantity;
    }
}

} // namespace

void TFormMain::ConnectFeeHandlers()
{
    // Left and Right choose the column whose editor Enter or F2 opens.
    ddgDetailFees->SetColumnKeys(true);
    // canSelect is left untouched, so every cell stays selectable and the handler only records
    // state.
    ddgDetailFees->OnSelectCell = [this](int ACol, int ARow, bool &) { ddgDetailFeesSelectCell(ACol, ARow); };
    ddgDetailFees->OnMouseDown = [this](Qt::MouseButton Button, Qt::KeyboardModifiers, bool, int X, int Y) {
        ddgDetailFeesMouseDown(Button, X, Y);
    };
    ddgDetailFees->OnKeyDown = [this](int &Key, TShiftState Shift) { ddgDetailFeesKeyDown(Key, Shift); };
    // The grid's click also follows every key that moves the row: it opens
    // no editor. A click opens one through the grid on its release, Enter
    // and F2 through ddgDetailFeesDLClick.
    ddgDetailFees->OnDLClick = [this](int, int) { LastFeeColumn = -1; };
    ddgDetailFees->OnBeginEditorClick = [this](int Col, int Row, const QString &) {
        ddgDetailFeesBeginEditorClick(Col, Row);
    };
    ddgDetailFees->OnEndEditorClick = [this](int Col, int Row, const QString &Text) {
        ddgDetailFeesEndEditorClick(Col, Row, Text);
    };
    // The grid has no OnEnter of its own.
    new TEventWatch(ddgDetailFees, QEvent::FocusIn, [this] { ddgDetailFeesEnter(); });
    cmbFeeFilter->OnEnter = [this] { cmbFeeFilterEnter(); };
    cmbFeeFilter->OnSelect = [this] { cmbFeeFilterSelect(); };
    rbnAllStates->OnClick = [this] { rbnAllStatesClick(); };
    rbnSelectedStates->OnClick = [this] { rbnSelectedStatesClick(); };
    csbStates->OnClickCheck = [this] { csbStatesClickCheck(); };
}

// rbnAllStatesClick returns unless its button is checked, so it is called directly only when the
// button is already checked; otherwise checking the button is left to start it.
void TFormMain::StartFromAllStates()
{
    if (rbnAllStates->Checked())
        rbnAllStatesClick();
    else
        rbnAllStates->SetChecked(true);
}

// row is a view index, the grid row minus its fixed rows. When the model refuses the toggle,
// nothing on screen is updated. Choosing the designation fee resets the states page to all states.
void TFormMain::ToggleFee(int row)
{
    const TFeeToggle toggle = Model().Fees().ToggleFee(row);
    if (!toggle.Toggled)
        return;
    if (toggle.DesignationChosen)
        StartFromAllStates();
    UpdateControls(true);
    UpdateTotal();
    // Only the toggled row is redrawn; the title tick is left as it was.
    FeeList().RefreshRows(row, 1);
}

void TFormMain::ddgDetailFeesSelectCell(int column, int row)
{
    // With no lock for the row (an empty optional), the three columns keep the read-only state set
    // for the previous row. Amount and Reduction share lock->Values.
    if (const std::optional<TFeeLock> lock = Model().Fees().FeeLock(row - ddgDetailFees->FixedRows())) {
        for (int c : {Column::Amount, Column::Reduction})
            ddgDetailFees->Columns().GetColumn(c)->SetReadOnly(lock->Values);
        ddgDetailFees->Columns().GetColumn(Column::Quantity)->SetReadOnly(lock->Quantity);
    }
    // Later handlers read this column: the mouse press toggles only for column 0, and
    // ddgDetailFeesDLClick opens an editor only for an editable one.
    LastFeeColumn = column;
}

void TFormMain::ddgDetailFeesMouseDown(Qt::MouseButton button, int x, int y)
{
    // The title test uses strict comparisons, so a press on the title cell's border pixels is not
    // taken as a press on the title.
    if (button != Qt::LeftButton)
        return;
    const QRect title = ddgDetailFees->CellRect(0, 0);
    if (x > title.left() && x < title.right() && y > title.top() && y < title.bottom()) {
        // A press on the title toggles every fee at once; the caption image then shows the new
        // ticked state, and the whole viewport is repainted because any row's tick may have
        // changed.
        const TFeeTitleToggle toggle = Model().Fees().ToggleFeeTitle();
        ddgDetailFees->Columns().GetColumn(0)->Title().SetCaption(CheckTitleImageName(toggle.Ticked));
        if (toggle.DesignationChosen)
            StartFromAllStates();
        UpdateControls(true);
        ddgDetailFees->viewport()->update();
        UpdateTotal();
    } else if (LastFeeColumn == 0) {
        // A press toggles the current row only when the last selected cell was in column 0.
        ToggleFee(ddgDetailFees->Row() - ddgDetailFees->FixedRows());
    }
    // Cleared after every press, so a second press with no new cell selection toggles nothing.
    LastFeeColumn = -1;
}

void TFormMain::ddgDetailFeesKeyDown(int &key, int shift)
{
    // Any modifier leaves the key entirely to the grid.
    if (shift != 0)
        return;
    if (key == VK_SPACE) {
        ToggleFee(ddgDetailFees->Row() - ddgDetailFees->FixedRows());
        // Zeroing the key consumes it, so the grid does no further handling of Space.
        key = 0;
    } else if ((key == VK_RETURN || key == VK_F2) && IsEditableColumn(ddgDetailFees->Col())) {
        // The column Left and Right chose, edited as a click on it would be.
        LastFeeColumn = ddgDetailFees->Col();
        // ddgDetailFeesDLClick reads LastFeeColumn and clears it, so each Enter or F2 opens at
        // most one editor.
        ddgDetailFeesDLClick();
        key = 0;
    }
}

void TFormMain::ddgDetailFeesDLClick()
{
    // The column is taken and cleared at once, so a later click cannot reuse a stale selection.
    const int column = LastFeeColumn;
    LastFeeColumn = -1;
    if (!IsEditableColumn(column))
        return;
    // The current row may hold another fee since the cell was selected (a
    // reload): its own rule decides, so that no unselected or read-only fee
    // is ever edited.
    ddgDetailFeesSelectCell(column, ddgDetailFees->Row());
    // ddgDetailFeesSelectCell has just set LastFeeColumn to column again; it is cleared so the
    // editor opening here leaves nothing pending.
    LastFeeColumn = -1;
    // This read-only flag comes from the current row's lock, which the call above has just
    // applied.
    if (ddgDetailFees->Columns().GetColumn(column)->ReadOnly())
        return;
    // Opening changes nothing yet: the edit state follows a changed value.
    ddgDetailFees->ShowColumnEditor(column, ddgDetailFees->Row() - ddgDetailFees->FixedRows(), true);
}

void TFormMain::ddgDetailFeesEnter()
{
    // Focus entering the grid forgets the last column, so a press that only gives focus does not
    // toggle a fee.
    LastFeeColumn = -1;
}

void TFormMain::ddgDetailFeesBeginEditorClick(int column, int row)
{
    // row is a view index; rows outside the view and non-editable columns leave the editor as it
    // is.
    if (row < 0 || row >= FeeList().View().Count() || !IsEditableColumn(column))
        return;
    auto *editor = qobject_cast<TAlignEdit *>(ddgDetailFees->Columns().GetColumn(column)->Editor());
    if (!editor)
        return;
    const TFeeData &fee = *FeeList().View().Items(row);
    switch (column) {
    case Column::Amount:
        // Amounts go through FeeEditorText, while the quantity is shown as a plain integer.
        editor->SetText(FeeEditorText(fee.Amount()));
        break;
    case Column::Reduction:
        editor->SetText(FeeEditorText(fee.Reduction));
        break;
    default:
        editor->SetText(QString::number(fee.Quantity));
        break;
    }
}

void TFormMain::ddgDetailFeesEndEditorClick(int column, int row, const QString &text)
{
    if (row < 0 || row >= FeeList().View().Count() || !IsEditableColumn(column))
        return;
    // The model parses the text. A zero amount is reported with the fee's id and the Amount column
    // in grid coordinates, that is FixedCols plus Column::Amount.
    const TFeeEdit edit = Model().Fees().EditFee(row, FeeFieldOfColumn(column), text);
    if (edit.ZeroAmount)
        PostZeroAmount(FeeList().View().Items(row)->Id, ddgDetailFees->FixedCols() + Column::Amount);
    if (edit.Changed)
        UpdateControls(true);
    // The total and the row are refreshed even when nothing changed, so a rejected value is
    // redrawn from the model.
    UpdateTotal();
    FeeList().RefreshRows(row, 1);
    // The editor's text is cleared after each edit; ddgDetailFeesBeginEditorClick fills it again
    // on the next open.
    if (auto *editor = qobject_cast<TAlignEdit *>(ddgDetailFees->Columns().GetColumn(column)->Editor()))
        editor->SetText(QString());
}

void TFormMain::rbnAllStatesClick()
{
    if (!rbnAllStates->Checked())
        return;
    // Every line of the list is chosen; ChooseStates then disables the list and hides the count
    // label.
    ChooseStates(TStatesSelection::AllOf(csbStates->GetItems()));
}

void TFormMain::rbnSelectedStatesClick()
{
    if (!rbnSelectedStates->Checked())
        return;
    // No line checked yet: the default quantity until lines are checked.
    ChooseStates(TStatesSelection::NoneOf(csbStates->GetItems()));
    // The count label is refreshed here because ChooseStates does not update it.
    CountSelectedStates();
}

void TFormMain::csbStatesClickCheck()
{
    // The box has checked the line and kept its limit itself.
    const bool quantityChanged = Model().Fees().ChooseStates(StatesOnPage());
    UpdateControls(false);
    CountSelectedStates();
    if (quantityChanged)
        UpdateTotal();
}

void TFormMain::ChooseStates(const TStatesSelection &selection)
{
    // The model changes first, then the controls; the total is recomputed only when the model
    // reports that the quantity changed.
    const bool quantityChanged = Model().Fees().ChooseStates(selection);
    UpdateControls(false);
    ShowStatesSelection(selection);
    if (quantityChanged)
        UpdateTotal();
}

TStatesSelection TFormMain::StatesOnPage() const
{
    // One flag per list line, in list order, so the flags line up with GetItems().
    QList<bool> checked;
    for (int i = 0; i < csbStates->GetCount(); ++i)
        checked.append(csbStates->GetChecked(i));
    return {csbStates->GetItems(), checked, rbnAllStates->Checked()};
}

void TFormMain::ShowStatesSelection(const TStatesSelection &selection)
{
    for (int i = 0; i < csbStates->GetCount(); ++i)
        csbStates->SetChecked(i, selection.Checked(i));
    // ApplyLimit runs after all the checks are set, so the limit is judged on the complete
    // selection.
    csbStates->ApplyLimit();
    csbStates->SetEnabled(!selection.AllStates());
    lblStatesCount->SetVisible(!selection.AllStates());
}

int TFormMain::CountSelectedStates()
{
    const int count = StatesOnPage().CheckedCount();
    lblStatesCount->SetCaption(MessageTextWith(QStringLiteral("%s selected."), QString::number(count)));
    return count;
}

bool TFormMain::DesignationFeeSelected() const
{
    // Returns false while there is no model, so it can be called before a model exists.
    return m_model && Model().Fees().DesignationFeeSelected();
}

void TFormMain::FillStates(const TTemplate &source)
{
    // The list is emptied first; when the template has no states page, it stays empty and the
    // radio buttons keep their captions and enabled state.
    csbStates->ClearItems();
    const std::optional<TStatesPage> page = StatesPageOf(source);
    if (!page)
        return;
    rbnSelectedStates->SetEnabled(page->SelectedEnabled);
    rbnAllStates->SetCaption(page->AllCaption);
    rbnSelectedStates->SetCaption(page->SelectedCaption);
    csbStates->SetMaxChecked(page->MaxChecked);
    csbStates->GetItems() = page->Lines;
    csbStates->RearrangeItems();
}

int TFormMain::StateLineIndex(const QString &name) const
{
    return StatesOnPage().LineIndex(name);
}

void TFormMain::ShowStates(int paymentIndex)
{
    const bool visible = DesignationFeeSelected();
    // The tab's visibility is set before the index is checked, so an out-of-range index still
    // shows or hides the tab.
    tsStates->SetTabVisible(visible);
    if (paymentIndex < 0 || paymentIndex >= Document().PaymentCount())
        return;
    const TPayment &payment = *Document().GetPayment(paymentIndex);
    // A payment without states keeps the lines already in the list.
    if (payment.StateCount() > 0)
        FillStates(payment);
    if (!visible)
        return;
    csbStates->setUpdatesEnabled(false);
    // The guard turns painting back on for every way out, including exceptions.
    const auto shown = qScopeGuard([this] { csbStates->setUpdatesEnabled(true); });
    const TStatesSelection stored = Model().Fees().PaymentStates(paymentIndex, csbStates->GetItems());
    for (int i = 0; i < csbStates->GetCount(); ++i)
        csbStates->SetChecked(i, stored.Checked(i));
    csbStates->ApplyLimit();

    // With both click handlers detached, checking a radio button below cannot run ChooseStates;
    // the guard reattaches both on return.
    auto allClick = std::exchange(rbnAllStates->OnClick, nullptr);
    auto selectedClick = std::exchange(rbnSelectedStates->OnClick, nullptr);
    const auto attach = qScopeGuard([&] {
        rbnAllStates->OnClick = std::move(allClick);
        rbnSelectedStates->OnClick = std::move(selectedClick);
    });
    CountSelectedStates();
    // Whether all or selected states are shown depends on the stored checks and on whether the
    // selected-states button is enabled.
    const TStatesSelection selection = Model().Fees().ShownStates(stored, rbnSelectedStates->Enabled());
    (selection.AllStates() ? rbnAllStates : rbnSelectedStates)->SetChecked(true);
    ShowStatesSelection(selection);
}

void TFormMain::RefreshStates()
{
    FillStates(*Document().Template);
    CountSelectedStates();
}

void TFormMain::UpdateTotal()
{
    const TPayment *payment = CurrentPayment();
    // With no current payment, the total label keeps its last text.
    if (!payment)
        return;
    lblTotalValue->SetCaption(Model().Fees().TotalText(*payment));
}

void TFormMain::AddFilterLines(int first)
{
    for (const TFilterComboLine &line : FilterGroupLines(FilterList(), std::size_t(first)))
        cmbFeeFilter->addItem(line.Text, line.Id);
}

void TFormMain::ChooseFilterLine(int filterId)
{
    // The blocker keeps a programmatic choice from firing cmbFeeFilterSelect.
    const QSignalBlocker blocker(cmbFeeFilter);
    cmbFeeFilter->SetItemIndex(cmbFeeFilter->findData(filterId));
}

void TFormMain::FillFilterCombo()
{
    // The filter list is created on first use. The combo and the model are both reset to the
    // all-fees filter, and the hint mirrors the chosen text.
    if (!HasFilterList())
        CreateFilterList();
    cmbFeeFilter->Clear();
    for (const TFilterComboLine &line : LoadFilterComboLines(FilterList()))
        cmbFeeFilter->addItem(line.Text, line.Id);
    ChooseFilterLine(AllFeesFilterId);
    Model().Fees().SetFeeFilterId(AllFeesFilterId);
    cmbFeeFilter->SetHint(cmbFeeFilter->Text());
}

void TFormMain::cmbFeeFilterEnter()
{
    const int chosen = cmbFeeFilter->currentData().toInt();
    // A separator line is never stored as the filter.
    if (chosen == SeparatorFilterId)
        return;
    Model().Fees().SetFeeFilterId(chosen);
    cmbFeeFilter->SetHint(cmbFeeFilter->Text());
}

void TFormMain::cmbFeeFilterSelect()
{
    int chosen = cmbFeeFilter->currentData().toInt();
    // Choosing a separator puts the combo back on the model's current filter and goes on with that
    // filter.
    if (chosen == SeparatorFilterId) {
        chosen = Model().Fees().FeeFilterId();
        ChooseFilterLine(chosen);
    }
    if (Model().CommitsFirst()) {
        try {
            CommitFees();
            CommitStates();
        } catch (...) {
            ChooseFilterLine(Model().Fees().FeeFilterId());
            throw;
        }
    }
    Model().Fees().ChooseFeeFilter(chosen);
    cmbFeeFilter->SetHint(cmbFeeFilter->Text());
    // The list, the states and the total are reloaded only when a payment is current; the chosen
    // filter is applied to the model either way.
    if (CurrentPayment()) {
        FeeList().Reload(PaymentList().CurrentIndex, chosen, true);
        ShowStates(PaymentList().CurrentIndex);
        UpdateTotal();
    }
    Model().Fees().ApplyChosenFilter(PaymentList().CurrentIndex);
    UpdateControls(true);
}
