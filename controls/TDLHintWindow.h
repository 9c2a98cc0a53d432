#pragma once

#include <QLabel>

#include <functional>

// The window that shows a data-list grid cell's full text: a tool window
// that takes neither the focus nor, where the window system allows, the
// mouse, so showing it never moves the focus or ends an edit. Where it does
// get the pointer (X servers without input shapes for it), it reports the
// pointer's moves and its leaving to the grid, which decides as if the
// pointer were over the cell below.
class TDLHintWindow : public QLabel
{
    Q_OBJECT

public:
    explicit TDLHintWindow(QWidget *grid);

    // Shows `Text` with its top-left corner at `ScreenPos`, word-wrapped in
    // `MaxWidth` and 5 pixels wider than measured.
    void ShowHint(const QPoint &ScreenPos, const QString &Text, int MaxWidth);

    std::function<void(const QPoint &ScreenPos)> OnPointerMove;
    std::function<void()> OnPointerLeave;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
