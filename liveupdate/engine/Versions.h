#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

// Form version texts: a six-character form code (its first two characters
// the prefix) followed by a four-digit build, as "FRMA010003".

// Characters 7 to 10 as a decimal number; -1 when they are not one.
int ParseBuild(const QString &text);
QString FormCodeOf(const QString &text);
QString PrefixOf(const QString &text);
bool IsFormVersionText(const QString &text);

// One installed form with every build recorded for it.
class TVersion
{
public:
    TVersion() = default;
    explicit TVersion(const QString &text) { SetText(text); }

    // Starts again from `text` alone.
    void SetText(const QString &text);

    QString Text;
    QString Prefix;
    QString FormCode;
    int Build = 0;       // the highest build recorded
    QStringList Builds;  // decimal build numbers, sorted as texts, each once
};

void AddBuild(TVersion &version, int build);
bool HasBuildNumber(const TVersion &version, int build);

// The installed forms: one entry per form code (compared without regard to
// case), each with its builds.
class Te3FormList
{
public:
    // Lists the form of `text` or adds its build to the form already listed.
    void AddVersion(const QString &text);
    void AddVersions(const QStringList &texts);
    bool HasForm(const QString &formCode) const;
    // The form of `text` is listed with the build of `text`.
    bool HasVersion(const QString &text) const;
    TVersion *FindForm(const QString &formCode) const;

    int Count() const { return int(m_forms.size()); }
    void Clear() { m_forms.clear(); }

private:
    std::vector<std::pair<QString, std::unique_ptr<TVersion>>> m_forms;
};
