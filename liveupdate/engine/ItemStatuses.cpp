/*
 * Works out each offered item's status from the installed form versions or the installed-state
 * file and from the packages on disk, then picks the items a status view shows. UpdateStatuses
 * must run before FilterByStatus, which reads the Status it sets and, at level 1, the installed
 * installation it marks.
 */
#include "ItemStatuses.h"

#include "DosDateTime.h"
#include "IniFile.h"
#include "LUConst.h"
#include "PlainFileName.h"

#include <QFileInfo>

namespace {

bool fileExists(const QString &path)
{
    return QFileInfo(path).isFile();
}

bool statusPasses(const TUpdateObject &item, const QString &status)
{
    return status == csAll || item.Status == status;
}

} // namespace

bool PackagePresent(TUpdateObject &item, const QString &pkcsDir)
{
    if (!IsPlainItemId(item.Id) || pkcsDir.trimmed().isEmpty())
        return false;
    // pkcsDir is joined without a separator, so it must end with one. On any failure the item's
    // Path is left as it was.
    const QString package = pkcsDir + item.Id + QStringLiteral(".p7s");
    if (!fileExists(package))
        return false;
    if (item.Kind() == TUpdateKind::Maintenance && !fileExists(pkcsDir + item.Id + QStringLiteral(".txt")))
        return false;
    item.Path = package;
    return true;
}

void RemoveInstalledVersions(TUpdateItemList &items, const Te3FormList &forms)
{
    std::erase_if(items, [&forms](const std::unique_ptr<TUpdateObject> &item) { return forms.HasVersion(item->Id); });
}

void UpdateStatuses(TUpdateItemList &items, int versionLevel, const Te3FormList &forms,
                    const QString &installedIniName, const QString &pkcsDir)
{
    // Installed versions leave the list first, so at this level no item can end up "Installed".
    if (versionLevel >= 2) {
        RemoveInstalledVersions(items, forms);
        for (const auto &item : items)
            item->Status = PackagePresent(*item, pkcsDir) ? csDownloaded : csNew;
        return;
    }
    const TIniFile installed(installedIniName);
    for (const auto &item : items) {
        // Only the exact value "1" counts; a missing key reads as empty and does not.
        if (installed.ReadString(QStringLiteral("Installed"), item->Id, QString()) == QLatin1String("1"))
            item->Status = csInstalled;
        else
            item->Status = PackagePresent(*item, pkcsDir) ? csDownloaded : csNew;
    }
}

TUpdateItemView FilterByStatus(const TUpdateItemList &items, int versionLevel, const QString &status)
{
    TUpdateItemView view;
    if (versionLevel >= 2) {
        for (const auto &item : items)
            if (statusPasses(*item, status))
                view.append(item.get());
        return view;
    }

    quint32 cutoff = 0; // midnight of the first installed installation's day, as a DOS date-time
    for (const auto &item : items) {
        if (item->Kind() == TUpdateKind::Installation && item->Status == csInstalled) {
            // A DOS date-time holds the date in its high 16 bits and the time in its low ones, so
            // clearing the low half gives that day's midnight: 0x5A2B6C10 becomes 0x5A2B0000.
            cutoff = quint32(item->FileDate) & 0xFFFF0000u;
            break;
        }
    }
    for (const auto &item : items) {
        if (!statusPasses(*item, status))
            continue;
        bool recent;
        // Both tests are strict: a maintenance item effective on the cutoff day, or a file dated
        // exactly at that midnight, is left out.
        if (item->Kind() == TUpdateKind::Maintenance)
            recent = cutoff == 0
                     || static_cast<const TMaint &>(*item).EffectiveDate > DosDateTimeToDateTime(cutoff).date();
        else
            recent = cutoff == 0 || quint32(item->FileDate) > cutoff;
        if (recent)
            view.append(item.get());
    }
    return view;
}
