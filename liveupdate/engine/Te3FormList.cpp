/*
 * Keeps one TVersion per form code, found by a linear search that ignores case. A text whose code
 * is already listed only adds its build to that entry. Lookups answer by code alone or by code and
 * build.
 */
#include "Te3FormList.h"

void Te3FormList::AddVersion(const QString &text)
{
    const QString code = FormCodeOf(text);
    for (const auto &version : m_versions) {
        if (version->FormCode.compare(code, Qt::CaseInsensitive) == 0) {
            version->AddBuild(ParseBuild(text));
            return;
        }
    }
    // Each entry is held by a unique_ptr, so pointers from FindForm stay valid while the vector
    // grows.
    m_versions.push_back(std::make_unique<TVersion>(text));
}

void Te3FormList::AddVersions(const QStringList &texts)
{
    for (const QString &text : texts)
        AddVersion(text);
}

const TVersion *Te3FormList::FindForm(const QString &formCode) const
{
    for (const auto &version : m_versions)
        if (version->FormCode.compare(formCode, Qt::CaseInsensitive) == 0)
            return version.get();
    return nullptr;
}

bool Te3FormList::HasForm(const QString &formCode) const
{
    return FindForm(formCode) != nullptr;
}

bool Te3FormList::HasVersion(const QString &text) const
{
    const TVersion *version = FindForm(FormCodeOf(text));
    // When the form code is not listed, the answer is false and the build is never compared.
    return version && version->HasBuildNumber(ParseBuild(text));
}
