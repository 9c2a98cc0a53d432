#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

// What the message dialog is laid out from: the measures of its font, its
// screen and its window frame, and its texts with the ways to measure them
// in the dialog's font.
struct TMessageLayoutInput {
    // The font's average character width and its line height.
    int AverageWidth = 0;
    int AverageHeight = 0;
    QSize Screen;
    QMargins Frame;
    // The window width the title bar needs for the title and its buttons.
    int TitleBarWidth = 0;
    int ScrollBarExtent = 0;
    bool HasIcon = false;
    // The width of a one-line text.
    std::function<int(const QString &)> TextWidth;
    // The extent of the message text broken into lines within a width.
    std::function<QSize(int width)> TextExtent;
    // The longest prefix of a text within a width.
    std::function<QString(const QString &, int)> FitPrefix;
    QStringList Buttons;
    // Empty for no check box.
    QString CheckText;
    // The check box's own height.
    int CheckHeight = 0;
};

struct TMessageButtonLayout {
    QRect Bounds;
    // Cut with "..." where the caption is wider than the button; the hint
    // then holds the whole caption.
    QString Caption;
    QString Hint;
};

// Where the message dialog puts its parts, in its client area.
struct TMessageLayout {
    QSize ClientSize;
    // The window's top left: centred on the screen.
    QPoint Position;
    // Empty without an icon.
    QRect Icon;
    QRect Label;
    // Where a text taller than the dialog allows scrolls, and the text's
    // place in it; both empty when the text does not scroll.
    QRect ScrollBox;
    QRect ScrolledLabel;
    // Empty without a check box; a cut check text has its hint.
    QRect CheckBox;
    bool CheckHint = false;
    QList<TMessageButtonLayout> Buttons;
};

// The dialog's layout: the text and the icon above the optional check box
// and a centred row of buttons as wide as the widest caption needs. The
// window is at most half the screen wide and high, its frame included, and
// wide enough for its title; a taller text scrolls, and a button row wider
// than the dialog shares its width.
TMessageLayout LayoutMessageForm(const TMessageLayoutInput &input);

// A caption as it is drawn: "&x" shows "x", "&&" shows "&".
QString WithoutAccelerators(const QString &caption);
