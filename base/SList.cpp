/*
 * Holds a list of qintptr entries. Each indexed access goes through CheckIndex, which throws
 * EListError with the bad index; InsertEntry also accepts one past the end, which appends.
 */
#include "SList.h"

#include "EListError.h"

void TSList::CheckIndex(int index) const
{
    if (index < 0 || index >= m_entries.size())
        throw EListError(index);
}

void TSList::Delete(int index)
{
    CheckIndex(index);
    m_entries.removeAt(index);
}

qintptr TSList::Entry(int index) const
{
    CheckIndex(index);
    return m_entries[index];
}

void TSList::SetEntry(int index, qintptr entry)
{
    CheckIndex(index);
    m_entries[index] = entry;
}

int TSList::AddEntry(qintptr entry)
{
    m_entries.append(entry);
    return int(m_entries.size()) - 1;
}

void TSList::InsertEntry(int index, qintptr entry)
{
    if (index < 0 || index > m_entries.size())
        throw EListError(index);
    m_entries.insert(index, entry);
}
