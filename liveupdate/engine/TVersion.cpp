/*
 * Splits a form version text into its prefix, form code and build, and records builds in a
 * TVersion. In a TVersion, Build is the highest build seen and Builds holds each distinct build
 * once, as sorted decimal text.
 */
#include "TVersion.h"

#include "StrictInteger.h"

int ParseBuild(const QString &text)
{
    // A text of six characters or fewer has no build characters at all, so it gets -1 without
    // parsing.
    if (text.size() < 7)
        return -1;
    const std::optional<qint32> build = ParseStrictInteger(QStringView(text).mid(6, 4));
    return build ? *build : -1;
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
    Text.clear();
    Prefix.clear();
    FormCode.clear();
    Build = 0;
    Builds.clear();

    Text = text;
    Prefix = PrefixOf(text);
    FormCode = FormCodeOf(text);
    Build = ParseBuild(text);
    AddBuild(Build);
}

void TVersion::AddBuild(int build)
{
    const QString number = QString::number(build);
    if (!Builds.contains(number)) {
        Builds.append(number);
        // Sorting compares text, not numbers, so "10" comes before "9".
        Builds.sort();
    }
    if (build > Build)
        Build = build;
}

bool TVersion::HasBuildNumber(int build) const
{
    return build == Build || Builds.contains(QString::number(build));
}
