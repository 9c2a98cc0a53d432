/*
 * Keeps the layout keys from start to close. Load reads the file once and keeps its contents, name
 * and pixel ratio. Shown builds the document as the window really showed it. Save writes only keys
 * that differ from that document into the file as it is at that moment. Save relies on what Load
 * kept, so Load comes first.
 */
#include "WindowLayoutStore.h"

#include "IniChanges.h"
#include "IniFile.h"

namespace {

const QString mainSection = QStringLiteral("Main");

// The part of the lengths the user changes whose key `key` is, 0 for the
// window's own rectangle and state.
int UserPartOf(const QString &key)
{
    // The grid and panel keys map to their flags; the window's rectangle and state give 0, so they
    // are always compared.
    if (key.startsWith(QLatin1String("ddgMainFees.")))
        return TWindowLayoutStore::MainColumns;
    if (key.startsWith(QLatin1String("ddgDetailFees.")))
        return TWindowLayoutStore::DetailColumns;
    return key == QLatin1String("pnlMainFees.Width") ? TWindowLayoutStore::MainFeesPanel : 0;
}

} // namespace

TWindowLayout TWindowLayoutStore::Load(const QString &fileName, const TWindowLayout &current, qreal pixelRatio)
{
    const TIniFile ini = TIniFile::ReadOnce(fileName);
    m_fileName = fileName;
    m_read = ini.Contents();
    m_pixelRatio = pixelRatio;
    const TWindowLayout stored = ReadWindowLayout(ini, current, pixelRatio);
    Shown(stored);
    return stored;
}

void TWindowLayoutStore::Shown(const TWindowLayout &shown)
{
    // Only the keys the file had: a missing one is written at the close.
    m_seen = m_read;
    for (const TWindowLayoutKey &key : WindowLayoutKeys(shown, m_pixelRatio)) {
        // A key the file lacked stays absent from m_seen, so Save finds it changed and writes it.
        if (m_read.Value(mainSection, key.Key))
            m_seen.SetValue(mainSection, key.Key, QString::number(key.Value));
    }
}

void TWindowLayoutStore::Save(const QString &fileName, const TWindowLayout &current) const
{
    // Saving to another file compares with an empty document, so every key is written.
    const bool seenFile = fileName == m_fileName;
    TIniChanges changes;
    for (const TWindowLayoutKey &key : WindowLayoutKeys(current, m_pixelRatio)) {
        const int part = UserPartOf(key.Key);
        // A grid or panel length the file had and the user left alone is skipped even when the
        // window resized it, so another copy's value survives.
        if (seenFile && part && !(m_userChanged & part) && m_read.Value(mainSection, key.Key))
            continue;
        changes.WriteInteger(mainSection, key.Key, key.Value);
    }
    // Only keys whose value differs from the seen layout remain, and nothing is written when none
    // does.
    const TIniChanges changed = changes.ChangesTo(seenFile ? m_seen : TIniDocument());
    if (!changed.IsEmpty())
        TIniFile(fileName).Apply(changed);
}
