#include "TDLHintWindow.h"

#include "TGraphics.h"
#include "TextMeasure.h"


// On xcb a tool tip window is made to stay on top by Qt itself, which then
// creates its X window anew when it is first shown; the new window would
// keep the whole input shape, taking the press from the cell below. Asked
// for from the start, staying on top needs no new window and the empty
// input shape holds.
TDLHintWindow::TDLHintWindow(QWidget *grid)
    : QLabel(grid, Qt::ToolTip | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput)
{
    setObjectName(QStringLiteral("DLCellHint"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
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
}
