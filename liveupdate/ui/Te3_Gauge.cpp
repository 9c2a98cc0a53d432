/*
 * Lights a row of boxes in proportion to Progress between Min and Max. Each paint builds an image
 * of the whole control in order: the bevel frame, the inside fill, the lit boxes and, when
 * ShowText is set, a percentage merged by exclusive-or. The gauge's width is tied to BoxCount
 * times BoxWidth plus the border. The box setters resize through SetBounds, and ConstrainBounds
 * recomputes BoxCount from any new width.
 */
#include "Te3_Gauge.h"

#include "PixelLines.h"
#include "TBltBitmap.h"
#include "TextMeasure.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The system colours of lit boxes and of boxes on a disabled gauge.
TColor SystemHighlight() { return QColor(0x00, 0x78, 0xD7); }
TColor SystemInactiveCaption() { return QColor(0xBF, 0xCD, 0xDB); }

// The border the bevel and the box margins take from the width.
constexpr int BorderWidth = 3;

} // namespace

Te3_Gauge::Te3_Gauge(QWidget *parent)
    : QWidget(ClientOf(parent)), TControl(this, parent, false), m_boxColor(SystemHighlight())
{
    // Every pixel comes from the painted image, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Default width 20 boxes x 12 pixels + 3 = 243.
    resize(m_boxCount * m_boxWidth + BorderWidth, 24);
}

bool Te3_Gauge::IsTranslatableProp(const QString &PropName) const
{
    return MLPropListContains("HINT", PropName);
}

QString Te3_Gauge::GetTranslationClass() const
{
    return QStringLiteral("Te3Gauge");
}

void Te3_Gauge::SetMin(qint64 value)
{
    if (value == m_min)
        return;
    m_min = value;
    // repaint() paints at once, unlike update(), so each step shows as soon as it is set.
    repaint();
}

void Te3_Gauge::SetMax(qint64 value)
{
    if (value == m_max)
        return;
    m_max = value;
    repaint();
}

void Te3_Gauge::SetProgress(qint64 value)
{
    // Lowering Max below the current Progress does not clamp Progress; LitBoxes clamps the lit
    // count instead.
    if (value == m_progress || value < m_min || value > m_max)
        return;
    m_progress = value;
    repaint();
}

void Te3_Gauge::SetBevelStyle(TBevelStyle value)
{
    m_bevelStyle = value;
    // Re-applies the current geometry so that the bounds hook runs again.
    ApplyBounds();
    update();
}

void Te3_Gauge::SetBoxColor(const TColor &value)
{
    m_boxColor = value;
    update();
}

void Te3_Gauge::SetBoxCount(int value)
{
    // In smooth mode the box count follows the width and cannot be set. A value below 1 becomes 1,
    // and the width follows the count: 50 x 10 + 3 = 503.
    if (m_smooth || value == m_boxCount)
        return;
    m_boxCount = std::max(value, 1);
    SetWidth(m_boxCount * m_boxWidth + BorderWidth);
    update();
}

void Te3_Gauge::SetBoxWidth(int value)
{
    if (m_smooth) {
        // One box per pixel of the inside, so that a full bar stays inside
        // the frame.
        m_boxWidth = 1;
        // Example: a width of 503 gives 500 boxes one pixel wide.
        m_boxCount = std::max(width() - BorderWidth, 1);
    } else {
        value = std::max(value, 1);
        if (value == m_boxWidth)
            return;
        m_boxWidth = value;
        SetWidth(m_boxWidth * m_boxCount + BorderWidth);
    }
    update();
}

void Te3_Gauge::SetSmooth(bool value)
{
    if (value == m_smooth)
        return;
    m_smooth = value;
    // Turning smooth off leaves BoxWidth at 1 and the count as it was.
    if (m_smooth)
        SetBoxWidth(1);
    update();
}

void Te3_Gauge::SetColor(const TColor &value)
{
    m_color = value;
    m_parentColor = false;
    update();
}

void Te3_Gauge::SetParentColor(bool value)
{
    m_parentColor = value;
    update();
}

double Te3_Gauge::PercentDone() const
{
    // Equal bounds would divide by zero.
    if (m_min == m_max)
        return 0;
    // Example: Min 0, Max 2000, Progress 500 gives 25.
    return double(m_progress - m_min) / double(m_max - m_min) * 100.0;
}

