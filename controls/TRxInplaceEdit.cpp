/*
 * Adds a per-cell button and a drop-down pick list to the grid's in-place editor. UpdateContents
 * asks the grid for the current cell's alignment and style. SetEditStyle reserves the button's
 * width as a right text margin and creates the list the first time esPickList is chosen. DropDown
 * fills the list from the grid, sizes and places it, and installs an application-wide event
 * filter; CloseUp undoes both and, when accepting, copies the selected item into the text. While
 * m_dropped is set, keys go to the list and outside presses close it; m_tracking and m_pressed
 * follow a press on the button until its release.
 */
#include "TRxInplaceEdit.h"

#include "Frame3D.h"
#include "TPopupListbox.h"
#include "Te3DrawGrid.h"
#include "TextMeasure.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace {

// Room for an item's text beside its margins in the list.
constexpr int ItemTextPadding = 8;

bool IsEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// The button is as wide as the style's scroll-bar extent.
TRxInplaceEdit::TRxInplaceEdit(Te3DrawGrid *grid)
    : TInplaceEdit(grid), m_rxGrid(grid), m_buttonWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent))
{
    // Tracking delivers moves with no button held, so the cursor can switch to an arrow over the
    // button.
    setMouseTracking(true);
    // m_rxGrid is a QPointer, so after Detach or the grid's destruction the change is dropped.
    OnChange = [this] {
        if (m_rxGrid)
            m_rxGrid->DoEditChange();
    };
}

TRxInplaceEdit::~TRxInplaceEdit()
{
    // Covers an editor destroyed while its list is down, where CloseUp never ran to remove the
    // filter.
    qApp->removeEventFilter(this);
}

void TRxInplaceEdit::Detach()
{
    // Closed before the grid is forgotten, since the accept path of CloseUp reads m_rxGrid.
    CloseUp(false);
    m_rxGrid = nullptr;
    TInplaceEdit::Detach();
}

void TRxInplaceEdit::SetAlignment(TAlignment value)
{
    m_alignment = value;
    // taRightJustify maps to right, taCenter to centre, any other value to left; the text is
    // always vertically centred.
    setAlignment(value == taRightJustify ? Qt::AlignRight | Qt::AlignVCenter
                 : value == taCenter     ? Qt::AlignHCenter | Qt::AlignVCenter
                                         : Qt::AlignLeft | Qt::AlignVCenter);
}

void TRxInplaceEdit::SetEditStyle(TEditStyle value)
{
    if (value == m_editStyle)
        return;
    // A list left down under another style would no longer be reachable through ActiveList.
    CloseUp(false);
    m_editStyle = value;
    // The list is made once and kept when the style changes away; ActiveList then hides it behind
    // nullptr.
    if (value == esPickList && !m_pickList) {
        m_pickList = new TPopupListbox(this);
        m_pickList->hide();
        m_pickList->OnMouseUp = [this](bool inside) { ListMouseUp(inside); };
    }
    // The right margin keeps the text from running under the button.
    setTextMargins(0, 0, HasButton() ? m_buttonWidth : 0, 0);
    update();
}

TPopupListbox *TRxInplaceEdit::ActiveList() const
{
    return m_editStyle == esPickList ? m_pickList.data() : nullptr;
}

QRect TRxInplaceEdit::ButtonRect() const
{
    if (!HasButton())
        return {};
    // With a width of 100 and a button of 17, the button spans x 83 to 99.
    return QRect(width() - m_buttonWidth, 0, m_buttonWidth, height());
}

void TRxInplaceEdit::UpdateContents()
{
    if (!m_rxGrid)
        return;
    // Alignment and style are refreshed for the grid's current cell before the base refresh; a
    // style change closes any dropped list.
    SetAlignment(m_rxGrid->DoGetEditAlign(m_rxGrid->Col(), m_rxGrid->Row()));
    SetEditStyle(m_rxGrid->DoGetEditStyle(m_rxGrid->Col(), m_rxGrid->Row()));
    TInplaceEdit::UpdateContents();
}

// --- the pick list --------------------------------------------------------

