/*
 * TIniFile reads through Document(), which gives the ReadOnce snapshot when there is one and
 * otherwise parses the file again for each call. The typed reads take the trimmed value from the
 * document and parse it strictly, and a missing or refused text gives the caller's default. Each
 * write wraps its single change in a TIniChanges and passes it to Apply. Apply holds the file
 * lock, loads the file, applies the changes and saves only when something changed. It then reloads
 * the snapshot so the object's later reads see the write.
 */
#include "IniFile.h"

#include "DayNumber.h"
#include "IniDocument.h"
#include "IniFileLock.h"
#include "StrictInteger.h"

TIniFile::TIniFile(const QString &fileName) : m_fileName(fileName) {}

TIniFile TIniFile::ReadOnce(const QString &fileName)
{
    TIniFile ini(fileName);
    // There is no snapshot yet, so Document() parses the file now; storing it makes every later
    // Document() call return this one parse.
    ini.m_snapshot = ini.Document();
    return ini;
}

std::shared_ptr<const TIniDocument> TIniFile::Document() const
{
    // The document is shared and const, so copies of a ReadOnce object all read the same parse.
    if (m_snapshot)
        return m_snapshot;
    return std::make_shared<const TIniDocument>(TIniDocument::Load(m_fileName));
}

QString TIniFile::ReadString(const QString &section, const QString &key,
                             const QString &defaultValue) const
{
    return Document()->Value(section, key).value_or(defaultValue);
}

qint32 TIniFile::ReadInteger(const QString &section, const QString &key, qint32 defaultValue) const
{
    const auto text = Document()->Value(section, key);
    if (!text)
        return defaultValue;
    // A value that is present but refused by ParseStrictInteger falls back to the default, just as
    // a missing key does.
    return ParseStrictInteger(*text).value_or(defaultValue);
}

qint64 TIniFile::ReadInt64(const QString &section, const QString &key, qint64 defaultValue) const
{
    const auto text = TIniDocument::Load(m_fileName).Value(section, key);
    if (!text)
        return defaultValue;
    return ParseStrictInt64(*text).value_or(defaultValue);
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    const auto text = Document()->Value(section, key);
    const auto number = text ? ParseStrictInteger(*text) : std::nullopt;
    // For example, "0" gives false, "-3" gives true, and "yes" or a missing key gives
    // defaultValue.
    return number ? *number != 0 : defaultValue;
}

QDate TIniFile::ReadDate(const QString &section, const QString &key, const QDate &defaultValue) const
{
    const auto text = Document()->Value(section, key);
    const auto number = text ? ParseStrictInteger(*text) : std::nullopt;
    // The stored integer is a day number, converted by DayNumber::toDate; a non-numeric value
    // gives the default.
    return number ? DayNumber::toDate(*number) : defaultValue;
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    return Document()->Keys(section);
}

QStringList TIniFile::ReadSectionValues(const QString &section) const
{
    return Document()->KeyValueLines(section);
}

bool TIniFile::SectionExists(const QString &section) const
{
    return Document()->HasSection(section);
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
    return Document()->Value(section, key).has_value();
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    Apply(TIniChanges().WriteString(section, key, value));
}

void TIniFile::WriteInteger(const QString &section, const QString &key, qint64 value)
{
    Apply(TIniChanges().WriteInteger(section, key, value));
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    Apply(TIniChanges().WriteBool(section, key, value));
}

void TIniFile::WriteDate(const QString &section, const QString &key, const QDate &value)
{
    Apply(TIniChanges().WriteDate(section, key, value));
}

void TIniFile::EraseSection(const QString &section)
{
    Apply(TIniChanges().EraseSection(section));
}

void TIniFile::DeleteKey(const QString &section, const QString &key)
{
    Apply(TIniChanges().DeleteKey(section, key));
}

TIniDocument TIniFile::Contents() const
{
    // The returned value is a copy, so the caller's changes never reach the snapshot.
    return *Document();
}

void TIniFile::Apply(const TIniChanges &changes)
{
    // Read and replaced under the lock, so that a write of another copy
    // between the two is never lost.
    const TIniFileLock lock(m_fileName);
    // LoadForUpdate raises on an existing file that cannot be read, instead of treating it as
    // empty and saving over keys it never saw.
    TIniDocument document = TIniDocument::LoadForUpdate(m_fileName);
    const TIniDocument before = document;
    // The copy in before lets the defaulted operator== compare the lines after the changes with
    // the lines before them.
    changes.ApplyTo(document);
    // A change that changes nothing leaves the file (or its absence) alone.
    if (document == before)
        return;
    document.Save(m_fileName);
    // The snapshot is reloaded while the lock is still held, so a ReadOnce object reads back its
    // own write.
    if (m_snapshot)
        m_snapshot = std::make_shared<const TIniDocument>(TIniDocument::Load(m_fileName));
}
