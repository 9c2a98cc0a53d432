#pragma once

#include "TMLForm.h"

#include <memory>

class TDGDataListClient;
class Te3_DLDrawGrid;

// Three data-list grids as the payment tool's windows build them: a
// payment list (sorted, striped, wrapped titles and rows, shortened texts
// with hints, check pictures, a text over two columns), a fee grid with an
// open amount editor, and an empty list saying so.
class TFormGridDemo final : public TMLForm
{
    Q_OBJECT

public:
    explicit TFormGridDemo(QWidget *owner = nullptr);
    ~TFormGridDemo() override;

    Te3_DLDrawGrid *grdPayments;
    Te3_DLDrawGrid *grdFees;
    Te3_DLDrawGrid *grdEmpty;

    // Sorts the payments, opens the fee editor and shows a cell hint, as a
    // user would, for a picture of all of it.
    void ShowEverything();

private:
    std::unique_ptr<TDGDataListClient> m_payments;
    std::unique_ptr<TDGDataListClient> m_fees;
    std::unique_ptr<TDGDataListClient> m_empty;
};
