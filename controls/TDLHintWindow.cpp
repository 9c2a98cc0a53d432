#include "TDLHintWindow.h"

#include "TGraphics.h"
#include "TextMeasure.h"

#include <QMouseEvent>
#include <QWindow>

TDLHintWindow::TDLHintWindow(QWidget *grid) : QLabel(grid, Qt::ToolTip | Qt::WindowTransparentForInput)
{
    setObjectName(QStringLiteral("DLCellHint"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setFont(grid->font());
    setMargin(1);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1));
    colours.setColor(QPalette::WindowText, clWindowText());
    setPalette(colours);
    setFrameShape(QFrame::Box);
}

void TDLHintWindow::ShowHint(const QPoint &ScreenPos, const QString &Text, int MaxWidth)
{
    setText(Text);
    const QSize extent = TextMeasure::WrappedExtent(font(), Text, std::max(1, MaxWidth));
    const int frame = 2 * (frameWidth() + margin());
    setGeometry(QRect(ScreenPos, QSize(extent.width() + 5 + frame, extent.height() + frame)));
    show();
    raise();
    // The window exists once shown; it may be a new one after a hide.
    if (QWindow *window = windowHandle())
        window->installEventFilter(this);
}

void TDLHintWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (OnPointerMove)
        OnPointerMove(event->globalPosition().toPoint());
    QLabel::mouseMoveEvent(event);
}

void TDLHintWindow::leaveEvent(QEvent *event)
{
    if (OnPointerLeave)
        OnPointerLeave();
    QLabel::leaveEvent(event);
}

bool TDLHintWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool button = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
                        || type == QEvent::MouseButtonDblClick;
    if (!button || watched != windowHandle())
        return QLabel::eventFilter(watched, event);
    if (OnPointerButton)
        OnPointerButton(static_cast<const QMouseEvent &>(*event));
    return true;
}
