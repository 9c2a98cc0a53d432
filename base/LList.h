#pragma once

#include "SList.h"

// A list of 32-bit signed integers kept in the entry slots: selected grid rows,
// column orders, dictionary indexes.
class TLList : public TSList
{
public:
    // Raise EListError for an index outside 0..Count-1.
    qint32 GetValue(int index) const;
    void PutValue(int index, qint32 value);

    // Appends and returns the new entry's index.
    int AddValue(qint32 value);
    // Inserts before `index` (0..Count).
    void InsertValue(int index, qint32 value);
    bool Contains(qint32 value) const;
    // One forward pass: each entry equal to `value` is deleted and the pass
    // goes on at the next index, so the entry that moved into the deleted
    // place is not looked at ("7, 7, 3" without 7 leaves "7, 3").
    void RemoveValue(qint32 value);
};