void TRxInplaceEdit::DropDown()
{
    TPopupListbox *list = ActiveList();
    // Does nothing when already down, without the pick-list style, or when detached.
    if (m_dropped || !list || !m_rxGrid)
        return;
    list->setFont(font());
    QPalette p = list->palette();
    p.setColor(QPalette::Base, palette().color(QPalette::Base));
    list->setPalette(p);
    list->clear();
    QStringList items;
    m_rxGrid->DoGetPicklist(m_rxGrid->Col(), m_rxGrid->Row(), items);
    list->addItems(items);
    // An empty list falls back to the font's line height.
    const int itemHeight = list->count() > 0 ? list->sizeHintForRow(0) : TextMeasure::LineHeight(font());
    // At most MaxVisibleItems rows are shown; longer lists scroll.
    const int shown = std::min<int>(list->count(), MaxVisibleItems);
    const int frame = 2 * list->frameWidth();
    // At least as wide as the editor, widened to the widest item plus padding, and by a scroll bar
    // when there are more items than rows.
    int clientWidth = width() - frame;
    for (const QString &item : items)
        clientWidth = std::max(clientWidth, TextMeasure::Width(font(), item) + ItemTextPadding);
    if (list->count() > MaxVisibleItems)
        clientWidth += list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // With 3 items of 16 px the height is 3 * 16 + 4 = 52.
    const QSize size(clientWidth + frame, shown * itemHeight + 4);
    // Only an exact match with the text becomes current; without one nothing is selected, so an
    // accepting CloseUp leaves the text alone.
    const QList<QListWidgetItem *> current = list->findItems(text(), Qt::MatchExactly);
    if (current.isEmpty()) {
        list->setCurrentRow(-1);
        list->clearSelection();
    } else {
        list->setCurrentItem(current.front());
    }
    QPoint at = mapToGlobal(QPoint(0, height()));
    const QScreen *shownOn = screen();
    // If the list would pass the screen's available bottom, it opens above the editor's top
    // instead.
    if (shownOn && at.y() + size.height() > shownOn->availableGeometry().bottom())
        at = mapToGlobal(QPoint(0, 0)) - QPoint(0, size.height());
    list->setGeometry(QRect(at, size));
    list->show();
    if (list->currentItem())
        list->scrollToItem(list->currentItem());
    m_dropped = true;
    // An application-wide filter sees presses on every widget, not only the editor's.
    qApp->installEventFilter(this);
    update();
}

void TRxInplaceEdit::CloseUp(bool Accept)
{
    if (!m_dropped)
        return;
    // Releases a grab so a press begun in the editor or list does not keep capturing the mouse.
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    TPopupListbox *list = m_pickList;
    // The item is read before the list hides, and only a selected current item counts.
    const QListWidgetItem *item = list ? list->currentItem() : nullptr;
    const bool selected = item && item->isSelected();
    const QString taken = selected ? item->text() : QString();
    if (list)
        list->hide();
    m_dropped = false;
    qApp->removeEventFilter(this);
    // The text changes only on accept, with a selected item, and when the grid lets the cell be
    // modified.
    if (Accept && selected && m_rxGrid && m_rxGrid->CanEditModify()) {
        setText(taken);
        selectAll();
    }
    update();
}

void TRxInplaceEdit::ListMouseUp(bool inside)
{
    CloseUp(inside);
}

bool TRxInplaceEdit::IsEditorOrList(const QObject *object) const
{
    // Walks the parents, so children such as the list's viewport count as part of the editor or
    // list.
    for (const QObject *o = object; o; o = o->parent()) {
        if (o == this || (m_pickList && o == m_pickList))
            return true;
    }
    return false;
}

// While the list is down: a press outside editor and list, or the
// application losing the activation, closes it without taking its item.
bool TRxInplaceEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (m_dropped) {
        const bool pressElsewhere = (event->type() == QEvent::MouseButtonPress
                                     || event->type() == QEvent::MouseButtonDblClick)
            && watched->isWidgetType() && !IsEditorOrList(watched);
        if (pressElsewhere || event->type() == QEvent::ApplicationDeactivate)
            CloseUp(false);
    }
    // Events are never swallowed here; they continue to their targets.
    return TInplaceEdit::eventFilter(watched, event);
}

void TRxInplaceEdit::focusOutEvent(QFocusEvent *event)
{
    // Losing the focus closes the list without taking its item.
    CloseUp(false);
    TInplaceEdit::focusOutEvent(event);
}

// --- keys -----------------------------------------------------------------

bool TRxInplaceEdit::KeyForPickList(QKeyEvent *event)
{
    const int key = event->key();
    const bool alt = event->modifiers() & Qt::AltModifier;
    // Without Alt, Enter accepts and Escape cancels, but only while the list is down.
    if (m_dropped && !alt && (IsEnter(key) || key == Qt::Key_Escape)) {
        CloseUp(IsEnter(key));
        return true;
    }
    // Alt+Up or Alt+Down toggles the list; closing it this way accepts.
    if (alt && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        if (m_dropped)
            CloseUp(true);
        else
            DropDown();
        return true;
    }
    if (m_dropped && m_pickList) {
        // Any other key is handed to the list while it is down and reported as used, so the edit
        // does not act on it too.
        QApplication::sendEvent(m_pickList, event);
        return true;
    }
    return false;
}

