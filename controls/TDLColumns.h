#pragma once

#include "TDLColumn.h"

#include <memory>
#include <vector>

// The columns of a data-list grid. Asking for a column by index first adds
// the missing ones with their defaults; a negative index gives none.
class TDLColumns
{
public:
    explicit TDLColumns(Te3_DLDrawGrid &grid) : m_grid(grid) {}

    TDLColumn *GetColumn(int Index);
    // The column if it exists already, without adding any.
    TDLColumn *Find(int Index) const;
    int Count() const { return int(m_columns.size()); }
    void Clear() { m_columns.clear(); }

private:
    Te3_DLDrawGrid &m_grid;
    std::vector<std::unique_ptr<TDLColumn>> m_columns;
};
