#pragma once

#include <QList>

// A plain list of untyped, pointer-sized entries; the base of typed lists that
// keep their values in the entry slots. Every index is checked: one outside
// the entries raises EListError.
class TSList
{
public:
    virtual ~TSList() = default;

    int Count() const { return int(m_entries.size()); }
    void Clear() { m_entries.clear(); }
    void Delete(int index);

protected:
    qintptr Entry(int index) const;
    void SetEntry(int index, qintptr entry);
    int AddEntry(qintptr entry);
    // Inserts before `index`; `index` = Count appends.
    void InsertEntry(int index, qintptr entry);

private:
    void CheckIndex(int index) const;

    QList<qintptr> m_entries;
};
