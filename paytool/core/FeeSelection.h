#pragma once

#include "Currency.h"

#include <QString>
#include <QStringList>

#include <optional>

class TFeeData;
class TFilterInfo;
class TMainDocument;
class TSyncFeeList;
class TStateData;
class TTemplate;

// The rules behind the fee grid, the states page and the total line of the
// main window, on the working copies of a payment's fees and without widgets.

// Selects or clears the working copy at `row` (nothing outside the list).
// Selecting fee 423 or 453 first shows the note on Cambodia, also when the
// selection is then refused. A selected copy stays the only selected one of
// its fee code unless it is dual-selected: with `exclusive` the other copy
// of the code is cleared, without it the new one stays unselected. Answers
// true when the designation fee (code `designationCode` > 0) became selected,
// which switches the states page to "All States".
bool SelectFeeCopy(TSyncFeeList &copies, int row, bool select, bool exclusive, int designationCode);

// Marks every fee of the batch's payments with `filter`'s mark for its fee ID
// (0 when it lists none) and selects the always-selected ones: per fee code
// the first, and dual-selected ones beside it. The payment at `exceptIndex`
// (the one being edited) and payments that already have a selected fee are
// left alone. Answers true when an always-selected fee was met, which
// changes the batch.
bool ApplyFilterToPayments(TMainDocument &document, const TFilterInfo &filter, int exceptIndex);

// The working copy of the designation fee; nullptr when the template has no
// designation code or the filter hides the fee.
TFeeData *DesignationCopy(const TSyncFeeList &copies, int designationCode);

// Whether the first working copy of the designation code is selected.
bool DesignationCopySelected(const TSyncFeeList &copies, int designationCode);

struct TFeeTotal {
    int Count = 0;
    Currency Total;
};

// The selected working copies in grid order, then the payment's selected fees
// that the filter hides (no copy with their object id): the sum of their
// totals cut to whole cents, as the batch file writes them.
TFeeTotal SelectedFeesTotal(const TSyncFeeList &copies, const TSyncFeeList &paymentFees);

// "Total:          (%d fees) %s €" with the amount grouped under the
// regional separators.
QString TotalLineText(const TFeeTotal &total);

// The states box's lines for `tmpl`, sorted by country code: "code name", and
// for a dual group one line "CH/LI name/name" at its head's place (names with
// a blank or a quote in double quotes). Empty without a designation fee.
QStringList StateLines(const TTemplate &tmpl);

// How the states page is laid out for a template with a designation fee
// of default quantity d: "Selected States" can be chosen when d > 1, and
// then at most d - 1 lines checked.
struct TStatesPage {
    QStringList Lines;
    int MaxChecked = 0;
    bool SelectedEnabled = false;
    QString AllCaption;
    QString SelectedCaption;
};

// The states page for `tmpl`; none without a designation fee, which leaves
// the page empty.
std::optional<TStatesPage> StatesPageOf(const TTemplate &tmpl);

// The line a payment's state belongs to: its dual group in `tmpl`, else its
// country code.
QString StateLineName(const TTemplate &tmpl, const TStateData &state);

// The captions of the two state choices for a designation fee whose default
// quantity is `defaultQuantity`.
QString AllStatesCaption(int defaultQuantity);
QString SelectedStatesCaption(int defaultQuantity);

// What a fee editor shows and reads back. Amounts and reductions take "," and
// "." alike as the decimal separator and drop thousands separators; a text
// that is no number reads as 0. The quantity is a strict whole number.
QString FeeEditorText(Currency value);
Currency ReadFeeEditorAmount(const QString &text);
int ReadFeeEditorQuantity(const QString &text);
