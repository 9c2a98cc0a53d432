#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <memory>

class QMenu;
class QMenuBar;
class TMenuItem;

// A menu component owned by a form (its Qt parent): the list of top-level
// items. It is no widget; the form shows a main menu in a menu bar, a pop-up
// menu shows itself in a QMenu. The name is the component name that starts
// its items' translation keys.
class TMenu : public QObject
{
    Q_OBJECT

public:
    QList<TMenuItem *> Items() const;

protected:
    explicit TMenu(QObject *owner);
    virtual void ItemAdded(TMenuItem *) {}

private:
    friend class TMenuItem;
    void AddItem(TMenuItem *item);

    QList<QPointer<TMenuItem>> m_items;
};

// The menu shown in the bar at the top of its form (TForm::SetMenu).
class TMainMenu : public TMenu
{
    Q_OBJECT

public:
    explicit TMainMenu(QObject *owner);

    // The form's menu bar shows the items from now on, also those added later.
    void AttachBar(QMenuBar *bar);

protected:
    void ItemAdded(TMenuItem *item) override;

private:
    QPointer<QMenuBar> m_bar;
};

// A context menu, shown at a point on the screen.
class TPopupMenu : public TMenu
{
    Q_OBJECT

public:
    explicit TPopupMenu(QObject *owner);
    ~TPopupMenu() override;

    void Popup(const QPoint &screenPos);
    QMenu *Menu() const { return m_menu.get(); }

protected:
    void ItemAdded(TMenuItem *item) override;

private:
    std::unique_ptr<QMenu> m_menu;
};
