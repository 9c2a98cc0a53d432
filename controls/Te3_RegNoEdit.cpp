/*
 * Keeps a registration-number edit in step with its TRegNoRules. Property setters change the rules
 * and then resize the typed edit through SyncPlaces. Typed keys and other text changes go to the
 * rules, which return a corrected text and caret for ApplyState to show. ApplyState writes under
 * m_selfChange, so the Change override ignores those writes and the rules never run twice on one
 * edit. Entering the edit saves the last valid text and selects a part; leaving lets the rules
 * repair the text.
 */
#include "Te3_RegNoEdit.h"

#include "FlagScope.h"
#include "FocusReasons.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

Te3_RegNoEdit::Te3_RegNoEdit(QWidget *parent) : Te3CustomEdit(parent)
{
    SetEditType(TEditTypes::etString);
    SetAlignment(taRightJustify);
    SetDecimalPlaces(m_rules.DecimalPlaces);
    SyncPlaces();
    SetText(EmptyRegNo(m_rules.Mode));
}

QString Te3_RegNoEdit::GetTranslationClass() const
{
    return QStringLiteral("Te3RegNoEdit");
}

// --- properties ------------------------------------------------------------

void Te3_RegNoEdit::SetInputMode(TRegNoMode Mode)
{
    if (Mode == m_rules.Mode)
        return;
    m_rules.Mode = Mode;
    // Every mode restarts with one decimal place. Only the modes that name a length or check-digit
    // visibility set them: rnmNone and rnmOther keep the previous length, and rnmCDS and rnmDE
    // keep both values.
    m_rules.DecimalPlaces = 1;
    switch (Mode) {
    case TRegNoMode::rnmNone:
        m_rules.VisibleCheckDigit = true;
        break;
    case TRegNoMode::rnmESAN:
    case TRegNoMode::rnmESAC:
    case TRegNoMode::rnmESDNI:
    case TRegNoMode::rnmUKAN:
    case TRegNoMode::rnmSEAN:
        m_rules.VisibleCheckDigit = true;
        // rnmESAN gets 9, rnmESAC 4, rnmSEAN 7, and rnmESDNI and rnmUKAN 8.
        m_rules.RegNoLength = Mode == TRegNoMode::rnmESAN   ? 9
                              : Mode == TRegNoMode::rnmESAC ? 4
                              : Mode == TRegNoMode::rnmSEAN ? 7
                                                            : 8;
        break;
    case TRegNoMode::rnmESPBC:
        m_rules.VisibleCheckDigit = false;
        m_rules.RegNoLength = 11;
        break;
    case TRegNoMode::rnmOther:
        m_rules.VisibleCheckDigit = false;
        break;
    case TRegNoMode::rnmCDS:
    case TRegNoMode::rnmDE:
        break;
    }
    SetDecimalPlaces(m_rules.DecimalPlaces);
    SyncPlaces();
    // A number of the old kind is no fallback for the new one.
    m_rules.SavedText.clear();
    {
        // The text is cleared under the self-change flag so Change does not run the rules on the
        // empty text. The new mode's empty number is then written through SetText.
        const TFlagScope self(m_selfChange);
        SetEditText(QString());
    }
    SetText(EmptyRegNo(Mode));
}

void Te3_RegNoEdit::SetVerify(bool value)
{
    if (value == m_rules.Verify)
        return;
    m_rules.Verify = value;
    // Checked after the new value is stored. A saved fallback that now fails while the current
    // text passes is replaced by the current text; otherwise the fallback stays.
    if (m_rules.VerifyRegNo(m_rules.SavedText) != 0 && m_rules.VerifyRegNo(Text()) == 0)
        m_rules.SavedText = Text();
}

void Te3_RegNoEdit::SetRegNoLength(int value)
{
    m_rules.RegNoLength = value;
    SyncPlaces();
}

