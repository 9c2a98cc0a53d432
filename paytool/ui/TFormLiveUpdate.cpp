/*
 * Edits the update settings: the check interval and the on/off switch live in the main settings,
 * and the server list and proxy settings live in the update client's ini file. The first
 * activation loads both with m_filling set, so the controls' change handlers do not enable Save;
 * any later change does. Saving collects the client-file values, keeps only those that differ from
 * the snapshot m_clientSeen, writes them and updates the snapshot, then stores the main settings.
 * Check Now saves first, runs the update, then reloads.
 */
#include "TFormLiveUpdate.h"

#include "ApplicationTitle.h"
#include "ClientDefaultSettings.h"
#include "ClientSettingsKeys.h"
#include "DataProtection.h"
#include "DayNumber.h"
#include "EIniFileError.h"
#include "IniFileErrorText.h"
#include "FlagScope.h"
#include "IniFile.h"
#include "LUUtils.h"
#include "MainIniStorage.h"
#include "MessageNotifier.h"
#include "MessageTexts.h"
#include "PlacedControls.h"
#include "ProgramGlobals.h"
#include "ShortDateText.h"
#include "StrictInteger.h"
#include "Te3_CheckBox.h"
#include "Te3_ComboBox.h"
#include "Te3_Edit.h"
#include "Te3_Label.h"
#include "Te3_Panel.h"
#include "Te3_SpeedButton.h"

TFormLiveUpdate::TFormLiveUpdate(QWidget *owner) : TMLForm(owner)
{
    setObjectName(QStringLiteral("FormLiveUpdate"));
    SetCaption(QStringLiteral("Live Update"));
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    SetClientSize(377, 317);
    BuildControls();
    SetActiveControl(spbCancel);
    OnActivate = [this] { FormActivate(); };
    endLoad();
}

void TFormLiveUpdate::BuildControls()
{
    chkEnabSoftUpdate = CreatePlaced<Te3_CheckBox>(this, QStringLiteral("chkEnabSoftUpdate"), QRect(8, 8, 300, 17));
    chkEnabSoftUpdate->SetCaption(QStringLiteral("Enable software update system"));
    // Every edit, box and check box reports to OnChangeHandler, which is the one place Save gets
    // enabled.
    chkEnabSoftUpdate->OnClick = [this] { OnChangeHandler(); };

    lblCheckEvery = CreateCaptionLabel(this, QStringLiteral("lblCheckEvery"), QStringLiteral("Check for update every"),
                                       QRect(26, 36, 170, 13));
    // Its end meets the interval, however long the translation.
    lblCheckEvery->SetAlignment(taRightJustify);
    edUpdateRate = CreatePlaced<Te3_Edit>(this, QStringLiteral("edUpdateRate"), QRect(200, 32, 48, 21));
    edUpdateRate->SetEditType(TEditTypes::etEnumeration);
    edUpdateRate->SetEnumerationChar(QStringLiteral("0123456789"));
    // Five characters from the digit set; on save, DaysOfText still parses the text.
    edUpdateRate->SetMaxLength(5);
    edUpdateRate->OnChange = [this] { OnChangeHandler(); };
    lblCheckEvery->SetFocusControl(edUpdateRate);
    lblDays = CreateCaptionLabel(this, QStringLiteral("lblDays"), QStringLiteral("day(s)"), QRect(254, 36, 80, 13));

    lblServLocation = CreateCaptionLabel(this, QStringLiteral("lblServLocation"),
                                         QStringLiteral("Live Update server location:"), QRect(8, 64, 250, 13));
    cmbServLocation = CreatePlaced<Te3_ComboBox>(this, QStringLiteral("cmbServLocation"), QRect(8, 80, 361, 21));
    // A drop-down list: the user picks one of the loaded servers and cannot type a new one.
    cmbServLocation->SetStyle(csDropDownList);
    cmbServLocation->OnChange = [this] { OnChangeHandler(); };
    lblServLocation->SetFocusControl(cmbServLocation);

    lblLastUpdate = CreateCaptionLabel(this, QStringLiteral("lblLastUpdate"), QString(), QRect(8, 114, 270, 13));
    spbCheckNow =
        CreateTabButton(this, QStringLiteral("spbCheckNow"), QStringLiteral("Check Now"), QRect(284, 109, 85, 23));
    spbCheckNow->OnClick = [this] { spbCheckNowClick(); };

    BuildProxyPanel();

    spbSave = CreateTabButton(this, QStringLiteral("spbSave"), QStringLiteral("&Save"), QRect(210, 284, 75, 25));
    spbSave->OnClick = [this] { spbSaveClick(); };
    spbCancel = CreateTabButton(this, QStringLiteral("spbCancel"), QStringLiteral("&Close"), QRect(294, 284, 75, 25));
    // Close ends the dialog through its modal result without saving, so unsaved edits are dropped.
    spbCancel->SetModalResult(mrCancel);
}

