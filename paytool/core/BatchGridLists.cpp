/*
 * Two grid data sources for the main window. The payment list answers each cell straight from the
 * document, while the fee grid first copies one payment's fees into its own list and answers from
 * those copies. Both take the document at construction and pass it through ListGrid::Required,
 * which raises an exception when it is null. Each Sort calls OnSort, which the constructor sets to
 * the class's own SortRows. The payment list reorders the document's payments and then puts the
 * cursor back on the payment that was current, found by its Id. Refresh or Reload must follow a
 * change in the data, since the grid keeps its row count until one of them sets it.
 */
#include "BatchGridLists.h"

#include "FeeFilter.h"
#include "FlagScope.h"
#include "ListGridSetup.h"
#include "MainDocument.h"
#include "MessageTexts.h"
#include "RecordComparisons.h"
#include "RegionalSettings.h"
#include "SyncFeeList.h"

#include <iterator>

namespace {

// Message of the exception both constructors raise through ListGrid::Required when they are given
// no document.
constexpr const char *NoDocument = "Main document is not assigned";

// More characters than a cell of the payment list can ever show.
constexpr qsizetype ShownTextLength = 1000;

// The beginning of a payment's text, cut with an ellipsis where it is longer
// than any cell. The grid measures and shortens a text character by
// character and cannot lay out one of millions (an owner name of a hostile
// file): it would draw an empty cell.
QString shownText(const QString &text)
{
    // A text within the limit is returned as it is, so only longer texts are copied.
    if (text.size() <= ShownTextLength)
        return text;
    // Never half of a character outside the basic plane.
    const qsizetype length = text.at(ShownTextLength - 1).isHighSurrogate() ? ShownTextLength - 1 : ShownTextLength;
    // Example: an owner name of 5000 characters gives its first 1000 characters plus "...", 1003
    // in all. If the 1000th character is a high surrogate, it gives 999 characters plus the
    // ellipsis.
    return text.left(length) + QStringLiteral("...");
}

// "#,##0.00" with the regional separators, of the amount cut to cents.
QString amountText(Currency amount)
{
    const TRegionalSettings &regional = TRegionalSettings::Current();
    // The separators are read from the current regional settings at each call, so a change of
    // settings shows at the next repaint.
    return amount.Cut2().ToGroupedText(regional.DecimalSeparator, regional.ThousandSeparator);
}

QString reductionText(Currency reduction)
{
    // Zero reads as the message text for "none", a reduction of exactly minus one unit as four
    // dashes, and any other value in short form with the regional decimal separator.
    if (reduction.IsZero())
        return MessageText(QStringLiteral("none"));
    if (reduction == Currency::FromUnits(-1))
        return QStringLiteral("----");
    return reduction.ToShortText(TRegionalSettings::Current().DecimalSeparator);
}

} // namespace

// --- TMainFeesDataList ------------------------------------------------------

TMainFeesDataList::TMainFeesDataList(QObject *owner, TMainDocument *document)
    : TDGDataListClient(owner), m_document(ListGrid::Required(document, NoDocument))
{
    // Sort hands the column to OnSort. The handler set here reorders the document's payments, so
    // code that replaces OnSort takes over the reordering.
    OnSort = [this](int col, QChar order, bool &sorted) { SortRows(col, order, sorted); };
}

void TMainFeesDataList::InitGrid()
{
    // The base setup runs first. The two columns share width, top alignment and wrapping titles,
    // and differ only in their titles.
    TDGDataListClient::InitGrid();
    const TListColumn column{.Width = 54, .VertAlign = vaTopJustify, .TitleWordWrap = true,
                             .TitleVertAlign = vaTopJustify};
    TListColumn number = column;
    number.Title = "Application number/patent";
    TListColumn owner = column;
    owner.Title = "Applicant/proprietor name";
    // The row count is taken from the document at this moment; later changes to the document reach
    // the grid only through Refresh.
    ListGrid::SetUp(*this, m_document->PaymentCount(), {number, owner}, false);
}

TDLCellText TMainFeesDataList::GetCellText(int ACol, int ARow, int &FirstCol)
{
    // The grid may ask for a row that no longer exists, after the document shrank and before
    // Refresh. Such rows, and any column past 1, get an empty cell instead of a read past the
    // list.
    if (ARow < 0 || ARow >= m_document->PaymentCount())
        return ListGrid::Cell(ACol, FirstCol, {});
    const TPayment &payment = *m_document->GetPayment(ARow);
    switch (ACol) {
    case 0:
        return ListGrid::Cell(ACol, FirstCol, shownText(payment.ShownNumber()));
    case 1:
        return ListGrid::Cell(ACol, FirstCol, shownText(payment.OwnerName));
    default:
        return ListGrid::Cell(ACol, FirstCol, {});
    }
}

