#pragma once

#include "Currency.h"

#include <QString>

class TSyncFeeList;

// One fee that a payment can pay: its code, amount, reduction, quantity and
// total. The setters keep the rules that tie the fields together: a
// reduction fee always holds a negative amount, a selected fee has a
// quantity, and the total follows amount, reduction and quantity.
class TFeeData
{
public:
    TFeeData();

    bool Selected() const { return m_selected; }
    void SetSelected(bool value);

    int FeeCode() const { return m_feeCode; }
    // Sets the code; a fee without ID gets the code text as ID, made unique
    // within its list.
    void SetFeeCode(int code);

    const QString &FeeId() const { return m_feeId; }
    void SetFeeId(const QString &feeId);

    bool ReductionType() const { return m_reductionType; }
    void SetReductionType(bool value);

    Currency Amount() const { return m_amount; }
    void SetAmount(Currency amount);

    // Total := Quantity × Amount × (100 − Reduction) / 100, rounded half to
    // even to four decimals.
    void Recalculate();

    // The fee code with at least three digits ("005", "1234").
    QString FeeCodeText() const;
    // The description in the display language.
    QString Description() const;

    // Copies `source` field by field through the setters; the object id
    // travels with the copy, the default amount does not.
    void Assign(const TFeeData &source);

    TSyncFeeList *Owner = nullptr;
    int Id = 0;
    Currency DefaultAmount;
    QString Text;
    QString TextDe;
    QString TextFr;
    Currency Reduction;
    int Quantity = 0;
    Currency Total;
    bool ReadOnly = false;
    // The current fee filter's mark: 0 none, 1 always selected.
    int FilterMark = 0;
    int DefaultQuantity = 1;
    bool DualSelected = false;

private:
    bool m_selected = false;
    int m_feeCode = 0;
    QString m_feeId;
    bool m_reductionType = false;
    Currency m_amount;
};
