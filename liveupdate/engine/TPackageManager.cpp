#include "TPackageManager.h"

#include "Exceptions.h"
#include "IniFile.h"
#include "LUConst.h"
#include "LoadData.h"
#include "MessageNotifier.h"
#include "NewFileMode.h"
#include "PlainFileName.h"
#include "TWaitNotice.h"
#include "Versions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <algorithm>

namespace {

void ShowMessage(const QString &text)
{
    MessageNotifier().Show(TMsgDlgType::mtCustom, csApplicationTitle, text, {QStringLiteral("OK")});
}

QString FileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

// A package file is named by its item's id and the extension of its URL's
// file name: "<id>" or "<id>.<extension without a dot>".
bool IsPackageOf(const QString &packageName, const QString &id)
{
    if (packageName == id)
        return true;
    return packageName.startsWith(id + u'.') && !packageName.mid(id.size() + 1).contains(u'.');
}

bool EnsureFolder(const QString &folder)
{
    return QFileInfo(folder).isDir() || QDir().mkpath(folder);
}

// Copies `source` into `folder` under its own name, replacing an older copy
// only once the new one is whole.
bool CopyReplacing(const QString &source, const QString &folder)
{
    const QString target = folder + FileNameOf(source);
    QFile input(source);
    QTemporaryFile output(target + QStringLiteral(".XXXXXX"));
    if (!input.open(QIODevice::ReadOnly) || !output.open())
        return false;
    while (!input.atEnd()) {
        const QByteArray block = input.read(1 << 16);
        if (block.isEmpty() || output.write(block) != block.size())
            return false;
    }
    if (!output.flush() || !GiveNewFileMode(output.fileName()))
        return false;
    QFile::remove(target);
    if (!output.rename(target))
        return false;
    output.setAutoRemove(false);
    return true;
}

} // namespace

QString ReadPackageName(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessage(FormatText(csMsgMainTxtFileNotExists, fileName));
        throw EAbort();
    }
    return QString::fromUtf8(file.readLine()).trimmed();
}

TPackageManager::TPackageManager(TLoadDataUnit &loader) : m_loader(loader) {}

TUpdateItemView TPackageManager::MoveSoftwareLast(const TUpdateItemView &items)
{
    TUpdateItemView ordered;
    TUpdateItemView software;
    for (TUpdateObject *item : items) {
        if (item->Kind() == TUpdateKind::Maintenance)
            ordered.append(item);
        else
            software.prepend(item);
    }
    return ordered + software;
}

TUpdateItemView TPackageManager::ItemsToProcess(const TUpdateItemView &selected, TUpdateObject *current) const
{
    if (!selected.isEmpty())
        return MoveSoftwareLast(selected);
    return current ? TUpdateItemView{current} : TUpdateItemView{};
}

QString TPackageManager::GetTargetPath(const TUpdateObject &item, const QString &name, bool ensureFolder) const
{
    // The id names files: nothing is built from one that is not a plain file name.
    if (!IsPlainItemId(item.Id) || !IsPackageOf(name, item.Id))
        return {};
    const bool maintenance = item.Kind() == TUpdateKind::Maintenance;
    const QString folder = maintenance ? MaintDir : InstDir;
    const QString extension = maintenance ? QStringLiteral(".zip") : QStringLiteral(".exe");
    // A maintenance item is unpacked only while its package name file records
    // the download; the name in it is the URL's and names nothing here.
    if (maintenance) {
        const QString recorded = ReadPackageName(PackageNameFile(item));
        if (recorded.isEmpty() || !IsPlainFileName(recorded))
            return {};
    }
    if (folder.trimmed().isEmpty()) {
        ShowMessage(FormatText(csMsgCannotCreateDir, maintenance ? QStringLiteral("MaintDir") : QStringLiteral("InstDir")));
        return {};
    }
    if (ensureFolder && !EnsureFolder(folder)) {
        ShowMessage(FormatText(csMsgCannotCreateDir, folder));
        return {};
    }
    // Named by the id, so that no two items ever share a target.
    return folder + item.Id + extension;
}

QString TPackageManager::TrustStoreText() const
{
    return FormatText(csMsgTrustStoreUnusable, Verifier.TrustStoreFile);
}

QString TPackageManager::PackageNameFile(const TUpdateObject &item) const
{
    return m_loader.PKCSDir + item.Id + QStringLiteral(".txt");
}

bool TPackageManager::VerifyPackage(const QString &packageFile, const QString &targetFile)
{
    if (WaitNotice)
        WaitNotice->Open(csMsgCaptionWarning, csMsgVerifingIsInProgress);
    QCoreApplication::processEvents();
    const auto closeNotice = qScopeGuard([this] {
        if (WaitNotice)
            WaitNotice->Close();
        QCoreApplication::processEvents();
    });
    return Verifier.VerifyPkcs7File(packageFile, targetFile, true);
}

