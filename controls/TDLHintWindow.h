#pragma once

#include <QLabel>

// The window that shows a data-list grid cell's full text: a tool window
// that takes neither the focus nor the mouse, so showing it never moves the
// focus, ends an edit or hides itself by being under the cursor.
class TDLHintWindow : public QLabel
{
    Q_OBJECT

public:
    explicit TDLHintWindow(QWidget *grid);

    // Shows `Text` with its top-left corner at `ScreenPos`, word-wrapped in
    // `MaxWidth` and 5 pixels wider than measured.
    void ShowHint(const QPoint &ScreenPos, const QString &Text, int MaxWidth);
};
