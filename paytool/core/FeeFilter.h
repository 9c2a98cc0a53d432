#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// A fee filter: a named list of fee IDs that the user wants to see or pick
// together, each marked as always selected ("1") or not ("0").
class TFilterInfo
{
public:
    // A new filter named by the translated "FILTER_Unknown" text.
    TFilterInfo();
    TFilterInfo(const QString &name, const QStringList &codes);

    // Replaces the entries by `codes` ("feeId=mark"), kept in the
    // case-insensitive order with duplicate entries dropped, and recomputes
    // AlwaysSelected.
    void SetCodes(const QStringList &codes);

    // The entries in their sorted order.
    const QStringList &Codes() const { return m_codes; }
    // The index of the first entry naming `feeId` (without regard to case),
    // -1 when the filter does not list it.
    int IndexOfCode(const QString &feeId) const;
    // The fee ID and the mark text of entry `index`.
    QString CodeName(int index) const;
    QString CodeValue(int index) const;
    // The mark of entry `index` as an integer, 0 when it is no number.
    int CodeMark(int index) const;
    // Whether the filter marks `feeId` as always selected: the mark of its
    // first entry (IndexOfCode) is 1. The one rule by which marks are read
    // and written.
    bool IsAlwaysSelected(const QString &feeId) const;

    // Identifies the filter for the whole run.
    const int Id;
    QString Name;
    // True when some fee ID's mark is 1.
    bool AlwaysSelected = false;

private:
    QStringList m_codes;
};

using TFilterInfoList = std::vector<std::unique_ptr<TFilterInfo>>;

// The program's fee filters: created empty at start-up, freed at its end.
TFilterInfoList &FilterList();
bool HasFilterList();
void CreateFilterList();
void FreeFilterList();

// The index in FilterList of the filter with `id`, -1 when none (or when
// there is no list).
int FilterIndexById(int id);

// The fee filter files of the filters folder: "admin-filters.xml", kept in
// administrator mode, and "user-filters.xml", each read against
// "filters.dtd" of the DTD folder.
class TFilter
{
public:
    // Appends the filters of the administrator file (`admin`) or of the user
    // file to `list`, in file order. Nothing without a list, a filters
    // folder, the file or the DTD. A filter name that the dictionary
    // translates is shown translated. Reading errors are shown; the filters
    // read before one stay.
    static void LoadFilters(TFilterInfoList *list, bool admin);

    // Writes `list`, sorted by name without regard to case, as the file of
    // the current mode ([Main] AdminMode); an empty list deletes the file
    // (through a symbolic link the file it names: the link stays).
    // Failures, a filters folder that is not set among them, are shown and
    // answer false.
    static bool SaveFilters(TFilterInfoList *list);

    // The mode's file in the filters folder, blank while the folder is not set.
    static QString FileName(bool admin);
    // "filters.dtd" in the DTD folder, blank while that folder is not set.
    static QString DtdFileName();
};
