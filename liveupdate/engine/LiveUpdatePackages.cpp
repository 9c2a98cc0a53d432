// The engine's Download and Install commands and the e-mail notice.

#include "LiveUpdate.h"

#include "ClientDefaultSettings.h"
#include "ClientGlobals.h"
#include "ClientSettingsKeys.h"
#include "IniFile.h"
#include "KnownFolders.h"
#include "LUConst.h"
#include "ReplaceAllText.h"
#include "SendMail.h"
#include "TStringListExt.h"

void TLiveUpdate::PreparePackages()
{
    // Copied on each command, so the package manager always works with the engine's current
    // folders and files.
    Packages.InstDir = InstDir;
    Packages.MaintDir = MaintDir;
    Packages.UpdateDir = UpdateDir;
    Packages.InstalledIniName = InstalledIniName;
    Packages.DownloadRecordFile = DownloadRecordFile;
    const QString &trustStore = ClientSettingsKeys::PKCSTrustStore;
    // The trust store is resolved from the configured value through InstalledFilePath, with the
    // program folder as base.
    Packages.Verifier.TrustStoreFile = TClientDefaultSettings::InstalledFilePath(
        ClientSettingsKeys::LiveUpdate, trustStore, TIniFile(ClientIniFileName).ReadString(ClientSettingsKeys::LiveUpdate, trustStore, QString()),
        KnownFolders::programFolder());
    // Crypto.log is placed through besideProgram, with the config folder passed as its second
    // argument.
    Packages.Verifier.CryptoLogFile = KnownFolders::besideProgram(QStringLiteral("Crypto.log"), GetClientConfigFolder());
}

void TLiveUpdate::Download(TUpdateObject *currentItem)
{
    PreparePackages();
    Packages.Download(SelectedItems, currentItem);
}

void TLiveUpdate::Install(TUpdateObject *currentItem)
{
    PreparePackages();
    Packages.Install(SelectedItems, currentItem);
    // The manager's list of what was just installed is copied back for the windows and for
    // DeleteInstalledDownloads.
    InstalledNow = Packages.InstalledNow;
}

void TLiveUpdate::DeleteInstalledDownloads()
{
    PreparePackages();
    // The list is handed back first, since the manager works on its own copy; it is cleared
    // afterwards so the next command starts empty.
    Packages.InstalledNow = InstalledNow;
    Packages.DeleteInstalledDownloads(InstalledForms);
    InstalledNow.clear();
}

int TLiveUpdate::SendNotice()
{
    const TIniFile ini(ClientIniFileName);
    const QString server = ini.ReadString(ClientSettingsKeys::LiveUpdate, ClientSettingsKeys::EMailServer, QString());
    const QString from = ini.ReadString(ClientSettingsKeys::LiveUpdate, ClientSettingsKeys::EMailFrom, QString());
    TStringListExt list(ini.ReadSectionValues(QStringLiteral("Live Update e-mails")));

    QString recipients = list.ValuesText();
    // Commas and semicolons become line breaks: "a@x,b@y;c@z" gives three lines, one address each.
    recipients = ReplaceAllText(recipients, QStringLiteral(","), QStringLiteral("\r\n"));
    recipients = ReplaceAllText(recipients, QStringLiteral(";"), QStringLiteral("\r\n"));
    // The list then keeps the conversation's transcript, which is dropped.
    list.clear();
    // The cleared list receives the transcript; SendMail's result is returned as it is.
    return SendMail(server, from, recipients, &list, csMailMessage, QStringLiteral("Live Update"));
}