bool TMainFeesDataList::Sort(int ACol, QChar SortType)
{
    // Sorting is handed to a TFlagScope that lives until the method returns, so it covers both the
    // reorder and the cursor move.
    const TFlagScope sorting(Sorting);
    const int currentRow = ListGrid::CurrentDataRow(*this);
    // Id 0 stands for no current payment. When the cursor is out of range, or the current
    // payment's Id is 0, the cursor is not set after the sort.
    int currentId = 0;
    if (currentRow >= 0 && currentRow < m_document->PaymentCount())
        currentId = m_document->GetPayment(currentRow)->Id;
    // Only the two text columns report a sort. OnSort gets this flag by reference, but the default
    // handler leaves it as it is.
    bool sorted = ACol == 0 || ACol == 1;
    if (OnSort)
        OnSort(ACol, SortType, sorted);
    // The id is looked up again after the reorder, because the payment's index has changed. If the
    // payment is gone, -1 is passed on to SetCurrentDataRow.
    if (currentId != 0)
        ListGrid::SetCurrentDataRow(*this, IndexOfPaymentId(currentId));
    return sorted;
}

void TMainFeesDataList::Refresh()
{
    // Only the row count is set; the cell texts are read again through GetCellText.
    ListGrid::SetRows(*this, m_document->PaymentCount());
}

int TMainFeesDataList::IndexOfPaymentId(int id) const
{
    // A linear scan by object id in which the first match wins. Sort calls it once per sort.
    for (int index = 0; index < m_document->PaymentCount(); ++index) {
        if (m_document->GetPayment(index)->Id == id)
            return index;
    }
    return -1;
}

void TMainFeesDataList::SortRows(int Column, QChar Order, bool &)
{
    // An empty document is left alone, and any column other than 0 or 1 changes nothing.
    if (m_document->PaymentCount() == 0)
        return;
    if (Column == 0)
        m_document->SortPayments(ComparePaymentNumber, Order);
    else if (Column == 1)
        m_document->SortPayments(ComparePaymentOwner, Order);
}

// --- TDetailFeesDataList ----------------------------------------------------

TDetailFeesDataList::TDetailFeesDataList(QObject *owner, TMainDocument *document)
    : TDGDataListClient(owner), m_document(ListGrid::Required(document, NoDocument)), m_view(std::make_unique<TSyncFeeList>())
{
    // The fee copies exist from construction, before InitGrid asks for their count: every fee of
    // the first payment, with no preselection. A document without payments leaves the view empty.
    Fill(0, AllFeesFilterId, false);
    OnSort = [this](int col, QChar order, bool &sorted) { SortRows(col, order, sorted); };
}

TDetailFeesDataList::~TDetailFeesDataList() = default;

void TDetailFeesDataList::Fill(int paymentIndex, int filterId, bool preselect)
{
    // The old copies are dropped first, so an out-of-range payment index leaves an empty view
    // rather than the previous payment's fees.
    m_view->Clear();
    const TFilterInfo *filter = nullptr;
    // Only a real filter id is looked up. An id that is not in the filter list leaves filter null,
    // so code stays -1 and no fee is included.
    if (filterId != AllFeesFilterId && filterId != SelectedFeesFilterId) {
        const int index = FilterIndexById(filterId);
        if (index >= 0)
            filter = FilterList()[size_t(index)].get();
    }
    if (paymentIndex < 0 || paymentIndex >= m_document->PaymentCount())
        return;
    const TPayment &payment = *m_document->GetPayment(paymentIndex);
    // Read from the document before the loop, so selections made on the copies in this loop do not
    // count toward it.
    const bool hadSelection = m_document->HasSelectedFee(paymentIndex);
    for (int i = 0; i < payment.FeeCount(); ++i) {
        const TFeeData &fee = *payment.Fee(i);
        // Example: with the all-fees id every fee is included and gets mark 0. With a filter that
        // lists the fee's code, code is that code's position in the filter, and the mark comes
        // from CodeMark.
        const int code = filter ? filter->IndexOfCode(fee.FeeId()) : -1;
        const bool included = filterId == AllFeesFilterId || (filterId == SelectedFeesFilterId && fee.Selected())
                              || code >= 0;
        if (!included)
            continue;
        auto owned = std::make_unique<TFeeData>();
        TFeeData &copy = *owned;
        // The copy is moved into the view before it is filled; the reference stays valid because
        // the view owns the object. The view already holds this copy when HasSelectedFeeCode looks
        // at it below.
        m_view->Add(std::move(owned));
        copy.Assign(fee);
        copy.FilterMark = code >= 0 ? filter->CodeMark(code) : 0;
        // Preselection acts only on copies with mark 1, only when preselect is asked, and only
        // when the payment had no selected fee before.
        if (copy.FilterMark == 1 && preselect && !hadSelection) {
            // Of two always-selected fees of one code only the first is
            // taken, unless the second may be paid beside it.
            if (!HasSelectedFeeCode(*m_view, copy.FeeCode()) || copy.DualSelected())
                copy.SetSelected(true);
        }
    }
}

void TDetailFeesDataList::Reload(int paymentIndex, int filterId, bool preselect)
{
    Fill(paymentIndex, filterId, preselect);
    // Fill does not touch the grid, so the row count must follow it; otherwise the grid keeps the
    // old number of rows.
    ListGrid::SetRows(*this, m_view->Count());
}

