#pragma once

#include "EditTypeRules.h"
#include "RegNoCheck.h"

#include <QString>

// The text rules of the application-number edit, free of widgets: a number
// part, the kind's separator and a check part (the separator plays the typed
// edit's decimal separator, RegNoLength its IntegerPlaces). The edit copies
// nothing in: it keeps one of these and asks it, so that a key, a change and
// leaving are decided here and can be tested without a window.
class TRegNoRules
{
public:
    TRegNoMode Mode = TRegNoMode::rnmNone;
    int RegNoLength = 5;
    int DecimalPlaces = 1;
    int MaxLengthInc = 2;
    bool VisibleCheckDigit = true;
    bool Verify = true;
    // The last valid text.
    QString SavedText;

    // The kind's separator; the null character for the kinds without one.
    QChar Separator() const { return RegNoSeparator(Mode); }
    QString Placeholder() const { return CheckDigitPlaceholder(Mode); }
    // Number part, separator and check part while the check digit shows,
    // else the number part alone.
    int MaxLength() const;

    // 0 when `S` passes, 2 when Verify is set and the check fails.
    int VerifyRegNo(const QString &S) const;

    // Everything before the first separator (the whole text without one).
    int NumberLength(const QString &S) const;
    bool HasSeparator(const QString &S) const;
    bool CaretInCheckPart(const QString &S, int caret) const;
    static bool IsPlainNumber(const QString &S);
    bool NumberPartFits(const QString &S) const;
    // The check part's own rule (the kind decides when there is one).
    bool CheckPartFits(const QString &S) const;
    // With `caret` the edit's caret: a text without separator passes only
    // when the caret stands at its start or end (the separator cannot be
    // taken out of the middle).
    bool SeparatorFits(const QString &S, int caret) const;
    bool IsValidText(const QString &S, int caret) const;

    // The text with the check digit shown (separator and placeholder added)
    // or hidden (both removed from the separator on).
    QString WithCheckDigit(const QString &S) const;
    QString WithoutCheckDigit(const QString &S) const;
    // The check part's first characters (as many as the placeholder has)
    // replaced by `R`.
    QString ReplaceCheckPart(const QString &S, const QString &R) const;
    TEditState NumberPartSelected(const TEditState &state) const;
    TEditState CheckPartSelected(const TEditState &state) const;

    // A typed character (or Backspace): the key filter, the typing and the
    // change handling. `state` becomes what the edit shows afterwards; a
    // refused key leaves only the selection moves the filter made.
    void TypeKey(TEditState &state, QChar key, bool focused);
    // The change handling after the text changed by any other route (paste,
    // cut, Delete, a text set from code).
    void TextChanged(TEditState &state, bool focused);
    // Leaving with a failing number: the check part becomes the placeholder
    // and, when `restore` stays set and the check digit shows, the saved
    // text (or the empty number) comes back. Answers the error (0: none).
    int InvalidOnLeave(QString &text, const std::function<void(int Error, bool &PreviosValue)> &report) const;

private:
    // Shows or hides the check digit in `state` and lengthens or shortens
    // the number part by MaxLengthInc, as the kind rnmCDS does.
    void GrowCds(TEditState &state);
    void ShrinkCds(TEditState &state);
    TEditTypeRules TypedRules() const;
};
