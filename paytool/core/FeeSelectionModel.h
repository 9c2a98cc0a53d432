#pragma once

#include "StatesSelection.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class TDetailFeesDataList;
class TMainDocument;
class TPayment;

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

// The fees and designated states of the current payment, free of widgets:
// the working copies of its fees as the fee filter in force shows them, their
// selection, amounts and quantities, the fee grid's title check box, the
// states page's choice and the payment's total. What edits the payment is
// told through `OnEdited`; what changes other payments of the batch through
// `OnBatchChanged`.
class TFeeSelectionModel
{
public:
    explicit TFeeSelectionModel(TMainDocument &document);
    ~TFeeSelectionModel();

    TFeeSelectionModel(const TFeeSelectionModel &) = delete;
    TFeeSelectionModel &operator=(const TFeeSelectionModel &) = delete;

    // The working copies of the current payment's fees.
    TDetailFeesDataList &FeeList() const { return *m_feeList; }
    int FeeFilterId() const { return m_feeFilterId; }

    // The payment was edited through its fees or states.
    std::function<void()> OnEdited;
    // A filter preselected fees in other payments of the batch.
    std::function<void()> OnBatchChanged;

    // A typed fee editor text goes into working copy `row`; a changed copy
    // makes the payment edited (OnEdited), however the editor was opened (a
    // second click, a key, a command), so that the next commit takes it over.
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

    void SetFeeFilterId(int filterId);
    // The fee filter `filterId` is chosen. Leaving a named filter may have
    // preselected fees in the other payments: the payment is edited then.
    void ChooseFeeFilter(int filterId);
    // An always-selected filter in force preselects its fees in every
    // payment but `exceptIndex` (-1 for none) that has no selected fee.
    void ApplyChosenFilter(int exceptIndex);


    // The total line of `payment`, whose working copies are shown: the
    // selected fees' sum.
    QString TotalText(const TPayment &payment) const;

private:
    void Edited() const;

    TMainDocument &m_document;
    std::unique_ptr<TDetailFeesDataList> m_feeList;
    int m_feeFilterId;
    bool m_feeTitleTicked = false;
};
