/*
 * Draws a one-pixel two-colour outline and moves the rectangle inward, so repeated calls nest
 * frames one inside another.
 */
#include "Frame3D.h"

#include <QPainter>

void Frame3D(QPainter &painter, QRect &r, const QColor &topLeft, const QColor &bottomRight)
{
    painter.setPen(topLeft);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    // QRect's right and bottom are inclusive, so this leaves exactly the area inside the drawn
    // lines.
    r.adjust(1, 1, -1, -1);
}
