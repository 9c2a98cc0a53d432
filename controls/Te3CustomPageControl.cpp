/*
 * Keeps an ordered list of pages and a tab bar that holds one tab for each page whose tab is
 * showing, and converts between page positions and tab positions through PageModel over the pages'
 * showing flags. Pages join, leave and move through InsertPage, RemovePage and MovePage, which the
 * pages call, and UpdateTab adds or drops a page's tab when its owner or TabVisible changes. The
 * selected tab and the active page are kept in step by SetTabIndex and SetActivePage, which call
 * each other. m_changingActive stops that call from coming back round while SetActivePage runs.
 */
#include "Te3CustomPageControl.h"

#include "FlagScope.h"
#include "PageModel.h"
#include "TPageTabBar.h"
#include "Te3TabSheet.h"

#include <QApplication>
#include <QPainter>
#include <QShortcut>
#include <QStyleOptionTabWidgetFrame>

namespace {

// The pane's frame around the page area.
constexpr int PaneMargin = 2;

// The first control inside `page` that the Tab key would reach.
QWidget *FirstFocusable(QWidget *page)
{
    // The walk starts after `page` and stops when the chain wraps back to it or ends, so a page
    // with no such control gives nullptr instead of looping.
    for (QWidget *w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(page))
            return w;
    }
    return nullptr;
}

} // namespace

// The TWinControl part gets a fresh QWidget as its client area; it is reparented to this control
// below and holds the pages.
Te3CustomPageControl::Te3CustomPageControl(QWidget *parent)
    : QWidget(ClientOf(parent)), TWinControl(this, parent, new QWidget), m_tabBar(new TPageTabBar(this))
{
    ClientWidget()->setParent(this);
    // Presses on the tab bar go through UserSelectTab, so OnChanging can refuse them and OnChange
    // follows.
    m_tabBar->OnUserSelect = [this](int tab) { UserSelectTab(tab); };
    // Focus given to the page control lands on the tab row.
    setFocusProxy(m_tabBar);
    setFocusPolicy(Qt::TabFocus);
    auto *next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    // Shift+Tab arrives as Backtab under X11, a sequence the shortcut map
    // matches only when it is written with Tab.
    auto *previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), this);
    // The shortcuts fire whenever the focus is anywhere inside the control, including controls on
    // its pages, but not elsewhere in the window.
    for (QShortcut *shortcut : {next, previous})
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(next, &QShortcut::activated, this, [this] { SelectNextPage(true); });
    connect(previous, &QShortcut::activated, this, [this] { SelectNextPage(false); });
    // PlaceParts lays out the tab bar and page area for this starting size at once.
    resize(289, 193);
    PlaceParts();
}

Te3CustomPageControl::~Te3CustomPageControl()
{
    // The pages outlive the page control by a moment; unlinked first, none of
    // them is activated or reaches back.
    for (Te3TabSheet *page : std::as_const(m_pages)) {
        // With its link cleared, the page's own destructor skips RemovePage on this already-dying
        // control.
        page->m_pageControl = nullptr;
        page->m_tabShowing = false;
    }
    m_pages.clear();
    m_activePage = nullptr;
}

bool Te3CustomPageControl::IsTranslatableProp(const QString &PropName) const
{
    return MLPropListContains("HINT", PropName);
}

QString Te3CustomPageControl::GetTranslationClass() const
{
    return QStringLiteral("Te3PageControl");
}

Te3TabSheet *Te3CustomPageControl::Pages(int index) const
{
    // Any index out of range, such as -1, gives nullptr, which PageOfTab and SetActivePageIndex
    // pass on as "no page".
    return index >= 0 && index < m_pages.size() ? m_pages[index] : nullptr;
}

bool Te3CustomPageControl::TabStop() const
{
    // The tab bar is the focus proxy, so its policy is the control's tab stop.
    return m_tabBar->focusPolicy() != Qt::NoFocus;
}

void Te3CustomPageControl::SetTabStop(bool value)
{
    m_tabBar->setFocusPolicy(value ? Qt::TabFocus : Qt::NoFocus);
    // Both are set so the control and its proxy agree on whether Tab reaches them.
    setFocusPolicy(value ? Qt::TabFocus : Qt::NoFocus);
}

// --- pages and tabs --------------------------------------------------------

QList<bool> Te3CustomPageControl::TabsShowing() const
{
    // One flag per page in list order; this is the form PageModel uses to map pages to tabs.
    QList<bool> showing;
    for (const Te3TabSheet *page : m_pages)
        showing.append(page->m_tabShowing);
    return showing;
}

int Te3CustomPageControl::TabIndexOf(const Te3TabSheet *page) const
{
    return PageModel::TabIndexOfPage(TabsShowing(), int(m_pages.indexOf(page)));
}

Te3TabSheet *Te3CustomPageControl::PageOfTab(int tab) const
{
    return Pages(PageModel::PageOfTab(TabsShowing(), tab));
}

