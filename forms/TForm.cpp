#include "TForm.h"

#include "EventGuard.h"
#include "TMenu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QEventLoop>
#include <QMenuBar>

#include <algorithm>

TForm::TForm(QWidget *owner) : QWidget(owner, Qt::Window), TWinControl(this, nullptr, new QWidget)
{
    ClientWidget()->setParent(this);
    beginLoad();
}

TForm::~TForm() = default;

void TForm::SetClientSize(int width, int height)
{
    resize(width, height + MenuBarHeight());
    PlaceClient();
}

void TForm::SetMenu(TMainMenu *menu)
{
    // The client area keeps its size; the window grows by the bar.
    const QSize client = ClientWidget()->size();
    m_menu = menu;
    if (!m_menuBar) {
        m_menuBar = new QMenuBar(this);
        m_menuBar->setNativeMenuBar(false);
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
    show();
    if (m_modalResult == mrNone) {
        QEventLoop loop;
        m_modalLoop = &loop;
        loop.exec(QEventLoop::DialogExec);
    }
    hide();
    return m_modalResult;
}

void TForm::SetModalResult(int value)
{
    m_modalResult = value;
    if (value != mrNone && m_modalLoop)
        m_modalLoop->quit();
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
    int key = keyEvent->key();
    CallEvent(OnKeyDown, key, keyEvent->modifiers());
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
    if (m_modalLoop && m_modalResult == mrNone)
        SetModalResult(mrCancel);
    QWidget::closeEvent(event);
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
