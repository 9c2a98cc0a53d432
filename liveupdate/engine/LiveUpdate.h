#pragma once

#include "LUlib.h"
#include "LoadData.h"
#include "TPackageManager.h"
#include "Versions.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TRunLock;
class TIniFile;

// The update client's engine: the settings of "LUBrenviktool.ini", the
// facts about this installation (countries, installed forms and programs)
// and the item lists the check and the windows work on.
class TLiveUpdate
{
public:
    explicit TLiveUpdate(QObject *form = nullptr);
    ~TLiveUpdate();
    TLiveUpdate(const TLiveUpdate &) = delete;
    TLiveUpdate &operator=(const TLiveUpdate &) = delete;

    // Reads the settings file, which is first made from the installed default
    // when it is missing. Without any settings file the run is over (Running
    // cleared; told in a message box when interactive).
    void ReadSettings();
    // Reads countries and installed forms; again after each installation.
    void ReadInstallation();
    // One file entry per installed application that names an existing program.
    void ReadInstalledSoftware(const QStringList &applications, TSoftware &software) const;
    // Selects the display language and opens the dictionary beside the program.
    void LoadClientTranslations(const QString &languageCode);
    // One client per settings folder: takes the lock beside the settings file
    // for the whole run. False, with the message to show in `refusal`, when
    // another running client holds it (`heldByAnother` then true) or the
    // lock file cannot be used.
    bool TakeRunLock(QString &refusal, bool &heldByAnother);
    bool HoldsRunLock() const;

    // An update server's value in [Live Update URLs] as the URL to fetch.
    static QString ServerUrl(const QString &value);

    // The check run: fetches every server's definition, keeps what applies,
    // writes "server.xml" and tells the caller what is new. Clears Running.
    void CheckForUpdates();
    // Loads the crypto library, "server.xml" and the download record for the
    // main window; clears Running when one of them fails.
    void StartInteractive();
    // A message box when interactive, else the "ERROR" status file.
    void ReportError(const QString &message);
    // The version level of the definition in Loader.Document.
    int GetVersionLevel();
    void UpdateStatuses();
    void FilterByStatus(const QString &status);
    // Writes every item to "server.xml" (statuses decided first).
    bool WritePackageList();
    // Forgets downloads whose package file has gone; makes the record when missing.
    bool PruneDownloadRecord();

    // The Download and Install commands on the ticked items (or the current one).
    void Download(TUpdateObject *currentItem);
    void Install(TUpdateObject *currentItem);
    void DeleteInstalledDownloads();

    // Sends the new-updates e-mail to the addresses of [Live Update e-mails].
    int SendNotice();

    TPackageManager Packages{Loader};

    TUpdateItemList Items;
    TUpdateItemView FilteredItems;
    TUpdateItemView SelectedItems;
    TUpdateItemView InstalledNow;
    TSoftware InstalledSoftware;
    Te3FormList InstalledForms;
    QStringList Countries;
    QString InstDir;      // with a trailing "/", blank when not configured
    QStringList Urls;     // "key=value" lines, in file order
    double TimeStamp = 0; // days since 30 December 1899
    TLoadDataUnit Loader;
    QString MaintDir;
    QString UpdateDir;
    QStringList Applications;
    bool Running = true;
    // Set when the run lock refused this run: the program ends with
    // ClientRefusedExitCode.
    bool RefusedToRun = false;
    QPointer<QObject> Form;
    quint8 VersionLevel = 2;
    QString InstalledIniName;

    // Translates the window's own texts once the dictionary is open; set by
    // the main window.
    std::function<void()> TranslateForm;

private:
    std::unique_ptr<TRunLock> m_runLock;

    void ReadFolders(const TIniFile &ini);
    void PreparePackages();
    // Drops from the views every item that Items no longer holds.
    void PruneViews();
    void ReadServer(const QString &url, QString &errors, bool &loaded);
};

// One value of an ini file, opened and closed for this call.
QString ReadIniString(const QString &fileName, const QString &section, const QString &key,
                      const QString &defaultValue);

// The version text of a program file; "1.1.0000.00" for a file without a
// version resource.
QString GetExeVersion(const QString &fileName);

// The stored proxy password in clear: Base64 of a protected block, or of the
// password itself in the older plain form. A block that does not open, or a
// value that is not Base64, gives an empty password.
QString ReadProxyPassword(const QString &storedValue);

// The common application data folder with a trailing "/" (the program folder
// when it cannot be had), and the settings file below it.
QString GetCommonDataFolder();
QString GetClientIniFileName();
// "Brenvik Tool/config" below the common data folder.
QString GetClientConfigFolder();
