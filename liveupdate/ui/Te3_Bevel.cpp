/*
 * Draws a box, frame or single edge line whose look depends on Ctl3D: the two-colour shadow and
 * highlight bevel, or one flat line in Frame2DColor. Each setter stores its value and schedules a
 * repaint only when the value changes. paintEvent picks the 3D or flat path on every paint.
 */
#include "Te3_Bevel.h"

#include "PixelLines.h"

#include <QPainter>

using PixelLines::Horizontal;
using PixelLines::Vertical;

namespace {

// The class library's bevel rectangle from (left, top) to (right, bottom):
// `first` runs up the left edge and along the top, `second` down the right
// edge and back along the bottom, each polyline leaving out its last point.
void BevelRect(QPainter &painter, int left, int top, int right, int bottom, const QColor &first,
               const QColor &second)
{
    // The first colour's edges are drawn before the second's, so a pixel touched by both ends in
    // the second colour.
    Vertical(painter, left, top + 1, bottom + 1, first);
    Horizontal(painter, left, right, top, first);
    Vertical(painter, right, top, bottom, second);
    Horizontal(painter, left + 1, right + 1, bottom, second);
}

} // namespace

Te3_Bevel::Te3_Bevel(QWidget *parent) : QWidget(ClientOf(parent)), TControl(this, parent, false)
{
    // Default size 50 by 50 until bounds are set.
    resize(50, 50);
}

bool Te3_Bevel::IsTranslatableProp(const QString &PropName) const
{
    // Hint is the only property offered for translation.
    return MLPropListContains("HINT", PropName);
}

QString Te3_Bevel::GetTranslationClass() const
{
    return QStringLiteral("Te3Bevel");
}

void Te3_Bevel::SetShape(TBevelShape value)
{
    // An equal value returns early, so no repaint is scheduled; update() queues the paint rather
    // than painting now.
    if (value == m_shape)
        return;
    m_shape = value;
    update();
}

void Te3_Bevel::SetStyle(TBevelStyle value)
{
    if (value == m_style)
        return;
    m_style = value;
    update();
}

void Te3_Bevel::SetCtl3D(bool value)
{
    if (value == m_ctl3D)
        return;
    m_ctl3D = value;
    update();
}

void Te3_Bevel::SetFrame2DColor(const TColor &value)
{
    if (value == m_frame2DColor)
        return;
    m_frame2DColor = value;
    update();
}

void Te3_Bevel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_ctl3D)
        Paint3D(painter);
    else
        PaintFlat(painter);
}

void Te3_Bevel::Paint3D(QPainter &painter) const
{
    QColor first = clBtnShadow();
    QColor second = clBtnHighlight();
    // Lowered puts the shadow on the left and top and the highlight on the right and bottom;
    // Raised swaps them, so the box looks lit from the top left.
    if (m_style == bsRaised)
        std::swap(first, second);
    const int w = width();
    const int h = height();
    switch (m_shape) {
    case bsBox:
        BevelRect(painter, 0, 0, w - 1, h - 1, first, second);
        break;
    case bsFrame:
        // An inset double frame: the inner one reversed, one pixel further in.
        BevelRect(painter, 1, 1, w - 1, h - 1, second, second);
        BevelRect(painter, 0, 0, w - 2, h - 2, first, first);
        break;
    case bsTopLine:
        // Each edge line is two pixels thick, the first colour on the outer row or column: rows 0
        // and 1 here, rows h-2 and h-1 for the bottom, columns 0 and 1, then w-2 and w-1.
        Horizontal(painter, 0, w, 0, first);
        Horizontal(painter, 0, w, 1, second);
        break;
    case bsBottomLine:
        Horizontal(painter, 0, w, h - 2, first);
        Horizontal(painter, 0, w, h - 1, second);
        break;
    case bsLeftLine:
        Vertical(painter, 0, 0, h, first);
        Vertical(painter, 1, 0, h, second);
        break;
    case bsRightLine:
        Vertical(painter, w - 2, 0, h, first);
        Vertical(painter, w - 1, 0, h, second);
        break;
    // A spacer only takes up room and paints nothing.
    case bsSpacer:
        break;
    }
}

void Te3_Bevel::PaintFlat(QPainter &painter) const
{
    // The flat path ignores Style, and a box and a frame get the same one-colour outline.
    const QColor &c = m_frame2DColor;
    const int w = width();
    const int h = height();
    switch (m_shape) {
    case bsBox:
    case bsFrame:
        // The outline of the whole control, inside its bounds.
        Horizontal(painter, 0, w, 0, c);
        Horizontal(painter, 0, w, h - 1, c);
        // The side lines start at row 1, below the top line.
        Vertical(painter, 0, 1, h - 1, c);
        Vertical(painter, w - 1, 1, h - 1, c);
        break;
    case bsTopLine:
        Horizontal(painter, 0, w, 0, c);
        break;
    case bsBottomLine:
        Horizontal(painter, 0, w - 1, h - 1, c);
        break;
    case bsLeftLine:
        Vertical(painter, 0, 0, h, c);
        break;
    case bsRightLine:
        Vertical(painter, w - 1, 0, h - 1, c);
        break;
    case bsSpacer:
        break;
    }
}
