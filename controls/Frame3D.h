#pragma once

#include <QColor>
#include <QRect>

class QPainter;

// A one-pixel frame in two colours (top and left, bottom and right), the
// edge of raised and lowered surfaces; shrinks `r` by one pixel on each side.
void Frame3D(QPainter &painter, QRect &r, const QColor &topLeft, const QColor &bottomRight);
