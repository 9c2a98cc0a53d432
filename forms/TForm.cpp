#include "TForm.h"

#include "AccessibleEvents.h"
#include "EventGuard.h"
#include "TMenu.h"
#include "TWindowManagerHints.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QEventLoop>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <utility>

TForm::TForm(QWidget *owner) : QWidget(owner, Qt::Window), TWinControl(this, nullptr, new QWidget)
{
    ClientWidget()->setParent(this);
    beginLoad();
}

TForm::~TForm()
{
    RaiseDestroy();
}

void TForm::operator delete(TForm *form, std::destroying_delete_t)
{
    form->RaiseDestroy();
    // The storage begins with the whole object, which need not be its TForm part.
    void *const storage = dynamic_cast<void *>(form);
    form->~TForm();
    ::operator delete(storage);
}

void TForm::RaiseDestroy()
{
    if (!std::exchange(m_destroyRaised, true))
        CallEvent(OnDestroy);
}

QSize TForm::WithoutDesignedFrame(QSize designed)
{
    constexpr int frameWidth = 4;
    constexpr int titleHeight = 19;
    return designed - QSize(2 * frameWidth, 2 * frameWidth + titleHeight);
}

void TForm::SetClientSize(int width, int height)
{
    if (KeepsItsSize())
        setFixedSize(width, height + MenuBarHeight());
    else
        resize(width, height + MenuBarHeight());
    PlaceClient();
}

namespace {

// Margins read while the manager is still making the frame (a frame of one
// pixel round a larger window gives negative sides) are no frame yet.
bool IsFrame(const QMargins &margins)
{
    return !margins.isNull() && margins.left() >= 0 && margins.top() >= 0 && margins.right() >= 0
           && margins.bottom() >= 0;
}

} // namespace

QMargins TForm::FrameMargins() const
{
    if (!isWindow() || m_borderStyle == bsNone)
        return {};
    // The window system tells the frame once the window exists; a window
    // manager tells it only when it has framed the window, and until then
    // the frame of another framed window of the program stands in: the
    // manager frames them alike.
    winId();
    if (const QMargins own = windowHandle()->frameMargins(); IsFrame(own))
        return own;
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other == this || !other->isVisible() || !other->windowHandle()
            || other->windowType() == Qt::Popup || other->windowType() == Qt::ToolTip)
            continue;
        if (const QMargins margins = other->windowHandle()->frameMargins(); IsFrame(margins))
            return margins;
    }
    return {};
}

void TForm::SetBorderStyle(TFormBorderStyle value)
{
    m_borderStyle = value;
    ApplyWindowFlags();
    ApplyFixedSize();
}

void TForm::SetBorderIcons(TBorderIcons value)
{
    m_borderIcons = value;
    ApplyWindowFlags();
}

void TForm::SetFormStyle(TFormStyle value)
{
    m_formStyle = value;
    ApplyWindowFlags();
}

void TForm::SetTakesWindowClose(bool value)
{
    m_takesWindowClose = value;
    WriteWindowManagerHints();
}

void TForm::WriteWindowManagerHints() const
{
    if (isWindow() && windowHandle())
        TWindowManagerHints::Of(m_borderStyle, m_borderIcons, m_takesWindowClose).WriteTo(windowHandle());
}

