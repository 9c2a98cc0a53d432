#pragma once

#include <QStringList>

#include <vector>

struct QMetaObject;

// One registration of the class table: a class and the names of the
// properties translated on its objects.
struct TRegObj {
    const QMetaObject *Class = nullptr;
    QStringList Properties;
};

// The per-class table of translated properties. A class always stands before
// every registered ancestor of it, so the first entry an object's class is or
// derives from is the most specific one.
class TRegStringList
{
public:
    // The process's table. The window layer registers the standard widget
    // classes into it (RegisterStandardClasses) before any window is
    // translated; widget-free code registers its own classes.
    static TRegStringList &Instance();

    // Replaces a class's entry in place, or inserts the new one just before
    // its nearest registered ancestor, or appends it.
    void Register(const QMetaObject *cls, const QStringList &properties);

    // The entry for an object of class `cls`; nullptr when none applies.
    const TRegObj *Find(const QMetaObject *cls) const;

    int Count() const { return static_cast<int>(m_entries.size()); }
    const TRegObj &Entry(int position) const { return m_entries.at(position); }

private:
    std::vector<TRegObj> m_entries;
};
