#pragma once

#include "EditMask.h"

#include <QString>

// The window text of a masked edit with its caret and selection (0-based).
struct TMaskEditState
{
    QString text;
    int selStart = 0;
    int selLength = 0;
};

// The editing steps of a masked edit in overwrite mode, free of widgets: the
// character under the caret is selected, literals stand in place, cursor
// steps skip literals, removed characters become the mask's blank.
class TMaskEditor
{
public:
    explicit TMaskEditor(const TEditMask &mask) : m_mask(mask) {}

    // Selects the character at the caret when nothing is selected; a caret at
    // or past the last position stands after it.
    void CheckCaret(TMaskEditState &state) const;
    // After the text was set from code: a caret on a literal moves on to the
    // next input position, then the caret is checked.
    void CaretAfterTextSet(TMaskEditState &state) const;
    // Entering the edit: the caret stays where it was left, but not on a
    // literal; entered by the keyboard with the caret left at or past the
    // last position (a click right of the text, a drag across it), typing
    // starts at the first input position.
    void CaretOnEntering(TMaskEditState &state, bool byKeyboard) const;

    // Types `c` at the caret. False when it was refused (the caller beeps).
    bool TypeChar(TMaskEditState &state, QChar c) const;
    // Steps back to the previous input position and blanks it; a selection
    // of more than one character is blanked instead.
    void Backspace(TMaskEditState &state) const;
    // Blanks the selected input positions, or the one at the caret.
    void Delete(TMaskEditState &state) const;
    // Blanks the selection, then types `clip` from the caret: refused
    // characters become blanks, literals are taken in or inserted.
    void Paste(TMaskEditState &state, const QString &clip) const;
    // The selected text, which is then blanked as by Delete.
    QString Cut(TMaskEditState &state) const;

    void MoveLeft(TMaskEditState &state) const;
    void MoveRight(TMaskEditState &state) const;
    void MoveHome(TMaskEditState &state) const;
    void MoveEnd(TMaskEditState &state) const;

private:
    // A text shorter than the mask gets blanks in its missing positions.
    void fillPositions(TMaskEditState &state) const;
    void blankRange(TMaskEditState &state, int from, int to) const;
    void placeCaret(TMaskEditState &state, int pos) const;

    const TEditMask &m_mask;
};
