/*
 * Presents Qt's edits to a screen reader through one text interface. The public calls clamp or
 * check the offsets they get and then call six hooks that each edit kind fills in: the single-line
 * edit, the memo and the combo box. Offsets count characters of Value(). Rectangles come from the
 * hooks in the widget's coordinates and are turned into screen coordinates here; screen points go
 * the other way.
 */
#include "TAccessibleText.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>

// Only the text interface is answered here; every other kind is left to the control.
void *TAccessibleText::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return TAccessibleControl::interface_cast(t);
}

void TAccessibleText::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    int start = 0;
    int end = 0;
    // There is at most one selection, so any other index reads as the empty range 0 to 0.
    if (selectionIndex == 0)
        SelectedRange(start, end);
    *startOffset = start;
    *endOffset = end;
}

int TAccessibleText::selectionCount() const
{
    int start = 0;
    int end = 0;
    SelectedRange(start, end);
    // An empty range such as 4 to 4 is only the caret, so it counts as no selection.
    return end > start ? 1 : 0;
}

void TAccessibleText::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void TAccessibleText::removeSelection(int selectionIndex)
{
    // Collapsing onto the caret keeps it where it is: Select(c, c) clears the selection in every
    // hook.
    if (selectionIndex == 0)
        Select(Caret(), Caret());
}

void TAccessibleText::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    const int count = characterCount();
    // Offsets outside the text are pulled to its ends, so with 5 characters (−2, 9) selects 0 to
    // 5.
    Select(std::clamp(startOffset, 0, count), std::clamp(endOffset, 0, count));
}

int TAccessibleText::cursorPosition() const
{
    return Caret();
}

void TAccessibleText::setCursorPosition(int position)
{
    SetCaret(std::clamp(position, 0, characterCount()));
}

QString TAccessibleText::text(int startOffset, int endOffset) const
{
    const QString value = Value();
    // QString::mid clamps the length, so with "abc" text(1, 10) gives "bc", while a start past the
    // end or a reversed range gives nothing.
    if (startOffset < 0 || endOffset < startOffset || startOffset > value.size())
        return {};
    return value.mid(startOffset, endOffset - startOffset);
}

int TAccessibleText::characterCount() const
{
    return int(Value().size());
}

QRect TAccessibleText::characterRect(int offset) const
{
    const QRect local = CharacterRect(offset);
    // A null rectangle stays null instead of being mapped, so a character that is scrolled away or
    // past the end has no place on the screen.
    return local.isNull() ? QRect() : QRect(widget()->mapToGlobal(local.topLeft()), local.size());
}

int TAccessibleText::offsetAtPoint(const QPoint &point) const
{
    return OffsetAt(widget()->mapFromGlobal(point));
}

void TAccessibleText::scrollToSubstring(int startIndex, int)
{
    // Only the start counts: moving the caret there also drops any selection.
    setCursorPosition(startIndex);
}

QString TAccessibleText::attributes(int offset, int *startOffset, int *endOffset) const
{
    // No runs of formatting: the whole text is one.
    *startOffset = offset < 0 ? -1 : 0;
    *endOffset = offset < 0 ? -1 : characterCount();
    return {};
}

QLineEdit *TAccessibleLineEdit::Edit() const
{
    return static_cast<QLineEdit *>(widget());
}

void TAccessibleLineEdit::SelectedRange(int &start, int &end) const
{
    // QLineEdit gives −1 as the selection start when nothing is selected; the range is then empty
    // at the caret.
    start = Edit()->selectionStart();
    if (start < 0) {
        start = end = Edit()->cursorPosition();
        return;
    }
    end = Edit()->selectionEnd();
}

void TAccessibleLineEdit::Select(int start, int end)
{
    if (start == end)
        Edit()->deselect();
    else
        Edit()->setSelection(start, end - start);
}

int TAccessibleLineEdit::Caret() const
{
    return Edit()->cursorPosition();
}

void TAccessibleLineEdit::SetCaret(int position)
{
    Edit()->setCursorPosition(position);
}

