#pragma once

#include "TDGDataListClient.h"
#include "Template.h"


// The template files of the catalogue as the "Select Template" dialog lists
// them: date and description, the marked one (IsCurrent) with a check.
// Holds header copies only.
class TExistingTemplatesDataList : public TDGDataListClient
{
    Q_OBJECT

public:
    // Lists every template of the template folder, the one in force today
    // marked. A header that cannot be read ends the listing with a message;
    // the templates listed before it stay.
    explicit TExistingTemplatesDataList(QObject *owner = nullptr);

    void InitGrid() override;
    TDLCellText GetCellText(int ACol, int ARow, int &FirstCol) override;

    int Count() const { return int(m_templates.size()); }
    // The template at `index`; raises EListError outside 0..Count-1.
    TTemplate &Template(int index);
    const TTemplate &Template(int index) const;
    // Replaces the list by copies of `list`'s headers, in order, and
    // highlights the marked one; an empty `list` changes nothing.
    void SetList(const TTemplateList &list);
    // Moves the grid's highlight to the marked template, when one is marked
    // and another row is highlighted.
    void HighlightMarked();

private:
    TTemplateList m_templates;
};
