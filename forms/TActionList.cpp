/*
 * Owns one window's actions as its direct Qt children, and refreshes each one's state on request.
 */
#include "TActionList.h"

#include "TAction.h"

TActionList::TActionList(QObject *owner) : QObject(owner) {}

QList<TAction *> TActionList::Actions() const
{
    return findChildren<TAction *>(Qt::FindDirectChildrenOnly);
}

void TActionList::UpdateActions() const
{
    for (TAction *action : Actions())
        action->Update();
}