QRect TAccessibleLineEdit::CharacterRect(int offset) const
{
    // Measured on the shown text from the caret's place, as the edit
    // scrolls it.
    const QString shown = Edit()->displayText();
    if (offset < 0 || offset >= shown.size())
        return {};
    const QFontMetrics metrics(Edit()->font());
    const QRect caret = Edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int caretX = caret.center().x();
    // The x is measured from the caret: with the caret at 3 and offset 5, the widths of characters
    // 3 and 4 are added to the caret's x. Using the display text makes a password edit measure its
    // echo.
    const int x = caretX + metrics.horizontalAdvance(shown.left(offset))
                - metrics.horizontalAdvance(shown.left(Edit()->cursorPosition()));
    return QRect(x, caret.top(), metrics.horizontalAdvance(shown.at(offset)), caret.height());
}

int TAccessibleLineEdit::OffsetAt(const QPoint &local) const
{
    return Edit()->cursorPositionAt(local);
}

QPlainTextEdit *TAccessibleMemo::Memo() const
{
    return static_cast<QPlainTextEdit *>(widget());
}

void TAccessibleMemo::SelectedRange(int &start, int &end) const
{
    const QTextCursor cursor = Memo()->textCursor();
    start = cursor.selectionStart();
    end = cursor.selectionEnd();
}

void TAccessibleMemo::Select(int start, int end)
{
    QTextCursor cursor = Memo()->textCursor();
    // The anchor is set first and the position is then moved with KeepAnchor, so the caret ends at
    // `end`.
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    Memo()->setTextCursor(cursor);
}

int TAccessibleMemo::Caret() const
{
    return Memo()->textCursor().position();
}

void TAccessibleMemo::SetCaret(int position)
{
    Select(position, position);
}

QRect TAccessibleMemo::CharacterRect(int offset) const
{
    if (offset < 0 || offset >= characterCount())
        return {};
    QTextCursor cursor(Memo()->document());
    cursor.setPosition(offset);
    const QRect left = Memo()->cursorRect(cursor);
    cursor.setPosition(offset + 1);
    const QRect right = Memo()->cursorRect(cursor);
    // The width is the step to the next caret place. When that place is on another line, because
    // of a wrap or a line end, the width is 1. The result is moved by the viewport's position,
    // because cursorRect is given in the viewport's coordinates.
    const int width = right.top() == left.top() ? std::max(1, right.left() - left.left()) : 1;
    return QRect(left.topLeft(), QSize(width, left.height())).translated(Memo()->viewport()->pos());
}

int TAccessibleMemo::OffsetAt(const QPoint &local) const
{
    // The point arrives in the widget's coordinates and is mapped into the viewport before the
    // document is asked for it.
    return Memo()->cursorForPosition(Memo()->viewport()->mapFrom(Memo(), local)).position();
}

QAccessibleInterface *TAccessibleComboBox::List() const
{
    const auto *box = qobject_cast<const QComboBox *>(widget());
    // The child is the accessible interface that Qt gives for the box's item view; without a view
    // there is no child.
    return box && box->view() ? QAccessible::queryAccessibleInterface(box->view()) : nullptr;
}

int TAccessibleComboBox::childCount() const
{
    return List() ? 1 : 0;
}

QAccessibleInterface *TAccessibleComboBox::child(int index) const
{
    return index == 0 ? List() : nullptr;
}

int TAccessibleComboBox::indexOfChild(const QAccessibleInterface *child) const
{
    // A null child never matches, even when there is no list.
    return child && child == List() ? 0 : -1;
}

// The text is the chosen item's, with the caret at its start. A pick list
// draws its item highlighted while it has the focus: the whole text is
// selected then (Orca reads a new item only when its text comes selected).
// An editable box has its edit's selection.
void TAccessibleComboBox::SelectedRange(int &start, int &end) const
{
    start = end = 0;
    const auto *box = qobject_cast<const QComboBox *>(widget());
    if (!box)
        return;
    if (const QLineEdit *edit = box->lineEdit()) {
        if (edit->hasSelectedText()) {
            start = edit->selectionStart();
            // The end is worked out as the start plus the length of the selected text.
            end = start + int(edit->selectedText().size());
        }
    } else if (box->hasFocus()) {
        end = characterCount();
    }
}

// The box's text cannot be selected or have a caret set, and none of its characters has a place or
// can be hit at a point.
void TAccessibleComboBox::Select(int, int) {}

int TAccessibleComboBox::Caret() const
{
    return 0;
}

void TAccessibleComboBox::SetCaret(int) {}

QRect TAccessibleComboBox::CharacterRect(int) const
{
    return {};
}

int TAccessibleComboBox::OffsetAt(const QPoint &) const
{
    return -1;
}
