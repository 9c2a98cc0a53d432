#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class QObject;
class QWidget;
class TDrawGrid;

// The accessibility events our controls send where Qt's widget does not
// send them by itself (Qt already announces focus changes, edit and combo
// box values and the checked state of check and radio buttons). Each does
// nothing while no screen reader listens.

// The grid's current cell moved, or the grid took the focus: a focus event
// on the current cell, so that a screen reader reads it (only while the
// grid has the focus).
void AccessibleCurrentCellMoved(TDrawGrid *grid);

// A control's whole text was replaced (a combo box chose another item):
// its new text is told. Orca hears a combo box's new item only so (Qt 6.4's bridge has no
// selection interface, and Orca takes a combo box's name change for a
// repeat).
void AccessibleTextReplaced(QWidget *control, const QString &oldText, const QString &newText);

// The check box of a grid cell (grid coordinates) was ticked or cleared:
// its checked state changed. A screen reader reads a changed checked state
// only on the object it holds as focused: a box beside the current cell (the
// row's tick while the cursor stands on its description) takes the focus
// first, so that the change is heard at once.
void AccessibleCellCheckedChanged(TDrawGrid *grid, int column, int row);

// Keeps the checked states of the current row's cells while a key or a
// mouse button is handled by a grid and its window, and tells each that
// changed once that is done: every window's way of ticking a row (Space on
// any of its cells, a press on its box) is heard without the window telling
// it. Nothing while no screen reader listens.
class TAccessibleRowChecks
{
public:
    explicit TAccessibleRowChecks(TDrawGrid *grid);
    ~TAccessibleRowChecks();
    TAccessibleRowChecks(const TAccessibleRowChecks &) = delete;
    TAccessibleRowChecks &operator=(const TAccessibleRowChecks &) = delete;

private:
    QPointer<TDrawGrid> m_grid;
    int m_row = -1;
    QList<std::optional<bool>> m_checked;
};

// Keeps a control's own accessibility events (its text changed, the caret
// moved) from a screen reader while it lives. A control that changes its
// text as it takes the focus (the date edit puts up its entry mask) holds
// one over its focus-in handling: Qt tells the focus only after that
// handling, and a screen reader that hears of the caret first takes the
// field for focused already and never reads its name. Whatever else
// happens meanwhile is told as usual. One at a time; nullptr holds nothing.
class TAccessibleQuiet
{
public:
    explicit TAccessibleQuiet(const QObject *control);
    ~TAccessibleQuiet();
    TAccessibleQuiet(const TAccessibleQuiet &) = delete;
    TAccessibleQuiet &operator=(const TAccessibleQuiet &) = delete;

private:
    bool m_holding = false;
};

// A window was shown: an alert (the message dialog) is announced with its
// text.
void AccessibleWindowShown(QWidget *window);

// A button's pressed (down) state changed.
void AccessiblePressedChanged(QWidget *button);