void TDetailFeesDataList::InitGrid()
{
    TDGDataListClient::InitGrid();
    // The titles of several words take a second line where the grid is too
    // narrow for them on one (at a scale factor of 2 the fee grid has less
    // than 400 pixels): the title row grows to hold it, and every title
    // begins at its top. The fee code's stays on one line: a user may narrow
    // its column.
    const TListColumn right{.Width = 54, .Alignment = taRightJustify, .VertAlign = vaCenter, .WordWrap = false,
                            .TitleWordWrap = true, .TitleVertAlign = vaTopJustify};
    const TListColumn centred{.Width = 54, .Alignment = taCenter, .VertAlign = vaCenter, .WordWrap = false,
                              .TitleWordWrap = true, .TitleVertAlign = vaTopJustify};
    // The check column is an image column of fixed width, and its title is passed as an image
    // name, not as text.
    TListColumn check{.Title = "3_uncheck_title", .Width = 15, .Alignment = taCenter, .VertAlign = vaCenter,
                      .Type = csImage, .FixedWidth = true, .TitleType = csImage};
    TListColumn code = centred;
    code.Title = "Fee code";
    code.TitleWordWrap = false;
    // The last title is the longest ("Zu zahlender Betrag EUR"): its room
    // comes from the description, which wraps.
    const TListColumn description{.Title = "Description", .Width = 124, .VertAlign = vaTopJustify,
                                  .TitleVertAlign = vaTopJustify};
    // Amount, reduction and quantity are made editable here; the other columns keep ReadOnly as
    // TListColumn gives it.
    TListColumn amount = right;
    amount.Title = "Amount EUR";
    amount.ReadOnly = false;
    TListColumn reduction = centred;
    reduction.Title = "Reduction (%)";
    reduction.ReadOnly = false;
    TListColumn quantity = centred;
    quantity.Title = "Quantity";
    quantity.ReadOnly = false;
    TListColumn payable = right;
    payable.Title = "Amount payable EUR";
    payable.Width = 92;
    // The column order here must match DetailFeeColumn, which the editors below use, and the
    // numbers in GetCellText's switch.
    ListGrid::SetUp(*this, m_view->Count(), {check, code, description, amount, reduction, quantity, payable}, true);
    // Editors can only be set on a drawn grid. Without one, the columns stay as set up, with no
    // editors.
    if (IDLBoundGrid *grid = DrawGrid()) {
        grid->SetColumnEditor(DetailFeeColumn::Amount, {TEditTypes::etFloat, 9, 2, taRightJustify});
        grid->SetColumnEditor(DetailFeeColumn::Reduction, {TEditTypes::etFloat, 2, 2, taCenter});
        grid->SetColumnEditor(DetailFeeColumn::Quantity, {TEditTypes::etInteger, 4, 0, taCenter});
    }
}

TDLCellText TDetailFeesDataList::GetCellText(int ACol, int ARow, int &FirstCol)
{
    // Rows past the view can be asked for between Fill and the row-count update; they read as
    // empty.
    if (ARow < 0 || ARow >= m_view->Count())
        return ListGrid::Cell(ACol, FirstCol, {});
    const TFeeData &fee = *m_view->Items(ARow);
    switch (ACol) {
    case 0:
        // Column 0 draws the selection as a check image rather than as text.
        return ListGrid::CheckCell(ACol, FirstCol, fee.Selected());
    case 1:
        return ListGrid::Cell(ACol, FirstCol, fee.FeeCodeText());
    case 2:
        return ListGrid::Cell(ACol, FirstCol, fee.Description());
    case 3:
        return ListGrid::Cell(ACol, FirstCol, amountText(fee.Amount()));
    case 4:
        return ListGrid::Cell(ACol, FirstCol, reductionText(fee.Reduction));
    case 5:
        return ListGrid::Cell(ACol, FirstCol, QString::number(fee.Quantity));
    case 6:
        // The payable column shows the stored Total of the copy; it does not work out amount times
        // quantity again.
        return ListGrid::Cell(ACol, FirstCol, amountText(fee.Total));
    default:
        return ListGrid::Cell(ACol, FirstCol, {});
    }
}

bool TDetailFeesDataList::Sort(int ACol, QChar SortType)
{
    // Every column except the check box reports a sort.
    bool sorted = ACol >= 1 && ACol <= 6;
    if (OnSort)
        OnSort(ACol, SortType, sorted);
    return sorted;
}

void TDetailFeesDataList::SortRows(int Column, QChar Order, bool &)
{
    using FeeCompare = int (*)(const TFeeData &, const TFeeData &);
    // Indexed by column number. Slot 0 is empty because the check column does not sort, and the
    // fee-code column compares by fee id.
    static constexpr FeeCompare byColumn[] = {nullptr,           CompareFeeId,        CompareFeeDescription,
                                              CompareFeeAmount,  CompareFeeReduction, CompareFeeQuantity,
                                              CompareFeeTotal};
    // Empty views and columns outside 1 to 6 are left alone, so the null slot is never called.
    if (m_view->Count() > 0 && Column >= 1 && Column < int(std::size(byColumn)))
        m_view->Sort(byColumn[Column], Order);
}
