/*
 * The template editor's list of states. It loads the template's states on construction and shows
 * five columns per state. When the grid asks, it sorts the template's own state records and
 * remembers the sort for Refresh.
 */
#include "TemplateStatesList.h"

#include "ListGridSetup.h"
#include "RecordComparisons.h"
#include "Template.h"

#include <iterator>

TTemplateStatesList::TTemplateStatesList(QObject *owner, TTemplate *templ)
    : TTemplateRecordsList(owner, templ, 2)
{
    m_template->LoadStates();
    // Installed here so that the base class's Sort sends every column click to SortRows.
    OnSort = [this](int col, QChar order, bool &sorted) { SortRows(col, order, sorted); };
}

void TTemplateStatesList::InitGrid()
{
    TDGDataListClient::InitGrid();
    ListGrid::SetUp(*this, m_template->StateCount(),
                    // The codes' columns as wide as their German titles.
                    {{.Title = "Country code", .Width = 72},
                     {.Title = "Country name", .Width = 162},
                     {.Title = "Country name in German", .Width = 162},
                     {.Title = "Country name in French", .Width = 162},
                     {.Title = "Dual country code", .Width = 116}},
                    false);
}

TDLCellText TTemplateStatesList::GetCellText(int ACol, int ARow, int &FirstCol)
{
    // Rows outside the states give an empty cell.
    if (ARow < 0 || ARow >= m_template->StateCount())
        return ListGrid::Cell(ACol, FirstCol);
    const TStateData &state = *m_template->State(ARow);
    const QString texts[] = {state.Code(), state.Name(), state.NameDe(), state.NameFr(), state.DualCode()};
    // Column 4 is the dual code; any other column beyond the five texts shows empty.
    return ListGrid::Cell(ACol, FirstCol, ACol >= 0 && ACol < int(std::size(texts)) ? texts[ACol] : QString());
}

void TTemplateStatesList::Refresh()
{
    ListGrid::SetRows(*this, m_template->StateCount());
    // With no states there is nothing to sort.
    if (m_template->StateCount() == 0)
        return;
    // Only a remembered sort of column 0 or 1 is repeated; a sort of columns 2 to 4, or none,
    // falls back to code ascending.
    if (SortIsRemembered())
        Sort(SortColumn, SortOrder);
    else
        Sort(0, u'A');
}

void TTemplateStatesList::SortRows(int Column, QChar Order, bool &)
{
    RememberSort(Column, Order);
    using StateCompare = int (*)(const TStateData &, const TStateData &);
    static constexpr StateCompare byColumn[] = {CompareStateCode, CompareStateName, CompareStateNameDe,
                                                CompareStateNameFr};
    // Columns 0 to 3 have a comparison; a click on column 4 is remembered but leaves the order
    // unchanged. The grid's flag is ignored here, since Sort already decided it.
    if (m_template->StateCount() > 0 && Column >= 0 && Column < int(std::size(byColumn)))
        m_template->SortStates(byColumn[Column], Order);
}
