#pragma once

#include "IniChanges.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

class TIniDocument;

// An ini file with the semantics of the Windows profile functions: section
// and key names without regard to case, first match wins, values trimmed,
// a missing key gives the default. Nothing is cached (unless made by
// ReadOnce): every read looks at the file as it is now and every write
// reads, changes and atomically replaces it under the file's lock
// (TIniFileLock), so two objects on one file, in one process or in two,
// never drop each other's keys.
// Reads never raise (a missing or unreadable file reads as empty); writes
// raise EIniFileError for a refused name or value and for a failed write, and
// a failed write leaves the old file whole. Files are UTF-8 with CR LF.
class TIniFile
{
public:
    explicit TIniFile(const QString &fileName);
    // For reading many keys at once: the file is read once, now, and every
    // read of the object made gives the file as it was then, so the keys
    // come from one moment and the file is not parsed again for each. Its
    // own writes change the file as any object's do and are read back.
    static TIniFile ReadOnce(const QString &fileName);

    const QString &FileName() const { return m_fileName; }
    // The whole file as this object reads it.
    TIniDocument Contents() const;

    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
    // Strict decimal integers; a missing or non-numeric value gives the default.
    qint32 ReadInteger(const QString &section, const QString &key, qint32 defaultValue) const;
    // The same within the 64-bit range, for byte counts beyond 2 GiB.
    qint64 ReadInt64(const QString &section, const QString &key, qint64 defaultValue) const;
    // As the platform's ini files read booleans: any integer other than 0 is
    // true; a missing or non-numeric value gives the default. (Settings that
    // take only 1 as true read ReadInteger instead.)
    bool ReadBool(const QString &section, const QString &key, bool defaultValue) const;
    // The date of a stored day number (see DayNumber.h).
    QDate ReadDate(const QString &section, const QString &key, const QDate &defaultValue) const;

    // The key names of the section in file order, each once.
    QStringList ReadSection(const QString &section) const;
    // "key=value" for each key of ReadSection, with the value ReadString gives.
    QStringList ReadSectionValues(const QString &section) const;
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;

    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, qint64 value);
    void WriteBool(const QString &section, const QString &key, bool value);
    void WriteDate(const QString &section, const QString &key, const QDate &value);
    // Removes every copy of the section with all its keys.
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &key);

    // Makes all of `changes` in one atomic replace of the file.
    void Apply(const TIniChanges &changes);

private:
    // The snapshot, or the file as it is now.
    std::shared_ptr<const TIniDocument> Document() const;

    QString m_fileName;
    std::shared_ptr<const TIniDocument> m_snapshot;
};
