#pragma once

#include "DepositAccountsModel.h"
#include "TMLForm.h"

#include <QString>
#include <QStringList>

class Te3_ComboBox;
class Te3_Edit;
class Te3_Label;
class Te3_ListBox;
class Te3_Panel;
class Te3_SpeedButton;

// "Global Settings": the interface language, the default working folder, the
// sender's name and the deposit accounts fees are paid from. Reads the
// settings store when it is made; "&OK" writes the store's account settings
// to its file and ends the dialog only when that succeeded.
//
// The accounts are edited one at a time above their list: "New" starts a new
// one, "Save" and "Cancel" end the edit, "Delete" asks and removes the
// selected one. A list entry is the number, a blank and the holder; the
// store keeps it as number=holder. The list, the edit and the write are
// TDepositAccountsModel's; the dialog forwards its events and shows it.
class TFormDepositAccounts final : public TMLForm
{
    Q_OBJECT

public:
    explicit TFormDepositAccounts(QWidget *owner = nullptr);

    // The index of `code` in the language list ignoring case; -1 for any
    // other code. The code of an index; "en" for none.
    static int LanguageIndexOfCode(const QString &code);
    static QString LanguageCodeOfIndex(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The components on the form.
    Te3_Label *lblLanguage;
    Te3_ComboBox *cmbLanguage;
    Te3_Label *lblDefWorkDir;
    Te3_Edit *edDefWorkDir;
    Te3_SpeedButton *spbAddDir;
    Te3_Label *lblSenderName;
    Te3_Edit *edSenderName;
    Te3_Panel *pnlDepAccounts;
    Te3_Label *lblDepAccounts;
    Te3_Label *lblDepAccNum;
    Te3_Edit *edtDepAccNum;
    Te3_Label *lblDefAccHolder;
    Te3_Edit *edtDefAccHolder;
    Te3_SpeedButton *spbAddDepAccount;
    Te3_SpeedButton *spbSave;
    Te3_SpeedButton *spbCancel;
    Te3_SpeedButton *spbDelDepAccount;
    Te3_Label *lblExistingAccounts;
    Te3_ListBox *lbxDepAccounts;
    Te3_SpeedButton *btnOK;
    Te3_SpeedButton *btnCancel;

    void FormCreate() override;
    void FormShow();
    void btnOKClick();
    void spbAddDirClick();
    void spbAddDepAccountClick();
    void spbSaveClick();
    void spbCancelClick();
    void spbDelDepAccountClick();
    void lbxDepAccountsClick();
    void lbxDepAccountsEnter();
    void edtChange();

    // Writes the dialog's values into the store and the store's account
    // settings to its file; on a failure shows it (the store is put back)
    // and answers false.
    bool WriteSettings();
    // Enables the account buttons and fields for browsing or editing.
    void UpdateAccountControls();
    // The number and holder edits show the model's account.
    void ShowSelectedAccount();
    // The list shows the model's entries and selection.
    void ShowEntries();
    void SelectEntry(int index);
    void BuildControls();
    void BuildAccountPanel();

    TDepositAccountsModel m_model;
    // Set while code fills the controls: their change events are no edits.
    bool m_filling = false;
};
