#pragma once

#include "TControl.h"

#include <QList>
#include <QPointer>

#include <memory>

class TAlignLayout;

// A control that holds other controls: its list of controls in creation
// order (the class library's parent chain, independent of the widgets Qt
// inserts, so a scroll box's viewport never appears in it) and the Align
// layout that places them in its client widget.
class TWinControl : public TControl
{
public:
    ~TWinControl() override;

    // The widget child controls are placed into: the control itself, or an
    // inner widget (a scroll box's scrolled area).
    QWidget *ClientWidget() const { return m_client; }

    // Direct children in the order they were placed here.
    QList<QWidget *> ControlList() const;
    // Direct children in the class library's order: the non-windowed controls
    // first, then the windowed ones, each in creation order. The translation
    // walk follows this order.
    QList<QWidget *> Controls() const;

    // The windowed children in TabOrder. Tab goes through each container's
    // list in turn, entering a child container before its next sibling.
    QList<QWidget *> TabList() const;
    // The first control of this container (or below it) that Tab reaches
    // and that can take the focus now; nullptr when there is none.
    QWidget *FirstTabControl() const;

    // Places a plain Qt widget (none of our controls) into this container so
    // that the walk and the layout see it; our controls do this themselves.
    void InsertControl(QWidget *widget);
    void RemoveControl(QWidget *widget);

    // Places every child by Align and Anchors now (also done on every resize
    // and whenever a child's Align or visibility changes).
    void Realign();

    void endLoad() override;

protected:
    // `client` is the widget children live in; nullptr means the control.
    TWinControl(QWidget *self, QWidget *parent, QWidget *client = nullptr);

    // The lock for editing passed on to the direct children that publish a
    // Boolean "LockedEdit" property; no recursion.
    void WriteLockedEditToChildren(bool value) const;

private:
    friend class TControl;
    void NoteBounds(QWidget *child);
    // `control` is told by a control still being built (no cast finds it
    // yet); nullptr for a plain Qt widget.
    void InsertControl(QWidget *widget, TControl *control);
    void MoveInTabList(QWidget *child, int position);
    // Writes the tab order of every container below the outermost one into
    // Qt's focus chain (held back while loading).
    void UpdateTabChain();
    void AppendTabChain(QList<QWidget *> &chain) const;

    QWidget *m_client;
    std::unique_ptr<TAlignLayout> m_layout;
    QList<QPointer<QWidget>> m_tabList;
};
