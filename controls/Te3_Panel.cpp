/*
 * Lays out and paints the panel. The file-local helpers draw stacked 3D frames for the outer
 * bevel, the border and the inner bevel, and turn the caption alignment into Qt flags. Setters
 * that change frame thickness recompute the contents margins through UpdateClientArea, so children
 * are aligned inside the painted frames; the other setters only repaint. paintEvent shrinks one
 * rectangle through the three frame layers, then fills and captions what is left.
 */
#include "Te3_Panel.h"

#include "Frame3D.h"

#include <QPainter>

namespace {

// Draws the 3D frame `width` times, shrinking `r` each time, until nothing is left.
void Frames3D(QPainter &painter, QRect &r, const QColor &topLeft, const QColor &bottomRight,
              int width)
{
    // Stops once the rectangle has collapsed, so a width larger than half the panel draws nothing
    // on an empty rectangle.
    for (int i = 0; i < width && r.width() > 0 && r.height() > 0; ++i)
        Frame3D(painter, r, topLeft, bottomRight);
}

// Raised puts the highlight top-left and the shadow bottom-right, and lowered swaps them. bvSpace
// uses the face colour for both, so its width still counts toward the margin without a visible
// edge; bvNone leaves r untouched.
void Bevel(QPainter &painter, QRect &r, TBevelCut cut, int width, const QColor &face)
{
    switch (cut) {
    case bvRaised:
        Frames3D(painter, r, clBtnHighlight(), clBtnShadow(), width);
        break;
    case bvLowered:
        Frames3D(painter, r, clBtnShadow(), clBtnHighlight(), width);
        break;
    case bvSpace:
        Frames3D(painter, r, face, face, width);
        break;
    case bvNone:
        break;
    }
}

Qt::Alignment HorizontalFlags(TAlignment alignment)
{
    switch (alignment) {
    case taLeftJustify:
        return Qt::AlignLeft;
    case taRightJustify:
        return Qt::AlignRight;
    case taCenter:
        break;
    }
    return Qt::AlignHCenter;
}

} // namespace

Te3_Panel::Te3_Panel(QWidget *parent)
    : QFrame(ClientOf(parent)), TWinControl(this, parent),
      m_marker(this, [this] {
          const int w = width();
          return QPolygon({QPoint(w - MnWidth() - 5, 1), QPoint(w - 5, 1),
                           QPoint(w - 5, MnHeight() + 1)});
      })
{
    setFocusPolicy(Qt::NoFocus);
    resize(185, 41);
    // Applies the default margin: a raised outer bevel of width 1, with no inner bevel and no
    // border, gives 1 on every side.
    UpdateClientArea();
}

// The bevels and the border lie outside the rectangle the Align layout
// fills, as the class library's panel reports its client area.
void Te3_Panel::UpdateClientArea()
{
    // Counts the same layers paintEvent draws. A raised outer bevel, a lowered inner bevel,
    // BevelWidth 2 and BorderWidth 3 give 2 + 3 + 2 = 7 on each side; a bevel set to bvNone adds
    // nothing.
    const int margin = (m_bevelOuter != bvNone ? m_bevelWidth : 0) + (m_bevelInner != bvNone ? m_bevelWidth : 0)
                       + m_borderWidth;
    setContentsMargins(margin, margin, margin, margin);
    Realign();
    update();
}

bool Te3_Panel::IsTranslatableProp(const QString &PropName) const
{
    return MLPropListContains("CAPTION HINT", PropName);
}

QString Te3_Panel::GetTranslationClass() const
{
    return QStringLiteral("Te3Panel");
}

void Te3_Panel::SetCaption(const QString &value)
{
    m_caption = value;
    update();
}

void Te3_Panel::SetAlignment(TAlignment value)
{
    m_alignment = value;
    update();
}

void Te3_Panel::SetColor(const TColor &value)
{
    m_color = value;
    update();
}

void Te3_Panel::SetBevelInner(TBevelCut value)
{
    m_bevelInner = value;
    UpdateClientArea();
}

void Te3_Panel::SetBevelOuter(TBevelCut value)
{
    m_bevelOuter = value;
    UpdateClientArea();
}

void Te3_Panel::SetBevelWidth(int value)
{
    m_bevelWidth = value;
    UpdateClientArea();
}

void Te3_Panel::SetBorderWidth(int value)
{
    m_borderWidth = value;
    UpdateClientArea();
}

void Te3_Panel::SetLockedEdit(bool Value)
{
    // Equal values return at once, so children are written only on a real change, and they are
    // written before the new state is recorded.
    if (Value == m_lockedEdit)
        return;
    WriteLockedEditToChildren(Value);
    m_lockedEdit = Value;
}

void Te3_Panel::SetEnabled(bool value)
{
    TWinControl::SetEnabled(value);
    update();
}

void Te3_Panel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRect r = rect();
    // Each call shrinks r, so the border lies inside the outer bevel and the inner bevel inside
    // the border. Only the remaining rectangle is filled with the panel colour and receives the
    // caption.
    Bevel(painter, r, m_bevelOuter, m_bevelWidth, m_color);
    Frames3D(painter, r, m_color, m_color, m_borderWidth);
    Bevel(painter, r, m_bevelInner, m_bevelWidth, m_color);
    painter.fillRect(r, m_color);
    if (!m_caption.isEmpty()) {
        // A disabled panel draws its caption in gray. The mnemonic flag shows an ampersand-marked
        // letter underlined instead of printing the ampersand.
        painter.setPen(isEnabled() ? clWindowText() : clGray());
        painter.drawText(r, HorizontalFlags(m_alignment) | Qt::AlignVCenter | Qt::TextSingleLine
                                | Qt::TextShowMnemonic,
                         m_caption);
    }
    m_marker.Paint(painter, Enabled(), clBlack());
}
