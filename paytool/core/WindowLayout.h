#pragma once

#include <QList>
#include <QRect>

class TIniFile;

// The main window's layout as the settings file keeps it in [Main]: the
// payment list panel's width, the column widths of the payment list and of
// the fee grid, the window state and its normal (restored) rectangle.
struct TWindowLayout {
    // "WinState" values.
    enum TState { Normal = 0, Minimised = 1, Maximised = 2 };

    int MainFeesPanelWidth = 0;
    QList<int> MainColumnWidths;
    QList<int> DetailColumnWidths;
    int WinState = Normal;
    QRect NormalRect;
    // Whether "WinLeft" and "WinTop" were both stored. A window never placed
    // before is left to the window manager to place: moving it to the
    // unplaced rectangle's corner would put its title bar off the screen.
    bool Placed = false;
};

// The stored layout, each value falling back to the one of `current` (the
// window as created) when it is missing, not a strict integer, or a negative
// width or size. Only 0, 1 and 2 are states; anything else reads as 0.
TWindowLayout ReadWindowLayout(const TIniFile &ini, const TWindowLayout &current);

// Writes every key of `layout` in one replace of the file; raises
// EIniFileError when the write fails.
void WriteWindowLayout(TIniFile &ini, const TWindowLayout &layout);

// The stored state of a window: minimised 1, else maximised 2, else 0.
int WinStateOf(bool minimised, bool maximised);
