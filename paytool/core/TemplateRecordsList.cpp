/*
 * Shared base of the template editor's lists. It holds the template, tells the grid whether a
 * column sort counts, and keeps the last sort so a refresh can repeat it.
 */
#include "TemplateRecordsList.h"

#include "ListGridSetup.h"

TTemplateRecordsList::TTemplateRecordsList(QObject *owner, TTemplate *templ, int gridSortedColumns)
    : TDGDataListClient(owner)
    , m_template(ListGrid::Required(templ, "Template is not assigned"))
    , m_gridSortedColumns(gridSortedColumns)
{
}

bool TTemplateRecordsList::Sort(int ACol, QChar SortType)
{
    bool sorted = ACol >= 0 && ACol < m_gridSortedColumns;
    // The flag goes to the handler by reference, so OnSort may still change what the grid is told.
    if (OnSort)
        OnSort(ACol, SortType, sorted);
    return sorted;
}

bool TTemplateRecordsList::SortIsRemembered() const
{
    return SortColumn >= 0 && SortColumn < m_gridSortedColumns && (SortOrder == u'A' || SortOrder == u'D');
}

void TTemplateRecordsList::RememberSort(int column, QChar order)
{
    SortColumn = column;
    SortOrder = order;
}
