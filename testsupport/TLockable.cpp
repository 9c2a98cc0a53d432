/*
 * Counts each LockedEdit write, repeats included, then passes the value to onWrite.
 */
#include "TLockable.h"

TLockable::TLockable(QWidget *parent) : QWidget(ClientOf(parent)), TControl(this, parent, true)
{
}

void TLockable::SetLockedEdit(bool value)
{
    m_locked = value;
    ++writes;
    if (onWrite)
        onWrite(value);
}
