/*
 * Widget-free rules for the fee grid, the states page, the total line and the fee editors, all
 * working on a payment's working fee copies (a TSyncFeeList) and on the template or batch passed
 * in. No function here keeps state of its own: callers pass the designation code each time, where
 * 0 or less means none. SelectFeeCopy keeps one selected copy per fee code unless a copy is
 * dual-selected. ApplyFilterToPayments uses the same rule when it preselects filter-marked fees
 * across the batch. The states-page helpers derive their lines, limits and captions from the
 * designation fee's default quantity.
 */
#include "FeeSelection.h"

#include "CSVStringList.h"
#include "FeeData.h"
#include "FeeFilter.h"
#include "MainDocument.h"
#include "MessageNotifier.h"
#include "MessageTexts.h"
#include "RegionalSettings.h"
#include "StateData.h"
#include "StrictInteger.h"
#include "StringUtils.h"
#include "SyncFeeList.h"
#include "Template.h"

#include <QMap>

#include <cstdlib>
#include <limits>

namespace {

// Fees for pharmaceutical products, which Cambodia excludes for now.
bool IsCambodiaNoteFee(int feeCode)
{
    return feeCode == 423 || feeCode == 453;
}

void ShowCambodiaNote()
{
    MessageNotifier().Show(TMsgDlgType::mtWarning, QStringLiteral("Warning"),
                           MessageText(QStringLiteral("Note that pharmaceutical products are excluded "
                                                      "currently from patent protection in Cambodia "
                                                      "until 2033: see OJ Ostrand 2018, A16")),
                           {QStringLiteral("&OK")});
}

// Another selected copy of `fee`'s code, the first in list order; nullptr when none.
TFeeData *OtherSelectedOfCode(const TSyncFeeList &copies, const TFeeData *fee)
{
    // The scan starts at the first copy, so when several other copies of the code are selected,
    // only the first of them is returned and cleared.
    for (int i = 0; i < copies.Count(); ++i) {
        TFeeData *other = copies.Items(i);
        if (other != fee && other->Selected() && other->FeeCode() == fee->FeeCode())
            return other;
    }
    return nullptr;
}

// The members of a dual group ("CH/LI"), their names from `names`, joined as
// delimited text with "/".
QString GroupNames(const QString &group, const QMap<QString, QString> &names)
{
    // '/' separates the names and '"' quotes a name that needs it; a code with no entry in `names`
    // gives an empty field.
    TCSVStringList joined(u'/', u'"');
    for (const QString &code : group.split(QLatin1Char('/')))
        joined.append(names.value(code.toUpper()));
    return joined.DelimitedText();
}

} // namespace

bool SelectFeeCopy(TSyncFeeList &copies, int row, bool select, bool exclusive, int designationCode)
{
    // An out-of-range row changes nothing and never reports the designation fee as chosen.
    if (row < 0 || row >= copies.Count())
        return false;
    TFeeData *fee = copies.Items(row);
    // The note comes before any other check, so it also appears when the copy is already selected
    // or the selection is then refused.
    if (select && IsCambodiaNoteFee(fee->FeeCode()))
        ShowCambodiaNote();
    // Clearing a copy, or selecting one that is already selected, only rewrites the flag and never
    // reports a newly chosen designation fee.
    if (!select || fee->Selected()) {
        fee->SetSelected(select);
        return false;
    }
    // A dual-selected copy may sit beside another selected copy of its code, so the search is
    // skipped for it.
    if (!fee->DualSelected()) {
        if (TFeeData *other = OtherSelectedOfCode(copies, fee)) {
            // Without `exclusive` the existing selection wins. SelectAllFees passes false, so of
            // two copies of one code, the earlier selected copy stays and the later one is left
            // unselected.
            if (!exclusive)
                return false;
            other->SetSelected(false);
        }
    }
    fee->SetSelected(true);
    // This answers true only for a fresh selection of the designation code.
    return designationCode > 0 && fee->FeeCode() == designationCode;
}

bool ApplyFilterToPayments(TMainDocument &document, const TFilterInfo &filter, int exceptIndex)
{
    bool changed = false;
    for (int p = 0; p < document.PaymentCount(); ++p) {
        TPayment *payment = document.GetPayment(p);
        // This leaves the payment being edited, and any payment where a fee is already chosen, as
        // they are.
        if (p == exceptIndex || document.HasSelectedFee(p))
            continue;
        for (int f = 0; f < payment->FeeCount(); ++f) {
            TFeeData *fee = payment->Fee(f);
            const int entry = filter.IndexOfCode(fee->FeeId());
            // Every fee visited gets its mark rewritten, with 0 for fee IDs that the filter does
            // not list, before the always-selected check.
            fee->FilterMark = entry < 0 ? 0 : filter.CodeMark(entry);
            if (fee->FilterMark != 1)
                continue;
            // HasSelectedFeeCode sees the selections made earlier in this loop. Of two
            // always-selected fees of one code, the first is selected and the second is cleared
            // unless it is dual-selected. `changed` is set even when the fee ends up cleared.
            fee->SetSelected(fee->DualSelected() || !HasSelectedFeeCode(payment->Fees, fee->FeeCode()));
            changed = true;
        }
    }
    return changed;
}

TFeeData *DesignationCopy(const TSyncFeeList &copies, int designationCode)
{
    if (designationCode <= 0)
        return nullptr;
    // The first copy in list order with the code wins.
    for (int i = 0; i < copies.Count(); ++i) {
        if (copies.Items(i)->FeeCode() == designationCode)
            return copies.Items(i);
    }
    return nullptr;
}

