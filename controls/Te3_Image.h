#pragma once

#include "IMLTranslatable.h"
#include "TControl.h"

#include <QPixmap>
#include <QWidget>

// A non-windowed control showing a picture at its own size, stretched, or
// scaled proportionally, optionally centred.
class Te3_Image : public QWidget, public TControl, public IMLTranslatable
{
    Q_OBJECT
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
    explicit Te3_Image(QWidget *parent = nullptr);

    bool IsTranslatableProp(const QString &PropName) const override;
    QString GetTranslationClass() const override;

    QPixmap Picture() const { return m_picture; }
    void SetPicture(const QPixmap &picture);
    bool Center() const { return m_center; }
    void SetCenter(bool value);
    bool Proportional() const { return m_proportional; }
    void SetProportional(bool value);
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool value);
    // The picture's bottom-left pixel colour shows what lies below.
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    bool IncrementalDisplay() const { return m_incrementalDisplay; }
    void SetIncrementalDisplay(bool value) { m_incrementalDisplay = value; }

    // Where the picture is drawn in the client area.
    QRect DestRect() const;
    // The rule on its own: a picture of `picture` size in a `client` area.
    // The aspect ratio is a real number; only the final width and height are
    // truncated to whole pixels.
    static QRect DestRect(QSize picture, QSize client, bool stretch, bool proportional,
                          bool center);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void PictureChanged();

    QPixmap m_picture;
    QPixmap m_shown;
    bool m_center = false;
    bool m_proportional = false;
    bool m_stretch = false;
    bool m_transparent = false;
    bool m_autoSize = false;
    bool m_incrementalDisplay = false;
};
