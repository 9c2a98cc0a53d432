#pragma once

#include <QAccessibleWidget>
#include <QString>

// What a control is to a screen reader. Every control class of the set has
// one kind (TAccessibleFactory's table); the kind gives the role, where the
// name comes from, the states and the actions.
enum class TAccessibleKind {
    Form,        // a window: frame, dialog while modal or bsDialog
    Alert,       // the message dialog
    Button,      // push button (the speed button)
    CheckBox,
    RadioButton,
    Label,       // static text, the label of its FocusControl
    Edit,        // single-line editable text
    Memo,        // multi-line editable text
    ComboBox,
    ListBox,     // a list of items, one per row
    Grid,        // a draw grid: a table
    Panel,       // a container, named by its caption where it shows one
    Page,        // a page of a page control
    Group,       // a group box
    Image,
    Separator,   // a bevel
    ProgressBar, // the gauge
    Splitter,
    StatusBar,
    ClientArea,  // the plain widget a window control holds its children on
};

// The caption as a screen reader speaks it: an accelerator's "&" taken
// out, "&&" read as one "&".
QString AccessibleCaption(const QString &caption);

// The label whose FocusControl is `control` (in the same window), or
// nullptr when none names it.
QWidget *AccessibleLabelOf(const QWidget *control);

// The accessibility interface of one of our controls: the role of its kind;
// the name from the label that names it (its FocusControl is the control),
// else from its caption; the short hint as description; the states Qt's
// widget knows (focused, focusable, enabled) and those of the control set
// (checked, read-only, pressed); "labelled by" and "label for" relations.
// Everything is read from the control when asked, so a translated caption
// or label is what the next question hears.
class TAccessibleControl : public QAccessibleWidget
{
public:
    TAccessibleControl(QWidget *widget, TAccessibleKind kind);

    TAccessibleKind Kind() const { return m_kind; }
    QWidget *Control() const { return widget(); }

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

protected:
    // The control's own caption (its "Caption", a window's title), as
    // written.
    QString Caption() const;
    // The value a screen reader reads after the name (an edit's text, the
    // chosen item); empty where the kind has none.
    virtual QString Value() const;

private:
    // Edits and memos are leaves: their inner widgets (a
    // viewport, the required-field marker) are no objects of their own.
    bool IsLeaf() const;
    // The children a screen reader finds: a hidden control (a page whose
    // tab is not shown or is hidden, a column editor while no cell is
    // edited) is no part of the tree, nor is anything on it.
    QList<QAccessibleInterface *> ShownChildren() const;

    TAccessibleKind m_kind;
};
