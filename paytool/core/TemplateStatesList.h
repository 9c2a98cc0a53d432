#pragma once

#include "TemplateRecordsList.h"

// The template editor's list of the designated states of one template. The
// grid is told it sorted for columns 0 and 1 only.
class TTemplateStatesList : public TTemplateRecordsList
{
    Q_OBJECT

public:
    // Raises Exception("Template is not assigned") without a template;
    // reads the template's states.
    TTemplateStatesList(QObject *owner, TTemplate *templ);

    void InitGrid() override;
    TDLCellText GetCellText(int ACol, int ARow, int &FirstCol) override;
    // The rows, and the states sorted again by the last sort of column 0 or
    // 1, else by code.
    void Refresh();
    // The sort handler: remembers the sort; columns 0 to 3 sort the states.
    void SortRows(int Column, QChar Order, bool &Sorted);
};
