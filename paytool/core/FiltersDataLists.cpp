/*
 * Supplies the filters dialog's two grids: one lists the loaded fee filters by name, the other
 * shows one template's fees as marked by the chosen filter. Both send grid sort requests through
 * OnSort into SortRows, which records the column and order so that later refreshes sort the same
 * way. The filter list owns its filters, and after a sort it finds the highlighted filter again by
 * Id. The fee grid keeps the template's fees as the marked originals and shows copies of them in
 * m_view, which each ApplyFilter rebuilds.
 */
#include "FiltersDataLists.h"

#include "FlagScope.h"
#include "GridImageNames.h"
#include "ListGridSetup.h"
#include "MainIniStorage.h"
#include "MessageTexts.h"
#include "ProgramGlobals.h"
#include "RecordComparisons.h"
#include "SortObjectList.h"
#include "StrictInteger.h"
#include "StringUtils.h"
#include "Template.h"

#include <algorithm>

namespace {

int CompareFilterName(const TFilterInfo &a, const TFilterInfo &b)
{
    return AnsiCompareText(a.Name, b.Name);
}

// The mark of `feeId` in a filter's codes (name "=" value, names without
// case), or nothing when the codes do not name it.
std::optional<int> MarkOf(const QStringList &codes, const QString &feeId)
{
    // The first entry that names the fee decides its mark, so later entries for the same fee are
    // ignored.
    for (const QString &entry : codes) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        // An entry without "=" is a bare name and still names the fee.
        const QString name = equals < 0 ? entry : entry.left(equals);
        if (name.compare(feeId, Qt::CaseInsensitive) != 0)
            continue;
        const QString value = equals < 0 ? QString() : entry.mid(equals + 1);
        // A value that is missing or that ParseStrictInteger refuses still selects the fee, with
        // mark 0. For example, "001=x" gives 0 and "001=1" gives 1, which GetCellText draws as
        // always selected.
        return ParseStrictInteger(value).value_or(0);
    }
    return std::nullopt;
}

} // namespace

TFiltersDataList::TFiltersDataList(QObject *owner) : TDGDataListClient(owner)
{
    TFilter::LoadFilters(&m_filters, MainIniStorage().AdminMode);
    // Sort passes its request to OnSort, so installing SortRows here makes sorting by name the
    // default handler.
    OnSort = [this](int column, QChar order, bool &sorted) { SortRows(column, order, sorted); };
}

TFiltersDataList::~TFiltersDataList() = default;

void TFiltersDataList::InitGrid()
{
    TDGDataListClient::InitGrid();
    ListGrid::SetUp(*this, Count(), {{.Title = "Filter name"}}, false);
}

TDLCellText TFiltersDataList::GetCellText(int ACol, int ARow, int &FirstCol)
{
    TDLCellText cell = TDGDataListClient::GetCellText(ACol, ARow, FirstCol);
    FirstCol = ACol;
    // The base cell keeps its styling but loses its text, so columns other than 0 and rows outside
    // the list show blank.
    cell.Text.clear();
    if (const TFilterInfo *filter = Filter(ARow); filter && ACol == 0)
        cell.Text = filter->Name;
    return cell;
}

bool TFiltersDataList::Sort(int ACol, QChar SortType)
{
    // m_sorting is set for the length of this call, so the dialog can ignore the row changes that
    // the re-selection below causes.
    TFlagScope sorting(m_sorting);
    const TFilterInfo *current = Filter(ListGrid::CurrentDataRow(*this));
    // The filter is remembered by Id rather than by row, because sorting moves it to another row.
    const int currentId = current ? current->Id : 0;
    // Column 0 counts as sorted even when OnSort has been cleared.
    bool sorted = ACol == 0;
    if (OnSort)
        OnSort(ACol, SortType, sorted);
    if (current)
        ListGrid::SetCurrentDataRow(*this, IndexOfId(currentId));
    RefreshRows(0, -1);
    return sorted;
}

void TFiltersDataList::SortRows(int column, QChar order, bool &sorted)
{
    // For other columns, the sorted flag keeps the value that Sort preset.
    if (column != 0)
        return;
    m_sortOrder = order;
    SortByName();
    sorted = true;
}

void TFiltersDataList::SortByName()
{
    SortObjectList(m_filters, 0, Count() - 1, CompareFilterName, m_sortOrder);
}

void TFiltersDataList::Refresh()
{
    ListGrid::SetRows(*this, Count());
    // Each refresh applies the last order again, starting from 'A' (ascending).
    SortByName();
    RefreshRows(0, -1);
}

int TFiltersDataList::IndexOfId(int id) const
{
    for (int i = 0; i < Count(); ++i) {
        if (m_filters[size_t(i)]->Id == id)
            return i;
    }
    return -1;
}

TFilterInfo *TFiltersDataList::Filter(int index) const
{
    return index >= 0 && index < Count() ? m_filters[size_t(index)].get() : nullptr;
}

