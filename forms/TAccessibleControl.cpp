/*
 * Answers a screen reader's questions about one control by reading the control at each call, so
 * nothing is cached. The kind given at construction picks the role, the source of the name, the
 * extra states and the actions. The name is searched in this order: an explicit accessible name,
 * the label whose FocusControl is this control, the caption with its accelerator marks removed,
 * the short hint when the caption is only marks, and last the caption of the enclosing page.
 * ShownChildren rebuilds the child list on every call, so childCount, child and indexOfChild
 * always agree on one list without hidden widgets.
 */
#include "TAccessibleControl.h"

#include "TAccessibleFactory.h"
#include "TControl.h"
#include "TForm.h"
#include "TStatusBar.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVariant>

#include <algorithm>

namespace {

QWidget *FocusControlOf(const QWidget *label)
{
    // QVariant::value yields nullptr when the label has no such property, so a label without a
    // FocusControl names nothing.
    return label->property("FocusControl").value<QWidget *>();
}

// A label's caption as it is shown: with ShowAccelChar off its "&" are
// plain characters.
QString LabelName(const QWidget *label)
{
    const QString caption = label->property("Caption").toString();
    // A missing ShowAccelChar property gives an invalid variant, which counts as on, so the marks
    // are stripped: "&Name:  " becomes "Name:".
    const QVariant accel = label->property("ShowAccelChar");
    // The blanks a caption keeps after its colon are no part of the name.
    return (accel.isValid() && !accel.toBool() ? caption : AccessibleCaption(caption)).trimmed();
}

// A control that takes the focus but has neither a label nor a caption (a
// grid or a memo filling its page, the combo above a page's grid) is what
// its page's tab names: the caption of the nearest page it stands on.
QString PageName(const QWidget *control)
{
    // The walk stops at the window, so a page in a parent window never names a dialog's control.
    // With no page on the way, the name is empty.
    for (const QWidget *parent = control->parentWidget(); parent && !parent->isWindow();
         parent = parent->parentWidget()) {
        if (AccessibleKindOf(parent) == std::optional(TAccessibleKind::Page))
            return AccessibleCaption(parent->property("Caption").toString());
    }
    return {};
}

// Whether a caption holds a word or a number, not only marks such as "...".
bool SaysAnything(const QString &caption)
{
    // "..." gives false, while "A..." and "1..." give true.
    return std::any_of(caption.cbegin(), caption.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

} // namespace

// Traced on "Save && &Quit": each "&" skips to the next character, giving "Save & Quit". A lone
// "&" at the very end is kept, because no character follows it.
QString AccessibleCaption(const QString &caption)
{
    QString spoken;
    spoken.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i; // "&x" reads "x", "&&" reads "&"
        spoken += caption[i];
    }
    return spoken;
}

// Searches every widget of the control's window on each call. When two labels point at the same
// control, the first one findChildren returns wins.
QWidget *AccessibleLabelOf(const QWidget *control)
{
    const QList<QWidget *> widgets = control->window()->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (AccessibleKindOf(widget) == TAccessibleKind::Label && FocusControlOf(widget) == control)
            return widget;
    }
    return nullptr;
}

TAccessibleControl::TAccessibleControl(QWidget *widget, TAccessibleKind kind)
    : QAccessibleWidget(widget), m_kind(kind)
{
}

QAccessible::Role TAccessibleControl::role() const
{
    switch (m_kind) {
    case TAccessibleKind::Form: {
        const auto *form = qobject_cast<const TForm *>(widget());
        // A form is read as a dialog while it is modal or has a dialog border; otherwise it is a
        // plain window.
        const bool dialog = widget()->isModal() || (form && form->BorderStyle() == bsDialog);
        return dialog ? QAccessible::Dialog : QAccessible::Window;
    }
    case TAccessibleKind::Alert: return QAccessible::AlertMessage;
    case TAccessibleKind::Button: return QAccessible::PushButton;
    case TAccessibleKind::CheckBox: return QAccessible::CheckBox;
    case TAccessibleKind::RadioButton: return QAccessible::RadioButton;
    case TAccessibleKind::Label: return QAccessible::StaticText;
    case TAccessibleKind::Edit:
    case TAccessibleKind::Memo: return QAccessible::EditableText;
    case TAccessibleKind::ComboBox: return QAccessible::ComboBox;
    case TAccessibleKind::ListBox: return QAccessible::List;
    case TAccessibleKind::Grid: return QAccessible::Table;
    case TAccessibleKind::Panel:
    case TAccessibleKind::Page: return QAccessible::Pane;
    case TAccessibleKind::Group: return QAccessible::Grouping;
    case TAccessibleKind::Image: return QAccessible::Graphic;
    case TAccessibleKind::Separator: return QAccessible::Separator;
    case TAccessibleKind::ProgressBar: return QAccessible::ProgressBar;
    case TAccessibleKind::Splitter: return QAccessible::Splitter;
    case TAccessibleKind::StatusBar: return QAccessible::StatusBar;
    case TAccessibleKind::ClientArea: return QAccessible::Client;
    }
    // Reached only for a value outside the enumeration, since every kind returns inside the
    // switch.
    return QAccessible::Client;
}

