/*
 * Shows a picture in a lightweight control. The assigned picture lives in m_picture, and
 * PictureChanged derives the copy that is actually drawn, m_shown, applying the transparency mask
 * and resizing for AutoSize. Center, Proportional and Stretch change only where the picture is
 * placed, so they just repaint. Picture, Transparent and AutoSize go through PictureChanged.
 * paintEvent draws m_shown into the rectangle that DestRect computes.
 */
#include "Te3_Image.h"

#include <QBitmap>
#include <QPainter>

Te3_Image::Te3_Image(QWidget *parent) : QWidget(ClientOf(parent)), TControl(this, parent, false)
{
    // Default size when placed on a form.
    resize(105, 105);
}

bool Te3_Image::IsTranslatableProp(const QString &PropName) const
{
    return MLPropListContains("HINT", PropName);
}

QString Te3_Image::GetTranslationClass() const
{
    return QStringLiteral("Te3Image");
}

void Te3_Image::SetPicture(const QPixmap &picture)
{
    m_picture = picture;
    PictureChanged();
}

void Te3_Image::SetCenter(bool value)
{
    m_center = value;
    update();
}

void Te3_Image::SetProportional(bool value)
{
    m_proportional = value;
    update();
}

void Te3_Image::SetStretch(bool value)
{
    m_stretch = value;
    update();
}

void Te3_Image::SetTransparent(bool value)
{
    m_transparent = value;
    PictureChanged();
}

void Te3_Image::SetAutoSize(bool value)
{
    m_autoSize = value;
    PictureChanged();
}

QRect Te3_Image::DestRect() const
{
    return DestRect(m_picture.size(), size(), m_stretch, m_proportional, m_center);
}

QRect Te3_Image::DestRect(QSize picture, QSize client, bool stretch, bool proportional,
                          bool center)
{
    const int pw = picture.width(), ph = picture.height();
    const int cw = client.width(), ch = client.height();
    int w = pw, h = ph;
    // Scaling happens when Stretch is set, or when Proportional is set and the picture is wider or
    // taller than the client. Otherwise the picture keeps its own size.
    if (stretch || (proportional && (pw > cw || ph > ch))) {
        // A picture with a zero width or height has no usable ratio, so it takes the branch below
        // and fills the client.
        if (proportional && pw > 0 && ph > 0) {
            const double ratio = double(pw) / double(ph);
            // Landscape pictures fit the width first, portrait and square ones fit the height
            // first, and each shrinks the other side if it still overflows. Example: 200x100 in
            // 100x100 gives ratio 2, w=100, h=50; 50x200 gives ratio 0.25, h=100, w=25.
            if (pw > ph) {
                w = cw;
                h = int(cw / ratio);
                if (h > ch) {
                    h = ch;
                    w = int(ratio * ch);
                }
            } else {
                h = ch;
                w = int(ratio * ch);
                if (w > cw) {
                    w = cw;
                    h = int(cw / ratio);
                }
            }
        } else {
            w = cw;
            h = ch;
        }
    }
    QRect r(0, 0, w, h);
    // Integer halves of the leftover space; they are negative when the picture is larger than the
    // client, so it overflows equally on both sides. Example: 100x50 in 100x100 is moved down by
    // 25.
    if (center)
        r.translate((cw - w) / 2, (ch - h) / 2);
    return r;
}

void Te3_Image::paintEvent(QPaintEvent *)
{
    if (m_shown.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(DestRect(), m_shown);
}

void Te3_Image::PictureChanged()
{
    m_shown = m_picture;
    // Pictures that already carry alpha keep it; only opaque ones get a colour-key mask.
    if (m_transparent && !m_shown.isNull() && !m_shown.hasAlphaChannel()) {
        // The key colour is the bottom-left pixel, at (0, height-1).
        const QColor key = m_picture.toImage().pixelColor(0, m_picture.height() - 1);
        m_shown.setMask(m_picture.createMaskFromColor(key, Qt::MaskInColor));
    }
    if (m_autoSize && !m_picture.isNull()) {
        const TAlign align = Align();
        // A side the alignment stretches (the width for top, bottom and client; the height for
        // left, right and client) keeps the control's size; the other side takes the picture's
        // size.
        const int w = (align == alTop || align == alBottom || align == alClient) ? width()
                                                                                   : m_picture.width();
        const int h = (align == alLeft || align == alRight || align == alClient) ? height()
                                                                                  : m_picture.height();
        resize(w, h);
    }
    update();
}
