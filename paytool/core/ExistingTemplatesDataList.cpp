/*
 * Keeps header copies of the template files and serves them to the data grid. The constructor
 * fills the list, InitGrid sets up three columns, and GetCellText paints rows from the list.
 * SetList and HighlightMarked keep the grid's highlight on the marked template.
 */
#include "ExistingTemplatesDataList.h"

#include "ApplicationTitle.h"
#include "EListError.h"
#include "Exceptions.h"
#include "ListGridSetup.h"

#include <utility>

TExistingTemplatesDataList::TExistingTemplatesDataList(QObject *owner) : TDGDataListClient(owner)
{
    try {
        ListTemplates(m_templates);
    } catch (const Exception &error) {
        ShowPlainMessage(error.Message());
    }
}

void TExistingTemplatesDataList::InitGrid()
{
    TDGDataListClient::InitGrid();
    // Column 0 is a fixed-width image column for the mark, column 1 the date, column 2 the
    // description, with one row per template.
    ListGrid::SetUp(*this, Count(),
                    {{.Width = 20, .Alignment = taCenter, .VertAlign = vaCenter, .Type = csImage, .FixedWidth = true},
                     {.Title = "Date", .Alignment = taCenter},
                     {.Title = "Description", .Width = 270}},
                    false);
    HighlightMarked();
}

TDLCellText TExistingTemplatesDataList::GetCellText(int ACol, int ARow, int &FirstCol)
{
    // Painting asks for cells: nothing here may move the highlight.
    if (ARow < 0 || ARow >= Count())
        return ListGrid::Cell(ACol, FirstCol);
    // The range check above makes the cast to size_t valid.
    const TTemplate &entry = *m_templates[size_t(ARow)];
    switch (ACol) {
    case 0:
        return ListGrid::CheckCell(ACol, FirstCol, entry.IsCurrent);
    case 1:
        return ListGrid::Cell(ACol, FirstCol, entry.Date);
    case 2:
        return ListGrid::Cell(ACol, FirstCol, entry.Name);
    default:
        return ListGrid::Cell(ACol, FirstCol);
    }
}

const TTemplate &TExistingTemplatesDataList::Template(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(index);
    return *m_templates[size_t(index)];
}

TTemplate &TExistingTemplatesDataList::Template(int index)
{
    // Reuses the const overload for its range check; the object is non-const here, so casting the
    // constness away again is allowed.
    return const_cast<TTemplate &>(std::as_const(*this).Template(index));
}

void TExistingTemplatesDataList::SetList(const TTemplateList &list)
{
    if (list.empty())
        return;
    m_templates.clear();
    for (const auto &entry : list)
        m_templates.push_back(entry->Clone());
    ListGrid::SetRows(*this, Count());
    HighlightMarked();
}

void TExistingTemplatesDataList::HighlightMarked()
{
    for (int index = 0; index < Count(); ++index) {
        if (m_templates[size_t(index)]->IsCurrent) {
            // Without a grid, only the search runs; only the first marked template counts, and the
            // row is set only when it differs.
            if (DrawGrid() && ListGrid::CurrentDataRow(*this) != index)
                ListGrid::SetCurrentDataRow(*this, index);
            return;
        }
    }
}
