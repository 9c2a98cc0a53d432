#pragma once

#include "TButtonControlPaint.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStyle>

class QWidget;

// What the check box and the radio button share: the caption's placement
// beside the mark (word wrap, vertical alignment, the mark left or right of
// the caption) and its painting, a click anywhere on the control, and the
// properties a dictionary translates.
class TButtonControl
{
public:
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value);
    TVertAlignment VertAlignment() const { return m_vertAlignment; }
    void SetVertAlignment(TVertAlignment value);
    // taRightJustify puts the caption right of the mark; every value but
    // taLeftJustify counts as that.
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value);

protected:
    explicit TButtonControl(QWidget *widget) : m_widget(widget) {}
    ~TButtonControl() = default;
    TButtonControl(const TButtonControl &) = delete;
    TButtonControl &operator=(const TButtonControl &) = delete;

    // Paints `mark` in `state` with the window text `text` beside it as the
    // properties place it; answers the mark's rectangle.
    QRect PaintMark(QStyle::PrimitiveElement mark, QStyle::State state, const QString &text) const;
    // The whole control takes a click, not only its mark and caption.
    bool HitsButton(const QPoint &pos) const;
    static bool IsTranslatableButtonProp(const QString &propName);

private:
    QWidget *m_widget;
    bool m_wordWrap = true;
    TVertAlignment m_vertAlignment = vaCenter;
    TAlignment m_alignment = taRightJustify;
};
