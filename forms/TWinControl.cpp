/*
 * Gives a container control its child list, its Align layout and its tab order. The TAlignLayout
 * keeps the children in placement order and places them in the client widget. A separate list of
 * QPointers keeps the windowed children in tab order. Each change to that list rewrites Qt's focus
 * chain from the outermost container, but not while that container is still loading; endLoad
 * finishes the children first and then writes the chain once.
 */
#include "TWinControl.h"

#include "TAlignLayout.h"

#include <QMetaProperty>

#include <algorithm>
#include <QWidget>

TWinControl::TWinControl(QWidget *self, QWidget *parent, QWidget *client)
    : TControl(self, parent, true), m_client(client ? client : self),
      m_layout(std::make_unique<TAlignLayout>(m_client))
{
}

TWinControl::~TWinControl()
{
    // Children outlive this part of the container by a moment (Qt deletes
    // them later); they must not reach back into it.
    for (QWidget *child : ControlList()) {
        if (TControl *control = From(child))
            control->m_parent = nullptr;
    }
}

QList<QWidget *> TWinControl::ControlList() const
{
    return m_layout->Children();
}

QList<QWidget *> TWinControl::Controls() const
{
    QList<QWidget *> nonWindowed;
    QList<QWidget *> windowed;
    for (QWidget *child : ControlList()) {
        const TControl *control = From(child);
        (control && !control->IsWindowed() ? nonWindowed : windowed).append(child);
    }
    return nonWindowed + windowed;
}

void TWinControl::InsertControl(QWidget *widget)
{
    InsertControl(widget, From(widget));
}

void TWinControl::InsertControl(QWidget *widget, TControl *control)
{
    // setParent hides a widget, so it is called only for a widget not yet in the client.
    if (widget->parentWidget() != m_client)
        widget->setParent(m_client);
    m_layout->Add(widget, control);
    const bool windowed = !control || control->IsWindowed();
    // Non-windowed controls never enter the tab list, and the contains check keeps a repeated
    // insert from adding a duplicate.
    if (windowed && !m_tabList.contains(widget)) {
        m_tabList.append(widget);
        UpdateTabChain();
    }
    Realign();
}

void TWinControl::RemoveControl(QWidget *widget)
{
    m_layout->Remove(widget);
    m_tabList.removeAll(widget);
}

QList<QWidget *> TWinControl::TabList() const
{
    QList<QWidget *> list;
    for (const QPointer<QWidget> &w : m_tabList) {
        if (w)
            list.append(w);
    }
    return list;
}

void TWinControl::MoveInTabList(QWidget *child, int position)
{
    const qsizetype from = m_tabList.indexOf(child);
    if (from < 0)
        return;
    m_tabList.removeAt(from);
    // The position is clamped after the removal; e.g. in a list of 4, position 10 puts the child
    // last (index 3) and -1 puts it first.
    m_tabList.insert(std::clamp<qsizetype>(position, 0, m_tabList.size()), child);
    UpdateTabChain();
}

QWidget *TWinControl::FirstTabControl() const
{
    QList<QWidget *> chain;
    AppendTabChain(chain);
    for (QWidget *w : chain) {
        // The chain includes tab leaders and nested containers' children, so the first one Tab
        // could focus now wins.
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            return w;
    }
    return nullptr;
}

void TWinControl::AppendTabChain(QList<QWidget *> &chain) const
{
    for (QWidget *w : TabList()) {
        // A control's TabLeader goes just before it, and a child container's own chain follows it
        // before the next sibling.
        if (const TControl *control = From(w); control && control->TabLeader())
            chain.append(control->TabLeader());
        chain.append(w);
        if (const auto *container = dynamic_cast<const TWinControl *>(From(w)))
            container->AppendTabChain(chain);
    }
}

void TWinControl::UpdateTabChain()
{
    // Climbs to the outermost container, so the whole window's chain is rewritten as one sequence.
    const TWinControl *root = this;
    while (root->ParentControl())
        root = root->ParentControl();
    if (root->IsLoading())
        return;
    QList<QWidget *> chain;
    root->AppendTabChain(chain);
    // Links each neighbouring pair in turn; n widgets give n-1 calls, none for 0 or 1.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void TWinControl::Realign()
{
    m_layout->Realign();
}

void TWinControl::endLoad()
{
    for (QWidget *child : ControlList()) {
        if (TControl *control = From(child))
            control->endLoad();
    }
    // Read before the base endLoad runs, so the chain is written here only by an outermost
    // container that was loading.
    const bool wasLoading = IsLoading();
    TControl::endLoad();
    if (wasLoading && !ParentControl())
        UpdateTabChain();
}

void TWinControl::WriteLockedEditToChildren(bool value) const
{
    for (QWidget *child : ControlList()) {
        const QMetaObject *meta = child->metaObject();
        const int index = meta->indexOfProperty("LockedEdit");
        // Only a property of type bool is written; a property of that name with another type is
        // left alone.
        if (index >= 0 && meta->property(index).metaType() == QMetaType::fromType<bool>())
            meta->property(index).write(child, value);
    }
}

void TWinControl::NoteBounds(QWidget *child)
{
    m_layout->NoteBounds(child);
}
