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

enum TPopupAlignment { paLeft, paRight, paCenter };

// A context menu, shown at a point on the screen. Popup runs until the menu
// closes, as the class library's pop-up menus do.
class TPopupMenu : public TMenu
{
    Q_OBJECT

public:
    explicit TPopupMenu(QObject *owner);
    ~TPopupMenu() override;

    // Shows the menu with its left edge, right edge or centre at `screenPos`
    // (by Alignment) and returns when it has closed.
    void Popup(const QPoint &screenPos);
    QMenu *Menu() const { return m_menu.get(); }

    TPopupAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TPopupAlignment value) { m_alignment = value; }
    // Whether controls open the menu by themselves (a right click, a press).
    bool AutoPopup() const { return m_autoPopup; }
    void SetAutoPopup(bool value) { m_autoPopup = value; }
    // The component the menu was last opened on; the control that opens the
    // menu sets it first, so an item's handler knows what it acts on.
    QObject *PopupComponent() const { return m_popupComponent; }
    void SetPopupComponent(QObject *component) { m_popupComponent = component; }

protected:
    void ItemAdded(TMenuItem *item) override;

private:
    std::unique_ptr<QMenu> m_menu;
    TPopupAlignment m_alignment = paLeft;
    bool m_autoPopup = true;
    QPointer<QObject> m_popupComponent;
};
