#include "TGraphics.h"

#include <QFontMetrics>

namespace {

constexpr int SystemColorBase = -16777216; // 0xFF000000 as a signed value

// The system colours by their platform index; indexes without a name here
// are not used by our data and read as black.
TColor SystemColor(int index)
{
    switch (index) {
    case 3: return clInactiveCaption();
    case 5: return clWindow();
    case 6: return clWindowFrame();
    case 8: return clWindowText();
    case 13: return clHighlight();
    case 14: return clHighlightText();
    case 15: return clBtnFace();
    case 16: return clBtnShadow();
    case 19: return clInactiveCaptionText();
    case 20: return clBtnHighlight();
    case 22: return cl3DLight();
    default: return clBlack();
    }
}

} // namespace

TColor ColorFromInt(int value)
{
    if (value < 0) {
        const qint64 index = qint64(value) - SystemColorBase;
        return index <= 0xFF ? SystemColor(int(index)) : clBlack();
    }
    if (value > 0xFFFFFF)
        return clBlack();
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int ColorToInt(const TColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

void TCanvas::TextRect(const QRect &rect, int x, int y, const QString &text) const
{
    m_painter.save();
    m_painter.setClipRect(rect, Qt::IntersectClip);
    m_painter.setFont(Font);
    m_painter.setPen(FontColor);
    m_painter.drawText(QPoint(x, y + QFontMetrics(Font).ascent()), text);
    m_painter.restore();
}
