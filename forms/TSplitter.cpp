/*
 * Lets the user drag an aligned bar to resize the sibling on its aligned side. A left press finds
 * that sibling and records the press point, the sibling's size and the largest size the
 * container's free room allows. Each move turns the drag distance into a new size, clamps it,
 * resizes the sibling and realigns the container. Release ends the drag and calls OnMoved only if
 * some size changed.
 */
#include "TSplitter.h"

#include "TGraphics.h"
#include "TWinControl.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

TSplitter::TSplitter(QWidget *parent) : QWidget(ClientOf(parent)), TControl(this, parent, false)
{
    resize(3, 100);
    SetAlign(alLeft);
}

QWidget *TSplitter::ResizedControl() const
{
    // Looks one pixel beyond the splitter on the side its Align names (left of alLeft, below
    // alBottom) and returns the visible sibling with the same Align that covers that pixel.
    const TWinControl *container = ParentControl();
    if (!container)
        return nullptr;
    const QRect r = geometry();
    QPoint neighbour;
    switch (Align()) {
    case alLeft:
        neighbour = QPoint(r.left() - 1, r.top());
        break;
    case alRight:
        neighbour = QPoint(r.right() + 1, r.top());
        break;
    case alTop:
        neighbour = QPoint(r.left(), r.top() - 1);
        break;
    case alBottom:
        neighbour = QPoint(r.left(), r.bottom() + 1);
        break;
    default:
        return nullptr;
    }
    for (QWidget *sibling : container->ControlList()) {
        const TControl *control = From(sibling);
        if (sibling != this && control && control->Align() == Align() && control->Visible()
            && sibling->geometry().contains(neighbour))
            return sibling;
    }
    return nullptr;
}

void TSplitter::enterEvent(QEnterEvent *event)
{
    setCursor(Horizontal() ? Qt::SplitHCursor : Qt::SplitVCursor);
    QWidget::enterEvent(event);
}

void TSplitter::mousePressEvent(QMouseEvent *event)
{
    // Cleared first, so a press that finds no control leaves the later moves and the release
    // inert.
    m_control = nullptr;
    if (event->button() != Qt::LeftButton)
        return;
    m_control = ResizedControl();
    if (!m_control)
        return;
    m_start = event->globalPosition().toPoint();
    m_startSize = SizeOf(m_control);
    // Example: control 200 wide, free room 150, MinSize 30 gives a maximum of 320, which still
    // leaves the client part at least 30.
    m_maxSize = m_startSize + FreeRoom() - m_minSize;
    m_moved = false;
}

void TSplitter::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_control || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint delta = event->globalPosition().toPoint() - m_start;
    const int along = Horizontal() ? delta.x() : delta.y();
    // Moving away from the aligned side grows the control; e.g. start 200, mouse 15 to the left on
    // an alRight splitter gives 215.
    const bool grows = Align() == alLeft || Align() == alTop;
    int newSize = m_startSize + (grows ? along : -along);
    if (newSize < m_minSize)
        newSize = m_minSize;
    else if (newSize > m_maxSize)
        newSize = std::max(m_maxSize, m_minSize);
    Resize(newSize);
}

void TSplitter::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_control)
        return;
    m_control = nullptr;
    // m_moved is set only by a Resize that changed a size, so a click without a change reports
    // nothing.
    if (m_moved && OnMoved)
        OnMoved();
}

void TSplitter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), clBtnFace());
}

bool TSplitter::Horizontal() const
{
    return Align() == alLeft || Align() == alRight;
}

int TSplitter::SizeOf(const QWidget *control) const
{
    return Horizontal() ? control->width() : control->height();
}

int TSplitter::FreeRoom() const
{
    // Subtracts every visible control aligned on the same axis, the splitter and the resized
    // control included; it relies on the container that ResizedControl found at the press.
    const TWinControl *container = ParentControl();
    const QSize client = container->ClientWidget()->contentsRect().size();
    int room = Horizontal() ? client.width() : client.height();
    for (QWidget *sibling : container->ControlList()) {
        const TControl *control = From(sibling);
        if (!control || !control->Visible())
            continue;
        const TAlign align = control->Align();
        if (Horizontal() && (align == alLeft || align == alRight))
            room -= sibling->width();
        else if (!Horizontal() && (align == alTop || align == alBottom))
            room -= sibling->height();
    }
    return room;
}

void TSplitter::Resize(int newSize)
{
    // The control's own limits stand above the splitter's.
    newSize = Horizontal()
                  ? std::clamp(newSize, m_control->minimumWidth(), m_control->maximumWidth())
                  : std::clamp(newSize, m_control->minimumHeight(), m_control->maximumHeight());
    // An unchanged size returns before m_moved is set.
    if (newSize == SizeOf(m_control))
        return;
    const QRect r = m_control->geometry();
    const QSize size = Horizontal() ? QSize(newSize, r.height()) : QSize(r.width(), newSize);
    // Our controls are resized through SetBounds, a plain Qt widget directly; Realign then
    // re-places the splitter and the other siblings around the new size.
    if (TControl *control = From(m_control))
        control->SetBounds(r.x(), r.y(), size.width(), size.height());
    else
        m_control->resize(size);
    ParentControl()->Realign();
    m_moved = true;
}
