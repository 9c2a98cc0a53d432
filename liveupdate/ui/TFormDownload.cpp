/*
 * Shows a transfer's progress in a small dialog that stays on top and is dragged by its group box.
 * TTransferProgressWindow holds at most one TFormDownload at a time. Open builds a fresh one, and
 * SetMaximum and SetProgress reach its gauge only while it exists. Close destroys it.
 */
#include "TFormDownload.h"

#include "Te3_Gauge.h"
#include "Te3_GroupBox.h"
#include "Te3_SpeedButton.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

// The form gets no parent widget; `owner` is used only to place it.
TFormDownload::TFormDownload(QWidget *owner) : TMLForm(nullptr)
{
    setObjectName(QStringLiteral("FormDownload"));
    // Dialog border without border icons, above every other window. The
    // window goes when its transfer ends: the window manager cannot close it.
    SetBorderStyle(bsDialog);
    SetBorderIcons(0);
    SetFormStyle(fsStayOnTop);
    SetTakesWindowClose(false);
    SetClientSize(592, 43);

    GroupBox = CreateNamed<Te3_GroupBox>(this, QStringLiteral("GroupBox"));
    GroupBox->SetBounds(4, 0, 584, 40);
    GroupBox->SetAnchors(akLeft | akTop | akRight);
    GroupBox->OnMouseDown = [this](QMouseEvent *event) { PanelMouseDown(event); };

    ProgressBar = CreateNamed<Te3_Gauge>(GroupBox, QStringLiteral("ProgressBar"));
    // 50 boxes of 10 pixels plus the gauge's 3-pixel border make 503, the width given next, so the
    // gauge's own width rule leaves these bounds as they are.
    ProgressBar->SetBoxCount(50);
    ProgressBar->SetBoxWidth(10);
    ProgressBar->SetBounds(8, 18, 503, 14);

    spbCancel = CreateNamed<Te3_SpeedButton>(GroupBox, QStringLiteral("spbCancel"));
    spbCancel->SetBounds(516, 14, 60, 22);
    spbCancel->SetAnchors(akTop | akRight);
    spbCancel->SetCaption(QStringLiteral("Cancel"));
    endLoad();
    CentreOver(owner);
}

void TFormDownload::CentreOver(const QWidget *owner)
{
    // With a null or hidden owner the window keeps its position. Example: a 592x43 form has rect
    // centre (295, 21); an owner centred at (400, 300) moves it to (105, 279).
    if (owner && owner->isVisible())
        move(owner->geometry().center() - rect().center());
}

void TFormDownload::PanelMouseDown(QMouseEvent *event)
{
    // The window manager moves the window where it can; otherwise it
    // follows the mouse until the button is released.
    QWindow *window = windowHandle();
    // When the platform cannot start a system move, the window follows the cursor by hand below.
    if (window && window->startSystemMove())
        return;
    // The grab point's distance from the window's corner, kept constant so the same spot stays
    // under the cursor.
    const QPoint offset = event->globalPosition().toPoint() - pos();
    grabMouse();
    while (QGuiApplication::mouseButtons() != Qt::NoButton) {
        // Nested event loop until every button is up; WaitForMoreEvents sleeps until the next
        // event instead of spinning.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        move(QCursor::pos() - offset);
    }
    releaseMouse();
}

void TFormDownload::SetText(const QString &text)
{
    GroupBox->SetCaption(text);
}

void TFormDownload::SetMaximum(qint64 maximum)
{
    ProgressBar->SetMax(maximum);
}

void TFormDownload::SetProgress(qint64 progress)
{
    ProgressBar->SetProgress(progress);
}

void TFormDownload::SetCancelVisible(bool visible)
{
    spbCancel->SetVisible(visible);
}

TTransferProgressWindow::~TTransferProgressWindow() = default;

void TTransferProgressWindow::Open(const QString &caption, const QString &text, bool visible)
{
    // Any form left from an earlier Open is destroyed when the pointer is replaced.
    m_form = std::make_unique<TFormDownload>(m_owner);
    m_form->SetCaption(caption);
    m_form->SetText(text);
    // The width changes from 592 to 530; the group box, anchored right, shrinks with it, and the
    // window is centred again for its new size.
    m_form->SetClientSize(530, m_form->ClientHeight());
    m_form->CentreOver(m_owner);
    m_form->SetCancelVisible(false);
    // An invisible transfer still gets a form that receives the updates but is never shown.
    if (!visible)
        return;
    m_form->setWindowModality(Qt::ApplicationModal);
    m_form->show();
    // Paints at once instead of waiting for the event loop.
    m_form->repaint();
}

void TTransferProgressWindow::SetMaximum(qint64 maximum)
{
    // Calls before Open or after Close are dropped.
    if (m_form)
        m_form->SetMaximum(maximum);
}

void TTransferProgressWindow::SetProgress(qint64 progress)
{
    if (m_form)
        m_form->SetProgress(progress);
}

void TTransferProgressWindow::Close()
{
    m_form.reset();
}
