#pragma once

#include <QList>
#include <QObject>

class TAction;

// The actions of one window, created with the window as owner; the actions
// are created with the list as parent. A shortcut of an action works while
// that window is active.
class TActionList : public QObject
{
    Q_OBJECT

public:
    explicit TActionList(QObject *owner = nullptr);

    // The actions in creation order.
    QList<TAction *> Actions() const;
    // Runs every action's OnUpdate: a window calls it whenever what enables
    // its commands has changed.
    void UpdateActions() const;
};
