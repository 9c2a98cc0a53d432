#pragma once

#include "TDGDataListClient.h"

#include <QChar>
#include <QString>

#include <memory>

class TMainDocument;
class TSyncFeeList;

// The fee filter ids of the main window's fee-filter combo box that name no
// filter of the program's filter list.
constexpr int AllFeesFilterId = -100000;
constexpr int SelectedFeesFilterId = -100001;

// The payment list of the main window: one row per payment of the document
// (not owned), answered from the document itself.
class TMainFeesDataList : public TDGDataListClient
{
    Q_OBJECT

public:
    // Raises Exception("Main document is not assigned") without a document.
    TMainFeesDataList(QObject *owner, TMainDocument *document);

    void InitGrid() override;
    TDLCellText GetCellText(int ACol, int ARow, int &FirstCol) override;
    // Sorts by number (column 0) or owner (column 1) and keeps the payment
    // that was current the current one.
    bool Sort(int ACol, QChar SortType) override;

    // Sets the rows for the document's payments and repaints.
    void Refresh();
    // The index of the payment with object id `id`, -1 when none.
    int IndexOfPaymentId(int id) const;
    // The sort handler.
    void SortRows(int Column, QChar Order, bool &Sorted);

    // True while a sort runs.
    bool Sorting = false;
    // The index of the payment the main window shows.
    int CurrentIndex = 0;

private:
    TMainDocument *m_document;
};

// The fee grid's columns, in the order TDetailFeesDataList sets them up:
// the check box, fee code, description, the three editable values and the
// amount payable.
namespace DetailFeeColumn {
constexpr int Check = 0;
constexpr int Code = 1;
constexpr int Description = 2;
constexpr int Amount = 3;
constexpr int Reduction = 4;
constexpr int Quantity = 5;
constexpr int Payable = 6;
} // namespace DetailFeeColumn

// The fee grid of the main window: working copies of the current payment's
// fees, as far as the fee filter in force shows them. Each copy keeps the
// object id of the fee it copies, by which the window writes it back.
class TDetailFeesDataList : public TDGDataListClient
{
    Q_OBJECT

public:
    // Raises Exception("Main document is not assigned") without a document;
    // starts with every fee of the first payment.
    TDetailFeesDataList(QObject *owner, TMainDocument *document);
    ~TDetailFeesDataList() override;

    // Copies the fees of payment `paymentIndex` that filter `filterId`
    // shows into View, each with the filter's mark; with `preselect`, a
    // payment without selected fees gets the always-selected ones selected.
    void Fill(int paymentIndex, int filterId, bool preselect);
    // Fill, then the rows and a repaint.
    void Reload(int paymentIndex, int filterId, bool preselect);

    void InitGrid() override;
    TDLCellText GetCellText(int ACol, int ARow, int &FirstCol) override;
    bool Sort(int ACol, QChar SortType) override;
    // The sort handler: columns 1 to 6 sort View.
    void SortRows(int Column, QChar Order, bool &Sorted);

    TSyncFeeList &View() { return *m_view; }
    const TSyncFeeList &View() const { return *m_view; }

private:
    TMainDocument *m_document;
    std::unique_ptr<TSyncFeeList> m_view;
};
