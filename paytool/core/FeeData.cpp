/*
 * Implements fees whose per-payment values live in the fee itself, while their definition lives in
 * one shared copy-on-write TFeeDefinition. Setters go through setShared, so an unchanged value
 * never detaches the definition; amount-related setters re-derive the sign of the amount and the
 * total.
 */
#include "FeeData.h"

#include "DisplayLanguage.h"
#include "MLTranslate.h"
#include "ObjectId.h"
#include "SyncFeeList.h"

namespace {

// The definition of a fee not yet given any value: one for all of them.
const QSharedDataPointer<TFeeDefinition> &emptyDefinition()
{
    // Every new fee starts by pointing at this one object, so fees never given a definition value
    // share it.
    static const QSharedDataPointer<TFeeDefinition> empty(new TFeeDefinition);
    return empty;
}

} // namespace

TFeeData::TFeeData() : m_definition(emptyDefinition()), Id(NextObjectId()) {}

void TFeeData::SetSelected(bool value)
{
    m_selected = value;
    // Deselecting clears the quantity; selecting keeps a quantity already set and replaces only a
    // zero with the default.
    if (!value)
        Quantity = 0;
    else if (Quantity == 0)
        Quantity = DefaultQuantity();
    Recalculate();
}

void TFeeData::SetFeeCode(int code)
{
    setShared(&TFeeDefinition::FeeCode, code);
    // An existing ID is kept; only an empty one is made from the code, e.g. code 5 gives "005",
    // made unique by the owner list when there is one.
    if (!FeeId().isEmpty())
        return;
    SetFeeId(Owner ? Owner->MakeUniqueFeeId(FeeCodeText(), this) : FeeCodeText());
}

void TFeeData::SetFeeId(const QString &feeId)
{
    setShared(&TFeeDefinition::FeeId, feeId);
    if (Owner)
        Owner->Reindex(this);
}

void TFeeData::SetReductionType(bool value)
{
    setShared(&TFeeDefinition::ReductionType, value);
    // The stored amount keeps its magnitude, and the new type decides its sign again.
    SetAmount(m_amount);
}

void TFeeData::SetAmount(Currency amount)
{
    m_amount = ReductionType() ? -amount.Abs() : amount.Abs();
}

void TFeeData::SetDefaultAmount(Currency amount)
{
    setShared(&TFeeDefinition::DefaultAmount, amount);
}

void TFeeData::SetText(const QString &text)
{
    setShared(&TFeeDefinition::Text, text);
}

void TFeeData::SetTextDe(const QString &text)
{
    setShared(&TFeeDefinition::TextDe, text);
}

void TFeeData::SetTextFr(const QString &text)
{
    setShared(&TFeeDefinition::TextFr, text);
}

void TFeeData::SetReadOnly(bool value)
{
    setShared(&TFeeDefinition::ReadOnly, value);
}

void TFeeData::SetDefaultQuantity(int quantity)
{
    setShared(&TFeeDefinition::DefaultQuantity, quantity);
}

void TFeeData::SetDualSelected(bool value)
{
    setShared(&TFeeDefinition::DualSelected, value);
}

void TFeeData::Recalculate()
{
    SetAmount(m_amount);
    Total = m_amount.Payable(Quantity, Reduction);
}

QString TFeeData::FeeCodeText() const
{
    return ::FeeCodeText(FeeCode());
}

QString TFeeData::Description() const
{
    return DisplayLanguage::Pick(MLCurrentLanguage, Text(), TextDe(), TextFr());
}

void TFeeData::Assign(const TFeeData &source)
{
    // Field by field this came to: the selection, the values and the
    // definition of `source`, the own default amount kept, the ID indexed
    // anew and, when empty, made from the code.
    const Currency ownDefault = DefaultAmount();
    m_definition = source.m_definition;
    // setShared compares with the value taken from the source's definition, so that definition is
    // copied only when the two default amounts differ.
    SetDefaultAmount(ownDefault);
    m_selected = source.m_selected;
    m_amount = source.m_amount;
    Reduction = source.Reduction;
    Quantity = source.Quantity;
    Total = source.Total;
    Id = source.Id;
    FilterMark = source.FilterMark;
    if (Owner)
        Owner->Reindex(this);
    if (FeeId().isEmpty())
        SetFeeId(Owner ? Owner->MakeUniqueFeeId(FeeCodeText(), this) : FeeCodeText());
}

QStringView FeeCodeText(int code, TFeeCodeBuffer &buffer)
{
    // Read for every fee of every payment: built without number formatting.
    int at = int(buffer.size());
    // The value is widened to qint64, so negating the most negative int cannot overflow.
    qint64 rest = code < 0 ? -qint64(code) : qint64(code);
    do {
        buffer[size_t(--at)] = char16_t(u'0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    // Zero-pads to three digits: code 5 first leaves "5", and two zeros then give "005"; a minus
    // sign goes in front of them, giving "-005".
    while (at > int(buffer.size()) - 3)
        buffer[size_t(--at)] = u'0';
    if (code < 0)
        buffer[size_t(--at)] = u'-';
    return QStringView(buffer.data() + at, qsizetype(buffer.size()) - at);
}

QString FeeCodeText(int code)
{
    TFeeCodeBuffer buffer;
    return FeeCodeText(code, buffer).toString();
}
