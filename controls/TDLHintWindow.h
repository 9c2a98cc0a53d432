#pragma once

#include <QLabel>

#include <functional>

// The window that shows a data-list grid cell's full text: a tool window
// that takes neither the focus nor, where the window system allows, the
// mouse, so showing it never moves the focus or ends an edit. Where it does
// get the pointer (on xcb the window's input shape may stay whole), it
// reports the pointer's moves, its leaving and its button presses, releases
// and double-clicks to the grid, which acts as if the pointer were over the
// cell below.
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
    std::function<void(const QMouseEvent &event)> OnPointerButton;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // Button events are taken from the hint's window: a release that follows
    // a press at once arrives there after the press has hidden the hint, and
    // a hidden widget is handed none.
    bool eventFilter(QObject *watched, QEvent *event) override;
};