QString TAccessibleControl::Caption() const
{
    switch (m_kind) {
    case TAccessibleKind::Form:
    case TAccessibleKind::Alert: return widget()->windowTitle();
    case TAccessibleKind::StatusBar:
        if (const auto *bar = qobject_cast<const TStatusBar *>(widget()))
            return bar->PanelText();
        return {};
    // toString of an invalid variant is empty, so a class without a Caption property has an empty
    // caption.
    default: return widget()->property("Caption").toString();
    }
}

QString TAccessibleControl::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name: {
        // An accessible name set on the widget outranks everything else, even for a label.
        if (!widget()->accessibleName().isEmpty())
            return widget()->accessibleName();
        if (m_kind == TAccessibleKind::Label)
            return LabelName(widget());
        if (const QWidget *label = AccessibleLabelOf(widget()))
            return LabelName(label);
        switch (m_kind) {
        case TAccessibleKind::Form:
        case TAccessibleKind::Alert:
        case TAccessibleKind::StatusBar:
        case TAccessibleKind::CheckBox: // its caption shows every "&"
            return Caption();
        default: break;
        }
        // For a caption such as "..." the short hint is spoken instead, when there is one;
        // otherwise "..." itself is returned.
        const QString caption = AccessibleCaption(Caption());
        // A caption of marks alone ("...") tells a listener nothing: the
        // hint says what the control does.
        if (!caption.isEmpty() && !SaysAnything(caption)) {
            const TControl *control = TControl::From(widget());
            const QString hint = control ? TControl::GetShortHint(control->Hint()) : QString();
            if (!hint.isEmpty())
                return hint;
        }
        // Only a control reachable by Tab that still has no caption falls back to its page's name.
        // A non-focusable control with no caption stays unnamed.
        if (!caption.isEmpty() || !(widget()->focusPolicy() & Qt::TabFocus))
            return caption;
        return PageName(widget());
    }
    case QAccessible::Description: {
        if (!widget()->accessibleDescription().isEmpty())
            return widget()->accessibleDescription();
        const TControl *control = TControl::From(widget());
        const QString hint = control ? TControl::GetShortHint(control->Hint()) : QString();
        // The hint is dropped when it already serves as the name (the "..." case above), so it is
        // not read twice.
        return hint == text(QAccessible::Name) ? QString() : hint;
    }
    case QAccessible::Value: return Value();
    default: return QAccessibleWidget::text(t);
    }
}

QString TAccessibleControl::Value() const
{
    switch (m_kind) {
    case TAccessibleKind::Edit:
        if (const auto *edit = qobject_cast<const QLineEdit *>(widget()))
            return edit->echoMode() == QLineEdit::Normal ? edit->text() : edit->displayText();
        return {};
    case TAccessibleKind::Memo:
        if (const auto *memo = qobject_cast<const QPlainTextEdit *>(widget()))
            return memo->toPlainText();
        return {};
    case TAccessibleKind::ComboBox:
        if (const auto *box = qobject_cast<const QComboBox *>(widget()))
            return box->currentText();
        return {};
    default: return {};
    }
}

