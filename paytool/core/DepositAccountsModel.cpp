/*
 * Keeps the dialog's deposit account entries as sorted "number holder" lines, plus a selected row
 * and two flags. The adding flag means a new entry is being typed; the editing flag means the
 * fields hold unsaved changes. The editing actions move between these states, and the enabled
 * dialog controls are derived from them. Saving an entry keeps numbers unique. Writing converts
 * the lines back to "number=holder" and stores them with the sender name, working folder and
 * language. If a step fails, the store's earlier values for those settings are put back.
 */
#include "DepositAccountsModel.h"

#include "DepositAccountLine.h"
#include "EIniFileError.h"
#include "IniFileErrorText.h"
#include "FileUtils.h"
#include "MainIniStorage.h"
#include "MessageTexts.h"

#include <algorithm>

namespace {

// What the dialog changes in the store, to put back when writing fails.
struct TAccountSettings {
    QString Language;
    QString SenderName;
    QString DefDir;
    QStringList DepAccounts;

    // Taken before any change, so a failed write leaves the store's values as they were.
    static TAccountSettings Of(const TMainIniStorage &store)
    {
        return {store.Language, store.SenderName, store.DefDir, store.DepAccounts};
    }
    void RestoreInto(TMainIniStorage &store) const
    {
        store.Language = Language;
        store.SenderName = SenderName;
        store.DefDir = DefDir;
        store.DepAccounts = DepAccounts;
    }
};

// The number of a list entry ("number holder").
QString NumberOf(const QString &entry)
{
    return TDepositAccountLine::FromListLine(entry).Number();
}

} // namespace

void TDepositAccountsModel::Load(const TMainIniStorage &store)
{
    m_entries.clear();
    for (const QString &line : store.DepAccounts)
        m_entries.append(TDepositAccountLine::FromSettingsLine(line).ListLine());
    // Selection and both flags are reset. The loaded language is remembered so that Write can tell
    // whether it changed.
    Sort();
    m_selected = -1;
    m_adding = false;
    m_editing = false;
    m_filledLanguage = store.Language;
}

void TDepositAccountsModel::Select(int index)
{
    // Out-of-range indexes, including −1, clear the selection.
    m_selected = index >= 0 && index < m_entries.size() ? index : -1;
}

void TDepositAccountsModel::Enter()
{
    // Entering the list with nothing selected selects the first entry, if any.
    if (m_selected < 0 && !m_entries.isEmpty())
        m_selected = 0;
}

QString TDepositAccountsModel::ShownNumber() const
{
    return m_selected < 0 || m_adding ? QString() : NumberOf(m_entries[m_selected]);
}

QString TDepositAccountsModel::ShownHolder() const
{
    if (m_selected < 0 || m_adding)
        return QString();
    // When several loaded entries share a number, the holder comes from the first of them.
    const int first = IndexOfNumber(ShownNumber());
    return TDepositAccountLine::FromListLine(m_entries[first < 0 ? m_selected : first]).Holder();
}

void TDepositAccountsModel::New()
{
    m_adding = true;
    m_editing = true;
}

void TDepositAccountsModel::Changed()
{
    if (m_adding || m_selected >= 0)
        m_editing = true;
}

QString TDepositAccountsModel::Save(const QString &number, const QString &holder)
{
    const TDepositAccountLine account(number, holder);
    const int existing = IndexOfNumber(account.Number());
    // A new entry may not reuse any number. An edited entry may keep its own number but may not
    // take another row's.
    if (existing >= 0 && (m_adding || existing != m_selected))
        return MessageText(QStringLiteral("Deposit account with this number already exists!"));
    // The old line is removed before the new one is appended, so an edit replaces the entry rather
    // than duplicating it.
    if (!m_adding && m_selected >= 0)
        m_entries.removeAt(m_selected);
    m_entries.append(account.ListLine());
    Sort();
    // Sorting may have moved the entry, so it is found again by its number.
    m_selected = IndexOfNumber(account.Number());
    m_adding = false;
    m_editing = false;
    return QString();
}

void TDepositAccountsModel::Cancel()
{
    m_adding = false;
    m_editing = false;
}

void TDepositAccountsModel::Delete()
{
    if (m_selected < 0)
        return;
    m_entries.removeAt(m_selected);
    // The selection stays at the same index, or moves to the new last row. For example, deleting
    // index 2 of three entries selects index 1; deleting the only entry gives −1.
    m_selected = std::min(m_selected, int(m_entries.size()) - 1);
    m_editing = false;
}

TDepositAccountControls TDepositAccountsModel::Controls(const QString &typedNumber) const
{
    const bool hasEntries = !m_entries.isEmpty();
    TDepositAccountControls controls;
    controls.Fields = m_adding || hasEntries;
    controls.List = !m_editing && hasEntries;
    controls.New = !m_editing;
    controls.Ok = !m_editing;
    // A blank typed number keeps Save disabled, so Save is not offered for an empty number.
    controls.Save = m_editing && !typedNumber.trimmed().isEmpty();
    controls.Cancel = m_editing;
    controls.Delete = !m_editing && hasEntries;
    return controls;
}

TSettingsWrite TDepositAccountsModel::Write(TMainIniStorage &store, const QString &senderName,
                                            const QString &workingDir, const QString &languageCode)
{
    const TAccountSettings before = TAccountSettings::Of(store);
    TSettingsWrite written;
    // Every failure restores the snapshot and returns the message in Error, with LanguageChanged
    // left false.
    const auto fail = [&](const QString &message) {
        before.RestoreInto(store);
        written.Error = message;
        return written;
    };
    QStringList lines;
    for (const QString &entry : std::as_const(m_entries))
        lines.append(TDepositAccountLine::FromListLine(entry).SettingsLine());
    store.DepAccounts = lines;
    store.SenderName = senderName;
    store.SetDefaultDir(workingDir);
    // The check reads the folder that SetDefaultDir left in the store, not workingDir as passed.
    if (!IsDirectory(store.DefDir))
        return fail(MessageTextWith(QStringLiteral("The working directory %s cannot be created."), store.DefDir));
    store.Language = languageCode;
    try {
        store.WriteAccountSettings();
    } catch (const EIniFileError &error) {
        return fail(IniFileErrorText(error));
    }
    // The language is compared case-insensitively with the one last loaded or written. It is
    // updated only after a successful write, so a failed write does not count as a change.
    if (languageCode.compare(m_filledLanguage, Qt::CaseInsensitive) != 0) {
        m_filledLanguage = languageCode;
        written.LanguageChanged = true;
    }
    return written;
}

int TDepositAccountsModel::IndexOfNumber(const QString &number) const
{
    // Numbers match exactly and case-sensitively.
    for (int row = 0; row < m_entries.size(); ++row)
        if (NumberOf(m_entries[row]) == number)
            return row;
    return -1;
}

// Whole lines are compared, so "12 B" sorts before "123 A": the blank after a number ranks below
// any digit.
void TDepositAccountsModel::Sort()
{
    // As the sorted list box orders its lines: by their text, case-sensitive.
    std::stable_sort(m_entries.begin(), m_entries.end());
}
