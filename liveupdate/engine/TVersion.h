#pragma once

#include <QString>
#include <QStringList>

// A form version text is ten characters: a six-character form code (whose
// first two characters are its prefix) and a four-digit build number.

// Characters 7 to 10 as a decimal integer; -1 when they are not one.
int ParseBuild(const QString &text);
// Characters 1 to 6.
QString FormCodeOf(const QString &text);
// Characters 1 and 2.
QString PrefixOf(const QString &text);
// True when ParseBuild gives 0 or more.
bool IsFormVersionText(const QString &text);

// One installed form with every build recorded for it.
class TVersion
{
public:
    TVersion() = default;
    explicit TVersion(const QString &text) { SetText(text); } // CreateWithText

    // Resets, then takes text, prefix, form code and build from `text`.
    void SetText(const QString &text);
    // Adds a build to the list; raises the highest build when it is higher.
    void AddBuild(int build);
    // True when `build` is the highest build or one in the list.
    bool HasBuildNumber(int build) const;

    QString Text;
    QString Prefix;
    QString FormCode;
    int Build = 0;     // the highest build recorded
    QStringList Builds; // sorted decimal build numbers, no duplicates
};
