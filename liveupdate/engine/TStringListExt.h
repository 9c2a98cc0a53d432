#pragma once

#include <QString>
#include <QStringList>

// A list of "name=value" lines, as an ini section reads into it.
class TStringListExt : public QStringList
{
public:
    using QStringList::QStringList;
    TStringListExt() = default;
    explicit TStringListExt(const QStringList &lines) : QStringList(lines) {}

    static constexpr QChar NameValueSeparator = u'=';

    // The name part of line `index` (the whole line when it has no "=").
    QString Name(qsizetype index) const;
    // The value part of line `index` (empty when it has no "=").
    QString ValueFromIndex(qsizetype index) const;
    // The value part of every line, each followed by a line break.
    QString ValuesText() const;
};
