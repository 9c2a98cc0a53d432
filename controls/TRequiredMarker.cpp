/*
 * A marker holds the size, colour and visibility for its host widget and draws the polygon the
 * host supplies. Each setter repaints the host and refreshes every TMarkerOverlay that is a direct
 * child of it. An overlay keeps a reference to its marker, so the marker must outlive the overlay.
 */
#include "TRequiredMarker.h"

#include <QPainter>

TRequiredMarker::TRequiredMarker(QWidget *host, Corners corners)
    : m_host(host), m_corners(std::move(corners))
{
}

void TRequiredMarker::SetMnShow(bool value)
{
    // Setters do not compare with the old value; each one always repaints.
    m_show = value;
    Changed();
}

void TRequiredMarker::SetMnWidth(int value)
{
    m_width = value;
    Changed();
}

void TRequiredMarker::SetMnHeight(int value)
{
    m_height = value;
    Changed();
}

void TRequiredMarker::SetMnColor(const TColor &value)
{
    m_color = value;
    Changed();
}

void TRequiredMarker::Paint(QPainter &painter, bool enabled, const QColor &pen) const
{
    if (!m_show || !m_host->parentWidget())
        return;
    painter.save();
    // Antialiasing is turned off so the small triangle keeps hard pixel edges.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(pen);
    painter.setBrush(FillColor(enabled));
    painter.drawPolygon(Polygon());
    painter.restore();
}

void TRequiredMarker::Changed()
{
    m_host->update();
    for (QObject *child : m_host->children()) {
        if (auto *overlay = dynamic_cast<TMarkerOverlay *>(child))
            overlay->Update();
    }
}

TMarkerOverlay::TMarkerOverlay(QWidget *host, const TRequiredMarker &marker,
                               std::function<bool()> enabled)
    : QWidget(host), m_marker(marker), m_enabled(std::move(enabled))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    Update();
}

void TMarkerOverlay::Update()
{
    // One pixel wider and taller than the polygon's bounds, so the outline's right and bottom
    // pixels fall inside the overlay.
    setGeometry(m_marker.Polygon().boundingRect().adjusted(0, 0, 1, 1));
    setVisible(m_marker.MnShow());
    raise();
    update();
}

void TMarkerOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The polygon is in host coordinates, so shifting by the overlay's position draws it in place.
    // The outline and the fill share the fill colour.
    painter.translate(-pos());
    const TColor fill = m_marker.FillColor(m_enabled());
    m_marker.Paint(painter, m_enabled(), fill);
}
