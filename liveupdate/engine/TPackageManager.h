#pragma once

#include "LUlib.h"
#include "TPackageVerifier.h"

#include <QString>

class TLoadDataUnit;
class TWaitNotice;
class Te3FormList;

// Download and Install of offered items: fetches each signed package, checks
// it and unpacks its content beside the other downloads, hands maintenance
// content to the payment tool's update folder and records what was done.
// Nothing unpacked is ever run.
class TPackageManager
{
public:
    explicit TPackageManager(TLoadDataUnit &loader);

    // Folders with a trailing "/"; blank when not configured.
    QString InstDir;
    QString MaintDir;
    QString UpdateDir;
    QString InstalledIniName;   // the installed-state file
    QString DownloadRecordFile; // "live_update_def_3_20.xml"

    TPackageVerifier Verifier;
    TWaitNotice *WaitNotice = nullptr; // not owned; none: no notice is shown
    TUpdateItemView InstalledNow;      // the items the last Install installed

    // The ticked items, or the current item alone when none is ticked.
    // Clears the ticks at the end.
    void Download(TUpdateItemView &selected, TUpdateObject *current);
    void Install(TUpdateItemView &selected, TUpdateObject *current);
    // Deletes package, unpacked target and package name file of every item
    // just installed that is now an installed form version.
    void DeleteInstalledDownloads(const Te3FormList &installedForms);

    // The package check, with the waiting notice shown meanwhile.
    bool VerifyPackage(const QString &packageFile, const QString &targetFile);

    // Where the content of `item`'s package (file name `name`) is unpacked:
    // the item's id with ".exe" or ".zip" in its folder. Empty when it cannot
    // be: an id that is not a plain file name, a package of another id, a
    // maintenance item without its package name file (the cause has been
    // shown). With `ensureFolder` the folder is created.
    QString GetTargetPath(const TUpdateObject &item, const QString &name, bool ensureFolder) const;

    // Maintenance items first in their order, then installations and
    // patches in reverse order.
    static TUpdateItemView MoveSoftwareLast(const TUpdateItemView &items);

private:
    TUpdateItemView ItemsToProcess(const TUpdateItemView &selected, TUpdateObject *current) const;
    void DownloadItem(TUpdateObject &item, TUpdateXmlDocument &record);
    void InstallItem(TUpdateObject &item, class TIniFile &installed);
    // Why no package verifies: names the trust store setting and its file.
    QString TrustStoreText() const;
    // The package name file that records the download of a maintenance item.
    QString PackageNameFile(const TUpdateObject &item) const;
    // Removes that record, so that the item cannot be installed unverified.
    void ForgetDownload(const TUpdateObject &item) const;

    TLoadDataUnit &m_loader;
};

// The file name in the package name file: its first line.
// Shows the missing-file message and raises the silent abort (EAbort) when it
// is missing.
QString ReadPackageName(const QString &fileName);
