/*
 * Turns a form's border style, border icons and close choice into the function and decoration bits
 * of _MOTIF_WM_HINTS, and writes them to the window's X property over Qt's XCB connection. Of
 * builds the bits step by step, each border option adding to the last. WriteTo does nothing unless
 * the platform is xcb and the window has been created.
 */
#include "TWindowManagerHints.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

TWindowManagerHints TWindowManagerHints::Of(TFormBorderStyle style, TBorderIcons icons, bool takesClose)
{
    TWindowManagerHints hints;
    // Every window can be moved; bsNone returns with no decorations at all.
    hints.m_functions = FuncMove | (takesClose ? quint32(FuncClose) : 0u);
    if (style == bsNone)
        return hints;
    hints.m_decorations = DecorBorder | DecorTitle;
    if (style == bsSizeable || style == bsSizeToolWin) {
        hints.m_functions |= FuncResize;
        hints.m_decorations |= DecorResizeHandle;
    }
    if (!(icons & biSystemMenu))
        return hints;
    hints.m_decorations |= DecorMenu;
    // Example: bsSingle with biSystemMenu and biMinimize gives decorations
    // Border|Title|Menu|Minimize = 0x2|0x8|0x10|0x20 = 0x3A.
    const bool hasButtons = style == bsSingle || style == bsSizeable;
    if (hasButtons && (icons & biMinimize)) {
        hints.m_functions |= FuncMinimize;
        hints.m_decorations |= DecorMinimize;
    }
    if (hasButtons && (icons & biMaximize)) {
        hints.m_functions |= FuncMaximize;
        hints.m_decorations |= DecorMaximize;
    }
    return hints;
}

void TWindowManagerHints::WriteTo(const QWindow *window) const
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !window || !window->handle())
        return;
    const auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    static const char name[] = "_MOTIF_WM_HINTS";
    const auto cookie = xcb_intern_atom(connection, 0, sizeof name - 1, name);
    // xcb allocates the reply with malloc, so std::free releases it on every return path.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    if (!atom)
        return;
    // flags, functions, decorations, input mode, status
    const quint32 values[5] = {FlagsFunctionsAndDecorations, m_functions, m_decorations, 0, 0};
    // The property's type is the atom itself, holding five 32-bit items.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), atom->atom,
                        atom->atom, 32, 5, values);
    xcb_flush(connection);
}