void Te3CustomPageControl::InsertPage(Te3TabSheet *page)
{
    // The page goes at the end, and UpdateTab then inserts its tab if TabVisible is set.
    m_pages.append(page);
    page->m_pageControl = this;
    UpdateTab(page);
}

void Te3CustomPageControl::RemovePage(Te3TabSheet *page)
{
    // The successor is found while the page still holds its place in the list. A page that is the
    // only candidate finds itself, which becomes nullptr so that no page stays active.
    Te3TabSheet *next = FindNextPage(page, true, true);
    if (next == page)
        next = nullptr;
    // The tab goes first, while the page is still in the list, because HideTab derives the tab
    // position from the page's list position.
    if (page->m_tabShowing)
        HideTab(page);
    page->m_pageControl = nullptr;
    m_pages.removeOne(page);
    if (m_activePage == page) {
        // The page leaves; it is hidden as any page that stops being active.
        m_activePage = nullptr;
        page->Deactivate();
    }
    // The page after the removed one becomes active, or none when `next` is nullptr.
    SetActivePage(next);
}

void Te3CustomPageControl::MovePage(Te3TabSheet *page, int to)
{
    // `to` is checked against the last page index before anything changes.
    PageModel::CheckPageIndex(to, PageCount() - 1);
    // The selection is remembered by page, not by tab number, because the move can shift tab
    // positions.
    Te3TabSheet *selected = PageOfTab(m_tabIndex);
    const int oldTab = TabIndexOf(page);
    m_pages.move(m_pages.indexOf(page), to);
    if (page->m_tabShowing)
        m_tabBar->moveTab(oldTab, TabIndexOf(page));
    // Example: B was selected at tab 1; after A moves to the end, B is tab 0, and the selection
    // follows it.
    m_tabIndex = selected ? TabIndexOf(selected) : -1;
    m_tabBar->SetShownIndex(m_tabIndex);
}

void Te3CustomPageControl::UpdateTab(Te3TabSheet *page)
{
    // Because the result is compared with m_tabShowing, repeated calls do nothing and a tab is
    // never inserted twice.
    const bool showing = page->m_pageControl == this && page->m_tabVisible;
    if (showing == page->m_tabShowing)
        return;
    if (showing)
        ShowTab(page);
    else
        HideTab(page);
}

void Te3CustomPageControl::ShowTab(Te3TabSheet *page)
{
    const bool wasEmpty = m_tabBar->count() == 0;
    // The flag is set first so that the page counts itself when its tab position is derived.
    page->m_tabShowing = true;
    const int tab = TabIndexOf(page);
    m_tabBar->insertTab(tab, page->Caption());
    m_tabBar->SetTabHighlighted(tab, page->m_highlighted);
    // The bar's size hint is read again when the first tab appears.
    if (wasEmpty)
        PlaceParts();
    // As in the system's tab control: the first tab is selected, and the
    // selected tab stays selected when another one comes before it.
    if (wasEmpty)
        m_tabIndex = 0;
    else if (m_tabIndex >= 0 && tab <= m_tabIndex)
        ++m_tabIndex;
    m_tabBar->SetShownIndex(m_tabIndex);
    // On the first tab, this makes the new page active.
    UpdateActivePage();
}

void Te3CustomPageControl::HideTab(Te3TabSheet *page)
{
    // The position is read before the flag clears, while the page still counts as showing.
    const int tab = TabIndexOf(page);
    page->m_tabShowing = false;
    m_tabBar->removeTab(tab);
    // The active page lost its tab, so the tab that now takes its place is selected. Example with
    // 3 tabs: hiding tab 2 gives last = 1 and SetTabIndex(1); hiding the only tab gives
    // SetTabIndex(-1).
    if (page == m_activePage) {
        const int last = m_tabBar->count() - 1;
        SetTabIndex(tab <= last ? tab : last);
    } else {
        // Another page's tab went. The selection is dropped if that tab was selected, and shifts
        // down one when the removed tab lay before it.
        if (tab == m_tabIndex)
            m_tabIndex = -1;
        else if (tab < m_tabIndex)
            --m_tabIndex;
        m_tabBar->SetShownIndex(m_tabIndex);
    }
    UpdateActivePage();
}

void Te3CustomPageControl::UpdateTabText(Te3TabSheet *page)
{
    // A page without a tab gets its caption when ShowTab inserts the tab.
    if (page->m_tabShowing)
        m_tabBar->setTabText(TabIndexOf(page), page->Caption());
}

void Te3CustomPageControl::UpdateTabHighlight(Te3TabSheet *page)
{
    if (page->m_tabShowing)
        m_tabBar->SetTabHighlighted(TabIndexOf(page), page->m_highlighted);
}

Te3TabSheet *Te3CustomPageControl::FindNextPage(Te3TabSheet *current, bool forward, bool visibleOnly) const
{
    // Eligibility goes by TabVisible, not by m_tabShowing.
    QList<bool> eligible;
    for (const Te3TabSheet *page : m_pages)
        eligible.append(!visibleOnly || page->m_tabVisible);
    return Pages(PageModel::FindNextPage(eligible, int(m_pages.indexOf(current)), forward));
}

