#pragma once

#include <QString>
#include <QStringList>

class TMainIniStorage;

// What the account part of the "Global Settings" dialog enables.
struct TDepositAccountControls {
    // The number and holder edits.
    bool Fields = false;
    bool List = false;
    bool New = false;
    bool Ok = false;
    bool Save = false;
    bool Cancel = false;
    bool Delete = false;
};

// What the write of the dialog's values answers.
struct TSettingsWrite {
    // Empty when the settings were written; else what is shown, and the
    // store is as it was before the write.
    QString Error;
    // The language differs from the one the dialog was filled with: the
    // change takes effect at the next start, which is said once.
    bool LanguageChanged = false;
};

// The deposit accounts of the "Global Settings" dialog, free of widgets: the
// list of entries ("number holder", in the order the sorted list shows
// them), the selected entry, the account added or edited above the list, and
// the write of the dialog's values into the settings store with rollback.
class TDepositAccountsModel
{
public:
    // The store's accounts and language, nothing selected or edited.
    void Load(const TMainIniStorage &store);
    // The dialog is shown: no edit is under way.
    void Shown() { m_editing = false; }

    const QStringList &Entries() const { return m_entries; }
    int Selected() const { return m_selected; }
    bool Adding() const { return m_adding; }
    bool Editing() const { return m_editing; }

    // The list moved to entry `index`, -1 for none.
    void Select(int index);
    // The list got the focus: it selects its first entry when none is.
    void Enter();
    // The number and holder the edits show: the selected entry's number and
    // the holder of the first entry with that number; empty while none is
    // selected or a new account is typed.
    QString ShownNumber() const;
    QString ShownHolder() const;

    // "New": a new account is typed into empty edits.
    void New();
    // A number or holder was typed: an edit while adding or while an entry
    // is selected.
    void Changed();
    // "Save": the typed account replaces the selected entry, or joins the
    // list when one is added, and is selected. Refused, with the message
    // answered, when another entry has its number; the edit stays then.
    QString Save(const QString &number, const QString &holder);
    // "Cancel": the edit is dropped, the selected entry is shown again.
    void Cancel();
    // "Delete" after the user agreed: the selected entry goes and the one
    // after it (else the last) is selected.
    void Delete();

    // `typedNumber` is the number edit's text.
    TDepositAccountControls Controls(const QString &typedNumber) const;

    // Writes the accounts, `senderName`, `workingDir` (the default folder
    // when empty, which must exist or be made) and `languageCode` into the
    // store and the store's account settings to its file.
    TSettingsWrite Write(TMainIniStorage &store, const QString &senderName, const QString &workingDir,
                         const QString &languageCode);

private:
    // The index of the first entry with `number`, -1 when there is none.
    int IndexOfNumber(const QString &number) const;
    void Sort();

    QStringList m_entries;
    int m_selected = -1;
    bool m_adding = false;
    bool m_editing = false;
    QString m_filledLanguage;
};
