/*
 * Parses form version texts with free functions: TVersion only holds the data, and AddBuild and
 * HasBuildNumber work on it. Te3FormList stores each TVersion paired with the form code it was
 * listed under, and searches those codes without regard to case.
 */
#include "Versions.h"

#include "StrictInteger.h"

#include <algorithm>

int ParseBuild(const QString &text)
{
    const QString digits = text.mid(6, 4);
    // Only ASCII digits count, so other Unicode digits give -1. A text shorter than seven
    // characters yields empty digits and also gives -1.
    const bool decimal = !digits.isEmpty()
                         && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
    return decimal ? ParseStrictInteger(digits).value_or(-1) : -1;
}

QString FormCodeOf(const QString &text)
{
    return text.left(6);
}

QString PrefixOf(const QString &text)
{
    return text.left(2);
}

bool IsFormVersionText(const QString &text)
{
    return ParseBuild(text) >= 0;
}

void TVersion::SetText(const QString &text)
{
    Builds.clear();
    Text = text;
    Prefix = PrefixOf(text);
    FormCode = FormCodeOf(text);
    Build = 0;
    // Build is reset to 0 first, so AddBuild takes the text's build as the highest whenever that
    // build is positive.
    AddBuild(*this, ParseBuild(text));
}

void AddBuild(TVersion &version, int build)
{
    const QString number = QString::number(build);
    // lower_bound finds the insertion point that keeps Builds in text order, so "12" lands before
    // "9"; a number already present is not inserted again.
    const auto position = std::lower_bound(version.Builds.begin(), version.Builds.end(), number);
    if (position == version.Builds.end() || *position != number)
        version.Builds.insert(position, number);
    if (build > version.Build)
        version.Build = build;
}

bool HasBuildNumber(const TVersion &version, int build)
{
    return build == version.Build || version.Builds.contains(QString::number(build));
}

void Te3FormList::AddVersion(const QString &text)
{
    if (TVersion *known = FindForm(FormCodeOf(text))) {
        AddBuild(*known, ParseBuild(text));
        return;
    }
    // The key is the form code as written in this text; FindForm ignores case, so a later "frma01"
    // text finds an "FRMA01" entry.
    m_forms.emplace_back(FormCodeOf(text), std::make_unique<TVersion>(text));
}

void Te3FormList::AddVersions(const QStringList &texts)
{
    for (const QString &text : texts)
        AddVersion(text);
}

bool Te3FormList::HasForm(const QString &formCode) const
{
    return FindForm(formCode) != nullptr;
}

bool Te3FormList::HasVersion(const QString &text) const
{
    const TVersion *version = FindForm(FormCodeOf(text));
    return version && HasBuildNumber(*version, ParseBuild(text));
}

// The method is const yet returns a mutable TVersion, because only the unique_ptr is const, not
// the object. This lets AddVersion change an entry it finds.
TVersion *Te3FormList::FindForm(const QString &formCode) const
{
    for (const auto &[code, version] : m_forms) {
        if (code.compare(formCode, Qt::CaseInsensitive) == 0)
            return version.get();
    }
    return nullptr;
}
