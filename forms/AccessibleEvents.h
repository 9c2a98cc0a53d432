#pragma once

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

// A window was shown: an alert (the message dialog) is announced with its
// text.
void AccessibleWindowShown(QWidget *window);

// A button's pressed (down) state changed.
void AccessiblePressedChanged(QWidget *button);
