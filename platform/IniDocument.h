#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The text of one ini file, line by line, with the lookup rules of the
// Windows profile functions: section and key names compare without regard to
// case (and to surrounding blanks), the first matching section and the first
// matching key in it win, and a value is read trimmed, one pair of enclosing
// quotes removed. Lines the rules do not touch (comments, blank lines, other
// sections) are written back exactly as they were.
class TIniDocument
{
public:
    // The file as it is now; a missing or unreadable file is an empty document.
    static TIniDocument Load(const QString &fileName);
    // The file as it is now, before a change: a missing file is an empty
    // document, but one that exists and cannot be read raises EIniFileError,
    // so that a write never replaces keys it could not see.
    static TIniDocument LoadForUpdate(const QString &fileName);

    // Writes the document to `fileName` atomically (TFileReplacement: through
    // a symbolic link to its target), UTF-8 with CR LF line ends.
    // Raises EIniFileError when that fails; the old file then stays whole.
    void Save(const QString &fileName) const;

    std::optional<QString> Value(const QString &section, const QString &key) const;
    QStringList Keys(const QString &section) const;
    QStringList KeyValueLines(const QString &section) const;
    bool HasSection(const QString &section) const;

    bool operator==(const TIniDocument &other) const = default;

    void SetValue(const QString &section, const QString &key, const QString &value);
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &key);

private:
    struct TKeyLine {
        QString key;
        QString value;
    };

    static std::optional<QString> SectionName(const QString &line);
    static std::optional<TKeyLine> KeyLine(const QString &line);

    qsizetype FindSection(const QString &section) const;
    qsizetype SectionEnd(qsizetype header) const;
    qsizetype FindKey(qsizetype header, const QString &key) const;
    std::optional<TKeyLine> KeyLineAt(qsizetype header, const QString &key) const;

    QStringList m_lines;
};
