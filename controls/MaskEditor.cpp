/*
 * Carries out the overwrite-mode editing steps of a masked edit on a TMaskEditState, indexing the
 * window text by mask position. Each step edits the text in place, then places the caret through
 * placeCaret and CheckCaret, so a one-character selection marks the cell the next key overwrites.
 * Steps that write by index first pad the text with blanks through fillPositions. The mask is held
 * by reference and must outlive the editor.
 */
#include "MaskEditor.h"

// A caret at or past the end sits after the text with nothing selected; anywhere else an empty
// selection widens to one character, while a longer one is kept.
void TMaskEditor::CheckCaret(TMaskEditState &state) const
{
    const int count = m_mask.PositionCount();
    if (state.selStart >= count) {
        state.selStart = count;
        state.selLength = 0;
        return;
    }
    state.selStart = qMax(state.selStart, 0);
    if (state.selLength == 0)
        state.selLength = 1;
}

// With no input position after a literal, NextInputPosition gives PositionCount and CheckCaret
// puts the caret after the text.
void TMaskEditor::CaretAfterTextSet(TMaskEditState &state) const
{
    if (m_mask.IsLiteral(state.selStart)) {
        state.selStart = m_mask.NextInputPosition(state.selStart);
        state.selLength = 0;
    }
    CheckCaret(state);
}

void TMaskEditor::CaretOnEntering(TMaskEditState &state, bool byKeyboard) const
{
    if (byKeyboard && state.selStart >= m_mask.PositionCount())
        state.selStart = 0;
    state.selLength = 0;
    CaretAfterTextSet(state);
}

void TMaskEditor::placeCaret(TMaskEditState &state, int pos) const
{
    state.selStart = pos;
    state.selLength = 0;
    CheckCaret(state);
}

void TMaskEditor::fillPositions(TMaskEditState &state) const
{
    const int count = m_mask.PositionCount();
    if (state.text.size() < count)
        state.text += QString(count - state.text.size(), m_mask.Blank());
}

bool TMaskEditor::TypeChar(TMaskEditState &state, QChar c) const
{
    fillPositions(state);
    // A selection wider than one cell is blanked first, and typing goes to its first input
    // position.
    if (state.selLength > 1) {
        Delete(state);
        placeCaret(state, m_mask.NextInputPosition(state.selStart));
    }
    const int pos = state.selStart;
    if (pos >= m_mask.PositionCount())
        return false;

    // On a literal, the typed character is not written anywhere; only the caret moves to the next
    // input position.
    if (m_mask.IsLiteral(pos)) {
        placeCaret(state, m_mask.NextInputPosition(pos + 1));
        return true;
    }
    const QChar accepted = m_mask.Accept(pos, c);
    if (!accepted.isNull()) {
        // fillPositions above guarantees this index exists.
        state.text[pos] = accepted;
        placeCaret(state, m_mask.NextInputPosition(pos + 1));
        return true;
    }
    // The separator the caret has just stepped over, typed as well (a date
    // typed with its dots), is taken by that literal.
    if (pos > 0 && m_mask.IsLiteral(pos - 1) && m_mask.LiteralAt(pos - 1) == c)
        return true;
    // Typing the separator that comes next skips the rest of the group.
    const int literal = m_mask.NextLiteralPosition(pos);
    // E.g. with mask "99.99" and the caret on position 0, typing '.' jumps to position 3 and
    // leaves position 1 as it was.
    if (literal >= 0 && m_mask.LiteralAt(literal) == c) {
        placeCaret(state, m_mask.NextInputPosition(literal + 1));
        return true;
    }
    return false;
}

void TMaskEditor::Backspace(TMaskEditState &state) const
{
    // A wider selection (Ctrl+A) is blanked as by Delete; the caret goes to
    // its first input position.
    if (state.selLength > 1) {
        fillPositions(state);
        blankRange(state, state.selStart, state.selStart + state.selLength);
        placeCaret(state, m_mask.NextInputPosition(state.selStart));
        return;
    }
    const int previous = m_mask.PreviousInputPosition(state.selStart);
    // At the first input position nothing changes.
    if (previous < 0)
        return;
    blankRange(state, previous, previous + 1);
    placeCaret(state, previous);
}

void TMaskEditor::blankRange(TMaskEditState &state, int from, int to) const
{
    const int end = qMin(to, static_cast<int>(state.text.size()));
    for (int i = qMax(from, 0); i < end; ++i) {
        // Literals are never blanked, so a range across "12.34" keeps its '.'.
        if (!m_mask.IsLiteral(i))
            state.text[i] = m_mask.Blank();
    }
}

void TMaskEditor::Delete(TMaskEditState &state) const
{
    // Delete does not pad the text: blankRange clamps the range to the text length.
    const int length = qMax(state.selLength, 1);
    blankRange(state, state.selStart, state.selStart + length);
    CheckCaret(state);
}

void TMaskEditor::Paste(TMaskEditState &state, const QString &clip) const
{
    fillPositions(state);
    blankRange(state, state.selStart, state.selStart + state.selLength);
    const int count = m_mask.PositionCount();
    int pos = state.selStart;
    qsizetype next = 0;
    // Refused characters still use up a position, and clip characters left once the mask ends are
    // dropped. E.g. mask "99-99" pasting "1234" from 0 puts '3' after the inserted '-'.
    while (pos < count && next < clip.size()) {
        const QChar c = clip.at(next);
        if (m_mask.IsLiteral(pos)) {
            // A pasted literal is taken in; otherwise the literal is inserted
            // and the character goes to the next position.
            if (c == m_mask.LiteralAt(pos))
                ++next;
            ++pos;
            continue;
        }
        const QChar accepted = m_mask.Accept(pos, c);
        state.text[pos] = accepted.isNull() ? m_mask.Blank() : accepted;
        ++pos;
        ++next;
    }
    placeCaret(state, m_mask.NextInputPosition(pos));
}

QString TMaskEditor::Cut(TMaskEditState &state) const
{
    // The removed text is read before blanking and keeps its literals.
    const QString removed = state.text.mid(state.selStart, state.selLength);
    Delete(state);
    return removed;
}

void TMaskEditor::MoveLeft(TMaskEditState &state) const
{
    const int previous = m_mask.PreviousInputPosition(state.selStart);
    // At the first input position the caret stays and CheckCaret selects its character again.
    placeCaret(state, previous < 0 ? state.selStart : previous);
}

void TMaskEditor::MoveRight(TMaskEditState &state) const
{
    placeCaret(state, m_mask.NextInputPosition(state.selStart + 1));
}

void TMaskEditor::MoveHome(TMaskEditState &state) const
{
    placeCaret(state, 0);
}

void TMaskEditor::MoveEnd(TMaskEditState &state) const
{
    placeCaret(state, m_mask.PositionCount());
}