int Te3_Gauge::LitBoxes() const
{
    // A Min raised above Progress, or Min above Max, gives a negative share.
    const double lit = std::trunc(PercentDone() * m_boxCount / 100.0);
    return int(std::clamp(lit, 0.0, double(m_boxCount)));
}

QImage Te3_Gauge::PaintImage() const
{
    QImage image(size(), QImage::Format_RGB32);
    // An empty control size gives a null image, returned unpainted.
    if (image.isNull())
        return image;
    QPainter painter(&image);
    QRect inner = image.rect();
    if (m_bevelStyle == bsLowered)
        PixelLines::Frame(painter, inner, clBtnShadow(), clBtnHighlight());
    else
        PixelLines::Frame(painter, inner, clBtnHighlight(), clBtnShadow());

    const QWidget *parent = parentWidget();
    // With ParentColor set and a parent present, the inside takes the parent's window colour;
    // otherwise it takes Color.
    const TColor inside = m_parentColor && parent ? parent->palette().color(QPalette::Window)
                                                  : m_color;
    painter.fillRect(inner, inside);

    const TColor box = Enabled() ? m_boxColor : SystemInactiveCaption();
    // Boxes are one pixel narrower than their step, leaving a one-pixel gap: with a step of 10
    // they are 9 wide at x = 1, 11, 21 and so on. Smooth boxes touch.
    const int boxWidth = m_smooth ? 1 : m_boxWidth - 1;
    const int boxHeight = m_smooth ? height() - 3 : height() - 3 - 1;
    const int lit = LitBoxes();
    for (int i = 0; i < lit; ++i)
        painter.fillRect(inner.left() + 1 + i * m_boxWidth, inner.top() + 1, boxWidth, boxHeight,
                         box);
    painter.end();

    if (m_showText)
        PaintText(image, PercentDone());
    return image;
}

void Te3_Gauge::PaintText(QImage &image, double percent) const
{
    const QString text =
        QString::number(int(std::trunc(std::clamp(percent, 0.0, 100.0)))) + QLatin1Char('%');
    QFont font = m_textFont;
    // Without antialiasing every text pixel is fully on or off, which the exclusive-or merge needs
    // to invert cleanly.
    font.setStyleStrategy(QFont::NoAntialias);
    const int textWidth = TextMeasure::Width(font, text);
    const int textHeight = TextMeasure::LineHeight(font);

    // The text goes into its own bitmap first: there the window-frame
    // background becomes 0 and the text all ones, so that the exclusive-or
    // merge inverts just the text's pixels, over lit and unlit boxes alike.
    TBltBitmap blt;
    blt.MakeLike(image);
    QPainter textPainter(&blt);
    textPainter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    textPainter.fillRect(blt.rect(), clWindowFrame());
    textPainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    textPainter.setFont(font);
    textPainter.setPen(Qt::white);
    // Centred with the odd pixel to the right: a 503-wide gauge and 24-wide text start at x = 240.
    textPainter.drawText(QRect((width() - textWidth + 1) / 2, (height() - textHeight + 1) / 2,
                               textWidth, textHeight),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    textPainter.end();

    QPainter painter(&image);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.drawImage(0, 0, blt);
}

void Te3_Gauge::ConstrainBounds(QRect &bounds)
{
    // While loading, the bounds pass through unchanged.
    if (!IsLoading())
        ConstrainSize(bounds);
}

void Te3_Gauge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, PaintImage());
}

void Te3_Gauge::ConstrainSize(QRect &bounds)
{
    int inner = std::max(bounds.width() - BorderWidth, m_boxWidth);
    // Example: width 250 and box width 12 give inside 247 and 20 boxes. Unaligned, the inside
    // trims to 240 and the width to 243; aligned, the width stays 250.
    m_boxCount = inner / m_boxWidth;
    if (Align() == alNone)
        inner = m_boxCount * m_boxWidth;
    bounds.setWidth(inner + BorderWidth);
    // The height is at least 5: a requested 3 becomes 5.
    bounds.setHeight(std::max(bounds.height() - 4, 1) + 4);
}

void Te3_Gauge::SetWidth(int value)
{
    // Goes through SetBounds so that the bounds hook fits the new width.
    SetBounds(x(), y(), value, height());
}

void Te3_Gauge::ApplyBounds()
{
    SetBounds(x(), y(), width(), height());
}
