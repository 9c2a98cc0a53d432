/*
 * Declares the bevel kinds and the panel container, a QFrame that is also a form control and a
 * translatable object. Its look is kept in plain fields that paintEvent reads. The required-field
 * marker's properties are forwarded to a TRequiredMarker member. Setters for bevels and the border
 * recompute the client margins; the other setters only repaint.
 */
#pragma once

#include "IMLTranslatable.h"
#include "TGraphics.h"
#include "TRequiredMarker.h"
#include "TWinControl.h"

#include <QFrame>

// bvSpace fills its width with the panel colour, keeping the gap without a visible edge.
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

// The panel of every window: a container with bevels, an optional caption,
// the required-field marker and the lock for editing passed on to children.
class Te3_Panel : public QFrame, public TWinControl, public IMLTranslatable
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool MnShow READ MnShow WRITE SetMnShow)
    Q_PROPERTY(int MnWidth READ MnWidth WRITE SetMnWidth)
    Q_PROPERTY(int MnHeight READ MnHeight WRITE SetMnHeight)
    Q_PROPERTY(QColor MnColor READ MnColor WRITE SetMnColor)

public:
    explicit Te3_Panel(QWidget *parent = nullptr);

    bool IsTranslatableProp(const QString &PropName) const override;
    QString GetTranslationClass() const override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &value);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value);
    TColor Color() const { return m_color; }
    void SetColor(const TColor &value);
    TBevelCut BevelInner() const { return m_bevelInner; }
    void SetBevelInner(TBevelCut value);
    TBevelCut BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TBevelCut value);
    int BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(int value);
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int value);
    bool FullRepaint() const { return m_fullRepaint; }
    void SetFullRepaint(bool value) { m_fullRepaint = value; }
    bool Locked() const { return m_locked; }
    void SetLocked(bool value) { m_locked = value; }
    // The constructor sets NoFocus, so the panel is no tab stop until SetTabStop(true), which
    // gives it tab focus only and not click focus.
    bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
    void SetTabStop(bool value) { setFocusPolicy(value ? Qt::TabFocus : Qt::NoFocus); }

    bool MnShow() const { return m_marker.MnShow(); }
    void SetMnShow(bool value) { m_marker.SetMnShow(value); }
    int MnWidth() const { return m_marker.MnWidth(); }
    void SetMnWidth(int value) { m_marker.SetMnWidth(value); }
    int MnHeight() const { return m_marker.MnHeight(); }
    void SetMnHeight(int value) { m_marker.SetMnHeight(value); }
    TColor MnColor() const { return m_marker.MnColor(); }
    void SetMnColor(const TColor &value) { m_marker.SetMnColor(value); }
    // The marker's corners: (W - MnWidth - 5, 1), (W - 5, 1), (W - 5, MnHeight + 1).
    QPolygon MarkerPolygon() const { return m_marker.Polygon(); }

    // Writes Value to every direct child publishing a Boolean "LockedEdit".
    virtual void SetLockedEdit(bool Value);
    bool LockedEditState() const { return m_lockedEdit; }

    void SetEnabled(bool value) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Recomputes the margins, realigns the children and repaints; every setter that changes a
    // bevel or the border calls it.
    void UpdateClientArea();
    QString m_caption;
    TAlignment m_alignment = taCenter;
    TColor m_color = clBtnFace();
    TBevelCut m_bevelInner = bvNone;
    // With this raised outer bevel at the default width of 1, the client area starts 1 pixel in
    // from each edge.
    TBevelCut m_bevelOuter = bvRaised;
    int m_bevelWidth = 1;
    int m_borderWidth = 0;
    bool m_fullRepaint = true;
    bool m_locked = false;
    bool m_lockedEdit = false;
    // Draws from the polygon function given in the constructor, which reads the panel's current
    // width.
    TRequiredMarker m_marker;
};
