/*
 * Keeps a button control's wrap and alignment settings, repainting its widget after each change,
 * and paints and hit-tests through that widget.
 */
#include "TButtonControl.h"

#include "IMLTranslatable.h"

#include <QWidget>

void TButtonControl::SetWordWrap(bool value)
{
    m_wordWrap = value;
    m_widget->update();
}

void TButtonControl::SetVertAlignment(TVertAlignment value)
{
    m_vertAlignment = value;
    m_widget->update();
}

void TButtonControl::SetAlignment(TAlignment value)
{
    // Any value other than taLeftJustify, centering included, is stored as taRightJustify.
    m_alignment = value == taLeftJustify ? taLeftJustify : taRightJustify;
    m_widget->update();
}

QRect TButtonControl::PaintMark(QStyle::PrimitiveElement mark, QStyle::State state, const QString &text) const
{
    return PaintButtonControl(m_widget, mark, state, text, m_alignment, m_vertAlignment, m_wordWrap);
}

bool TButtonControl::HitsButton(const QPoint &pos) const
{
    // Any point inside the widget's rectangle counts as a hit, not just the painted mark.
    return m_widget->rect().contains(pos);
}

bool TButtonControl::IsTranslatableButtonProp(const QString &propName)
{
    return MLPropListContains("CAPTION HINT", propName);
}
