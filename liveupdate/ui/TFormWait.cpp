#include "TFormWait.h"

#include "TMessageForm.h"
#include "Te3_Label.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWindow>

namespace {

// How long the notice waits to be mapped before the check starts anyway.
constexpr int kMapWaitMs = 2000;

bool IsExposed(const QWidget *form)
{
    return form->windowHandle() && form->windowHandle()->isExposed();
}

} // namespace

TFormWait::TFormWait(QWidget *owner) : TMLForm(nullptr)
{
    setObjectName(QStringLiteral("FormWait"));
    // Single border without border icons: the notice goes away by itself
    // when the check ends, and the window manager cannot close it.
    SetBorderStyle(bsSingle);
    SetBorderIcons(0);
    SetTakesWindowClose(false);
    SetClientSize(175, 73);
    Label1 = CreateNamed<Te3_Label>(this, QStringLiteral("Label1"));
    Label1->SetBounds(8, 8, 159, 57);
    Label1->SetWordWrap(true);
    Label1->SetCaption(QStringLiteral("Signing is now in progress, \r\nthis may take a few minutes.\r\nPlease wait."));
    endLoad();
    CentreOver(owner);
}

void TFormWait::FitCaption(const QString &caption, QWidget *owner)
{
    SetCaption(caption);
    // Wide enough for the whole caption in the title bar ("Avertissement").
    const QMargins frame = FrameMargins();
    const int wanted = TitleBarWidth(*this, caption) - frame.left() - frame.right();
    if (wanted > ClientWidth()) {
        SetClientSize(wanted, ClientHeight());
        CentreOver(owner);
    }
}

// Centred over the window that owns it.
void TFormWait::CentreOver(QWidget *owner)
{
    if (owner && owner->isVisible())
        move(owner->geometry().center() - rect().center());
}

void TFormWait::SetText(const QString &text)
{
    Label1->SetCaption(text);
}

TWaitNoticeWindow::~TWaitNoticeWindow() = default;

void TWaitNoticeWindow::Open(const QString &caption, const QString &text)
{
    m_form = std::make_unique<TFormWait>(m_owner);
    m_form->FitCaption(caption, m_owner);
    m_form->SetText(text);
    m_form->setWindowModality(Qt::ApplicationModal);
    m_form->show();
    // The check that follows blocks the event loop: the notice must be on
    // the screen first. A window manager maps the window a moment after it
    // is shown, and only a mapped window can be painted.
    const QDeadlineTimer deadline(kMapWaitMs);
    while (!IsExposed(m_form.get()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    m_form->repaint();
    // Sends the painted notice to the window system.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TWaitNoticeWindow::Close()
{
    m_form.reset();
}
