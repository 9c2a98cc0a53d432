#include "TFormWait.h"

#include "Te3_Label.h"

#include <QCoreApplication>

TFormWait::TFormWait(QWidget *owner) : TMLForm(nullptr)
{
    setObjectName(QStringLiteral("FormWait"));
    // Single border without border icons: the notice goes away by itself.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    SetClientSize(175, 73);
    Label1 = CreateNamed<Te3_Label>(this, QStringLiteral("Label1"));
    Label1->SetBounds(8, 8, 159, 57);
    Label1->SetWordWrap(true);
    Label1->SetCaption(QStringLiteral("Signing is now in progress, \r\nthis may take a few minutes.\r\nPlease wait."));
    endLoad();
    // Centred over the window that owns it.
    if (owner && owner->isVisible())
        move(owner->geometry().center() - rect().center());
}

TWaitNoticeWindow::~TWaitNoticeWindow() = default;

void TWaitNoticeWindow::Open(const QString &caption, const QString &text)
{
    m_form = std::make_unique<TFormWait>(m_owner);
    m_form->SetCaption(caption);
    m_form->Label1->SetCaption(text);
    m_form->setWindowModality(Qt::ApplicationModal);
    m_form->show();
    // The check that follows blocks: the notice must be on the screen first.
    m_form->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TWaitNoticeWindow::Close()
{
    m_form.reset();
}
