#pragma once

#include "Currency.h"

#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QStringView>

#include <array>

class TSyncFeeList;

// What a fee has in common with the same fee of every payment built on one
// template: code, ID, type, texts and defaults. Held implicitly shared, so
// that a batch keeps it once per template fee; a fee that changes one of
// these values gets its own copy first.
class TFeeDefinition : public QSharedData
{
public:
    int FeeCode = 0;
    QString FeeId;
    bool ReductionType = false;
    Currency DefaultAmount;
    QString Text;
    QString TextDe;
    QString TextFr;
    bool ReadOnly = false;
    int DefaultQuantity = 1;
    bool DualSelected = false;
};

// One fee that a payment can pay: its code, amount, reduction, quantity and
// total. The setters keep the rules that tie the fields together: a
// reduction fee always holds a negative amount, a selected fee has a
// quantity, and the total follows amount, reduction and quantity.
// The fields a payment changes (selection, amount, reduction, quantity,
// total, filter mark) are the fee's own; the rest is a shared
// TFeeDefinition, copied on write.
class TFeeData
{
public:
    TFeeData();

    bool Selected() const { return m_selected; }
    void SetSelected(bool value);

    int FeeCode() const { return m_definition->FeeCode; }
    // Sets the code; a fee without ID gets the code text as ID, made unique
    // within its list.
    void SetFeeCode(int code);

    const QString &FeeId() const { return m_definition->FeeId; }
    void SetFeeId(const QString &feeId);

    bool ReductionType() const { return m_definition->ReductionType; }
    void SetReductionType(bool value);

    Currency Amount() const { return m_amount; }
    void SetAmount(Currency amount);

    Currency DefaultAmount() const { return m_definition->DefaultAmount; }
    void SetDefaultAmount(Currency amount);
    const QString &Text() const { return m_definition->Text; }
    void SetText(const QString &text);
    const QString &TextDe() const { return m_definition->TextDe; }
    void SetTextDe(const QString &text);
    const QString &TextFr() const { return m_definition->TextFr; }
    void SetTextFr(const QString &text);
    bool ReadOnly() const { return m_definition->ReadOnly; }
    void SetReadOnly(bool value);
    int DefaultQuantity() const { return m_definition->DefaultQuantity; }
    void SetDefaultQuantity(int quantity);
    bool DualSelected() const { return m_definition->DualSelected; }
    void SetDualSelected(bool value);

    // Total := Quantity × Amount × (100 − Reduction) / 100, rounded half to
    // even to four decimals.
    void Recalculate();
    // What the batch pays for the fee: its total cut toward zero to whole
    // cents, as the batch file writes it. Totals of several fees add these, so
    // that a sum equals the sum of the fee totals shown and written, in any
    // order of the fees and after the file is opened again.
    Currency PayableTotal() const { return Total.Cut2(); }
    // Whether the batch file would state the fee as paying nothing: it writes
    // the amount per unit cut to cents after the reduction, and the quantity,
    // and its reader refuses a fee whose product of both is 0. A selected
    // fee at quantity 0 is such a fee, as is one at amount 0.
    bool WritesZeroTotal() const { return Quantity == 0 || m_amount.PayableCut2(1, Reduction).IsZero(); }

    // The fee code with at least three digits ("005", "1234").
    QString FeeCodeText() const;
    // The description in the display language.
    QString Description() const;

    // Copies `source`: the object id travels with the copy, the default
    // amount does not. The copy shares `source`'s definition.
    void Assign(const TFeeData &source);

    // Whether both fees hold the same definition object, not merely equal
    // values: for tests of the sharing.
    bool SharesDefinitionWith(const TFeeData &other) const { return m_definition == other.m_definition; }

    // The fields are laid out widest first: every payment holds a fee for
    // each of its template's fees, so their size is a batch's memory.
    TSyncFeeList *Owner = nullptr;
    Currency Reduction;
    Currency Total;

private:
    QSharedDataPointer<TFeeDefinition> m_definition;
    Currency m_amount;

public:
    int Id = 0;
    int Quantity = 0;
    // The current fee filter's mark: 0 none, 1 always selected.
    int FilterMark = 0;

private:
    bool m_selected = false;

    // Sets one shared field, copying the definition only when the value changes.
    template<typename T>
    void setShared(T TFeeDefinition::*field, const T &value)
    {
        if (m_definition.constData()->*field != value)
            m_definition.data()->*field = value;
    }
};

// A fee code with at least three digits ("005", "1234", "-005").
QString FeeCodeText(int code);
// The same text in `buffer`, for a reader that only compares it.
using TFeeCodeBuffer = std::array<char16_t, 12>;
QStringView FeeCodeText(int code, TFeeCodeBuffer &buffer);
