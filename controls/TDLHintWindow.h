#pragma once

#include <QLabel>

// The window that shows a data-list grid cell's full text: a tool window
// that takes neither the focus nor the pointer, so showing it never moves
// the focus or ends an edit, and a click on the cell below it goes to the
// grid, press and release alike.
class TDLHintWindow : public QLabel
{
    Q_OBJECT

public:
    explicit TDLHintWindow(QWidget *grid);

    // Shows `Text` with its top-left corner at `ScreenPos`, word-wrapped in
    // `MaxWidth` and 5 pixels wider than measured.
    void ShowHint(const QPoint &ScreenPos, const QString &Text, int MaxWidth);
};
