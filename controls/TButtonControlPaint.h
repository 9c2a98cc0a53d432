#pragma once

#include "TGraphics.h"

#include <QRect>
#include <QStyle>

class QWidget;

// Draws a check box or radio button the way the system control does with the
// set's additions: the mark left of the caption (taRightJustify) or right of
// it (taLeftJustify), the caption word-wrapped or on one line, aligned to the
// top, centre or bottom. `text` is the window text ("&&" shows one "&").
// Answers the rectangle of the mark.
QRect PaintButtonControl(QWidget *widget, QStyle::PrimitiveElement mark, QStyle::State state,
                         const QString &text, TAlignment alignment, TVertAlignment vertAlignment,
                         bool wordWrap);
