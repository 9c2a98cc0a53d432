#include "PixelLines.h"

#include <QPainter>

namespace PixelLines {

void Horizontal(QPainter &painter, int x1, int x2, int y, const QColor &color)
{
    if (x2 > x1)
        painter.fillRect(x1, y, x2 - x1, 1, color);
}

void Vertical(QPainter &painter, int x, int y1, int y2, const QColor &color)
{
    if (y2 > y1)
        painter.fillRect(x, y1, 1, y2 - y1, color);
}

void Frame(QPainter &painter, QRect &r, const QColor &topLeft, const QColor &bottomRight)
{
    if (r.isEmpty())
        return;
    Horizontal(painter, r.left(), r.right() + 1, r.top(), topLeft);
    Vertical(painter, r.left(), r.top(), r.bottom() + 1, topLeft);
    Horizontal(painter, r.left(), r.right() + 1, r.bottom(), bottomRight);
    Vertical(painter, r.right(), r.top(), r.bottom() + 1, bottomRight);
    r.adjust(1, 1, -1, -1);
}

} // namespace PixelLines