void Te3_RegNoEdit::SetMaxLengthInc(int value)
{
    if (value == m_rules.MaxLengthInc)
        return;
    // The increment changes the number's length only in rnmCDS with the check digit hidden. For
    // example, RegNoLength 8 with MaxLengthInc going from 0 to 2 becomes 10. Going back to 0
    // returns it to 8 and cuts a 10-character text to its first 8, with the caret at 0. In other
    // cases the value is only stored.
    if (m_rules.Mode == TRegNoMode::rnmCDS && !m_rules.VisibleCheckDigit) {
        m_rules.RegNoLength += value - m_rules.MaxLengthInc;
        SyncPlaces();
        if (Text().size() > m_rules.RegNoLength)
            ApplyState(TEditState{Text().left(m_rules.RegNoLength), 0, 0});
    }
    m_rules.MaxLengthInc = value;
}

void Te3_RegNoEdit::SetVisibleCheckDigit(bool value)
{
    if (value == m_rules.VisibleCheckDigit)
        return;
    m_rules.VisibleCheckDigit = value;
    const QString text = value ? m_rules.WithCheckDigit(Text()) : m_rules.WithoutCheckDigit(Text());
    ApplyState(TEditState{text, Caret(), 0});
    // The length limit follows at once: else a number whose check digit came
    // back could not take its check digit.
    UpdateMaxLength();
}

void Te3_RegNoEdit::SyncPlaces()
{
    if (IntegerPlaces() != m_rules.RegNoLength)
        SetIntegerPlaces(m_rules.RegNoLength);
    UpdateMaxLength();
}

void Te3_RegNoEdit::UpdateMaxLength()
{
    SetMaxLength(m_rules.MaxLength());
}

QChar Te3_RegNoEdit::GetDecimalSeparator() const
{
    return m_rules.Separator();
}

// --- text ------------------------------------------------------------------

void Te3_RegNoEdit::SetText(const QString &Value)
{
    if (Value == Text())
        return;
    if (m_rules.VerifyRegNo(Value) == 0)
        m_rules.SavedText = Value;
    // The value is shown as is when the check digit is hidden, in rnmCDS, or when the rules accept
    // it at the current caret. An empty value becomes the mode's empty number. Any other rejected
    // value leaves the text unchanged, although a verifying value has already become the fallback.
    if (!m_rules.VisibleCheckDigit || m_rules.Mode == TRegNoMode::rnmCDS || IsValidText(Value))
        Te3CustomEdit::SetText(Value);
    else if (Value.isEmpty())
        Te3CustomEdit::SetText(EmptyRegNo(m_rules.Mode));
}

bool Te3_RegNoEdit::IsValidText(const QString &S) const
{
    return m_rules.IsValidText(S, Caret());
}

bool Te3_RegNoEdit::DecimalsFit(const QString &S) const
{
    return m_rules.HasSeparator(S) ? m_rules.CheckPartFits(S) : Te3CustomEdit::DecimalsFit(S);
}

int Te3_RegNoEdit::Caret() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void Te3_RegNoEdit::ApplyState(const TEditState &state)
{
    const TFlagScope self(m_selfChange);
    if (state.text != EditText())
        SetEditText(state.text);
    if (state.selLength > 0)
        setSelection(state.selStart, state.selLength);
    else
        setCursorPosition(state.selStart);
}

void Te3_RegNoEdit::HandleChar(QKeyEvent *event, QChar key)
{
    if (key == EditKeys::Enter || key == EditKeys::Escape) {
        event->ignore();
        return;
    }
    event->accept();
    if (key == EditKeys::Copy || key == EditKeys::Paste || key == EditKeys::Cut || key == EditKeys::Undo) {
        ApplyKey(event, key);
        return;
    }
    if (isReadOnly())
        return;
    TEditState state = CurrentState();
    const QString before = state.text;
    // The rules edit a copy of the state, and the result is shown under the self-change flag. The
    // change is raised through the base class only when the text really differed, bypassing this
    // class's Change.
    m_rules.TypeKey(state, key, hasFocus());
    ApplyState(state);
    SyncPlaces();
    if (state.text != before) {
        setModified(true);
        Te3CustomEdit::Change();
    }
}

