/*
 * Joins a Qt widget to the class library's container lists. The constructor adds the control to
 * its parent container, which must be a TWinControl, takes over that container's loading flag, and
 * stacks a non-windowed control below its windowed siblings. The Align, Anchors and Bounds setters
 * forward to the parent container through NoteBounds and Realign, so the container's layout keeps
 * each anchored origin current. Hints split at the first "|" into a tool tip and a status tip. Tab
 * order and popup menus go through the parent's tab list and Qt's context-menu signal.
 */
#include "TControl.h"

#include "TMenu.h"
#include "TWinControl.h"

#include <QPointer>
#include <QWidget>

TControl::TControl(QWidget *self, QWidget *parent, bool windowed)
    : m_self(self), m_windowed(windowed)
{
    // From gives nullptr for a null parent or a widget that is not a control, and then the control
    // joins no list.
    if (auto *container = dynamic_cast<TWinControl *>(From(parent))) {
        m_loading = container->IsLoading();
        SetParentControl(container);
    }
    if (!windowed)
        StackBelowWindowedSiblings();
    // Qt shows a child made after its window was shown only when asked; a
    // control is visible unless hidden, so it is shown once it is built.
    if (parent && parent->isVisible()) {
        // The show is queued, so it runs from the event loop after construction has finished. It
        // is skipped if code has already shown or hidden the control, so that explicit choice
        // wins.
        QMetaObject::invokeMethod(self, [self] {
            if (!self->testAttribute(Qt::WA_WState_ExplicitShowHide))
                self->show();
        }, Qt::QueuedConnection);
    }
}

// The class library paints non-windowed controls on their parent, below
// every windowed sibling (and above the non-windowed ones made before them),
// so they never take a click meant for an edit they overlap.
void TControl::StackBelowWindowedSiblings()
{
    QWidget *parent = m_self->parentWidget();
    if (!parent)
        return;
    // The control is stacked under the first sibling, in the parent's child order, that is
    // windowed or not one of ours. Example: a label created after an edit goes under that edit.
    for (QObject *object : parent->children()) {
        auto *sibling = qobject_cast<QWidget *>(object);
        if (!sibling || sibling == m_self || sibling->isWindow())
            continue;
        const TControl *control = From(sibling);
        if (!control || control->IsWindowed()) {
            m_self->stackUnder(sibling);
            return;
        }
    }
}

TControl::~TControl()
{
    // The control leaves its container's list, so the container keeps no entry for a widget that
    // is gone.
    if (m_parent)
        m_parent->RemoveControl(m_self);
}

TControl *TControl::From(QObject *object)
{
    return dynamic_cast<TControl *>(object);
}

QWidget *TControl::ClientOf(QWidget *parent)
{
    if (auto *container = dynamic_cast<TWinControl *>(From(parent)))
        return container->ClientWidget();
    return parent;
}

void TControl::SetParentControl(TWinControl *parent)
{
    // Setting the same parent again changes nothing and keeps the control's place in the list.
    if (parent == m_parent)
        return;
    if (m_parent)
        m_parent->RemoveControl(m_self);
    if (parent) {
        // The Qt parent is the container's client widget, not the container itself.
        if (m_self->parentWidget() != parent->ClientWidget())
            m_self->setParent(parent->ClientWidget());
        parent->InsertControl(m_self, this);
    }
    m_parent = parent;
}

void TControl::SetAlign(TAlign value)
{
    if (value == m_align)
        return;
    m_align = value;
    // A control switched to alNone is anchored from the place alignment last gave it.
    if (m_parent && value == alNone)
        m_parent->NoteBounds(m_self);
    RequestParentRealign();
}

void TControl::SetAnchors(TAnchors value)
{
    // Only the origin is recorded here; the next realign applies the new anchors.
    m_anchors = value;
    if (m_parent)
        m_parent->NoteBounds(m_self);
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    QRect bounds(left, top, width, height);
    // The hook runs before setGeometry, and NoteBounds runs after it, so the anchor origin is the
    // constrained rectangle.
    ConstrainBounds(bounds);
    m_self->setGeometry(bounds);
    if (m_parent)
        m_parent->NoteBounds(m_self);
    RequestParentRealign();
}

bool TControl::Visible() const
{
    // A top-level window reports whether it is actually visible. A child reports only its own
    // flag, the same test TAlignLayout uses.
    if (m_self->isWindow())
        return m_self->isVisible();
    return !(m_self->testAttribute(Qt::WA_WState_ExplicitShowHide)
             && m_self->testAttribute(Qt::WA_WState_Hidden));
}

void TControl::SetVisible(bool value)
{
    m_self->setVisible(value);
}

bool TControl::Enabled() const
{
    // WA_ForceDisabled is set only when setEnabled(false) is called on this widget, so a control
    // inside a disabled panel still reports true.
    return !m_self->testAttribute(Qt::WA_ForceDisabled);
}

void TControl::SetEnabled(bool value)
{
    m_self->setEnabled(value);
}

void TControl::SetHint(const QString &value)
{
    m_hint = value;
    m_self->setToolTip(GetShortHint(value));
    m_self->setStatusTip(GetLongHint(value));
}

QString TControl::GetShortHint(const QString &hint)
{
    // "Save|Saves the file" gives "Save" and "Saves the file"; "Save" alone gives "Save" for both.
    // Only the first bar splits, so "a|b|c" has the long part "b|c".
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.left(bar);
}

QString TControl::GetLongHint(const QString &hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

int TControl::TabOrder() const
{
    // A control missing from the parent's tab list also gets -1, from indexOf.
    return m_parent && m_windowed ? static_cast<int>(m_parent->TabList().indexOf(m_self)) : -1;
}

void TControl::SetTabOrder(int value)
{
    if (m_parent && m_windowed)
        m_parent->MoveInTabList(m_self, value);
}

void TControl::SetPopupMenu(TPopupMenu *menu)
{
    // Any previous handler is dropped first, so calling this again does not stack menus.
    QObject::disconnect(m_self, &QWidget::customContextMenuRequested, nullptr, nullptr);
    m_self->setContextMenuPolicy(menu ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    if (!menu)
        return;
    QWidget *self = m_self;
    // If the menu is destroyed later, a right click does nothing.
    const QPointer<TPopupMenu> popup = menu;
    QObject::connect(self, &QWidget::customContextMenuRequested, self, [self, popup](const QPoint &pos) {
        if (!popup)
            return;
        popup->SetPopupComponent(self);
        popup->Popup(self->mapToGlobal(pos));
    });
}

void TControl::endLoad()
{
    // endLoad without a beginLoad, or a second endLoad, does nothing, so Loaded runs once per
    // load.
    if (!m_loading)
        return;
    m_loading = false;
    Loaded();
}

void TControl::RequestParentRealign() const
{
    if (m_parent)
        m_parent->Realign();
}