bool TForm::event(QEvent *event)
{
    // A deferred deletion frees the form inside QWidget::event: nothing of it
    // may be read after.
    if (event->type() == QEvent::DeferredDelete)
        return QWidget::event(event);
    const bool handled = QWidget::event(event);
    // A new native window carries the hints Qt wrote from the flags.
    if (event->type() == QEvent::WinIdChange)
        WriteWindowManagerHints();
    // The window manager tells the frame when it has framed the window.
    if (!m_fittedWithFrame && isVisible() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        FitToScreen();
    return handled;
}

bool TForm::KeepsItsSize() const
{
    return m_borderStyle == bsDialog || m_borderStyle == bsSingle || m_borderStyle == bsToolWindow;
}

void TForm::ApplyFixedSize()
{
    if (KeepsItsSize()) {
        setFixedSize(size());
    } else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void TForm::ApplyWindowFlags()
{
    const bool tool = m_borderStyle == bsToolWindow || m_borderStyle == bsSizeToolWin;
    Qt::WindowFlags flags = (m_borderStyle == bsDialog ? Qt::Dialog : tool ? Qt::Tool : Qt::Window)
                            | Qt::CustomizeWindowHint;
    if (m_borderStyle == bsNone)
        flags |= Qt::FramelessWindowHint;
    else
        flags |= Qt::WindowTitleHint;
    if (m_borderIcons & biSystemMenu) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (m_borderStyle != bsDialog && !tool) {
            if (m_borderIcons & biMinimize)
                flags |= Qt::WindowMinimizeButtonHint;
            if (m_borderIcons & biMaximize)
                flags |= Qt::WindowMaximizeButtonHint;
        }
    }
    if (m_formStyle == fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    // Changing the flags of a shown window hides it; it is shown again.
    const bool shown = isVisible();
    // The platform would make a window made before (for its frame margins)
    // anew at its first show, behind the widget's back (winId() then names
    // a window that is gone); it is dropped and made with the new flags.
    if (!shown && testAttribute(Qt::WA_WState_Created) && windowFlags() != flags)
        destroy();
    setWindowFlags(flags);
    WriteWindowManagerHints();
    if (shown)
        show();
}

void TForm::SetMenu(TMainMenu *menu)
{
    // The client area keeps its size; the window grows by the bar.
    const QSize client = ClientWidget()->size();
    m_menu = menu;
    if (!m_menuBar) {
        m_menuBar = new QMenuBar(this);
        m_menuBar->setNativeMenuBar(false);
        // Qt shows a child made after its window was shown only when asked.
        m_menuBar->show();
    }
    m_menuBar->clear();
    if (menu)
        menu->AttachBar(m_menuBar);
    SetClientSize(client.width(), client.height());
}

int TForm::ShowModal()
{
    m_modalResult = mrNone;
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    m_modalLoop = &loop;
    show();
    // Every modal result (a button's, the close button's mrCancel) asks the
    // close query; a refusal keeps the form open.
    for (;;) {
        // An application that is quitting runs no more loops: the form
        // ends as if hidden.
        bool quitting = false;
        while (m_modalResult == mrNone && isVisible() && !quitting)
            quitting = loop.exec(QEventLoop::DialogExec) < 0;
        if (quitting || !isVisible()) // hidden by code: nothing left to ask
            break;
        // The caller owns the form (on the stack or in a unique_ptr): caFree
        // hides it as caHide does, and the caller's deletion stays the only one.
        if (CloseQueryAndAction() != caNone)
            break;
        m_modalResult = mrNone;
    }
    m_modalLoop = nullptr;
    hide();
    setWindowModality(Qt::NonModal);
    return m_modalResult;
}

void TForm::SetModalResult(int value)
{
    m_modalResult = value;
    if (value != mrNone && m_modalLoop)
        m_modalLoop->quit();
}

TCloseAction TForm::CloseQueryAndAction()
{
    bool canClose = true;
    CallEvent(OnCloseQuery, canClose);
    if (!canClose)
        return caNone;
    TCloseAction action = caHide;
    CallEvent(OnClose, action);
    return action;
}

void TForm::endLoad()
{
    if (!IsLoading())
        return;
    TWinControl::endLoad();
    AfterLoad();
}

void TForm::SetKeyPreview(bool value)
{
    if (value == m_keyPreview)
        return;
    m_keyPreview = value;
    if (value)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool TForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !OnKeyDown)
        return QWidget::eventFilter(watched, event);
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || (widget != this && !isAncestorOf(widget)))
        return QWidget::eventFilter(watched, event);
    // A key a control ignores travels up to its parents as the same event;
    // the form has seen it already.
    const bool travelling = event == m_lastPreviewed && m_lastReceiver
                            && widget == m_lastReceiver->parentWidget();
    m_lastPreviewed = event;
    m_lastReceiver = widget;
    if (travelling)
        return false;
    const auto *keyEvent = static_cast<QKeyEvent *>(event);
    int key = VirtualKeyFromQt(keyEvent->key());
    if (key == 0)
        return false;
    CallEvent(OnKeyDown, key, ShiftStateFromQt(keyEvent->modifiers()));
    return key == 0;
}

TForm *TForm::Of(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *form = qobject_cast<TForm *>(w))
            return form;
    }
    return nullptr;
}

void TForm::AfterLoad()
{
    FormCreate();
}

void TForm::closeEvent(QCloseEvent *event)
{
    // The window manager's close arrives as a spontaneous event.
    if (event->spontaneous() && !m_takesWindowClose) {
        event->ignore();
        return;
    }
    // A modal form closes when ShowModal's loop has asked the close query.
    if (m_modalLoop) {
        event->ignore();
        if (m_modalResult == mrNone)
            SetModalResult(mrCancel);
        return;
    }
    switch (CloseQueryAndAction()) {
    case caNone:
        event->ignore();
        return;
    case caMinimize:
        event->ignore();
        showMinimized();
        return;
    case caFree:
        deleteLater();
        break;
    case caHide:
        break;
    }
    QWidget::closeEvent(event);
}

