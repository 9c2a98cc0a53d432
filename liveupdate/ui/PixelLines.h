#pragma once

#include <QColor>
#include <QRect>

class QPainter;

// One-pixel lines as the platform's drawing draws them: the end point is
// left out. Qt's drawLine would draw it, and a 1-px pen on a rectangle's
// edge spills half a pixel outside, so these fill whole pixels instead.
namespace PixelLines {

// From (x1, y) to (x2, y), x2 excluded.
void Horizontal(QPainter &painter, int x1, int x2, int y, const QColor &color);
// From (x, y1) to (x, y2), y2 excluded.
void Vertical(QPainter &painter, int x, int y1, int y2, const QColor &color);

// A one-pixel frame on `r`'s edges, `topLeft` above and to the left,
// `bottomRight` below and to the right; shrinks `r` by one pixel each side.
void Frame(QPainter &painter, QRect &r, const QColor &topLeft, const QColor &bottomRight);

} // namespace PixelLines
