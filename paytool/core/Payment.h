#pragma once

#include "Template.h"

#include <QDate>
#include <QString>

// One payment of a batch: its own copy of the template's fees and states,
// and the application it pays for.
class TPayment : public TTemplate
{
public:
    TPayment();

    // Re-bases the payment on `newTemplate`: its fees and states become
    // copies of the new template's, keeping the selected fees (with their
    // quantities, amounts and reductions) and the selected states.
    void ApplyTemplate(const TTemplate &newTemplate);

    // The patent number when there is one, else the application number.
    QString ShownNumber() const;
    // The due date as "dd.mm.yyyy", empty when there is none.
    QString DueDateText() const;
    // Whether the payment still has the number it was made with: it was
    // added and never committed, so it has no application number yet.
    bool Unnumbered() const;

    int Id = 0;
    QString FileReference;
    QString OwnerName;
    // An invalid date: no due date.
    QDate DueDate;
    QString AppNumber;
    QString Procedure;
    QString PatentNumber;
};

int ComparePaymentNumber(const TPayment &a, const TPayment &b);
int ComparePaymentOwner(const TPayment &a, const TPayment &b);