// --- the active page -------------------------------------------------------

int Te3CustomPageControl::ActivePageIndex() const
{
    return m_activePage ? m_activePage->PageIndex() : -1;
}

void Te3CustomPageControl::SetActivePageIndex(int value)
{
    SetActivePage(Pages(value));
}

void Te3CustomPageControl::UpdateActivePage()
{
    SetActivePage(m_tabIndex < 0 ? nullptr : PageOfTab(m_tabIndex));
}

void Te3CustomPageControl::SetActivePage(Te3TabSheet *page)
{
    // nullptr is accepted and leaves no page active.
    if (page && page->m_pageControl != this)
        return;
    // While this call runs, SetTabIndex only moves the selection and does not call SetActivePage
    // again.
    const TFlagScope changing(m_changingActive);
    if (page != m_activePage) {
        Te3TabSheet *old = m_activePage;
        // The focus leaves the page before it hides, so that the control
        // holding it runs its leaving checks; one that keeps the focus keeps
        // its page.
        QWidget *focus = QApplication::focusWidget();
        const bool hadFocus = old && focus && old->isAncestorOf(focus);
        if (hadFocus) {
            m_tabBar->setFocus(Qt::OtherFocusReason);
            QWidget *now = QApplication::focusWidget();
            // A control on the old page refused to give up the focus. The tab selection returns to
            // the old page and nothing else changes.
            if (now && old->isAncestorOf(now)) {
                SetTabIndex(TabIndexOf(old));
                return;
            }
        }
        // The new page is activated (raised and shown) before the old one is hidden.
        if (page)
            page->Activate();
        m_activePage = page;
        if (old)
            old->Deactivate();
        // The focus moves into the new page only when the old page held it; otherwise it stays
        // where it is.
        if (hadFocus && page) {
            if (QWidget *first = FirstFocusable(page))
                first->setFocus(Qt::TabFocusReason);
        }
    }
    // This runs even when the page is unchanged, so the tab row always ends up matching the active
    // page.
    SetTabIndex(page ? TabIndexOf(page) : -1);
}

void Te3CustomPageControl::SetTabIndex(int value)
{
    // Any index the bar does not have becomes -1. Example: with 3 tabs, 5 gives -1.
    m_tabIndex = value >= 0 && value < m_tabBar->count() ? value : -1;
    m_tabBar->SetShownIndex(m_tabIndex);
    // The page held by that tab, not the page at that position of the list
    // (with hidden tabs before it, that would be another page).
    if (!m_changingActive && m_tabIndex >= 0)
        SetActivePage(PageOfTab(m_tabIndex));
}

// --- the user's changes ----------------------------------------------------

bool Te3CustomPageControl::CanChange()
{
    // A change is allowed unless the handler clears the flag.
    bool allow = true;
    if (OnChanging)
        OnChanging(allow);
    return allow;
}

void Te3CustomPageControl::UserSelectTab(int tab)
{
    // Pressing the selected tab again raises neither event.
    if (tab == m_tabIndex || !CanChange())
        return;
    m_tabIndex = tab;
    m_tabBar->SetShownIndex(tab);
    UpdateActivePage();
    if (OnChange)
        OnChange();
}

void Te3CustomPageControl::SelectNextPage(bool forward)
{
    Te3TabSheet *page = FindNextPage(m_activePage, forward, true);
    // A lone eligible page finds itself, so nothing changes and no event fires.
    if (!page || page == m_activePage || !CanChange())
        return;
    SetActivePage(page);
    if (OnChange)
        OnChange();
}

// --- loading and layout ----------------------------------------------------

void Te3CustomPageControl::Loaded()
{
    // SetHighlighted skips the tab bar while loading, so highlights are applied here once loading
    // ends.
    for (Te3TabSheet *page : std::as_const(m_pages))
        UpdateTabHighlight(page);
}

void Te3CustomPageControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlaceParts();
}

void Te3CustomPageControl::PlaceParts()
{
    // Example: a 289x193 control with a bar 24 high gives the page area (2, 26) with size 285x165.
    const int barHeight = m_tabBar->sizeHint().height();
    m_tabBar->setGeometry(0, 0, width(), barHeight);
    ClientWidget()->setGeometry(QRect(0, barHeight, width(), height() - barHeight)
                                    .adjusted(PaneMargin, PaneMargin, -PaneMargin, -PaneMargin));
}

void Te3CustomPageControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    // The frame starts one pixel above the bar's bottom edge so the tab row overlaps its top line.
    // Example: with a bar 24 high the frame is at y 23, 170 high for a height of 193.
    frame.rect = QRect(0, m_tabBar->height() - 1, width(), height() - m_tabBar->height() + 1);
    frame.shape = QTabBar::RoundedNorth;
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}
