/*
 * Records settings changes in order and replays them onto a TIniDocument. Each WriteString,
 * EraseSection or DeleteKey call checks its names and value first, so a refused one throws and
 * never joins the list; the typed writes all end in WriteString. ApplyTo replays every recorded
 * change in order. ChangesTo replays them onto a copy of a seen document and keeps only those that
 * alter that copy, so each change is judged after the earlier ones have taken effect.
 */
#include "IniChanges.h"

#include "DayNumber.h"
#include "EIniFileError.h"
#include "IniDocument.h"

namespace {

// A CR or LF would split the stored line in two when splitLines reads the file back.
bool holdsLineBreakOrNul(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(u'\0'));
}

} // namespace

void TIniChanges::CheckSection(const QString &section)
{
    // A "]" would end the header early, since SectionName takes the name only up to the first "]".
    if (section.trimmed().isEmpty() || holdsLineBreakOrNul(section) || section.contains(u']'))
        throw EIniFileError(
            QStringLiteral("The section name \"%1\" cannot be stored in a settings file: it must not "
                           "be blank or hold a line break, a NUL character or \"]\".")
                .arg(section));
}

void TIniChanges::CheckKey(const QString &key)
{
    const QString trimmed = key.trimmed();
    // A leading "[" or ";" would make the line read as a header or a comment, and an "=" would
    // move the split, since KeyLine splits at the first "=".
    if (trimmed.isEmpty() || holdsLineBreakOrNul(key) || key.contains(u'=')
        || trimmed.startsWith(u'[') || trimmed.startsWith(u';'))
        throw EIniFileError(
            QStringLiteral("The key \"%1\" cannot be stored in a settings file: it must not be blank, "
                           "hold a line break, a NUL character or \"=\", or start with \"[\" or \";\".")
                .arg(key));
}

void TIniChanges::CheckValue(const QString &key, const QString &value)
{
    // An "=" in a value is allowed: the split at the first "=" falls inside the key part.
    if (holdsLineBreakOrNul(value))
        throw EIniFileError(
            QStringLiteral("The value of \"%1\" cannot be stored in a settings file: it must not hold "
                           "a line break or a NUL character.")
                .arg(key));
}

TIniChanges &TIniChanges::WriteString(const QString &section, const QString &key,
                                      const QString &value)
{
    CheckSection(section);
    CheckKey(key);
    CheckValue(key, value);
    // Order is kept, as ApplyTo and ChangesTo replay the list front to back.
    m_changes.push_back({TKind::Write, section, key, value});
    return *this;
}

TIniChanges &TIniChanges::WriteInteger(const QString &section, const QString &key, qint64 value)
{
    return WriteString(section, key, QString::number(value));
}

TIniChanges &TIniChanges::WriteBool(const QString &section, const QString &key, bool value)
{
    // Booleans become "1" or "0".
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

TIniChanges &TIniChanges::WriteDate(const QString &section, const QString &key, const QDate &value)
{
    // An invalid date is stored as 0.
    return WriteInteger(section, key, DayNumber::fromDate(value));
}

TIniChanges &TIniChanges::EraseSection(const QString &section)
{
    CheckSection(section);
    m_changes.push_back({TKind::EraseSection, section, {}, {}});
    return *this;
}

TIniChanges &TIniChanges::DeleteKey(const QString &section, const QString &key)
{
    CheckSection(section);
    CheckKey(key);
    m_changes.push_back({TKind::DeleteKey, section, key, {}});
    return *this;
}

// Each kind maps to the matching TIniDocument edit.
void TIniChanges::ApplyChange(const TChange &change, TIniDocument &document)
{
    switch (change.kind) {
    case TKind::Write:
        document.SetValue(change.section, change.key, change.value);
        break;
    case TKind::EraseSection:
        document.EraseSection(change.section);
        break;
    case TKind::DeleteKey:
        document.DeleteKey(change.section, change.key);
        break;
    }
}

void TIniChanges::ApplyTo(TIniDocument &document) const
{
    for (const TChange &change : m_changes)
        ApplyChange(change, document);
}

bool TIniChanges::Changes(const TChange &change, const TIniDocument &document)
{
    switch (change.kind) {
    case TKind::Write:
        // An absent key gives an empty optional, which never equals a value, so writing a missing
        // key always counts; writing "5" over a stored "5" does not.
        return document.Value(change.section, change.key) != change.value;
    case TKind::EraseSection:
        // Erasing counts only while some copy of the section exists.
        return document.HasSection(change.section);
    case TKind::DeleteKey:
        // Deleting counts only when the key is present in the section's first match.
        return document.Value(change.section, change.key).has_value();
    }
    // Reached only for a kind outside the three, which is then counted as a change.
    return true;
}

TIniChanges TIniChanges::ChangesTo(const TIniDocument &seen) const
{
    TIniChanges changed;
    // A copy, so `seen` stays untouched while later changes see the effect of earlier ones: after
    // EraseSection removes a section, a Write to it finds no key and counts.
    TIniDocument document = seen;
    for (const TChange &change : m_changes) {
        // A change that leaves the copy as it is, is dropped, and the copy is not touched.
        if (!Changes(change, document))
            continue;
        // Applied before the next one is judged, so two writes of the same key keep only what
        // differs step by step.
        ApplyChange(change, document);
        changed.m_changes.push_back(change);
    }
    return changed;
}
