#pragma once

#include "TAccessibleControl.h"

class QLineEdit;
class QPlainTextEdit;

// An edit's text as a screen reader reads it: the value, the caret, the
// selection and where each character stands. Changes are told by Qt's
// edits themselves (text inserted and removed, the caret moved). A
// password edit gives its echo, never its text.
class TAccessibleText : public TAccessibleControl, public QAccessibleTextInterface
{
public:
    TAccessibleText(QWidget *widget, TAccessibleKind kind) : TAccessibleControl(widget, kind) {}

    void *interface_cast(QAccessible::InterfaceType t) override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    using TAccessibleControl::text;

protected:
    // The selected range [start, end), empty when nothing is selected.
    virtual void SelectedRange(int &start, int &end) const = 0;
    virtual void Select(int start, int end) = 0;
    virtual int Caret() const = 0;
    virtual void SetCaret(int position) = 0;
    // A character's rectangle in the widget's coordinates.
    virtual QRect CharacterRect(int offset) const = 0;
    virtual int OffsetAt(const QPoint &local) const = 0;
};

// The single-line typed edit.
class TAccessibleLineEdit final : public TAccessibleText
{
public:
    explicit TAccessibleLineEdit(QWidget *widget) : TAccessibleText(widget, TAccessibleKind::Edit) {}

protected:
    void SelectedRange(int &start, int &end) const override;
    void Select(int start, int end) override;
    int Caret() const override;
    void SetCaret(int position) override;
    QRect CharacterRect(int offset) const override;
    int OffsetAt(const QPoint &local) const override;

private:
    QLineEdit *Edit() const;
};

// The memo.
class TAccessibleMemo final : public TAccessibleText
{
public:
    explicit TAccessibleMemo(QWidget *widget) : TAccessibleText(widget, TAccessibleKind::Memo) {}

protected:
    void SelectedRange(int &start, int &end) const override;
    void Select(int start, int end) override;
    int Caret() const override;
    void SetCaret(int position) override;
    QRect CharacterRect(int offset) const override;
    int OffsetAt(const QPoint &local) const override;

private:
    QPlainTextEdit *Memo() const;
};

// The combo box: its text is the chosen item's (the edit's text where it
// has one), read as a screen reader reads a field's value, told anew when
// the item changes (Te3CustomComboBox); its one child is
// the list of its items with the chosen one selected, as Qt's own combo box
// gives them.
class TAccessibleComboBox final : public TAccessibleText
{
public:
    explicit TAccessibleComboBox(QWidget *widget) : TAccessibleText(widget, TAccessibleKind::ComboBox) {}

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

protected:
    void SelectedRange(int &start, int &end) const override;
    void Select(int start, int end) override;
    int Caret() const override;
    void SetCaret(int position) override;
    QRect CharacterRect(int offset) const override;
    int OffsetAt(const QPoint &local) const override;

private:
    QAccessibleInterface *List() const;
};
