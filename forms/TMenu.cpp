/*
 * Keeps each menu's top-level items and hands every newly added item to whatever shows it: a main
 * menu passes it to its attached menu bar, a pop-up menu to its own QMenu. A TMenuItem constructor
 * calls AddItem, which records the item before the ItemAdded hook runs; AttachBar replays the
 * recorded items for a bar attached later.
 */
#include "TMenu.h"

#include "TMenuItem.h"

#include <QMenu>
#include <QMenuBar>

TMenu::TMenu(QObject *owner) : QObject(owner) {}

QList<TMenuItem *> TMenu::Items() const
{
    QList<TMenuItem *> items;
    for (const QPointer<TMenuItem> &item : m_items) {
        if (item)
            items.append(item);
    }
    return items;
}

void TMenu::AddItem(TMenuItem *item)
{
    m_items.append(item);
    ItemAdded(item);
}

TMainMenu::TMainMenu(QObject *owner) : TMenu(owner) {}

void TMainMenu::AttachBar(QMenuBar *bar)
{
    m_bar = bar;
    for (TMenuItem *item : Items())
        bar->addAction(item);
}

void TMainMenu::ItemAdded(TMenuItem *item)
{
    if (m_bar)
        m_bar->addAction(item);
}

TPopupMenu::TPopupMenu(QObject *owner) : TMenu(owner), m_menu(std::make_unique<QMenu>()) {}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Popup(const QPoint &screenPos)
{
    QPoint at = screenPos;
    const int width = m_menu->sizeHint().width();
    // Shifting by the menu's preferred width moves its right edge or centre to the point; e.g.
    // width 120 at x 500 opens at x 380 for paRight and at 440 for paCenter.
    if (m_alignment == paRight)
        at.rx() -= width;
    else if (m_alignment == paCenter)
        at.rx() -= width / 2;
    m_menu->exec(at);
}

void TPopupMenu::ItemAdded(TMenuItem *item)
{
    m_menu->addAction(item);
}