void TFormLiveUpdate::BuildProxyPanel()
{
    pnlProxy = CreatePlaced<Te3_Panel>(this, QStringLiteral("pnlProxy"), QRect(8, 142, 361, 134));
    pnlProxy->SetBevelOuter(bvLowered);
    pnlProxy->SetBevelInner(bvRaised);
    pnlProxy->SetCaption(QString());

    lblProxySettings = CreateCaptionLabel(pnlProxy, QStringLiteral("lblProxySettings"),
                                          QStringLiteral("Proxy settings"), QRect(8, 8, 200, 13));
    MakeBold(lblProxySettings);

    lblProxy =
        CreateCaptionLabel(pnlProxy, QStringLiteral("lblProxy"), QStringLiteral("Proxy server:"), QRect(8, 34, 90, 13));
    edProxy = CreatePlaced<Te3_Edit>(pnlProxy, QStringLiteral("edProxy"), QRect(100, 30, 170, 21));
    edProxy->OnChange = [this] { OnChangeHandler(); };
    lblProxy->SetFocusControl(edProxy);
    lblPortColon =
        CreateCaptionLabel(pnlProxy, QStringLiteral("lblPortColon"), QStringLiteral(":"), QRect(275, 34, 6, 13));
    edPort = CreatePlaced<Te3_Edit>(pnlProxy, QStringLiteral("edPort"), QRect(285, 30, 66, 21));
    edPort->SetEditType(TEditTypes::etEnumeration);
    edPort->SetEnumerationChar(QStringLiteral("0123456789"));
    edPort->OnChange = [this] { OnChangeHandler(); };
    // Its label is the ":" between server and port: a screen reader reads it
    // by this name.
    edPort->setAccessibleName(MessageText(QStringLiteral("Port")));
    lblPortHint = CreateCaptionLabel(pnlProxy, QStringLiteral("lblPortHint"), QStringLiteral("(eg Proxy : 8080)"),
                                     QRect(100, 54, 170, 13));

    lblUserName =
        CreateCaptionLabel(pnlProxy, QStringLiteral("lblUserName"), QStringLiteral("Username:"), QRect(8, 78, 90, 13));
    edUserName = CreatePlaced<Te3_Edit>(pnlProxy, QStringLiteral("edUserName"), QRect(100, 74, 170, 21));
    edUserName->OnChange = [this] { OnChangeHandler(); };
    lblUserName->SetFocusControl(edUserName);
    lblPassword =
        CreateCaptionLabel(pnlProxy, QStringLiteral("lblPassword"), QStringLiteral("Password:"), QRect(8, 106, 90, 13));
    edtPassword = CreatePlaced<Te3_Edit>(pnlProxy, QStringLiteral("edtPassword"), QRect(100, 102, 170, 21));
    // The password is shown as asterisks, but the edit's text is the plain password that gets
    // compared with m_seenPassword.
    edtPassword->SetPasswordChar(u'*');
    edtPassword->OnChange = [this] { OnChangeHandler(); };
    lblPassword->SetFocusControl(edtPassword);
}

