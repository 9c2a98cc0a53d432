#pragma once

#include <QList>
#include <QRect>
#include <QString>

class TIniFile;

// The main window's layout as the settings file keeps it in [Main]: the
// payment list panel's width, the column widths of the payment list and of
// the fee grid, the window state and its normal (restored) rectangle, frame
// and all. The fields are in the window's points; the file holds the
// screen's own pixels (`pixelRatio` of them to a point), so that a run at
// another scale factor finds the sizes the screen showed.
struct TWindowLayout {
    // "WinState" values.
    enum TState { Normal = 0, Minimised = 1, Maximised = 2 };

    int MainFeesPanelWidth = 0;
    QList<int> MainColumnWidths;
    QList<int> DetailColumnWidths;
    int WinState = Normal;
    // The outer window, with the window manager's frame round it: its
    // top-left corner is where the title bar begins.
    QRect NormalRect;
    // Whether "WinLeft" and "WinTop" were both stored. A window never placed
    // before is left to the window manager to place.
    bool Placed = false;
};

// One key of [Main] with the value the file holds for a layout.
struct TWindowLayoutKey {
    QString Key;
    qint64 Value = 0;
};

// Every key of `layout`, in the order they are written, with its value in
// the screen's pixels.
QList<TWindowLayoutKey> WindowLayoutKeys(const TWindowLayout &layout, qreal pixelRatio);

// The stored layout, each value falling back to the one of `current` (the
// window as created) when it is missing, not a strict integer, or a negative
// width or size. Only 0, 1 and 2 are states; anything else reads as 0.
TWindowLayout ReadWindowLayout(const TIniFile &ini, const TWindowLayout &current, qreal pixelRatio);

// The stored state of a window: minimised 1, else maximised 2, else 0.
int WinStateOf(bool minimised, bool maximised);
