/*
 * Presents the engine's filtered update items as grid cells. Row 0 of each grid holds the column
 * titles and item rows start at 1, so row r shows FilteredItems[r - 1]. Tick presses edit the
 * engine's SelectedItems. The current item is a pointer into FilteredItems that ShowItems resets,
 * and it feeds the package grid, the URL menu and the install button.
 */
#include "TClientGridModel.h"

#include "AvailableLanguageList.h"
#include "DayNumber.h"
#include "DosDateTime.h"
#include "LUConst.h"
#include "LiveUpdate.h"
#include "MLTranslate.h"
#include "ShortDateText.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// Invalid dates and times give empty cells.
QString DateTimeText(const QDateTime &dateTime)
{
    return dateTime.isValid() ? ShortDateTimeText(dateTime) : QString();
}

QString DateText(const QDate &date)
{
    return date.isValid() ? ShortDateText(date) : QString();
}

// A file's name and version in two columns, under the titles "File" and "Version".
QString FileCell(const std::vector<std::unique_ptr<TFile>> &files, int column, int row)
{
    if (row == 0)
        return column == 0 ? csGrColumnFile : csGrColumnVersion;
    // Negative rows and rows past the list give an empty cell; row r shows files[r - 1].
    if (row < 1 || row > int(files.size()))
        return QString();
    const TFile &file = *files[size_t(row - 1)];
    return column == 0 ? file.Name : file.Version;
}

} // namespace

TClientGridModel::TClientGridModel(TLiveUpdate &engine) : m_engine(engine) {}

QStringList TClientGridModel::StatusEntries(int versionLevel)
{
    // Installed is offered only below version level 2, so level 1 lists four entries and level 2
    // lists three.
    QStringList entries = {csAll, csNew, csDownloaded};
    if (versionLevel < 2)
        entries.append(csInstalled);
    return entries;
}

void TClientGridModel::ShowItems(const QString &status)
{
    m_status = status;
    // Taken from the fresh list every time: updating the statuses frees
    // installed items.
    m_engine.UpdateStatuses();
    m_engine.FilterByStatus(status);
    // The ticks are cleared with every new list, and the first listed item, or null when none is
    // listed, becomes current.
    m_engine.SelectedItems.clear();
    m_current = m_engine.FilteredItems.value(0, nullptr);
}

TUpdateObject *TClientGridModel::ItemAt(int row) const
{
    // QList::value turns row 0 and rows past the list into null; with two items, row 3 is null.
    return m_engine.FilteredItems.value(row - 1, nullptr);
}

int TClientGridModel::ItemRowCount() const
{
    // At least two rows, so an empty list still shows one blank row beneath the titles.
    return std::max(int(m_engine.FilteredItems.size()) + 1, 2);
}

void TClientGridModel::SetCurrentRow(int row)
{
    m_current = ItemAt(row);
}

bool TClientGridModel::ShowsTicks() const
{
    return m_status != csAll;
}

bool TClientGridModel::IsTicked(const TUpdateObject &item) const
{
    return m_engine.SelectedItems.contains(&item);
}

bool TClientGridModel::Press(int column, int row)
{
    if (column != colTick || row < 0 || !ShowsTicks())
        return false;
    TUpdateItemView &ticked = m_engine.SelectedItems;
    const TUpdateItemView &listed = m_engine.FilteredItems;
    if (row == 0) {
        if (listed.isEmpty())
            return false;
        // Pressing the title tick ticks every listed item unless all are already ticked, in which
        // case all ticks are cleared; ticks on unlisted items are dropped either way.
        const bool allTicked = std::all_of(listed.begin(), listed.end(),
                                           [&ticked](TUpdateObject *item) { return ticked.contains(item); });
        ticked = allTicked ? TUpdateItemView() : listed;
        return true;
    }
    TUpdateObject *item = ItemAt(row);
    if (!item)
        return false;
    // A single press toggles the item: it is removed when ticked, else appended.
    if (!ticked.removeOne(item))
        ticked.append(item);
    return true;
}

QString TClientGridModel::ItemCellText(int column, int row) const
{
    if (row == 0) {
        switch (column) {
        case colTick:
            return csGrColumnUpdate;
        case colCritical:
            return csGrColumnCritical;
        case colType:
            return csGrColumnType;
        case colDescription:
            return csGrColumnDescription;
        case colStatus:
            return csGrColumnStatus;
        case colDate:
            return csGrColumnDate;
        default:
            return QString();
        }
    }
    const TUpdateObject *item = ItemAt(row);
    if (!item)
        return QString();
    switch (column) {
    case colType:
        return TypeText(*item);
    case colDescription:
        return DescriptionText(*item, MLCurrentLanguage);
    case colStatus:
        return item->Status;
    case colDate:
        return DateText(*item);
    default:
        return QString();
    }
}

