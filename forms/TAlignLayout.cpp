/*
 * Places the children of one client widget the way the class library's Align and Anchors do. Each
 * pass first packs aligned children edge by edge into a shrinking rectangle. It then moves or
 * stretches each alNone child by how far the client size has changed since that child's origin was
 * recorded. An event filter on the client and on every added child runs Realign when the client
 * resizes or a child is shown, hidden, moved or resized, and m_aligning stops the moves a pass
 * makes from starting another. Each Entry keeps the rectangle the layout last gave its child, so a
 * child moved by other code is noticed and that new place becomes its origin.
 */
#include "TAlignLayout.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace {

// A control's own Visible flag decides. A plain widget counts as shown unless it was explicitly
// hidden, so a child of a client that is not yet shown still gets its place.
bool IsShown(const QWidget *widget, const TControl *control)
{
    if (control)
        return control->Visible();
    return !(widget->testAttribute(Qt::WA_WState_ExplicitShowHide)
             && widget->testAttribute(Qt::WA_WState_Hidden));
}

// The new position and size along one axis of a control anchored on the
// near edge, the far edge, both or neither, after the client grew by `delta`.
void Anchor(bool nearEdge, bool farEdge, int delta, int &pos, int &size)
{
    // Client grew by 40: near edge only, nothing changes; far edge only, pos + 40; both edges,
    // size + 40; neither edge, pos + 20. A delta of -41 moves pos by -20, because integer division
    // truncates toward zero.
    if (farEdge) {
        if (nearEdge)
            size += delta;
        else
            pos += delta;
    } else if (!nearEdge) {
        pos += delta / 2;
    }
}

// Gives `widget` the rectangle `r`, through its control's bounds hook.
void Place(QWidget *widget, TControl *control, QRect r)
{
    // The hook may change `r`, and the widget gets the changed rectangle.
    if (control)
        control->ConstrainBounds(r);
    widget->setGeometry(r);
}

} // namespace

TAlignLayout::TAlignLayout(QWidget *client)
    : m_client(client), m_lastClient(client->contentsRect().size())
{
    // The client's Resize events reach eventFilter, which realigns.
    m_client->installEventFilter(this);
}

void TAlignLayout::Add(QWidget *child, TControl *control)
{
    // A child added twice is ignored, so its recorded origin is not reset.
    if (Find(child))
        return;
    // Origin and assigned both start at the present geometry, so the first pass sees no move by
    // code and anchors from this rectangle at the present client size.
    const QRect bounds = child->geometry();
    m_entries.push_back({child, control, bounds, bounds, m_client->contentsRect().size()});
    // The child's show, hide, move and resize events reach eventFilter.
    child->installEventFilter(this);
}

void TAlignLayout::Remove(QWidget *child)
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [child](const Entry &e) { return e.widget == child; });
    if (it == m_entries.end())
        return;
    child->removeEventFilter(this);
    m_entries.erase(it);
}

QList<QWidget *> TAlignLayout::Children() const
{
    QList<QWidget *> children;
    for (const Entry &e : m_entries) {
        // QPointer entries become null once their widget is destroyed, and those entries are left
        // out.
        if (e.widget)
            children.append(e.widget);
    }
    return children;
}

void TAlignLayout::NoteBounds(QWidget *child)
{
    // A widget that was never added is ignored.
    if (Entry *e = Find(child)) {
        e->origin = e->assigned = child->geometry();
        e->originClient = m_client->contentsRect().size();
    }
}

void TAlignLayout::Realign()
{
    // Each setGeometry in a pass sends Move and Resize events to eventFilter, which would
    // otherwise re-enter Realign.
    if (m_aligning)
        return;
    m_aligning = true;
    QRect remaining = m_client->contentsRect();
    // This size is taken before PlaceAligned shrinks `remaining`, so anchors are measured against
    // the whole contents rectangle, not the space the aligned children leave.
    const QSize client = remaining.size();
    PlaceAligned(remaining);
    PlaceAnchored(client);
    // The next pass uses this size as the origin client size of any child that was moved by code
    // between passes.
    m_lastClient = client;
    m_aligning = false;
}