void TRxInplaceEdit::keyPressEvent(QKeyEvent *event)
{
    // Exactly Ctrl+Enter, with no other modifier, stands for the ellipsis button; it is consumed
    // even when detached.
    if (m_editStyle == esEllipsis && IsEnter(event->key()) && event->modifiers() == Qt::ControlModifier) {
        if (m_rxGrid)
            m_rxGrid->DoEditButtonClick();
        event->accept();
        return;
    }
    if (m_editStyle == esPickList && KeyForPickList(event)) {
        event->accept();
        return;
    }
    TInplaceEdit::keyPressEvent(event);
}

// --- the button -----------------------------------------------------------

void TRxInplaceEdit::paintEvent(QPaintEvent *event)
{
    // The button is drawn over whatever the base edit painted.
    TInplaceEdit::paintEvent(event);
    if (!HasButton())
        return;
    QPainter painter(this);
    PaintButton(painter);
}

void TRxInplaceEdit::PaintButton(QPainter &painter) const
{
    QRect r = ButtonRect();
    painter.fillRect(r, clBtnFace());
    // Raised; flat while pressed.
    Frame3D(painter, r, m_pressed ? clBtnShadow() : clBtnHighlight(), m_pressed ? clBtnShadow() : clWindowFrame());
    if (m_editStyle == esPickList) {
        QStyleOption option;
        option.initFrom(this);
        // While pressed, the arrow shifts one pixel right and down.
        option.rect = r.translated(m_pressed ? 1 : 0, m_pressed ? 1 : 0);
        if (!ActiveList())
            option.state &= ~QStyle::State_Enabled;
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, this);
        return;
    }
    // Three 2 x 2 dots, spaced by the button's width.
    const QRect button = ButtonRect();
    // The gap is (width - 12) / 2 clamped to 1..3. For a 17 px button the gap is 2, the first dot
    // starts 3 px in, and the dots sit at +3, +7 and +11.
    const int spacing = std::clamp((m_buttonWidth - 6 - 6) / 2, 1, 3);
    int x = button.left() + (m_buttonWidth - 6 - 2 * spacing) / 2 + (m_pressed ? 1 : 0);
    const int y = button.top() + (button.height() - 2) / 2 + (m_pressed ? 1 : 0);
    for (int dot = 0; dot < 3; ++dot, x += spacing + 2)
        painter.fillRect(x, y, 2, 2, clBlack());
}

void TRxInplaceEdit::SetPressed(bool value)
{
    if (value == m_pressed)
        return;
    m_pressed = value;
    // Repaints only the button, and only on a change.
    update(ButtonRect());
}

void TRxInplaceEdit::StopTracking()
{
    m_tracking = false;
    SetPressed(false);
}

void TRxInplaceEdit::mousePressEvent(QMouseEvent *event)
{
    // Other buttons, or presses off the button, go to the edit as usual.
    if (event->button() != Qt::LeftButton || !ButtonRect().contains(event->position().toPoint())) {
        TInplaceEdit::mousePressEvent(event);
        return;
    }
    // A press on the button while the list is down only closes it.
    if (m_dropped) {
        CloseUp(false);
        return;
    }
    m_tracking = true;
    SetPressed(true);
    // The pick list drops on the press; the ellipsis style waits for the release.
    if (ActiveList())
        DropDown();
}

void TRxInplaceEdit::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    setCursor(ButtonRect().contains(pos) ? Qt::ArrowCursor : Qt::IBeamCursor);
    if (!m_tracking) {
        TInplaceEdit::mouseMoveEvent(event);
        return;
    }
    // The pressed look follows the pointer, so releasing off the button cancels the ellipsis
    // click.
    SetPressed(ButtonRect().contains(pos));
    if (m_dropped && m_pickList) {
        const QPoint global = event->globalPosition().toPoint();
        // The list was placed with global coordinates, so its geometry is compared with the global
        // point.
        if (m_pickList->geometry().contains(global)) {
            // Dragged from the button into the list: the list takes the press.
            StopTracking();
            const QPoint local = m_pickList->viewport()->mapFromGlobal(global);
            QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                              event->modifiers());
            QApplication::sendEvent(m_pickList->viewport(), &press);
        }
    }
}

void TRxInplaceEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_tracking) {
        TInplaceEdit::mouseReleaseEvent(event);
        return;
    }
    // Read before StopTracking clears it.
    const bool wasPressed = m_pressed;
    StopTracking();
    if (event->button() == Qt::LeftButton && wasPressed && m_editStyle == esEllipsis && m_rxGrid)
        m_rxGrid->DoEditButtonClick();
}

void TRxInplaceEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click on the button is swallowed so it does not select text.
    if (ButtonRect().contains(event->position().toPoint()))
        return;
    TInplaceEdit::mouseDoubleClickEvent(event);
}