QAccessible::State TAccessibleControl::state() const
{
    // Qt's own states (focus, enabled, visibility) come first; each kind only adds to them.
    QAccessible::State s = QAccessibleWidget::state();
    switch (m_kind) {
    case TAccessibleKind::Form:
    case TAccessibleKind::Alert: s.modal = widget()->isModal(); break;
    case TAccessibleKind::Button: s.pressed = widget()->property("Down").toBool(); break;
    case TAccessibleKind::CheckBox: {
        // A read-only box is drawn greyed; Checked keeps its value.
        const bool readOnly = widget()->property("ReadOnly").toBool();
        const auto *box = qobject_cast<const QAbstractButton *>(widget());
        const QVariant checked = widget()->property("Checked");
        s.checkable = true;
        // The control's Checked property wins; the QAbstractButton state is used only when that
        // property does not exist.
        s.checked = checked.isValid() ? checked.toBool() : (box && box->isChecked());
        s.readOnly = readOnly;
        const auto *qtBox = qobject_cast<const QCheckBox *>(widget());
        // A read-only box is never reported as mixed, even when Qt's box is partly checked.
        s.checkStateMixed = !readOnly && qtBox && qtBox->checkState() == Qt::PartiallyChecked;
        break;
    }
    case TAccessibleKind::RadioButton: {
        const auto *button = qobject_cast<const QAbstractButton *>(widget());
        s.checkable = true;
        s.checked = button && button->isChecked();
        break;
    }
    case TAccessibleKind::Edit:
        if (const auto *edit = qobject_cast<const QLineEdit *>(widget())) {
            s.readOnly = edit->isReadOnly();
            s.editable = !edit->isReadOnly();
            s.passwordEdit = edit->echoMode() != QLineEdit::Normal;
            s.selectableText = true;
        }
        break;
    case TAccessibleKind::Memo:
        if (const auto *memo = qobject_cast<const QPlainTextEdit *>(widget())) {
            s.readOnly = memo->isReadOnly();
            s.editable = !memo->isReadOnly();
            s.multiLine = true;
            s.selectableText = true;
        }
        break;
    case TAccessibleKind::ComboBox:
        if (const auto *box = qobject_cast<const QComboBox *>(widget())) {
            s.expandable = true;
            // The combo box counts as expanded while its popup view is visible.
            s.expanded = box->view() && box->view()->isVisible();
            s.editable = box->isEditable();
        }
        break;
    default: break;
    }
    return s;
}

QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
TAccessibleControl::relations(QAccessible::Relation match) const
{
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> found;
    // The pair names the other object's relation to this one: the label
    // is the Label of its control, the control Labelled by it.
    if (match & QAccessible::Label) {
        // queryAccessibleInterface goes through the installed factory, so the label gets the same
        // kind of interface as when queried directly.
        if (QWidget *label = AccessibleLabelOf(widget()))
            found.append({QAccessible::queryAccessibleInterface(label), QAccessible::Label});
    }
    if ((match & QAccessible::Labelled) && m_kind == TAccessibleKind::Label) {
        if (QWidget *control = FocusControlOf(widget()))
            found.append({QAccessible::queryAccessibleInterface(control), QAccessible::Labelled});
    }
    return found;
}

bool TAccessibleControl::IsLeaf() const
{
    return m_kind == TAccessibleKind::Edit || m_kind == TAccessibleKind::Memo;
}

QList<QAccessibleInterface *> TAccessibleControl::ShownChildren() const
{
    QList<QAccessibleInterface *> shown;
    if (IsLeaf())
        return shown;
    // Only explicitly hidden widgets are skipped. Children that are not widgets are kept, and null
    // children are dropped.
    for (int i = 0, count = QAccessibleWidget::childCount(); i < count; ++i) {
        QAccessibleInterface *child = QAccessibleWidget::child(i);
        const QObject *object = child ? child->object() : nullptr;
        if (object && object->isWidgetType() && static_cast<const QWidget *>(object)->isHidden())
            continue;
        if (child)
            shown.append(child);
    }
    return shown;
}

int TAccessibleControl::childCount() const
{
    return int(ShownChildren().size());
}

QAccessibleInterface *TAccessibleControl::child(int index) const
{
    // QList::value returns nullptr for an index out of range.
    return ShownChildren().value(index);
}

int TAccessibleControl::indexOfChild(const QAccessibleInterface *child) const
{
    // Returns -1 when the child is hidden, and therefore not in the list, or does not belong here.
    return int(ShownChildren().indexOf(const_cast<QAccessibleInterface *>(child)));
}

QStringList TAccessibleControl::actionNames() const
{
    QStringList names;
    // A disabled control offers only the actions of Qt's base class.
    if (widget()->isEnabled()) {
        if (m_kind == TAccessibleKind::Button)
            names << pressAction();
        else if (m_kind == TAccessibleKind::CheckBox || m_kind == TAccessibleKind::RadioButton)
            names << toggleAction();
    }
    return names + QAccessibleWidget::actionNames();
}

void TAccessibleControl::doAction(const QString &actionName)
{
    // Queued: a click may open a modal window, which must not run inside
    // the screen reader's call.
    if (actionName == pressAction() && m_kind == TAccessibleKind::Button)
        QMetaObject::invokeMethod(widget(), "Click", Qt::QueuedConnection);
    else if (actionName == toggleAction() && qobject_cast<QAbstractButton *>(widget()))
        QMetaObject::invokeMethod(widget(), "click", Qt::QueuedConnection);
    else
        QAccessibleWidget::doAction(actionName);
}
