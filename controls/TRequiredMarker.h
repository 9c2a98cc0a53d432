#pragma once

#include "TGraphics.h"

#include <QPolygon>
#include <QWidget>

#include <functional>

class QPainter;

// The required-field marker shared by panel, memo, combo boxes and edits: a
// filled triangle in the control's top-right corner, in MnColor while the
// control is enabled and grey otherwise. The host gives the corners (they
// differ per control); the size defaults are the constructors' (5 by 5).
class TRequiredMarker
{
public:
    using Corners = std::function<QPolygon()>;

    TRequiredMarker(QWidget *host, Corners corners);

    bool MnShow() const { return m_show; }
    void SetMnShow(bool value);
    int MnWidth() const { return m_width; }
    void SetMnWidth(int value);
    int MnHeight() const { return m_height; }
    void SetMnHeight(int value);
    TColor MnColor() const { return m_color; }
    void SetMnColor(const TColor &value);

    QPolygon Polygon() const { return m_corners(); }
    // The brush colour for the host's own Enabled flag.
    TColor FillColor(bool enabled) const { return enabled ? m_color : clGray(); }

    // Draws the triangle (when shown and the host has a parent) with `pen`.
    void Paint(QPainter &painter, bool enabled, const QColor &pen) const;

private:
    void Changed();

    QWidget *m_host;
    Corners m_corners;
    bool m_show = false;
    int m_width = 5;
    int m_height = 5;
    TColor m_color = clRed();
};

// Shows a marker above a control whose surface Qt paints itself (a text
// edit's viewport): a child widget covering just the triangle, transparent for
// the mouse. It is none of the form's controls.
class TMarkerOverlay final : public QWidget
{
public:
    TMarkerOverlay(QWidget *host, const TRequiredMarker &marker, std::function<bool()> enabled);

    // Follows the marker's corners and visibility.
    void Update();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const TRequiredMarker &m_marker;
    std::function<bool()> m_enabled;
};
