/*
 * Keeps Qt's tab bar from changing the page by itself. Presses and arrow keys only call
 * OnUserSelect, and the tab drawn as selected is m_shownIndex, which changes only through
 * SetShownIndex. m_highlighted holds one flag per tab, kept aligned with the tab indices by
 * tabInserted and tabRemoved, and paintEvent recolours the flagged tabs. Wheel turns are ignored,
 * so they reach the parent.
 */
#include "TPageTabBar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QWheelEvent>

TPageTabBar::TPageTabBar(QWidget *parent) : QTabBar(parent)
{
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(true);
    setFocusPolicy(Qt::TabFocus);
}

void TPageTabBar::SetShownIndex(int index)
{
    // An index outside the tabs means no selection. Qt's current index is moved to match only for
    // a real tab, with signals blocked so that syncing sends no currentChanged.
    m_shownIndex = index >= 0 && index < count() ? index : -1;
    if (m_shownIndex >= 0 && currentIndex() != m_shownIndex) {
        const QSignalBlocker blocker(this);
        setCurrentIndex(m_shownIndex);
    }
    update();
}

bool TPageTabBar::TabHighlighted(int index) const
{
    return index >= 0 && index < m_highlighted.size() && m_highlighted[index];
}

void TPageTabBar::SetTabHighlighted(int index, bool value)
{
    if (index < 0 || index >= m_highlighted.size())
        return;
    m_highlighted[index] = value;
    update();
}

void TPageTabBar::tabInserted(int index)
{
    // A new tab starts unhighlighted, and its flag is inserted at the tab's own position so later
    // flags shift with their tabs.
    m_highlighted.insert(index, false);
    QTabBar::tabInserted(index);
}

void TPageTabBar::tabRemoved(int index)
{
    if (index >= 0 && index < m_highlighted.size())
        m_highlighted.removeAt(index);
    QTabBar::tabRemoved(index);
}

void TPageTabBar::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    // The selected tab last, so that its raised edges lie over its neighbours.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < count(); ++i) {
            const bool selected = i == m_shownIndex;
            // Pass 0 draws every other tab; pass 1 draws only the shown one.
            if (selected != (pass == 1))
                continue;
            QStyleOptionTab option;
            initStyleOption(&option, i);
            // The selected state follows m_shownIndex, not Qt's current tab, so with -1 no tab
            // looks selected.
            if (selected)
                option.state |= QStyle::State_Selected;
            else
                option.state &= ~QStyle::State_Selected;
            if (!selected || !hasFocus())
                option.state &= ~QStyle::State_HasFocus;
            if (TabHighlighted(i)) {
                const QColor face = palette().color(QPalette::Highlight);
                option.palette.setColor(QPalette::Button, face);
                option.palette.setColor(QPalette::Window, face);
                option.palette.setColor(QPalette::ButtonText, palette().color(QPalette::HighlightedText));
                option.palette.setColor(QPalette::WindowText, palette().color(QPalette::HighlightedText));
                // The face is also filled before the style draws the tab, inset one pixel on the
                // left, right and top.
                painter.fillRect(option.rect.adjusted(1, 1, -1, 0), face);
            }
            painter.drawControl(QStyle::CE_TabBarTab, option);
        }
    }
}

void TPageTabBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The base handler is not called, so Qt never changes the current tab here; only OnUserSelect
    // may.
    const int index = tabAt(event->position().toPoint());
    event->accept();
    if (index >= 0 && OnUserSelect)
        OnUserSelect(index);
}

void TPageTabBar::mouseReleaseEvent(QMouseEvent *event)
{
    // Accepted without the base handler, so a release never acts on a tab either.
    event->accept();
}

void TPageTabBar::keyPressEvent(QKeyEvent *event)
{
    const bool back = event->key() == Qt::Key_Left || event->key() == Qt::Key_Up;
    const bool forth = event->key() == Qt::Key_Right || event->key() == Qt::Key_Down;
    if ((!back && !forth) || event->modifiers() != Qt::NoModifier || count() == 0) {
        // Other keys, and arrows with any modifier, skip QTabBar's own key handling.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // With nothing shown the step starts from tab 0, so Right asks for tab 1 and Left for -1,
    // which is dropped. Steps past either end are dropped too.
    const int from = m_shownIndex < 0 ? 0 : m_shownIndex;
    const int to = back ? from - 1 : from + 1;
    if (to >= 0 && to < count() && OnUserSelect)
        OnUserSelect(to);
}

void TPageTabBar::wheelEvent(QWheelEvent *event)
{
    // The wheel never turns pages.
    event->ignore();
}
