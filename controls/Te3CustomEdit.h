#pragma once

#include "TAlignEdit.h"
#include "TRequiredMarker.h"

// The typed edit with the control set's additions: the required-field marker
// and the disabled colour. Disabled or read-only it shows DisabledColor;
// enabled and writable again it gets back the colour it had then.
class Te3CustomEdit : public TAlignEdit
{
    Q_OBJECT

public:
    explicit Te3CustomEdit(QWidget *parent = nullptr);

    TColor Color() const;
    // A colour set while enabled and writable is the one restored later.
    void SetColor(const TColor &value);
    TColor DisabledColor() const { return m_disabledColor; }
    void SetDisabledColor(const TColor &value);
    bool Ctl3D() const { return m_ctl3D; }
    void SetCtl3D(bool value);

    bool MnShow() const { return m_marker.MnShow(); }
    void SetMnShow(bool value) { m_marker.SetMnShow(value); }
    int MnWidth() const { return m_marker.MnWidth(); }
    void SetMnWidth(int value) { m_marker.SetMnWidth(value); }
    int MnHeight() const { return m_marker.MnHeight(); }
    void SetMnHeight(int value) { m_marker.SetMnHeight(value); }
    TColor MnColor() const { return m_marker.MnColor(); }
    void SetMnColor(const TColor &value) { m_marker.SetMnColor(value); }
    QPolygon MarkerPolygon() const { return m_marker.Polygon(); }

    void SetEnabled(bool value) override;
    void SetReadOnly(bool value) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    // The marker's triangle in the edit's top-right corner; edits with a
    // button of their own move it left of the button.
    virtual QPolygon MarkerCorners() const;
    // Moves and repaints the marker after a change of its corners.
    void UpdateMarker() { m_overlay->Update(); }

private:
    void ApplyColor(const TColor &value);

    TColor m_disabledColor = clBtnFace();
    TColor m_restoreColor;
    bool m_ctl3D = true;
    TRequiredMarker m_marker;
    TMarkerOverlay *m_overlay;
};
