/*
 * Draws a status bar as one sunken panel holding a single left-aligned, vertically centred text.
 * Setting the text repaints only when the text differs from the current one.
 */
#include "TStatusBar.h"

#include "TGraphics.h"

#include <QPainter>

namespace {

// Room between the panel's edge and its text.
constexpr int TextMargin = 3;

} // namespace

TStatusBar::TStatusBar(QWidget *parent) : QWidget(ClientOf(parent)), TControl(this, parent, true)
{
    resize(200, 19);
    SetAlign(alBottom);
}

void TStatusBar::SetPanelText(const QString &value)
{
    if (value == m_text)
        return;
    m_text = value;
    update();
}

void TStatusBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), clBtnFace());
    // The one panel: sunken, two pixels below the bar's top edge.
    const QRect panel = rect().adjusted(0, 2, -1, -1);
    painter.setPen(clBtnShadow());
    painter.drawLine(panel.topLeft(), panel.topRight());
    painter.drawLine(panel.topLeft(), panel.bottomLeft());
    painter.setPen(clBtnHighlight());
    painter.drawLine(panel.bottomLeft(), panel.bottomRight());
    painter.drawLine(panel.topRight(), panel.bottomRight());
    painter.setPen(clWindowText());
    painter.setFont(font());
    painter.drawText(panel.adjusted(TextMargin, 1, -TextMargin, 0), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}
