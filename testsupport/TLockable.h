#pragma once

#include "TControl.h"

#include <QWidget>

#include <functional>

// A control that takes the lock for editing, for the tests of the containers
// that pass the lock on: it counts the writes and may answer one.
class TLockable : public QWidget, public TControl
{
    Q_OBJECT
    Q_PROPERTY(bool LockedEdit READ LockedEdit WRITE SetLockedEdit)

public:
    explicit TLockable(QWidget *parent);

    bool LockedEdit() const { return m_locked; }
    void SetLockedEdit(bool value);

    int writes = 0;
    // Called after each write with the value written.
    std::function<void(bool)> onWrite;

private:
    bool m_locked = false;
};
