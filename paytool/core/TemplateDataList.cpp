#include "TemplateDataList.h"

#include "ListGridSetup.h"
#include "RecordComparisons.h"
#include "RegionalSettings.h"
#include "Template.h"

#include <QStringList>

namespace {

// The English, German and French texts that a fee has, one per line.
QString allTexts(const TFeeData &fee)
{
    QStringList texts;
    for (const QString &text : {fee.Text(), fee.TextDe(), fee.TextFr()}) {
        if (!text.isEmpty())
            texts << text;
    }
    return texts.join(QStringLiteral("\r\n"));
}

} // namespace

TTemplateDataList::TTemplateDataList(QObject *owner, TTemplate *templ)
    : TTemplateRecordsList(owner, templ, 3)
{
    m_template->LoadFees(true);
    OnSort = [this](int col, QChar order, bool &sorted) { SortRows(col, order, sorted); };
}

void TTemplateDataList::InitGrid()
{
    TDGDataListClient::InitGrid();
    // The fixed columns are as wide as their German titles ("Gebührencode",
    // "Schreibgeschützt", ...), the widest of the three languages. Where the
    // grid is narrower than drawn (at a scale factor of 2 it has about 600
    // pixels), they give up room down to what their titles need, the titles
    // of several words on two lines (every title begins at the top of the
    // title row then), so that the descriptions stay readable.
    // The amount's title stays on one line: its column then still holds an
    // amount in thousands.
    const TListColumn fixed{.Alignment = taCenter, .VertAlign = vaCenter, .FixedWidth = true, .TitleWordWrap = true,
                            .TitleVertAlign = vaTopJustify};
    TListColumn code = fixed;
    code.Title = "Fee code";
    code.Width = 80;
    TListColumn feeId = fixed;
    feeId.Title = "Fee ID";
    feeId.Width = 72;
    const TListColumn description{.Title = "Description", .Width = 378, .MinWidth = 250, .VertAlign = vaTopJustify,
                                  .TitleVertAlign = vaTopJustify};
    TListColumn amount = fixed;
    amount.Title = "Amount EUR";
    amount.Width = 81;
    amount.Alignment = taRightJustify;
    amount.TitleWordWrap = false;
    TListColumn quantity = fixed;
    quantity.Title = "Default quantity";
    quantity.Width = 84;
    quantity.Alignment = taRightJustify;
    TListColumn check = fixed;
    check.Width = 34;
    check.Type = csImage;
    TListColumn readOnly = check;
    readOnly.Title = "Read only";
    readOnly.Width = 92;
    TListColumn reduction = check;
    reduction.Title = "(+/-)";
    TListColumn dual = check;
    dual.Title = "Dual selected";
    dual.Width = 104;
    ListGrid::SetUp(*this, m_template->FeeCount(),
                    {code, feeId, description, amount, quantity, readOnly, reduction, dual}, true);
}

TDLCellText TTemplateDataList::GetCellText(int ACol, int ARow, int &FirstCol)
{
    if (ARow < 0 || ARow >= m_template->FeeCount())
        return ListGrid::Cell(ACol, FirstCol);
    const TFeeData &fee = *m_template->Fee(ARow);
    const TRegionalSettings &regional = TRegionalSettings::Current();
    switch (ACol) {
    case 0:
        return ListGrid::Cell(ACol, FirstCol, fee.FeeCodeText());
    case 1:
        return ListGrid::Cell(ACol, FirstCol, fee.FeeId());
    case 2:
        return ListGrid::Cell(ACol, FirstCol, allTexts(fee));
    case 3:
        return ListGrid::Cell(ACol, FirstCol,
                              fee.Amount().ToGroupedText(regional.DecimalSeparator, regional.ThousandSeparator));
    case 4:
        return ListGrid::Cell(ACol, FirstCol, QString::number(fee.DefaultQuantity()));
    case 5:
        return ListGrid::CheckCell(ACol, FirstCol, fee.ReadOnly());
    case 6:
        return ListGrid::CheckCell(ACol, FirstCol, fee.ReductionType());
    case 7:
        return ListGrid::CheckCell(ACol, FirstCol, fee.DualSelected());
    default:
        return ListGrid::Cell(ACol, FirstCol);
    }
}

void TTemplateDataList::Refresh()
{
    ListGrid::SetRows(*this, m_template->FeeCount());
    if (m_template->FeeCount() == 0)
        return;
    if (SortIsRemembered())
        Sort(SortColumn, SortOrder);
    else
        m_template->SortFees(CompareFeeCodeAmount, u'A');
}

void TTemplateDataList::SortRows(int Column, QChar Order, bool &)
{
    RememberSort(Column, Order);
    if (m_template->FeeCount() == 0)
        return;
    switch (Column) {
    case 0:
    case 1:
        m_template->SortFees(CompareFeeId, Order);
        break;
    case 2:
        m_template->SortFees(CompareFeeText, Order);
        break;
    case 3:
        m_template->SortFees(CompareFeeAmount, Order);
        break;
    default:
        break;
    }
}
