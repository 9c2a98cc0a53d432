/*
 * Keeps the table ordered so that a class stands before its registered ancestors. Register walks
 * from the class up its superClass chain to the first registered match, then replaces that entry
 * or inserts before it. Find answers the first entry the class inherits.
 */
#include "RegStringList.h"

#include <QMetaObject>

#include <algorithm>

TRegStringList &TRegStringList::Instance()
{
    static TRegStringList table;
    return table;
}

void TRegStringList::Register(const QMetaObject *cls, const QStringList &properties)
{
    for (const QMetaObject *ancestor = cls; ancestor; ancestor = ancestor->superClass()) {
        const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                        [&](const TRegObj &entry) { return entry.Class == ancestor; });
        if (found == m_entries.end())
            continue;
        if (ancestor == cls)
            found->Properties = properties;
        else
            m_entries.insert(found, TRegObj {cls, properties});
        return;
    }
    m_entries.push_back(TRegObj {cls, properties});
}

const TRegObj *TRegStringList::Find(const QMetaObject *cls) const
{
    for (const TRegObj &entry : m_entries) {
        if (cls->inherits(entry.Class))
            return &entry;
    }
    return nullptr;
}