TFiltersFeesDataList::TFiltersFeesDataList(QObject *owner, const QString &templateFile)
    : TDGDataListClient(owner), m_template(std::make_unique<TTemplate>(templateFile))
{
    m_template->LoadFees(false);
    // Before any filter is applied, the view is filled from the template's whole fee list.
    m_view.AssignFrom(m_template->Fees);
    OnSort = [this](int column, QChar order, bool &sorted) { SortRows(column, order, sorted); };
}

TFiltersFeesDataList::~TFiltersFeesDataList() = default;

void TFiltersFeesDataList::InitGrid()
{
    TDGDataListClient::InitGrid();
    // The image titles are the pictures of CheckTitleImageName(false) and
    // AlwaysSelectedImageName(true).
    const TListColumn image{.Width = 54, .Alignment = taCenter, .VertAlign = vaCenter, .Type = csImage,
                            .FixedWidth = true, .TitleType = csImage};
    TListColumn check = image;
    // Image titles are picture names, so ListGrid::SetUp passes them through untranslated.
    check.Title = "3_uncheck_title";
    TListColumn always = image;
    always.Title = "always_selected";
    ListGrid::SetUp(*this, m_view.Count(),
                    {check, always, {.Title = "Fee code", .Width = 108, .Alignment = taCenter, .VertAlign = vaCenter},
                     {.Title = "Description", .Width = 432}},
                    true);
}

TDLCellText TFiltersFeesDataList::GetCellText(int ACol, int ARow, int &FirstCol)
{
    TDLCellText cell = TDGDataListClient::GetCellText(ACol, ARow, FirstCol);
    FirstCol = ACol;
    cell.Text.clear();
    if (ARow < 0 || ARow >= m_view.Count())
        return cell;
    const TFeeData *fee = m_view.Items(ARow);
    switch (ACol) {
    case 0:
        cell.Text = CheckImageName(fee->Selected());
        cell.Checked = fee->Selected();
        break;
    case 1:
        // Only mark 1 shows the always-selected picture. A fee that is selected with any other
        // mark shows the empty picture.
        cell.Text = AlwaysSelectedImageName(fee->FilterMark == 1);
        break;
    case 2:
        cell.Text = fee->FeeCodeText();
        break;
    case 3:
        cell.Text = fee->Description();
        break;
    default:
        break;
    }
    return cell;
}

bool TFiltersFeesDataList::Sort(int ACol, QChar SortType)
{
    // Only columns 2 and 3 sort, and for any other column m_sortColumn keeps its value.
    bool sorted = ACol == 2 || ACol == 3;
    if (OnSort)
        OnSort(ACol, SortType, sorted);
    RefreshRows(0, -1);
    return sorted;
}

void TFiltersFeesDataList::SortRows(int column, QChar order, bool &sorted)
{
    if (column != 2 && column != 3)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    m_view.Sort(column == 2 ? CompareFeeId : CompareFeeDescription, order);
    sorted = true;
}

void TFiltersFeesDataList::ApplyFilter(const QStringList *codes, const QString &view)
{
    // Null or empty codes leave every fee unselected with mark 0.
    const bool marked = codes && !codes->isEmpty();
    for (int i = 0; i < m_template->FeeCount(); ++i) {
        TFeeData *fee = m_template->Fee(i);
        const std::optional<int> mark = marked ? MarkOf(*codes, fee->FeeId()) : std::nullopt;
        fee->SetSelected(mark.has_value());
        fee->FilterMark = mark.value_or(0);
    }

    // The view texts are compared with their translations, so the dialog must offer exactly these
    // translated texts. Any other view text shows no fees.
    const bool showAll = view == MessageText(QStringLiteral("Show all fees (default)"));
    const bool showSelected = view == MessageText(QStringLiteral("Show selected fees"));
    m_view.Clear();
    for (int i = 0; i < m_template->FeeCount(); ++i) {
        const TFeeData *fee = m_template->Fee(i);
        if (showAll || (showSelected && fee->Selected())) {
            // Copies are made so that toggles in the view leave the template's originals
            // untouched.
            auto copy = std::make_unique<TFeeData>();
            copy->Assign(*fee);
            m_view.Add(std::move(copy));
        }
    }

    // Rows and the empty flag are set before sorting, so an empty view is flagged too.
    ListGrid::SetRows(*this, m_view.Count());
    if (m_view.Count() > 0) {
        // The stored order is used only when it names column 2 or 3 and the letter 'A' or 'D'.
        // Otherwise, as with the initial column -1, fees are sorted by fee ID ascending.
        const bool remembered = (m_sortColumn == 2 || m_sortColumn == 3)
                                && (m_sortOrder == QLatin1Char('A') || m_sortOrder == QLatin1Char('D'));
        if (remembered)
            m_view.Sort(m_sortColumn == 2 ? CompareFeeId : CompareFeeDescription, m_sortOrder);
        else
            m_view.Sort(CompareFeeId, QLatin1Char('A'));
    }
    RefreshRows(0, -1);
}
