/*
 * Makes a menu item a QAction that joins its parent when it is built. Under another item it goes
 * into that item's drop-down QMenu, which is created for the first sub-item; under a menu it goes
 * into the menu's list. Caption and Hint are stored as given and mapped onto the action's text,
 * separator flag, tool tip and status tip.
 */
#include "TMenuItem.h"

#include "TControl.h"
#include "TMenu.h"

#include <QMenu>

TMenuItem::TMenuItem(QObject *parent) : QAction(parent)
{
    if (auto *item = qobject_cast<TMenuItem *>(parent))
        item->AddSubItem(this);
    else if (auto *menu = qobject_cast<TMenu *>(parent))
        menu->AddItem(this);
}

TMenuItem::~TMenuItem() = default;

void TMenuItem::SetCaption(const QString &value)
{
    m_caption = value;
    // Only the exact caption "-" makes a separator; the stored Caption keeps the dash.
    const bool separator = value == QLatin1String("-");
    // A separator's text would be drawn beside its line by some styles.
    setText(separator ? QString() : value);
    setSeparator(separator);
}

void TMenuItem::SetHint(const QString &value)
{
    m_hint = value;
    setToolTip(TControl::GetShortHint(value));
    setStatusTip(TControl::GetLongHint(value));
}

QList<TMenuItem *> TMenuItem::Items() const
{
    QList<TMenuItem *> items;
    for (const QPointer<TMenuItem> &item : m_items) {
        if (item)
            items.append(item);
    }
    return items;
}

void TMenuItem::AddSubItem(TMenuItem *item)
{
    if (!m_subMenu) {
        m_subMenu = std::make_unique<QMenu>();
        setMenu(m_subMenu.get());
    }
    m_items.append(item);
    m_subMenu->addAction(item);
}
