/*
 * Decides, with no widget involved, what the application-number edit accepts and shows. TypeKey
 * filters the key and predicts the new text with the typed-edit rules. It then checks the
 * separator, the number part and the check part, and passes an accepted text on to TextChanged.
 * TextChanged adds or refreshes the check part, and for rnmCDS it switches to a number part that
 * is MaxLengthInc longer with the check digit hidden, or back again. InvalidOnLeave runs the
 * kind's check when the edit is left.
 */
#include "RegNoRules.h"

#include <functional>

namespace {

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

int TRegNoRules::MaxLength() const
{
    // For example, RegNoLength 5 with DecimalPlaces 1 and the check digit showing gives 7: five
    // digits, the separator and one check character.
    if (RegNoLength > 0 && DecimalPlaces > 0 && VisibleCheckDigit)
        return RegNoLength + DecimalPlaces + 1;
    return RegNoLength;
}

int TRegNoRules::VerifyRegNo(const QString &S) const
{
    // The result is always 0 while Verify is clear.
    return Verify && !CheckRegNo(S, Mode) ? 2 : 0;
}

int TRegNoRules::NumberLength(const QString &S) const
{
    // HasSeparator also covers kinds whose separator is null, so for them the whole text is the
    // number part.
    const qsizetype separator = HasSeparator(S) ? S.indexOf(Separator()) : -1;
    return int(separator < 0 ? S.size() : separator);
}

bool TRegNoRules::HasSeparator(const QString &S) const
{
    return !Separator().isNull() && S.contains(Separator());
}

bool TRegNoRules::CaretInCheckPart(const QString &S, int caret) const
{
    return HasSeparator(S) && caret > NumberLength(S);
}

bool TRegNoRules::IsPlainNumber(const QString &S)
{
    if (S.isEmpty() || S.size() > 19)
        return false;
    for (const QChar c : S)
        if (!IsDigit(c))
            return false;
    return S.toLongLong() >= 0;
}

bool TRegNoRules::NumberPartFits(const QString &S) const
{
    const QString number = S.left(NumberLength(S));
    const bool fits = RegNoLength == 0 || number.size() <= RegNoLength;
    // An empty number part passes on length alone, so a text that begins with the separator still
    // fits.
    return number.isEmpty() ? fits : fits && IsPlainNumber(number);
}

bool TRegNoRules::CheckPartFits(const QString &S) const
{
    if (!HasSeparator(S))
        return true;
    const QString check = S.mid(NumberLength(S) + 1);
    if (check.isEmpty())
        return check.size() <= DecimalPlaces;
    switch (Mode) {
    case TRegNoMode::rnmESAN:
    case TRegNoMode::rnmESAC:
        // ESAN and ESAC allow digits or the letter "X"; ESDNI allows one letter that
        // RegNoLetterIndex knows; the other kinds allow digits only.
        return IsPlainNumber(check) || check == QLatin1String("X");
    case TRegNoMode::rnmESDNI:
        return check.size() == 1 && RegNoLetterIndex(check.at(0)) >= 0;
    default:
        return IsPlainNumber(check);
    }
}

bool TRegNoRules::SeparatorFits(const QString &S, int caret) const
{
    if (!VisibleCheckDigit)
        return !HasSeparator(S);
    return HasSeparator(S) || caret == 0 || caret == S.size();
}

bool TRegNoRules::IsValidText(const QString &S, int caret) const
{
    return SeparatorFits(S, caret) && NumberPartFits(S) && CheckPartFits(S);
}

QString TRegNoRules::WithCheckDigit(const QString &S) const
{
    // A kind without separator has no check part to show.
    if (Separator().isNull())
        return S;
    return S + Separator() + Placeholder();
}

QString TRegNoRules::WithoutCheckDigit(const QString &S) const
{
    if (!HasSeparator(S))
        return S;
    QString text = S;
    // Removes the separator and as many characters as the placeholder has; for example, with the
    // one-character placeholder "?", "12345-?" becomes "12345".
    text.remove(NumberLength(S), 1 + Placeholder().size());
    return text;
}

QString TRegNoRules::ReplaceCheckPart(const QString &S, const QString &R) const
{
    if (!HasSeparator(S))
        return S;
    QString text = S;
    // `R` may differ in length from the placeholder; an empty `R` removes the check part's
    // characters.
    text.replace(NumberLength(S) + 1, Placeholder().size(), R);
    return text;
}

TEditState TRegNoRules::NumberPartSelected(const TEditState &state) const
{
    return TEditState{state.text, 0, NumberLength(state.text)};
}

TEditState TRegNoRules::CheckPartSelected(const TEditState &state) const
{
    // If there is no separator, there is nothing to select, so the caret moves to the end.
    if (!HasSeparator(state.text))
        return TEditState{state.text, int(state.text.size()), 0};
    const int start = NumberLength(state.text) + 1;
    return TEditState{state.text, start, int(state.text.size()) - start};
}

TEditTypeRules TRegNoRules::TypedRules() const
{
    TEditTypeRules rules;
    rules.EditType = TEditTypes::etString;
    rules.IntegerPlaces = RegNoLength;
    rules.DecimalPlaces = DecimalPlaces;
    rules.MaxLength = MaxLength();
    rules.DecimalSeparator = Separator();
    return rules;
}

void TRegNoRules::GrowCds(TEditState &state)
{
    // The check part is stripped before the number part grows; for example, RegNoLength 5 with
    // MaxLengthInc 2 becomes 7.
    VisibleCheckDigit = false;
    state.text = WithoutCheckDigit(state.text);
    RegNoLength += MaxLengthInc;
}

void TRegNoRules::ShrinkCds(TEditState &state)
{
    RegNoLength -= MaxLengthInc;
    VisibleCheckDigit = true;
    state.text = WithCheckDigit(state.text);
}

void TRegNoRules::TypeKey(TEditState &state, QChar key, bool focused)
{
    const bool backspace = key == EditKeys::Backspace;
    // Control characters other than Backspace are dropped and leave `state` unchanged.
    if (!backspace && key < QLatin1Char(' '))
        return;
    // Typing the separator moves to the check part instead of inserting the separator.
    if (!Separator().isNull() && key == Separator()) {
        state = CheckPartSelected(state);
        return;
    }
    if (IsDigit(key)) {
        // In rnmCDS, a digit typed at the end of a full number part switches to the longer form,
        // and the caret goes to the new end of the number part.
        if (Mode == TRegNoMode::rnmCDS && state.text.size() >= MaxLength() && state.selLength == 0
            && state.selStart == NumberLength(state.text) && VisibleCheckDigit) {
            GrowCds(state);
            state.selStart = NumberLength(state.text);
        }
        // A digit typed after the separator replaces the check part, because the check part is
        // selected first.
        if (CaretInCheckPart(state.text, state.selStart))
            state = CheckPartSelected(state);
    }
    // The key is upper-cased before the prediction, so a typed "x" is tested as "X".
    const QChar upper = key.toUpper();
    const QString predicted = TypedRules().PredictText(state, QString(upper));
    // Only rnmOther with Verify clear skips this test; a refused key keeps any selection that the
    // moves above made.
    if ((Verify || Mode != TRegNoMode::rnmOther) && !IsValidText(predicted, state.selStart))
        return;
    // The caret after the typed key (or after the character Backspace took).
    int caret = state.selStart + 1;
    if (backspace)
        caret = state.selLength > 0 ? state.selStart : qMax(0, state.selStart - 1);
    else if (predicted == state.text)
        caret = state.selStart;
    state = TEditState{predicted, qMin(caret, int(predicted.size())), 0};
    TextChanged(state, focused);
}

void TRegNoRules::TextChanged(TEditState &state, bool focused)
{
    QString &text = state.text;
    // An empty number part becomes "0" and is selected, so the next digit replaces it.
    if (NumberLength(text) == 0) {
        text.prepend(QLatin1Char('0'));
        state = NumberPartSelected(state);
        return;
    }
    state.selLength = 0;
    if (VisibleCheckDigit) {
        if (Mode == TRegNoMode::rnmCDS && NumberLength(text) > RegNoLength) {
            GrowCds(state);
            return;
        }
        // A plain number gains its separator and placeholder, and a trailing separator gains the
        // placeholder. Outside rnmCDS, a full text with the caret at the separator selects the
        // check part. Otherwise a failing check puts the placeholder back.
        if (IsPlainNumber(text))
            text = WithCheckDigit(text);
        else if (HasSeparator(text) && text.endsWith(Separator()))
            text += Placeholder();
        else if (Mode != TRegNoMode::rnmCDS && text.size() >= MaxLength() && state.selStart == NumberLength(text))
            state = CheckPartSelected(state);
        else if (VerifyRegNo(text) != 0)
            text = ReplaceCheckPart(text, Placeholder());
    } else if (Mode == TRegNoMode::rnmCDS) {
        QString bare = text;
        if (!Separator().isNull())
            bare.remove(Separator());
        // The separators are ignored here. For example, with RegNoLength 7 and MaxLengthInc 2,
        // five characters or fewer go back to the shorter form with the check digit showing;
        // `text` refers to state.text, which ShrinkCds has just updated.
        if (bare.size() <= RegNoLength - MaxLengthInc) {
            ShrinkCds(state);
            state.selStart = NumberLength(text);
            state.selLength = 0;
            return;
        }
        SavedText = text;
    } else if ((Mode == TRegNoMode::rnmESPBC || Mode == TRegNoMode::rnmOther) && text.size() == RegNoLength
               && VerifyRegNo(text) != 0) {
        // A full-length text that fails the check becomes the placeholder, selected as a whole
        // while the edit has the focus.
        text = Placeholder();
        state.selStart = 0;
        state.selLength = focused ? int(text.size()) : 0;
        return;
    }
    state.selStart = qMin(state.selStart, int(text.size()));
    if (Mode != TRegNoMode::rnmCDS && focused && state.selLength == 0 && CaretInCheckPart(text, state.selStart))
        state = CheckPartSelected(state);
}

int TRegNoRules::InvalidOnLeave(QString &text, const std::function<void(int, bool &)> &report) const
{
    if (Mode == TRegNoMode::rnmNone && !VisibleCheckDigit)
        return 0;
    const int error = VerifyRegNo(text);
    if (error == 0)
        return 0;
    // `previous` stays set unless the report clears it, which keeps the typed text.
    bool previous = true;
    if (report)
        report(error, previous);
    if (Mode == TRegNoMode::rnmCDS && !VisibleCheckDigit)
        text = ReplaceCheckPart(text, QString());
    else
        text = ReplaceCheckPart(text, Placeholder());
    if (previous && VisibleCheckDigit)
        text = SavedText.isEmpty() ? EmptyRegNo(Mode) : SavedText;
    return error;
}
