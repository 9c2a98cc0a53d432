#pragma once

#include "TVersion.h"

#include <QStringList>

#include <memory>
#include <vector>

// The installed forms of this machine: one entry per form code (compared
// without regard to case) with every build recorded for it.
class Te3FormList
{
public:
    // A new form code gets an entry; a listed one gains the text's build.
    void AddVersion(const QString &text);
    void AddVersions(const QStringList &texts);
    void Clear() { m_versions.clear(); }
    qsizetype Count() const { return qsizetype(m_versions.size()); }

    bool HasForm(const QString &formCode) const;
    // The form code of `text` is listed with the text's build.
    bool HasVersion(const QString &text) const;
    const TVersion *FindForm(const QString &formCode) const;

private:
    std::vector<std::unique_ptr<TVersion>> m_versions;
};
