#include "FeeData.h"

#include "DisplayLanguage.h"
#include "MLTranslate.h"
#include "ObjectId.h"
#include "SyncFeeList.h"

TFeeData::TFeeData() : Id(NextObjectId()) {}

void TFeeData::SetSelected(bool value)
{
    m_selected = value;
    if (!value)
        Quantity = 0;
    else if (Quantity == 0)
        Quantity = DefaultQuantity;
    Recalculate();
}

void TFeeData::SetFeeCode(int code)
{
    m_feeCode = code;
    if (!m_feeId.isEmpty())
        return;
    SetFeeId(Owner ? Owner->MakeUniqueFeeId(FeeCodeText(), this) : FeeCodeText());
}

void TFeeData::SetFeeId(const QString &feeId)
{
    m_feeId = feeId;
    if (Owner)
        Owner->Reindex(this);
}

void TFeeData::SetReductionType(bool value)
{
    m_reductionType = value;
    SetAmount(m_amount);
}

void TFeeData::SetAmount(Currency amount)
{
    m_amount = m_reductionType ? -amount.Abs() : amount.Abs();
}

void TFeeData::Recalculate()
{
    SetAmount(m_amount);
    Total = m_amount.Payable(Quantity, Reduction);
}

QString TFeeData::FeeCodeText() const
{
    // Read for every fee of every payment: built without format strings.
    QString digits = QString::number(m_feeCode < 0 ? -qint64(m_feeCode) : qint64(m_feeCode));
    if (digits.size() < 3)
        digits.prepend(QString(3 - digits.size(), QLatin1Char('0')));
    return m_feeCode < 0 ? QLatin1Char('-') + digits : digits;
}

QString TFeeData::Description() const
{
    return DisplayLanguage::Pick(MLCurrentLanguage, Text, TextDe, TextFr);
}

void TFeeData::Assign(const TFeeData &source)
{
    SetSelected(source.Selected());
    SetFeeId(source.FeeId());
    SetFeeCode(source.FeeCode());
    Text = source.Text;
    TextDe = source.TextDe;
    TextFr = source.TextFr;
    SetAmount(source.Amount());
    Reduction = source.Reduction;
    Quantity = source.Quantity;
    Total = source.Total;
    Id = source.Id;
    ReadOnly = source.ReadOnly;
    FilterMark = source.FilterMark;
    DefaultQuantity = source.DefaultQuantity;
    DualSelected = source.DualSelected;
    SetReductionType(source.ReductionType());
}