QStringList TFormLiveUpdate::ServersToWrite(const QStringList &servers, const QString &chosen)
{
    QStringList written;
    const QString trimmedChosen = chosen.trimmed();
    // An empty list means nothing is written, even when a server is chosen.
    if (servers.isEmpty())
        return written;
    // Example: servers "a", " b" and "c" with "b" chosen give "b", "a", "c". The choice goes
    // first, its trimmed twin " b" is dropped, and blank entries are dropped too.
    if (!trimmedChosen.isEmpty())
        written.append(chosen);
    for (const QString &server : servers) {
        const QString trimmed = server.trimmed();
        if (!trimmed.isEmpty() && trimmed != trimmedChosen)
            written.append(server);
    }
    return written;
}

int TFormLiveUpdate::DaysOfText(const QString &text)
{
    // " 7 " gives 7; empty or non-numeric text gives 0.
    return ParseStrictInteger(text.trimmed()).value_or(0);
}

void TFormLiveUpdate::FormActivate()
{
    // Only the first activation loads: a message box or another program
    // that took the focus must not throw away what the user typed.
    if (m_loaded)
        return;
    m_loaded = true;
    LoadSettings();
    // Loading has just set every control, so nothing is unsaved yet.
    spbSave->SetEnabled(false);
}

void TFormLiveUpdate::OnChangeHandler()
{
    // Changes made while loading come from filling the controls, not from the user.
    if (!m_filling)
        spbSave->SetEnabled(true);
}

void TFormLiveUpdate::LoadSettings()
{
    // Keeps m_filling set until this method ends, even if it throws.
    const TFlagScope filling(m_filling);
    const TIniFile client = TIniFile::ReadOnce(UpdateClientIniFileName());
    // Both ChangesTo and the server comparison diff against this snapshot, so it has to match the
    // file as it was last read or written.
    m_clientSeen = client.Contents();
    QStringList servers;
    // Servers come in the order of their keys in the section. The first is selected, or none (-1)
    // when the section is empty.
    for (const QString &key : client.ReadSection(ClientSettingsKeys::ServerUrls))
        servers.append(client.ReadString(ClientSettingsKeys::ServerUrls, key, QString()));
    cmbServLocation->SetItems(servers);
    cmbServLocation->SetItemIndex(servers.isEmpty() ? -1 : 0);

    const TMainIniStorage &store = MainIniStorage();
    edUpdateRate->SetText(QString::number(store.Days));
    chkEnabSoftUpdate->SetChecked(store.Update);

    edProxy->SetText(client.ReadString(ClientSettingsKeys::LiveUpdate, ClientSettingsKeys::ProxyServer, QString()));
    edPort->SetText(client.ReadString(ClientSettingsKeys::LiveUpdate, ClientSettingsKeys::ProxyPort, QString()));
    edUserName->SetText(client.ReadString(ClientSettingsKeys::LiveUpdate, ClientSettingsKeys::ProxyUser, QString()));
    // The stored value is turned back into the plain password, which m_seenPassword keeps so a
    // save can tell whether the user changed it.
    m_seenPassword =
        DataProtection::readStoredSecret(client.ReadString(ClientSettingsKeys::LiveUpdate, ClientSettingsKeys::ProxyPassword, QString()));
    edtPassword->SetText(m_seenPassword);
    ShowLastUpdate();
}

void TFormLiveUpdate::ShowLastUpdate()
{
    // Before the first check the settings hold day 0, which is no day a
    // check ran on.
    const QDate last = MainIniStorage().LastUpdate;
    // Day 0 or an invalid date shows "never"; any later day shows the short date.
    const bool never = !last.isValid() || DayNumber::fromDate(last) <= 0;
    lblLastUpdate->SetCaption(MessageTextWith(QStringLiteral("Last update: %s"),
                                              never ? MessageText(QStringLiteral("never")) : ShortDateText(last)));
}

