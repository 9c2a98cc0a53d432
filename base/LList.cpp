/*
 * Typed access to qint32 values stored in the entry slots inherited from TSList, plus a linear
 * search and a removal pass built on GetValue and Delete.
 */
#include "LList.h"

qint32 TLList::GetValue(int index) const
{
    return static_cast<qint32>(Entry(index));
}

void TLList::PutValue(int index, qint32 value)
{
    SetEntry(index, value);
}

int TLList::AddValue(qint32 value)
{
    return AddEntry(value);
}

void TLList::InsertValue(int index, qint32 value)
{
    InsertEntry(index, value);
}

bool TLList::Contains(qint32 value) const
{
    // Linear scan from the front, stopping at the first match; an empty list answers false.
    for (int i = 0; i < Count(); ++i)
        if (GetValue(i) == value)
            return true;
    return false;
}

void TLList::RemoveValue(qint32 value)
{
    for (int i = 0; i < Count(); ++i)
        if (GetValue(i) == value)
            Delete(i);
}