void TForm::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        // Before the window is mapped: the manager reads the hints then.
        WriteWindowManagerHints();
        FitToScreen();
        PlaceAtFirstShow();
        CallEvent(OnShow);
        if (QWidget *target = ActiveControl() ? ActiveControl() : FirstTabControl())
            target->setFocus(Qt::OtherFocusReason);
    }
    QWidget::showEvent(event);
    if (!event->spontaneous())
        AccessibleWindowShown(this);
}

QWidget *TForm::ActiveControl() const
{
    QWidget *focused = focusWidget();
    return focused && focused != this ? focused : m_activeControl.data();
}

void TForm::SetActiveControl(QWidget *control)
{
    m_activeControl = control;
    if (control && isVisible())
        control->setFocus(Qt::OtherFocusReason);
}

// OnHide runs before the window goes, so before it loses the activation
// (OnDeactivate), as in the class library.
void TForm::setVisible(bool visible)
{
    if (!visible && isVisible())
        CallEvent(OnHide);
    QWidget::setVisible(visible);
    // The platform may have made the window anew as it showed it.
    if (visible)
        WriteWindowManagerHints();
}

void TForm::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    // A modal form hidden by code ends its modal loop as cancelled.
    if (m_modalLoop && m_modalResult == mrNone)
        SetModalResult(mrCancel);
}

void TForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isWindow())
        CallEvent(isActiveWindow() ? OnActivate : OnDeactivate);
    if (event->type() == QEvent::WindowStateChange && isWindow() && !m_takesWindowClose
        && (windowState() & Qt::WindowMinimized))
        // Restored once the manager has done with minimising it.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (windowState() & Qt::WindowMinimized)
                    setWindowState(windowState() & ~Qt::WindowMinimized);
            },
            Qt::QueuedConnection);
    QWidget::changeEvent(event);
}

void TForm::FitToScreen()
{
    if (!isWindow() || !screen())
        return;
    const QMargins measured = FrameMargins();
    m_fittedWithFrame = !measured.isNull() || m_borderStyle == bsNone;
    // Until the manager has framed a window (and no other window of the
    // program shows its frame), a title bar and a border are assumed: a
    // window asking for the whole screen would otherwise get no frame at
    // all from a manager that cannot fit one around it.
    const int border = 4;
    const QMargins frame = m_fittedWithFrame ? measured
                                             : QMargins(border, style()->pixelMetric(QStyle::PM_TitleBarHeight) + border,
                                                        border, border);
    const QRect area = screen()->availableGeometry();
    const QSize room = area.size().shrunkBy(frame);
    if (!room.isValid())
        return;
    setMinimumSize(minimumSize().boundedTo(room));
    if (!KeepsItsSize() && (width() > room.width() || height() > room.height()))
        resize(size().boundedTo(room));
    // While the manager frames a window it may report it at the screen's
    // very corner: a form is not moved on that report (the next one tells
    // where it is), else the move would put it there.
    const bool cornerReport = geometry().topLeft() == screen()->geometry().topLeft();
    if (isVisible() && !cornerReport && !area.contains(frameGeometry()))
        move(std::clamp(x(), area.left(), std::max(area.left(), area.right() + 1 - width() - frame.left() - frame.right())),
             std::clamp(y(), area.top(), std::max(area.top(), area.bottom() + 1 - height() - frame.top() - frame.bottom())));
}

void TForm::PlaceAtFirstShow()
{
    if (m_placed || !isWindow())
        return;
    m_placed = true;
    QRect area;
    const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (m_position == poOwnerFormCenter && owner && owner->isVisible())
        area = owner->frameGeometry();
    else if (m_position != poDesigned && screen())
        area = screen()->availableGeometry();
    // The window, frame and all, is centred; move() places the frame.
    const QMargins frame = FrameMargins();
    const QSize window = size().grownBy(frame);
    if (area.isValid())
        move(area.x() + (area.width() - window.width()) / 2, area.y() + (area.height() - window.height()) / 2);
}

void TForm::resizeEvent(QResizeEvent *event)
{
    PlaceClient();
    QWidget::resizeEvent(event);
}

int TForm::MenuBarHeight() const
{
    return m_menuBar ? m_menuBar->sizeHint().height() : 0;
}

void TForm::PlaceClient()
{
    const int bar = MenuBarHeight();
    if (m_menuBar)
        m_menuBar->setGeometry(0, 0, width(), bar);
    ClientWidget()->setGeometry(0, bar, width(), std::max(height() - bar, 0));
    Realign();
}
