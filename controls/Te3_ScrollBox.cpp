/*
 * Implements the scroll box. Children sit on an inner client widget placed in the QScrollArea.
 * UpdateScrollRange sizes that widget from the viewport and, with AutoScroll, from the children's
 * extent; it runs on resize, after loading and when AutoScroll changes. The ScrollBars value maps
 * onto Qt's bar policies.
 */
#include "Te3_ScrollBox.h"

#include <QResizeEvent>
#include <QScrollBar>

Te3_ScrollBox::Te3_ScrollBox(QWidget *parent)
    : QScrollArea(ClientOf(parent)), TWinControl(this, parent, new QWidget)
{
    // QScrollArea takes ownership of the client widget created for TWinControl.
    setWidget(ClientWidget());
    // Not resizable, so the scroll area keeps the size UpdateScrollRange gives the client widget
    // instead of fitting it to the viewport.
    setWidgetResizable(false);
    setFocusPolicy(Qt::NoFocus);
    SetBorderStyle(bsSingle);
    resize(185, 41);
}

bool Te3_ScrollBox::IsTranslatableProp(const QString &PropName) const
{
    return MLPropListContains("HINT", PropName);
}

QString Te3_ScrollBox::GetTranslationClass() const
{
    return QStringLiteral("Te3ScrollBox");
}

void Te3_ScrollBox::SetScrollBars(TScrollStyle value)
{
    if (value == m_scrollBars)
        return;
    m_scrollBars = value;
    SetBarVisible(Qt::Horizontal, value == ssHorizontal || value == ssBoth);
    SetBarVisible(Qt::Vertical, value == ssVertical || value == ssBoth);
}

// Reports the policy, not whether a bar is on screen: an as-needed bar with nothing to scroll
// still counts as visible.
bool Te3_ScrollBox::HorzScrollBarVisible() const
{
    return horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

bool Te3_ScrollBox::VertScrollBarVisible() const
{
    return verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

void Te3_ScrollBox::SetBorderStyle(TBorderStyle value)
{
    m_borderStyle = value;
    setFrameStyle(value == bsSingle ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
}

void Te3_ScrollBox::SetAutoScroll(bool value)
{
    m_autoScroll = value;
    UpdateScrollRange();
}

void Te3_ScrollBox::SetLockedEdit(bool Value)
{
    if (Value == m_lockedEdit)
        return;
    WriteLockedEditToChildren(Value);
    m_lockedEdit = Value;
}

void Te3_ScrollBox::UpdateScrollRange()
{
    QSize size = viewport()->size();
    if (m_autoScroll) {
        for (QWidget *child : ControlList()) {
            const TControl *control = From(child);
            // Aligned children follow the client area and hidden ones take no room, so neither
            // widens the range.
            if (control && (control->Align() != alNone || !control->Visible()))
                continue;
            // A child at (10, 20) sized 100 by 50 needs 110 by 70. With a viewport of 80 by 100,
            // the client becomes 110 by 100.
            size = size.expandedTo(QSize(child->geometry().right() + 1,
                                         child->geometry().bottom() + 1));
        }
    }
    ClientWidget()->resize(size);
}

void Te3_ScrollBox::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    UpdateScrollRange();
}

void Te3_ScrollBox::Loaded()
{
    UpdateScrollRange();
}

void Te3_ScrollBox::SetBarVisible(Qt::Orientation orientation, bool visible)
{
    const Qt::ScrollBarPolicy policy = visible ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    if (orientation == Qt::Horizontal)
        setHorizontalScrollBarPolicy(policy);
    else
        setVerticalScrollBarPolicy(policy);
}