bool TAlignLayout::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // A child moved or sized by code changes what its aligned siblings get.
    if ((watched == m_client && type == QEvent::Resize)
        || (watched != m_client
            && (type == QEvent::ShowToParent || type == QEvent::HideToParent || type == QEvent::Move
                || type == QEvent::Resize)))
        Realign();
    // The filter only watches; every event continues to its target.
    return false;
}

TAlign TAlignLayout::AlignOf(const Entry &e)
{
    // A plain Qt widget without a control counts as alNone and is anchored with DefaultAnchors.
    return e.control ? e.control->Align() : alNone;
}

TAlignLayout::Entry *TAlignLayout::Find(const QWidget *child)
{
    for (Entry &e : m_entries) {
        if (e.widget == child)
            return &e;
    }
    return nullptr;
}

void TAlignLayout::PlaceAligned(QRect &remaining)
{
    // Every alTop child is placed before any alBottom one, and so on, so top children span the
    // full width even if a left child was created earlier. Client 200x100: a 20-high top child
    // gets (0,0,200,20); a 30-wide left child then gets (0,20,30,80).
    for (const TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (Entry &e : m_entries) {
            QWidget *w = e.widget;
            if (!w || AlignOf(e) != kind || !IsShown(w, e.control))
                continue;
            QRect r;
            switch (kind) {
            case alTop:
                r = QRect(remaining.left(), remaining.top(), remaining.width(), w->height());
                remaining.setTop(remaining.top() + r.height());
                break;
            case alBottom:
                // QRect's bottom is inclusive. With remaining rows 20..99, a 10-high child starts
                // at 99 + 1 - 10 = 90.
                r = QRect(remaining.left(), remaining.bottom() + 1 - w->height(), remaining.width(),
                          w->height());
                remaining.setBottom(remaining.bottom() - r.height());
                break;
            case alLeft:
                r = QRect(remaining.left(), remaining.top(), w->width(), remaining.height());
                remaining.setLeft(remaining.left() + r.width());
                break;
            case alRight:
                r = QRect(remaining.right() + 1 - w->width(), remaining.top(), w->width(),
                          remaining.height());
                remaining.setRight(remaining.right() - r.width());
                break;
            default:
                r = remaining;
                break;
            }
            // Children larger than the space left can drive the width or height negative, so both
            // are clamped to 0.
            r.setWidth(std::max(r.width(), 0));
            r.setHeight(std::max(r.height(), 0));
            Place(w, e.control, r);
            // The rectangle is read back after the hook and Qt have set it, so PlaceAnchored's
            // comparison with the actual geometry does not mistake this placement for a move by
            // code.
            e.assigned = w->geometry();
        }
    }
}

void TAlignLayout::PlaceAnchored(const QSize &client)
{
    for (Entry &e : m_entries) {
        QWidget *w = e.widget;
        // Aligned children and destroyed widgets are skipped.
        if (!w || AlignOf(e) != alNone)
            continue;
        if (w->geometry() != e.assigned) {
            // Moved by code since the last pass: anchors keep the new place.
            e.origin = w->geometry();
            // The move happened while the client had the previous pass's size, so the anchors are
            // measured from that size.
            e.originClient = m_lastClient;
        }
        const TAnchors anchors = e.control ? e.control->Anchors() : DefaultAnchors;
        int x = e.origin.x(), y = e.origin.y(), width = e.origin.width(),
            height = e.origin.height();
        // Example: origin taken at client width 300, client now 340, akLeft|akRight: the width
        // grows by 40.
        Anchor(anchors & akLeft, anchors & akRight, client.width() - e.originClient.width(), x,
               width);
        Anchor(anchors & akTop, anchors & akBottom, client.height() - e.originClient.height(), y,
               height);
        Place(w, e.control, QRect(x, y, std::max(width, 0), std::max(height, 0)));
        e.assigned = w->geometry();
    }
}
