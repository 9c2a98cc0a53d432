/*
 * A top-level window with its own menu bar and a modal run. Construction starts loading; endLoad
 * ends it once, then AfterLoad runs FormCreate. ShowModal spins a local event loop that
 * SetModalResult or closing the window ends.
 */
#include "TForm.h"

#include "TMenu.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QMenuBar>

TForm::TForm(QWidget *owner) : QWidget(owner, Qt::Window), TWinControl(this, nullptr)
{
    beginLoad();
}

TForm::~TForm() = default;

void TForm::SetClientSize(int width, int height)
{
    const QMargins m = contentsMargins();
    // Adds the margins PlaceMenuBar reserves, so the given size is the area below the menu bar.
    resize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void TForm::SetMenu(TMainMenu *menu)
{
    m_menu = menu;
    if (!m_menuBar) {
        m_menuBar = new QMenuBar(this);
        m_menuBar->setNativeMenuBar(false);
    }
    m_menuBar->clear();
    if (menu)
        menu->AttachBar(m_menuBar);
    PlaceMenuBar();
}

int TForm::ShowModal()
{
    m_modalResult = mrNone;
    setWindowModality(Qt::ApplicationModal);
    show();
    // A result already set while the form was being shown skips the loop.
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
    PlaceMenuBar();
    QWidget::resizeEvent(event);
}

void TForm::PlaceMenuBar()
{
    if (!m_menuBar)
        return;
    const int height = m_menuBar->sizeHint().height();
    m_menuBar->setGeometry(0, 0, width(), height);
    // The top margin keeps the client area below the bar; Realign then lays the controls out
    // again.
    setContentsMargins(0, height, 0, 0);
    Realign();
}