QString TClientGridModel::TypeText(const TUpdateObject &item)
{
    // Maintenance, and any value the switch does not name, fall through to the maintenance text.
    switch (item.Kind()) {
    case TUpdateKind::Installation:
        return csUpdateTypeInstallation;
    case TUpdateKind::Patch:
        return csUpdateTypePatch;
    case TUpdateKind::Maintenance:
        break;
    }
    return csUpdateTypeMaintenance;
}

QString TClientGridModel::DescriptionText(const TUpdateObject &item, quint8 language)
{
    if (language == LangGerman)
        return item.DescDe;
    if (language == LangFrench)
        return item.DescFr;
    return item.DescEn;
}

QString TClientGridModel::DateText(const TUpdateObject &item) const
{
    // Installed items are dated by the engine's time stamp, except maintenance items, which show
    // no date.
    if (item.Status == csInstalled)
        return item.Kind() == TUpdateKind::Maintenance
                   ? QString()
                   : DateTimeText(TimeStampToDateTime(m_engine.TimeStamp));
    if (item.Status == csDownloaded) {
        // A downloaded item shows its package file's modification time, or nothing when the path
        // is blank or no longer names a file.
        const QFileInfo package(item.Path);
        return !item.Path.isEmpty() && package.isFile() ? DateTimeText(package.lastModified())
                                                        : QString();
    }
    if (item.Status == csNew)
        return DateTimeText(DosDateTimeToDateTime(quint32(item.FileDate)));
    return QString();
}

int TClientGridModel::PackageRowCount(const TUpdateObject *item)
{
    // With no current item only the title row is shown.
    if (!item)
        return 1;
    // A maintenance item has three rows, one per date, with the labels in column 0 and no title
    // row; other items have a title row plus one row per file.
    if (item->Kind() == TUpdateKind::Maintenance)
        return 3;
    return int(item->Files.size()) + 1;
}

QString TClientGridModel::PackageCellText(const TUpdateObject *item, int column, int row)
{
    if (!item)
        return QString();
    if (item->Kind() != TUpdateKind::Maintenance)
        return FileCell(item->Files, column, row);
    const auto &maint = static_cast<const TMaint &>(*item);
    const QString titles[] = {csMaintCreationDate, csMaintCollectionDate, csMaintApplyingDate};
    const QDate dates[] = {maint.CreationDate, maint.CollectionDate, maint.EffectiveDate};
    if (row < 0 || row > 2)
        return QString();
    // ::DateText picks the file-local QDate overload, not the member that takes an item.
    return column == 0 ? titles[row] : ::DateText(dates[row]);
}

int TClientGridModel::InstalledRowCount() const
{
    return int(m_engine.InstalledSoftware.Files.size()) + 1;
}

QString TClientGridModel::InstalledCellText(int column, int row) const
{
    return FileCell(m_engine.InstalledSoftware.Files, column, row);
}

QList<TClientGridModel::TUrlEntry> TClientGridModel::UrlMenu() const
{
    QList<TUrlEntry> entries;
    if (!m_current)
        return entries;
    for (const QString &url : m_current->UrlList) {
        // User name and password are removed from the shown text, and each "&" is doubled so the
        // menu shows it instead of taking it as a shortcut marker.
        QString shown = QUrl(url).toDisplayString(QUrl::RemoveUserInfo);
        shown.replace(QLatin1Char('&'), QLatin1String("&&"));
        entries.append({shown, url == m_current->Url});
    }
    return entries;
}

void TClientGridModel::ChooseUrl(int index)
{
    // An out-of-range index or a missing current item leaves the chosen URL as it is.
    if (m_current && index >= 0 && index < m_current->UrlList.size())
        m_current->Url = m_current->UrlList[index];
}

bool TClientGridModel::CanDownload() const
{
    return !m_engine.FilteredItems.isEmpty();
}

bool TClientGridModel::CanInstall() const
{
    return m_current && m_current->Status != csNew;
}

QDateTime TClientGridModel::TimeStampToDateTime(double timeStamp)
{
    // Zero means no time stamp and yields an invalid date, which shows as an empty cell.
    if (timeStamp == 0)
        return QDateTime();
    const double day = std::floor(timeStamp);
    // The whole part is the day number and the fraction is the time of day, rounded to seconds:
    // 1.25 gives day 1 at 06:00 (0.25 × 86400 = 21600 s), and -0.25 gives day -1 at 18:00 because
    // floor rounds down.
    const qint64 seconds = std::llround((timeStamp - day) * 86400.0);
    return QDateTime(DayNumber::toDate(qint64(day)), QTime(0, 0)).addSecs(seconds);
}
