/*
 * Implements a radio button whose mutual exclusion is done by hand. Qt's auto-exclusivity is off,
 * and SetChecked(true) unchecks every other Te3_RadioButton child of the same parent by calling
 * their SetChecked(false). Clicks reach SetChecked through nextCheckState. Arrow keys walk the
 * parent control's tab list and check the button they reach. The state lives in m_checked, and the
 * button is painted from it.
 */
#include "Te3_RadioButton.h"

#include "EventGuard.h"

#include "TWinControl.h"

#include <QKeyEvent>
#include <QMouseEvent>

Te3_RadioButton::Te3_RadioButton(QWidget *parent)
    : QRadioButton(ClientOf(parent)), TControl(this, parent, true), TButtonControl(this),
      m_accelerator(this, [this] {
          if (isEnabled() && isVisible())
              setFocus(Qt::ShortcutFocusReason);
      })
{
    // Off, so Qt never unchecks siblings on its own and only SetChecked does, raising the events.
    setAutoExclusive(false);
    resize(150, 17);
    SetTabStop(false);
}

bool Te3_RadioButton::IsTranslatableProp(const QString &PropName) const
{
    return IsTranslatableButtonProp(PropName);
}

QString Te3_RadioButton::GetTranslationClass() const
{
    return QStringLiteral("Te3RadioButton");
}

void Te3_RadioButton::SetCaption(const QString &value)
{
    m_caption = value;
    m_accelerator.Update(m_caption);
    update();
}

// Raises this button's events first, then unchecks each sibling (which raises its own events),
// then raises a second OnClick here. Writing the value already held does nothing, so a sibling
// that is already unchecked raises nothing.
void Te3_RadioButton::SetChecked(bool value)
{
    if (value == m_checked)
        return;
    m_checked = value;
    SetTabStop(value);
    {
        // Blocks the widget's own signals, so the Qt state follows m_checked without emitting
        // toggled or clicked.
        const QSignalBlocker blocker(this);
        setChecked(value);
    }
    CallEvent(OnClick);
    CallEvent(OnChange);
    if (!value)
        return;
    if (QWidget *parent = parentWidget()) {
        for (QObject *child : parent->children()) {
            auto *sibling = qobject_cast<Te3_RadioButton *>(child);
            if (!sibling || sibling == this)
                continue;
            const bool hadFocus = sibling->hasFocus();
            sibling->SetChecked(false);
            // If an unchecked sibling had the focus, the focus moves to the newly checked button,
            // which is now the tab stop.
            if (hadFocus)
                setFocus(Qt::OtherFocusReason);
        }
    }
    CallEvent(OnClick);
}

// A click never unchecks: clicking a checked button calls SetChecked(true), which returns at once.
void Te3_RadioButton::nextCheckState()
{
    SetChecked(true);
}

void Te3_RadioButton::paintEvent(QPaintEvent *)
{
    PaintMark(QStyle::PE_IndicatorRadioButton, m_checked ? QStyle::State_On : QStyle::State_Off, m_caption);
}

void Te3_RadioButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    QRadioButton::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        CallEvent(OnDblClick);
}

bool Te3_RadioButton::hitButton(const QPoint &pos) const
{
    return HitsButton(pos);
}

void Te3_RadioButton::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool back = key == Qt::Key_Up || key == Qt::Key_Left;
    if (!back && key != Qt::Key_Down && key != Qt::Key_Right) {
        QRadioButton::keyPressEvent(event);
        return;
    }
    event->accept();
    QList<Te3_RadioButton *> group;
    const QList<QWidget *> siblings = ParentControl() ? ParentControl()->TabList() : QList<QWidget *>{};
    for (QWidget *w : siblings) {
        auto *button = qobject_cast<Te3_RadioButton *>(w);
        if (button && (button == this || (button->isVisible() && button->isEnabled())))
            group.append(button);
    }
    const qsizetype self = group.indexOf(this);
    if (group.size() < 2 || self < 0)
        return;
    // Going back adds size - 1, which is one step back modulo the size. With three buttons, index
    // 0 goes back to 2, and index 2 goes forward to 0.
    Te3_RadioButton *next = group[(self + (back ? group.size() - 1 : 1)) % group.size()];
    next->setFocus(Qt::TabFocusReason);
    next->SetChecked(true);
}
