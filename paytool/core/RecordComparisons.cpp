/*
 * Three-way comparisons of fee and state records for list sorting. Numeric fields go through
 * threeWay on their own < operator. Text fields go through QString::compare, which ignores case
 * except for the fee ID.
 */
#include "RecordComparisons.h"

#include "FeeData.h"
#include "StateData.h"

namespace {

// Uses only operator<, so any type with < works. Values where neither is less than the other give
// 0.
template<typename T>
int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int withoutCase(const QString &a, const QString &b)
{
    // Qt folds case and then compares by character code, without regard to locale, so "a" sorts
    // before "B".
    return QString::compare(a, b, Qt::CaseInsensitive);
}

} // namespace

int CompareFeeId(const TFeeData &a, const TFeeData &b)
{
    // Compares by UTF-16 code with case, so "B" (66) sorts before "a" (97).
    return QString::compare(a.FeeId(), b.FeeId(), Qt::CaseSensitive);
}

int CompareFeeText(const TFeeData &a, const TFeeData &b)
{
    return withoutCase(a.Text(), b.Text());
}

int CompareFeeDescription(const TFeeData &a, const TFeeData &b)
{
    return withoutCase(a.Description(), b.Description());
}

int CompareFeeAmount(const TFeeData &a, const TFeeData &b)
{
    return threeWay(a.Amount(), b.Amount());
}

int CompareFeeCodeAmount(const TFeeData &a, const TFeeData &b)
{
    const int byCode = threeWay(a.FeeCode(), b.FeeCode());
    // Equal codes fall through to the amount: two code-5 fees with amounts 10 and 20 give -1.
    return byCode != 0 ? byCode : CompareFeeAmount(a, b);
}

int CompareFeeTotal(const TFeeData &a, const TFeeData &b)
{
    return threeWay(a.Total, b.Total);
}

int CompareFeeReduction(const TFeeData &a, const TFeeData &b)
{
    return threeWay(a.Reduction, b.Reduction);
}

int CompareFeeQuantity(const TFeeData &a, const TFeeData &b)
{
    return threeWay(a.Quantity, b.Quantity);
}

int CompareStateCode(const TStateData &a, const TStateData &b)
{
    // Without case, "de" and "DE" compare equal.
    return withoutCase(a.Code(), b.Code());
}

int CompareStateName(const TStateData &a, const TStateData &b)
{
    return withoutCase(a.Name(), b.Name());
}

int CompareStateNameDe(const TStateData &a, const TStateData &b)
{
    return withoutCase(a.NameDe(), b.NameDe());
}

int CompareStateNameFr(const TStateData &a, const TStateData &b)
{
    return withoutCase(a.NameFr(), b.NameFr());
}
