#pragma once

#include <QDate>
#include <QString>

#include <vector>

class TIniDocument;

// A group of changes to one ini file that TIniFile::Apply makes as one atomic
// replace: either all of them reach the file or none does. Every name and
// value is checked when the change is recorded, so a refused one raises
// EIniFileError before anything is written.
class TIniChanges
{
public:
    TIniChanges &WriteString(const QString &section, const QString &key, const QString &value);
    TIniChanges &WriteInteger(const QString &section, const QString &key, qint64 value);
    // Booleans are written as 1 or 0.
    TIniChanges &WriteBool(const QString &section, const QString &key, bool value);
    // Dates are written as their day number (see DayNumber.h).
    TIniChanges &WriteDate(const QString &section, const QString &key, const QDate &value);
    TIniChanges &EraseSection(const QString &section);
    TIniChanges &DeleteKey(const QString &section, const QString &key);

    bool IsEmpty() const { return m_changes.empty(); }
    int Size() const { return static_cast<int>(m_changes.size()); }
    void ApplyTo(TIniDocument &document) const;
    // The changes of this group, in order, that change `seen` (the file as
    // the caller last read or wrote it). A copy of a program writes back only
    // these, so that a key another copy changed meanwhile and this one did
    // not keeps the other's value.
    TIniChanges ChangesTo(const TIniDocument &seen) const;

    // Raise EIniFileError for a name or value that would not read back as
    // written.
    static void CheckSection(const QString &section);
    static void CheckKey(const QString &key);
    static void CheckValue(const QString &key, const QString &value);

private:
    enum class TKind { Write, EraseSection, DeleteKey };
    struct TChange {
        TKind kind;
        QString section;
        QString key;
        QString value;
    };

    static void ApplyChange(const TChange &change, TIniDocument &document);
    // Whether `change` gives `document` another value (names compare as the
    // reads do, without regard to case).
    static bool Changes(const TChange &change, const TIniDocument &document);

    std::vector<TChange> m_changes;
};
