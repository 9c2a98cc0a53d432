/*
 * Adds a required-field marker and a disabled colour to the aligned edit. Each colour change goes
 * through ApplyColor, which sets the Base colour in all three palette groups. m_restoreColor holds
 * the colour to return to once the edit is enabled and writable again. The overlay repositions the
 * marker whenever the width or Ctl3D changes.
 */
#include "Te3CustomEdit.h"

#include <QResizeEvent>

namespace {

// The frame's bevel width of a three-dimensional edit.
constexpr int BevelWidth = 1;

} // namespace

Te3CustomEdit::Te3CustomEdit(QWidget *parent)
    : TAlignEdit(parent), m_marker(this, [this] { return MarkerCorners(); }),
      m_overlay(new TMarkerOverlay(this, m_marker, [this] { return Enabled(); }))
{
    // Applied and remembered, so re-enabling an edit that was never recoloured brings back the
    // window colour.
    ApplyColor(clWindow());
    m_restoreColor = clWindow();
}

TColor Te3CustomEdit::Color() const
{
    return palette().color(QPalette::Base);
}

void Te3CustomEdit::ApplyColor(const TColor &value)
{
    QPalette p = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, value);
    setPalette(p);
}

void Te3CustomEdit::SetColor(const TColor &value)
{
    ApplyColor(value);
    if (Enabled() && !ReadOnly())
        m_restoreColor = value;
}

void Te3CustomEdit::SetDisabledColor(const TColor &value)
{
    m_disabledColor = value;
    if (!Enabled() || ReadOnly())
        ApplyColor(value);
}

void Te3CustomEdit::SetCtl3D(bool value)
{
    m_ctl3D = value;
    setFrame(value);
    m_overlay->Update();
}

void Te3CustomEdit::SetEnabled(bool value)
{
    TAlignEdit::SetEnabled(value);
    if (!value)
        ApplyColor(m_disabledColor);
    else if (!ReadOnly())
        ApplyColor(m_restoreColor);
    m_overlay->update();
}

void Te3CustomEdit::SetReadOnly(bool value)
{
    TAlignEdit::SetReadOnly(value);
    if (value)
        ApplyColor(m_disabledColor);
    else if (Enabled())
        ApplyColor(m_restoreColor);
}

QPolygon Te3CustomEdit::MarkerCorners() const
{
    const int w = width();
    const int b = BevelWidth;
    if (m_ctl3D) {
        // For example, with width 100 and MnWidth 6, the corners are (89,0), (95,0) and
        // (95,MnHeight).
        return QPolygon({QPoint(w - b - MnWidth() - 4, b - 1), QPoint(w - b - 4, b - 1),
                         QPoint(w - b - 4, MnHeight() + b - 1)});
    }
    return QPolygon({QPoint(w - b - MnWidth() - 1, b), QPoint(w - b - 1, b), QPoint(w - b - 1, MnHeight() + b)});
}

void Te3CustomEdit::resizeEvent(QResizeEvent *event)
{
    TAlignEdit::resizeEvent(event);
    // The marker's corners depend on width(), so they are recomputed after each resize.
    m_overlay->Update();
}
