#pragma once

#include "FeeFilter.h"
#include "SyncFeeList.h"
#include "TDGDataListClient.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <memory>

class TTemplate;

// The filters dialog's list of fee filters: the filters of the current
// mode's file, owned here, shown by name in one column.
class TFiltersDataList : public TDGDataListClient
{
    Q_OBJECT

public:
    // Loads the filter file of the current mode.
    explicit TFiltersDataList(QObject *owner = nullptr);
    ~TFiltersDataList() override;

    void InitGrid() override;
    TDLCellText GetCellText(int ACol, int ARow, int &FirstCol) override;
    // Sorts by name (column 0 only) and keeps the grid's current row on the
    // filter it showed.
    bool Sort(int ACol, QChar SortType) override;

    // Row count and empty flag from the list, the list sorted by name in the
    // current order, the grid repainted.
    void Refresh();

    // The index of the filter with object id `id`, -1 when none.
    int IndexOfId(int id) const;
    int Count() const { return int(m_filters.size()); }
    // The filter at `index`, nullptr outside the list.
    TFilterInfo *Filter(int index) const;
    TFilterInfoList &Filters() { return m_filters; }
    // True while Sort runs: the grid's row moves then are no user's choice.
    bool Sorting() const { return m_sorting; }

private:
    void SortRows(int column, QChar order, bool &sorted);
    void SortByName();

    TFilterInfoList m_filters;
    QChar m_sortOrder = QLatin1Char('A');
    bool m_sorting = false;
};

// The filters dialog's fee grid: the fees of one template, marked by the
// shown filter (selected, always selected), all of them or only the
// selected ones.
class TFiltersFeesDataList : public TDGDataListClient
{
    Q_OBJECT

public:
    // Loads `templateFile` with its fees below code 900; raises as TTemplate
    // does when the file is no valid template.
    TFiltersFeesDataList(QObject *owner, const QString &templateFile);
    ~TFiltersFeesDataList() override;

    void InitGrid() override;
    TDLCellText GetCellText(int ACol, int ARow, int &FirstCol) override;
    // Columns 2 (fee ID) and 3 (description) sort.
    bool Sort(int ACol, QChar SortType) override;

    // Marks the template's fees by `codes` (fee ID "=" mark; none or empty:
    // every fee unmarked and unselected) and shows copies of all of them
    // (the view "Show all fees (default)") or of the selected ones ("Show
    // selected fees"), in the remembered order.
    void ApplyFilter(const QStringList *codes, const QString &view);

    // The shown copies, which the dialog toggles.
    TSyncFeeList &View() { return m_view; }
    const TSyncFeeList &View() const { return m_view; }

private:
    void SortRows(int column, QChar order, bool &sorted);

    std::unique_ptr<TTemplate> m_template;
    TSyncFeeList m_view;
    int m_sortColumn = -1;
    QChar m_sortOrder = QLatin1Char('A');
};