bool DesignationCopySelected(const TSyncFeeList &copies, int designationCode)
{
    const TFeeData *fee = DesignationCopy(copies, designationCode);
    return fee && fee->Selected();
}

TFeeTotal SelectedFeesTotal(const TSyncFeeList &copies, const TSyncFeeList &paymentFees)
{
    TFeeTotal result;
    for (int i = 0; i < copies.Count(); ++i) {
        const TFeeData *copy = copies.Items(i);
        if (copy->Selected()) {
            result.Total += copy->PayableTotal();
            ++result.Count;
        }
    }
    // Selected fees are added only when no working copy has their Id. A fee with a copy is
    // therefore counted once, with the copy's possibly edited total, and fees that the filter
    // hides still count.
    for (int i = 0; i < paymentFees.Count(); ++i) {
        const TFeeData *fee = paymentFees.Items(i);
        if (fee->Selected() && FeeIndexOfId(copies, fee->Id) < 0) {
            result.Total += fee->PayableTotal();
            ++result.Count;
        }
    }
    return result;
}

QString TotalLineText(const TFeeTotal &total)
{
    const TRegionalSettings &regional = TRegionalSettings::Current();
    return MessageTextArgs(QStringLiteral("Total:          (%d fees) %s \u20AC"),
                           {QString::number(total.Count),
                            total.Total.Cut2().ToGroupedText(regional.DecimalSeparator,
                                                             regional.ThousandSeparator)});
}

QStringList StateLines(const TTemplate &tmpl)
{
    if (!tmpl.DesignationFee())
        return {};
    // By code, as the class library's sorted string list orders them.
    QMap<QString, QString> names;
    // Both maps are keyed by the upper-cased code. `codes` keeps the code as written, which is
    // what DualGroupOf and startsWith are given.
    QMap<QString, QString> codes;
    for (int i = 0; i < tmpl.StateCount(); ++i) {
        const TStateData *state = tmpl.State(i);
        // The first state of a code wins, as in a sorted list that ignores repeats.
        if (codes.contains(state->Code().toUpper()))
            continue;
        names.insert(state->Code().toUpper(), state->DisplayName());
        codes.insert(state->Code().toUpper(), state->Code());
    }
    QStringList lines;
    for (auto it = codes.cbegin(); it != codes.cend(); ++it) {
        // A group such as "CH/LI" is emitted only by the member that the group text starts with.
        // The group appears once, at its head's sorted place, and the other members add no line.
        const QString group = tmpl.DualGroupOf(it.value());
        if (group.isEmpty())
            lines.append(it.value() + QLatin1Char(' ') + names.value(it.key()));
        else if (group.startsWith(it.value()))
            lines.append(group + QLatin1Char(' ') + GroupNames(group, names));
    }
    return lines;
}

std::optional<TStatesPage> StatesPageOf(const TTemplate &tmpl)
{
    const TFeeData *designation = tmpl.DesignationFee();
    if (!designation)
        return std::nullopt;
    // For a default quantity of 3, at most 2 lines may be checked and "Selected States" is
    // enabled. For a default quantity of 1, MaxChecked is 0 and only "All States" is offered.
    const int defaultQuantity = designation->DefaultQuantity();
    TStatesPage page;
    page.Lines = StateLines(tmpl);
    page.MaxChecked = defaultQuantity - 1;
    page.SelectedEnabled = defaultQuantity > 1;
    page.AllCaption = AllStatesCaption(defaultQuantity);
    page.SelectedCaption = SelectedStatesCaption(defaultQuantity);
    return page;
}

QString StateLineName(const TTemplate &tmpl, const TStateData &state)
{
    const QString group = tmpl.DualGroupOf(state.Code());
    // States of a dual group share the group's line, so a payment's state maps onto the line that
    // StateLines built for the group.
    return group.isEmpty() ? state.Code() : group;
}

QString AllStatesCaption(int defaultQuantity)
{
    // Both captions use defaultQuantity - 1, the same limit as MaxChecked in StatesPageOf.
    return MessageTextArgs(QStringLiteral("All States - ie more than %d countries."),
                           {QString::number(defaultQuantity - 1)});
}

QString SelectedStatesCaption(int defaultQuantity)
{
    return MessageTextArgs(QStringLiteral("Selected States - ie not more than %d countries."),
                           {QString::number(defaultQuantity - 1)});
}

QString FeeEditorText(Currency value)
{
    return value.ToShortText(TRegionalSettings::Current().DecimalSeparator);
}

Currency ReadFeeEditorAmount(const QString &text)
{
    // NormalizeDecimalStr runs first, so the parse sees the regional decimal separator.
    const std::optional<Currency> value =
        Currency::Parse(NormalizeDecimalStr(text), TRegionalSettings::Current().DecimalSeparator);
    // A failed parse gives a default Currency, and Abs drops a typed minus sign.
    return value ? value->Abs() : Currency();
}

int ReadFeeEditorQuantity(const QString &text)
{
    const std::optional<qint32> value = ParseStrictInteger(text, IntegerBlanks::LeadingSpaces);
    // The minimum qint32 has no positive counterpart in qint32, so it reads as 0 rather than going
    // through std::abs. Other negatives turn positive: "-3" reads as 3.
    if (!value || *value == std::numeric_limits<qint32>::min())
        return 0;
    return std::abs(*value);
}
