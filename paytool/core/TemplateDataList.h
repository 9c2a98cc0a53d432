#pragma once

#include "TemplateRecordsList.h"

// The template editor's fee list: every fee of one template, codes of 900
// and above included. The grid is told it sorted for columns 0 to 2 only;
// column 3 sorts all the same, without the grid's sort arrow.
class TTemplateDataList : public TTemplateRecordsList
{
    Q_OBJECT

public:
    // Raises Exception("Template is not assigned") without a template;
    // reads the template's fees.
    TTemplateDataList(QObject *owner, TTemplate *templ);

    void InitGrid() override;
    TDLCellText GetCellText(int ACol, int ARow, int &FirstCol) override;
    // After the editor changed the template: the rows, and the fees sorted
    // again by the last sort the grid knows of, else by code and amount.
    void Refresh();
    // The sort handler: remembers the sort and sorts the template's fees.
    void SortRows(int Column, QChar Order, bool &Sorted);
};