void TPackageManager::Download(TUpdateItemView &selected, TUpdateObject *current)
{
    const TUpdateItemView items = ItemsToProcess(selected, current);
    TUpdateXmlDocument record;
    if (!record.LoadFromFile(DownloadRecordFile))
        CreateUpdateDefinition(record, 2);
    for (TUpdateObject *item : items) {
        try {
            DownloadItem(*item, record);
        } catch (...) {
            // A failure inside one item skips it; its cause was shown, if any.
        }
    }
    record.SaveToFile(DownloadRecordFile);
    selected.clear();
}

void TPackageManager::DownloadItem(TUpdateObject &item, TUpdateXmlDocument &record)
{
    item.Url = EncodeSpaces(item.Url);
    QString error;
    if (!m_loader.DownloadPackage(item, error)) {
        ShowMessage(csMsgDownloadingFailed + QStringLiteral("\r\n") + error);
        return;
    }
    const QString package = item.Path;
    const QString target = GetTargetPath(item, FileNameOf(package), true);
    if (target.isEmpty())
        return;
    if (!EnsureFolder(QFileInfo(target).absolutePath())) {
        ShowMessage(FormatText(csMsgCannotCreateDir, QFileInfo(target).absolutePath()));
        return;
    }
    if (!VerifyPackage(package, target)) {
        // The check wrote nothing under the target; the package and the
        // record of its download go, so that nothing unverified is offered
        // for installation.
        QFile::remove(package);
        ForgetDownload(item);
        ShowMessage(Verifier.TrustStoreUnusable() ? csMsgDownloadingFailed + QStringLiteral("\r\n") + TrustStoreText()
                                                  : FormatText(csMsgDownloadingFailedErrorSignature, package));
        return;
    }
    if (item.Kind() == TUpdateKind::Maintenance && !UpdateDir.trimmed().isEmpty() && QFileInfo(UpdateDir).isDir())
        CopyReplacing(target, UpdateDir);
    WriteUpdateItem(item, record, true, package);
    ShowMessage(csMsgDownloadingIsCompleted);
}

void TPackageManager::Install(TUpdateItemView &selected, TUpdateObject *current)
{
    TIniFile installed(InstalledIniName);
    InstalledNow.clear();
    const TUpdateItemView items = ItemsToProcess(selected, current);
    for (TUpdateObject *item : items) {
        try {
            InstallItem(*item, installed);
        } catch (...) {
            // As in Download: the item is skipped.
        }
    }
    selected.clear();
}

void TPackageManager::InstallItem(TUpdateObject &item, TIniFile &installed)
{
    const QString package = item.Path;
    const QString target = GetTargetPath(item, FileNameOf(package), true);
    if (target.isEmpty())
        return;
    // A target only ever holds verified content, so an existing one is
    // copied without checking again.
    if (!QFileInfo::exists(target)) {
        if (!QFileInfo::exists(package)) {
            ShowMessage(FormatText(csMsgFileNotExists, package));
            return;
        }
        if (!VerifyPackage(package, target)) {
            ForgetDownload(item);
            ShowMessage(Verifier.TrustStoreUnusable() ? TrustStoreText()
                                                      : FormatText(csMsgInstallationFailedErrorSignature, package));
            return;
        }
    }
    if (QFileInfo(target).suffix().prepend(u'.') != QLatin1String(".exe")) {
        if (UpdateDir.trimmed().isEmpty() || !EnsureFolder(UpdateDir) || !CopyReplacing(target, UpdateDir))
            return;
        InstalledNow.append(&item);
        installed.WriteString(QStringLiteral("Installed"), item.Id, QStringLiteral("1"));
        return;
    }
    // Program files are unpacked only; nothing is started or recorded.
    if (item.Kind() == TUpdateKind::Patch)
        InstalledNow.append(&item);
}

void TPackageManager::DeleteInstalledDownloads(const Te3FormList &installedForms)
{
    for (TUpdateObject *item : std::as_const(InstalledNow)) {
        if (!installedForms.HasVersion(item->Id))
            continue;
        try {
            const QString target = GetTargetPath(*item, FileNameOf(item->Path), false);
            if (!target.isEmpty())
                QFile::remove(target);
        } catch (const EAbort &) {
            // No package name file: no target to find.
        }
        QFile::remove(item->Path);
        ForgetDownload(*item);
    }
    InstalledNow.clear();
}

void TPackageManager::ForgetDownload(const TUpdateObject &item) const
{
    if (item.Kind() == TUpdateKind::Maintenance && IsPlainItemId(item.Id))
        QFile::remove(PackageNameFile(item));
}
