/*
 * GetColumn grows the list on demand, while Find only looks.
 */
#include "TDLColumns.h"

TDLColumn *TDLColumns::GetColumn(int Index)
{
    if (Index < 0)
        return nullptr;
    // With one column, GetColumn(3) adds columns 1, 2 and 3, each indexed by its position.
    while (Count() <= Index)
        m_columns.push_back(std::make_unique<TDLColumn>(m_grid, Count()));
    return m_columns[size_t(Index)].get();
}

TDLColumn *TDLColumns::Find(int Index) const
{
    return Index >= 0 && Index < Count() ? m_columns[size_t(Index)].get() : nullptr;
}
