#pragma once

#include "LUlib.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class TLiveUpdate;

// The widget-free half of the client's main window: which items its item
// grid lists under the chosen status, what every cell of the item, package
// and installed grids says, which items are ticked, the current item, the
// mirror menu and when Download and Install are allowed. The window draws
// what this answers and passes presses on to it.
class TClientGridModel
{
public:
    // Columns of the item grid.
    enum TItemColumn { colTick, colCritical, colType, colDescription, colStatus, colDate };

    // One entry of the mirror menu: the URL as shown and whether it is in use.
    struct TUrlEntry {
        QString Caption;
        bool Ticked;
    };

    explicit TClientGridModel(TLiveUpdate &engine);

    // The entries of the status filter: "All", "New", "Downloaded", and
    // "Installed" only below version level 2.
    static QStringList StatusEntries(int versionLevel);

    // Decides the statuses, lists the items of `status` (a filter entry),
    // unticks every item and makes the first listed item the current one.
    void ShowItems(const QString &status);
    QString Status() const { return m_status; }

    // The listed item of an item grid row (row 1 is the first), or nullptr.
    TUpdateObject *ItemAt(int row) const;
    // The item grid's rows: the title row and one per item, at least 2.
    int ItemRowCount() const;

    TUpdateObject *CurrentItem() const { return m_current; }
    // The current row moved: its item becomes the current one.
    void SetCurrentRow(int row);

    // Tick boxes are shown, and ticking works, under every filter but "All".
    bool ShowsTicks() const;
    bool IsTicked(const TUpdateObject &item) const;
    // A press on the item grid at (column, row), -1 when on no cell: in the
    // tick column a press on an item's row toggles its tick, one on the title
    // toggles all (all ticked: none, else all). True when a tick changed.
    bool Press(int column, int row);

    // The text of an item grid cell; empty for the pictures of columns 0
    // and 1 and for rows without an item.
    QString ItemCellText(int column, int row) const;
    static QString TypeText(const TUpdateObject &item);
    // The description in `language` (German, French, else English).
    static QString DescriptionText(const TUpdateObject &item, quint8 language);
    // The date cell: when installed, the settings' time stamp (installations
    // and patches only); when downloaded, the package file's time; when new,
    // the item's file date. Empty where there is no date (a file date that is
    // no DOS date-time, a time stamp of 0, a missing package).
    QString DateText(const TUpdateObject &item) const;

    // The package grid of `item` (nullptr: no current item).
    static int PackageRowCount(const TUpdateObject *item);
    static QString PackageCellText(const TUpdateObject *item, int column, int row);

    // The grid of installed programs: the title row and one per program.
    int InstalledRowCount() const;
    QString InstalledCellText(int column, int row) const;

    // The current item's mirrors in their sorted order, shown without user
    // info and with "&" doubled so that it shows as it stands.
    QList<TUrlEntry> UrlMenu() const;
    // The mirror with `index` becomes the URL the current item is fetched from.
    void ChooseUrl(int index);

    // Download needs listed items; Install a current item that is not new.
    bool CanDownload() const;
    bool CanInstall() const;

    // Days since 30 December 1899 as a local date and time; invalid for 0.
    static QDateTime TimeStampToDateTime(double timeStamp);

private:
    TLiveUpdate &m_engine;
    QString m_status;
    TUpdateObject *m_current = nullptr;
};
