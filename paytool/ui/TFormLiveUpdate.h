#pragma once

#include "IniDocument.h"
#include "TMLForm.h"

#include <QString>
#include <QStringList>

class TIniChanges;
class Te3_CheckBox;
class Te3_ComboBox;
class Te3_Edit;
class Te3_Label;
class Te3_Panel;
class Te3_SpeedButton;

// "Live Update": whether and how often the payment tool offers an update run,
// which update server the client asks first and the proxy it connects
// through. The check settings live in the payment tool's settings, the
// servers, the proxy and the language in the update client's settings file.
// "Check Now" saves and runs live update at once.
class TFormLiveUpdate final : public TMLForm
{
    Q_OBJECT

public:
    explicit TFormLiveUpdate(QWidget *owner = nullptr);

    // Fills the controls from both settings files; "&Save" stays as it is.
    void LoadSettings();
    // Writes the controls back: the client file in one replace, then Days
    // and Update through the settings store. Of the client file only the keys
    // whose value differs from what LoadSettings read are written, so that
    // what another copy of the program wrote meanwhile to the others stays.
    // A failure is shown, the store's Days and Update are put back and the
    // answer is false.
    bool SaveSettings();

    // The client file's server keys in the order they are written: the
    // chosen server first, then the others in list order without blanks and
    // without repeats of the chosen one.
    static QStringList ServersToWrite(const QStringList &servers, const QString &chosen);
    // The interval as typed: its integer value, 0 when it is none.
    static int DaysOfText(const QString &text);

private:
    // The components on the form.
    Te3_CheckBox *chkEnabSoftUpdate;
    Te3_Label *lblCheckEvery;
    Te3_Edit *edUpdateRate;
    Te3_Label *lblDays;
    Te3_Label *lblServLocation;
    Te3_ComboBox *cmbServLocation;
    Te3_Label *lblLastUpdate;
    Te3_SpeedButton *spbCheckNow;
    Te3_Panel *pnlProxy;
    Te3_Label *lblProxySettings;
    Te3_Label *lblProxy;
    Te3_Edit *edProxy;
    Te3_Label *lblPortColon;
    Te3_Edit *edPort;
    Te3_Label *lblPortHint;
    Te3_Label *lblUserName;
    Te3_Edit *edUserName;
    Te3_Label *lblPassword;
    Te3_Edit *edtPassword;
    Te3_SpeedButton *spbSave;
    Te3_SpeedButton *spbCancel;

    void FormActivate();
    void OnChangeHandler();
    void spbSaveClick();
    void spbCheckNowClick();

    void BuildControls();
    void BuildProxyPanel();
    void ShowLastUpdate();
    // The client file's changes; false (with the message shown) when the
    // password cannot be protected.
    bool AddClientSettings(TIniChanges &changes) const;

    // The client file as LoadSettings read it or SaveSettings wrote it, and
    // the password it held.
    TIniDocument m_clientSeen;
    QString m_seenPassword;
    bool m_loaded = false;
    // Set while code fills the controls: their change events are no edits.
    bool m_filling = false;
};
