#pragma once

#include "CellLayout.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>

// The class library's named colours used by the control set, with the values
// of the classic Windows scheme, so that every window looks the same whatever
// Qt style or palette is in force.
using TColor = QColor;

inline TColor clBtnFace() { return QColor(0xF0, 0xF0, 0xF0); }
inline TColor clWindow() { return QColor(0xFF, 0xFF, 0xFF); }
inline TColor clWindowText() { return QColor(0x00, 0x00, 0x00); }
inline TColor clBtnShadow() { return QColor(0xA0, 0xA0, 0xA0); }
inline TColor clBtnHighlight() { return QColor(0xFF, 0xFF, 0xFF); }
inline TColor clWindowFrame() { return QColor(0x64, 0x64, 0x64); }
inline TColor cl3DLight() { return QColor(0xE3, 0xE3, 0xE3); }
inline TColor clRed() { return QColor(0xFF, 0x00, 0x00); }
inline TColor clGray() { return QColor(0x80, 0x80, 0x80); }
inline TColor clYellow() { return QColor(0xFF, 0xFF, 0x00); }
inline TColor clBlack() { return QColor(0x00, 0x00, 0x00); }
inline TColor clSilver() { return QColor(0xC0, 0xC0, 0xC0); }
inline TColor clHighlight() { return QColor(0x00, 0x78, 0xD7); }
inline TColor clHighlightText() { return QColor(0xFF, 0xFF, 0xFF); }
inline TColor clInactiveCaption() { return QColor(0xBF, 0xCD, 0xDB); }
inline TColor clInactiveCaptionText() { return QColor(0x00, 0x00, 0x00); }

// Colours as the platform stores them in an integer: 0x00BBGGRR, and the
// system colours as negative values (0xFF000000 + the colour index, so
// clBtnFace is -16777201). -1 and every value that is neither give black.
TColor ColorFromInt(int value);
// The 0x00BBGGRR value of a colour (alpha dropped), for data that carries
// colours as integers.
int ColorToInt(const TColor &color);

// The stored values of the system colours the grids' data sources name.
constexpr int clBtnFaceValue = -16777201;
constexpr int clHighlightValue = -16777203;
constexpr int clHighlightTextValue = -16777202;
constexpr int clInactiveCaptionValue = -16777213;
constexpr int clInactiveCaptionTextValue = -16777197;

// Vertical layout as the class library names it (TAlignment: CellLayout.h).
enum TTextLayout { tlTop, tlCenter, tlBottom };

// Which scroll bars a scrolling control shows.
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// A painter with the current font, font colour and brush colour, as a cell
// drawing handler receives it: FillRect fills with the brush colour, TextRect
// writes in the font and font colour, clipped to the rectangle.
class TCanvas
{
public:
    explicit TCanvas(QPainter &painter) : m_painter(painter) {}

    QPainter &Painter() const { return m_painter; }
    QFont Font;
    TColor FontColor = clWindowText();
    TColor BrushColor = clWindow();

    void FillRect(const QRect &rect) const { m_painter.fillRect(rect, BrushColor); }
    // `text` on one line from (x, y), the top of the text, clipped to `rect`.
    void TextRect(const QRect &rect, int x, int y, const QString &text) const;

private:
    QPainter &m_painter;
};
