#pragma once

#include "IMLTranslatable.h"
#include "TControl.h"
#include "TGraphics.h"
#include "Te3_Bevel.h"

#include <QFont>
#include <QImage>
#include <QWidget>

// The client's progress gauge: a row of BoxCount boxes, each BoxWidth pixels
// apart, inside a one-pixel bevel; Progress between Min and Max lights the
// boxes from the left. Min, Max and Progress are byte counts. The gauge keeps
// its width a whole number of boxes (plus the 3-pixel border) through the
// bounds hook, except while it is loading or when it is aligned.
class Te3_Gauge : public QWidget, public TControl, public IMLTranslatable
{
    Q_OBJECT
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
    explicit Te3_Gauge(QWidget *parent = nullptr);

    bool IsTranslatableProp(const QString &PropName) const override;
    QString GetTranslationClass() const override;

    qint64 Min() const { return m_min; }
    void SetMin(qint64 value);
    qint64 Max() const { return m_max; }
    void SetMax(qint64 value);
    qint64 Progress() const { return m_progress; }
    // A value outside Min..Max is ignored: the bar keeps its last value.
    void SetProgress(qint64 value);
    TBevelStyle BevelStyle() const { return m_bevelStyle; }
    void SetBevelStyle(TBevelStyle value);
    TColor BoxColor() const { return m_boxColor; }
    void SetBoxColor(const TColor &value);
    int BoxCount() const { return m_boxCount; }
    void SetBoxCount(int value);
    int BoxWidth() const { return m_boxWidth; }
    void SetBoxWidth(int value);
    bool Smooth() const { return m_smooth; }
    void SetSmooth(bool value);
    bool ShowText() const { return m_showText; }
    void SetShowText(bool value) { m_showText = value; }
    QFont TextFont() const { return m_textFont; }
    void SetTextFont(const QFont &value) { m_textFont = value; }
    TColor Color() const { return m_color; }
    void SetColor(const TColor &value);
    // True: the inside shows the parent's background instead of Color.
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool value);

    // (Progress - Min) / (Max - Min) * 100; 0 when Min = Max.
    double PercentDone() const;
    // The boxes lit now, always within 0..BoxCount.
    int LitBoxes() const;

    // The whole gauge as it is painted, in one image of the control's size.
    QImage PaintImage() const;

    void ConstrainBounds(QRect &bounds) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void ConstrainSize(QRect &bounds);
    void SetWidth(int value);
    void ApplyBounds();
    void PaintText(QImage &image, double percent) const;

    qint64 m_min = 0;
    qint64 m_max = 100;
    qint64 m_progress = 0;
    TBevelStyle m_bevelStyle = bsLowered;
    TColor m_boxColor;
    int m_boxCount = 20;
    int m_boxWidth = 12;
    bool m_smooth = false;
    bool m_showText = false;
    QFont m_textFont;
    TColor m_color = clBtnFace();
    bool m_parentColor = true;
};
