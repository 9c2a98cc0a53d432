#include "TWinControl.h"

#include "TAlignLayout.h"

#include <QMetaProperty>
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
    if (widget->parentWidget() != m_client)
        widget->setParent(m_client);
    m_layout->Add(widget);
    Realign();
}

void TWinControl::RemoveControl(QWidget *widget)
{
    m_layout->Remove(widget);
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
    TControl::endLoad();
}

void TWinControl::WriteLockedEditToChildren(bool value) const
{
    for (QWidget *child : ControlList()) {
        const QMetaObject *meta = child->metaObject();
        const int index = meta->indexOfProperty("LockedEdit");
        if (index >= 0 && meta->property(index).metaType() == QMetaType::fromType<bool>())
            meta->property(index).write(child, value);
    }
}

void TWinControl::NoteBounds(QWidget *child)
{
    m_layout->NoteBounds(child);
}
