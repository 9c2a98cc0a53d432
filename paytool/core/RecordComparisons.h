#pragma once

class TFeeData;
class TStateData;

// Comparisons by which fee and state lists sort (for SortObjectList): each
// answers < 0, 0 or > 0 as for ascending order.
int CompareFeeId(const TFeeData &a, const TFeeData &b);          // case-sensitive, by character code
int CompareFeeText(const TFeeData &a, const TFeeData &b);        // English text, without case
int CompareFeeDescription(const TFeeData &a, const TFeeData &b); // shown description, without case
int CompareFeeAmount(const TFeeData &a, const TFeeData &b);
int CompareFeeCodeAmount(const TFeeData &a, const TFeeData &b); // code, then amount
int CompareFeeTotal(const TFeeData &a, const TFeeData &b);
int CompareFeeReduction(const TFeeData &a, const TFeeData &b);
int CompareFeeQuantity(const TFeeData &a, const TFeeData &b);

int CompareStateCode(const TStateData &a, const TStateData &b);
int CompareStateName(const TStateData &a, const TStateData &b);
int CompareStateNameDe(const TStateData &a, const TStateData &b);
int CompareStateNameFr(const TStateData &a, const TStateData &b);
