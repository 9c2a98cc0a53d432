#pragma once

#include "IMLTranslatable.h"
#include "TControl.h"
#include "TGraphics.h"

#include <QWidget>

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

// The client's bevel: a non-windowed box, frame or edge line. With Ctl3D it
// draws the class library's two-colour bevel (shadow and highlight); without
// it, which is the default, one flat line in Frame2DColor, as the client's
// separators between buttons are drawn.
class Te3_Bevel : public QWidget, public TControl, public IMLTranslatable
{
    Q_OBJECT
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
    explicit Te3_Bevel(QWidget *parent = nullptr);

    bool IsTranslatableProp(const QString &PropName) const override;
    QString GetTranslationClass() const override;

    TBevelShape Shape() const { return m_shape; }
    void SetShape(TBevelShape value);
    TBevelStyle Style() const { return m_style; }
    void SetStyle(TBevelStyle value);
    bool Ctl3D() const { return m_ctl3D; }
    void SetCtl3D(bool value);
    TColor Frame2DColor() const { return m_frame2DColor; }
    void SetFrame2DColor(const TColor &value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Paint3D(QPainter &painter) const;
    void PaintFlat(QPainter &painter) const;

    TBevelShape m_shape = bsBox;
    TBevelStyle m_style = bsLowered;
    bool m_ctl3D = false;
    TColor m_frame2DColor = clBlack();
};
