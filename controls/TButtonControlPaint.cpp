/*
 * Paints a check box or radio button on its widget. The style draws the mark in a fixed 13-pixel
 * square at one side, and the caption goes in the remaining width with the same vertical
 * alignment. A focus frame is drawn around the text when the widget has focus.
 */
#include "TButtonControlPaint.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QWidget>

namespace {

constexpr int MarkSize = 13;
constexpr int TextGap = 4;

} // namespace

QRect PaintButtonControl(QWidget *widget, QStyle::PrimitiveElement mark, QStyle::State state,
                         const QString &text, TAlignment alignment, TVertAlignment vertAlignment,
                         bool wordWrap)
{
    QPainter painter(widget);
    const QRect r = widget->rect();
    // Centred by default: a 30-pixel-high widget gives (30 - 13) / 2 = 8, while vaTop and vaBottom
    // keep 2 pixels from the edge.
    int top = (r.height() - MarkSize) / 2;
    if (vertAlignment == vaTop)
        top = 2;
    else if (vertAlignment == vaBottom)
        top = r.height() - MarkSize - 2;
    const bool markLeft = alignment != taLeftJustify;
    const QRect markRect(markLeft ? 0 : r.width() - MarkSize, top, MarkSize, MarkSize);

    QStyleOptionButton option;
    option.initFrom(widget);
    option.rect = markRect;
    // Drops the on, off and partial flags that initFrom may set and adds the caller's, so only
    // `state` decides how the mark shows.
    option.state = (option.state & ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange)) | state;
    widget->style()->drawPrimitive(mark, &option, &painter, widget);

    QRect textRect = r;
    if (markLeft)
        textRect.setLeft(MarkSize + TextGap);
    else
        textRect.setRight(r.width() - MarkSize - TextGap - 1);
    int flags = Qt::TextShowMnemonic | (wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine) | Qt::AlignLeft;
    flags |= vertAlignment == vaTop ? Qt::AlignTop : vertAlignment == vaBottom ? Qt::AlignBottom : Qt::AlignVCenter;
    painter.setPen(widget->isEnabled() ? clWindowText() : clGray());
    painter.drawText(textRect, flags, text);
    if (widget->hasFocus() && !text.isEmpty()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(widget);
        // The frame fits the text actually drawn, one pixel wider on each side, not the whole
        // caption area.
        focus.rect = painter.boundingRect(textRect, flags, text).adjusted(-1, 0, 1, 0);
        widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, widget);
    }
    return markRect;
}
