#pragma once

#include "TDGDataListClient.h"

#include <QChar>

class TTemplate;

// What the template editor's two lists share: the template they show (not
// owned) and the last sort the grid asked for, by which a refresh sorts again.
class TTemplateRecordsList : public TDGDataListClient
{
    Q_OBJECT

public:
    // Fires the sort handler; the grid is told it sorted only for the
    // columns below `GridSortedColumns`.
    bool Sort(int ACol, QChar SortType) override;

    int SortColumn = -1;
    QChar SortOrder = u'A';

protected:
    // Raises Exception("Template is not assigned") without a template.
    TTemplateRecordsList(QObject *owner, TTemplate *templ, int gridSortedColumns);

    // Whether the last sort is one the grid knows of, so that a refresh
    // repeats it.
    bool SortIsRemembered() const;
    void RememberSort(int column, QChar order);

    TTemplate *const m_template;

private:
    const int m_gridSortedColumns;
};
