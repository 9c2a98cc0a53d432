#pragma once

#include "TMLForm.h"

#include <QStringList>
#include <QVector>

class Te3DrawGrid;

// A window with the editable draw grid: 39 fees below a title row of
// button-like column titles (a click sorts by that column), a pick list of
// countries, right-aligned amounts and an ellipsis editor for the document;
// below it a small grid whose editor is always shown.
class TFormDrawGridDemo final : public TMLForm
{
    Q_OBJECT

public:
    explicit TFormDrawGridDemo(QWidget *owner = nullptr);

    Te3DrawGrid *grdFees;
    Te3DrawGrid *grdDocuments;

    // Puts the window into the state its screenshot shows: a title pressed,
    // the small grid's ellipsis editor open, and the fee grid's country pick
    // list dropped after a typed letter.
    void ShowSampleState();

private:
    void SetUpFees();
    void SetUpDocuments();
    void SortFees(int column);

    QVector<QStringList> m_fees;      // data rows: number, fee, country, amount, document
    QVector<QStringList> m_documents; // data rows: kind, file
    int m_sortedBy = -1;
};
