/*
 * A group box whose Caption and Hint can be translated, which passes a locked-edit flag to its
 * children and forwards presses to an optional OnMouseDown.
 */
#include "Te3_GroupBox.h"

#include <QMouseEvent>
#include <QScopedValueRollback>

Te3_GroupBox::Te3_GroupBox(QWidget *parent)
    : QGroupBox(ClientOf(parent)), TWinControl(this, parent)
{
    resize(185, 105);
}

bool Te3_GroupBox::IsTranslatableProp(const QString &PropName) const
{
    return MLPropListContains("CAPTION HINT", PropName);
}

QString Te3_GroupBox::GetTranslationClass() const
{
    return QStringLiteral("Te3GroupBox");
}

void Te3_GroupBox::SetLockedEdit(bool Value)
{
    if (Value == m_lockedEdit || m_settingLockedEdit)
        return;
    // Calls arriving while the children are updated return early; the rollback clears the guard on
    // any exit.
    const QScopedValueRollback<bool> busy(m_settingLockedEdit, true);
    WriteLockedEditToChildren(Value);
    m_lockedEdit = Value;
}

void Te3_GroupBox::mousePressEvent(QMouseEvent *event)
{
    // The base handler runs first, then the callback, which the transfer window uses to drag
    // itself.
    QGroupBox::mousePressEvent(event);
    if (OnMouseDown)
        OnMouseDown(event);
}
