#pragma once

#include "IMLTranslatable.h"
#include "TWinControl.h"

#include <QWidget>

#include <functional>

class TPageTabBar;
class Te3TabSheet;

// The tabbed page container: a tab row over a page area holding the pages
// (Te3TabSheet). Only pages whose tab is showing have tabs; the selected tab
// (TabIndex) may be none, as when a page with a hidden tab is active. The
// user's changes (tab press, arrow keys on the row, Ctrl+Tab and
// Ctrl+Shift+Tab anywhere inside) ask OnChanging first and raise OnChange
// after; changes made from code raise neither. Pages are not owned: they
// belong to their owner, and are unlinked when the page control goes.
class Te3CustomPageControl : public QWidget, public TWinControl, public IMLTranslatable
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void()>;
    using TTabChangingEvent = std::function<void(bool &AllowChange)>;

    explicit Te3CustomPageControl(QWidget *parent = nullptr);
    ~Te3CustomPageControl() override;

    bool IsTranslatableProp(const QString &PropName) const override;
    QString GetTranslationClass() const override;

    int PageCount() const { return int(m_pages.size()); }
    Te3TabSheet *Pages(int index) const;
    Te3TabSheet *ActivePage() const { return m_activePage; }
    // A page of another page control is ignored.
    void SetActivePage(Te3TabSheet *page);
    int ActivePageIndex() const;
    // A value out of range leaves no page active.
    void SetActivePageIndex(int value);
    int TabIndex() const { return m_tabIndex; }
    void SetTabIndex(int value);
    // The next page after `current` (cyclic); only pages with TabVisible
    // when `visibleOnly`. nullptr when there is none.
    Te3TabSheet *FindNextPage(Te3TabSheet *current, bool forward, bool visibleOnly) const;
    // Ctrl+Tab (forward) and Ctrl+Shift+Tab: the user's step to the next
    // page with TabVisible.
    void SelectNextPage(bool forward);

    bool TabStop() const;
    void SetTabStop(bool value);
    TPageTabBar *TabBar() const { return m_tabBar; }

    TTabChangingEvent OnChanging;
    TNotifyEvent OnChange;

protected:
    // The active page follows the selected tab.
    virtual void UpdateActivePage();
    void Loaded() override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    friend class Te3TabSheet;
    void InsertPage(Te3TabSheet *page);
    void RemovePage(Te3TabSheet *page);
    void MovePage(Te3TabSheet *page, int to);
    // Shows or hides the page's tab as its page control and TabVisible say.
    void UpdateTab(Te3TabSheet *page);
    void ShowTab(Te3TabSheet *page);
    void HideTab(Te3TabSheet *page);
    void UpdateTabText(Te3TabSheet *page);
    void UpdateTabHighlight(Te3TabSheet *page);
    QList<bool> TabsShowing() const;
    int TabIndexOf(const Te3TabSheet *page) const;
    Te3TabSheet *PageOfTab(int tab) const;
    bool CanChange();
    void UserSelectTab(int tab);
    void PlaceParts();

    QList<Te3TabSheet *> m_pages;
    Te3TabSheet *m_activePage = nullptr;
    bool m_changingActive = false;
    int m_tabIndex = -1;
    TPageTabBar *m_tabBar;
};