void Te3_RegNoEdit::Change()
{
    if (m_selfChange)
        return;
    // Any other change, such as one made by the base class, goes to the rules with the caret.
    // Their corrected text and caret are shown before the base change handling runs.
    TEditState state{EditText(), cursorPosition(), 0};
    m_rules.TextChanged(state, hasFocus());
    ApplyState(state);
    SyncPlaces();
    Te3CustomEdit::Change();
}

// --- focus -----------------------------------------------------------------

void Te3_RegNoEdit::focusInEvent(QFocusEvent *event)
{
    const bool entering = IsEnterOrLeave(event->reason());
    // A valid number is the one to fall back to when this visit ends wrong.
    if (entering && m_rules.VerifyRegNo(Text()) == 0)
        m_rules.SavedText = Text();
    Te3CustomEdit::focusInEvent(event);
    if (!entering)
        return;
    const TEditState state{EditText(), Caret(), 0};
    // Tab selects the number part and Shift+Tab the check part. A mouse focus waits for the
    // release, because the press still places the caret after this point.
    if (event->reason() == Qt::TabFocusReason)
        ApplyState(m_rules.NumberPartSelected(state));
    else if (event->reason() == Qt::BacktabFocusReason)
        ApplyState(m_rules.CheckPartSelected(state));
    else if (event->reason() == Qt::MouseFocusReason)
        m_placeOnRelease = true;
}

void Te3_RegNoEdit::mouseReleaseEvent(QMouseEvent *event)
{
    Te3CustomEdit::mouseReleaseEvent(event);
    // Acts only on the first left release after a mouse focus-in, and not when the user dragged
    // out a selection. It then selects the part that holds the caret.
    if (!m_placeOnRelease || event->button() != Qt::LeftButton)
        return;
    m_placeOnRelease = false;
    if (hasSelectedText())
        return;
    const TEditState state{EditText(), Caret(), 0};
    ApplyState(m_rules.CaretInCheckPart(state.text, state.selStart) ? m_rules.CheckPartSelected(state)
                                                                     : m_rules.NumberPartSelected(state));
}

bool Te3_RegNoEdit::focusNextPrevChild(bool next)
{
    // Tab first steps from the number part to the check part, Shift+Tab
    // back; only then does the focus leave the edit.
    const bool allSelected = hasSelectedText() && selectedText().size() == EditText().size();
    // When the whole text is selected, the check digit is hidden, or the text has no separator,
    // Tab and Shift+Tab leave the edit at once.
    if (hasFocus() && m_rules.VisibleCheckDigit && !allSelected && m_rules.HasSeparator(EditText())) {
        const TEditState state{EditText(), Caret(), 0};
        // With the caret in the number part, Tab selects the check part and returns true, so Qt
        // moves no focus. A second Tab finds the selection start in the check part and falls
        // through to the base class.
        const bool inCheck = m_rules.CaretInCheckPart(state.text, state.selStart);
        if (!inCheck && next) {
            ApplyState(m_rules.CheckPartSelected(state));
            return true;
        }
        if (inCheck && !next) {
            ApplyState(m_rules.NumberPartSelected(state));
            return true;
        }
    }
    return Te3CustomEdit::focusNextPrevChild(next);
}

void Te3_RegNoEdit::focusOutEvent(QFocusEvent *event)
{
    m_placeOnRelease = false;
    if (IsEnterOrLeave(event->reason())) {
        QString text = Text();
        // InvalidOnLeave may rewrite its copy of the text and raise OnInvalidRegNo. A non-zero
        // result shows the rewritten text with the caret at the start.
        if (m_rules.InvalidOnLeave(text, OnInvalidRegNo) != 0)
            ApplyState(TEditState{text, 0, 0});
    }
    Te3CustomEdit::focusOutEvent(event);
}
