#pragma once

#include "TForm.h"

#include <QtGlobal>

class QWindow;

// What a window asks of an X window manager in its _MOTIF_WM_HINTS: the
// functions the manager offers the user (move, resize, minimise, maximise,
// close) and the parts of the frame it draws (border, resize handles, title,
// window menu, minimise and maximise buttons). Qt writes these hints from its
// window flags, but asks for resizing of every titled window, fixed ones
// included, and leaves a title bar without buttons to the manager, which
// then draws them all; a form writes them itself from its border style, its
// border icons and whether it takes a close from the manager.
class TWindowManagerHints
{
public:
    enum Function : quint32 { FuncResize = 0x2, FuncMove = 0x4, FuncMinimize = 0x8, FuncMaximize = 0x10,
                              FuncClose = 0x20 };
    enum Decoration : quint32 { DecorBorder = 0x2, DecorResizeHandle = 0x4, DecorTitle = 0x8, DecorMenu = 0x10,
                                DecorMinimize = 0x20, DecorMaximize = 0x40 };
    // The hints' first field: both the functions and the decorations are given.
    static constexpr quint32 FlagsFunctionsAndDecorations = 0x3;

    // Minimise and maximise need the system menu and a border that has them
    // (not the dialog or tool-window borders); only the sizeable borders
    // resize. Closing needs no system menu (Alt+F4 closes a window without
    // one); a form that goes away by itself when its work is done takes none.
    static TWindowManagerHints Of(TFormBorderStyle style, TBorderIcons icons, bool takesClose);

    quint32 Functions() const { return m_functions; }
    quint32 Decorations() const { return m_decorations; }

    // Writes the hints to the X window of `window`; nothing on any other
    // platform or before the window exists.
    void WriteTo(const QWindow *window) const;

private:
    quint32 m_functions = 0;
    quint32 m_decorations = 0;
};