bool TFormLiveUpdate::AddClientSettings(TIniChanges &changes) const
{
    // A password protected anew never reads as the stored one: it is written
    // only when it was changed.
    const QString typedPassword = edtPassword->Text().trimmed();
    // The trimmed text is compared, so spaces added around the password do not count as a change.
    if (typedPassword != m_seenPassword) {
        const std::optional<QString> password = DataProtection::storeSecret(typedPassword);
        // A failed protection stops the save before anything else goes into changes.
        if (!password) {
            MessageNotifier().Show(
                TMsgDlgType::mtError, ApplicationTitle(),
                MessageText(QStringLiteral("The proxy password cannot be stored safely; nothing was saved.")),
                {QStringLiteral("&OK")});
            return false;
        }
        changes.WriteString(ClientSettingsKeys::LiveUpdate, ClientSettingsKeys::ProxyPassword, *password);
    }
    // The list is written anew, and only when it is another.
    const QStringList servers = ServersToWrite(cmbServLocation->Items().Strings(), cmbServLocation->Text());
    QStringList seenServers;
    // The stored list, read in key order, so the two lists compare item by item.
    for (const QString &key : m_clientSeen.Keys(ClientSettingsKeys::ServerUrls))
        seenServers.append(m_clientSeen.Value(ClientSettingsKeys::ServerUrls, key).value_or(QString()));
    // Example: stored "a", "b" against written "b", "a" differ, so the section is erased and
    // rewritten as keys 1 and 2 in the new order.
    if (servers != seenServers) {
        changes.EraseSection(ClientSettingsKeys::ServerUrls);
        for (int index = 0; index < servers.size(); ++index)
            changes.WriteString(ClientSettingsKeys::ServerUrls, ClientSettingsKeys::ServerUrlKey(index + 1), servers[index]);
    }
    // These values are added on every save; ChangesTo in SaveSettings drops those equal to the
    // snapshot, so unchanged values never reach the file.
    changes.WriteString(ClientSettingsKeys::LiveUpdate, ClientSettingsKeys::ProxyServer, edProxy->Text().trimmed())
        .WriteString(ClientSettingsKeys::LiveUpdate, ClientSettingsKeys::ProxyPort, edPort->Text().trimmed())
        .WriteString(ClientSettingsKeys::LiveUpdate, ClientSettingsKeys::ProxyUser, edUserName->Text().trimmed())
        .WriteString(ClientSettingsKeys::Common, ClientSettingsKeys::DefaultLanguage, MainIniStorage().Language);
    return true;
}

bool TFormLiveUpdate::SaveSettings()
{
    TMainIniStorage &store = MainIniStorage();
    // Kept so the main settings can be restored if a write fails below.
    const int days = store.Days;
    const bool update = store.Update;
    try {
        const QString clientIni = UpdateClientIniFileName();
        // A client file made here without the client's default would lack
        // the folders the client needs for every download.
        TClientDefaultSettings::CreateSettingsFile(clientIni, store.MainDir);
        TIniChanges changes;
        // A failed password store returns before any file is written or any setting is changed.
        if (!AddClientSettings(changes))
            return false;
        // Only entries that differ from the snapshot go to the file.
        const TIniChanges changed = changes.ChangesTo(m_clientSeen);
        TIniFile(clientIni).Apply(changed);
        // The snapshot follows the file, so the next save diffs against what is now stored;
        // m_seenPassword likewise takes the password just written.
        changed.ApplyTo(m_clientSeen);
        m_seenPassword = edtPassword->Text().trimmed();
        // Text such as "abc" saves 0 days.
        store.Days = DaysOfText(edUpdateRate->Text());
        store.Update = chkEnabSoftUpdate->Checked();
        // If this throws EIniFileError, the catch restores Days and Update to their values from
        // before this save.
        store.WriteLiveUpdateSettings();
    } catch (const EIniFileError &error) {
        store.Days = days;
        store.Update = update;
        MessageNotifier().Show(TMsgDlgType::mtError, ApplicationTitle(), IniFileErrorText(error),
                               {QStringLiteral("&OK")});
        return false;
    }
    return true;
}

void TFormLiveUpdate::spbSaveClick()
{
    // A failed save leaves Save enabled for another attempt.
    if (SaveSettings())
        spbSave->SetEnabled(false);
}

void TFormLiveUpdate::spbCheckNowClick()
{
    // The update runs with the settings on screen, so they are saved first; a failed save stops
    // here.
    if (!SaveSettings())
        return;
    RunLiveUpdate(MainIniStorage().MainDir);
    // Rereads both files and the last update date after the run; m_loaded stays set, so activation
    // does not load again.
    LoadSettings();
    spbSave->SetEnabled(false);
}
