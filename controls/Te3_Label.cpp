/*
 * Draws the label's caption and reacts to its accelerator and to clicks. TextFlags turns
 * Alignment, Layout, WordWrap and ShowAccelChar into one set of Qt text flags, and both painting
 * and AutoSize measuring use that same set. Setters that affect layout call Changed, which resizes
 * the label when AutoSize is on and then repaints. Setters that touch the caption, ShowAccelChar
 * or FocusControl also refresh the accelerator. DisplayText and Shorten produce the shortened
 * caption used when Scale is on.
 */
#include "Te3_Label.h"

#include "EventGuard.h"
#include "TextMeasure.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

int TextFlags(TAlignment alignment, TTextLayout layout, bool wordWrap, bool showAccelChar)
{
    // With TextShowMnemonic an '&' underlines the next character and is not drawn; without it the
    // '&' is shown as written.
    int flags = showAccelChar ? Qt::TextShowMnemonic : 0;
    flags |= wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine;
    switch (alignment) {
    case taLeftJustify:
        flags |= Qt::AlignLeft;
        break;
    case taRightJustify:
        flags |= Qt::AlignRight;
        break;
    case taCenter:
        flags |= Qt::AlignHCenter;
        break;
    }
    switch (layout) {
    case tlTop:
        flags |= Qt::AlignTop;
        break;
    case tlCenter:
        flags |= Qt::AlignVCenter;
        break;
    case tlBottom:
        flags |= Qt::AlignBottom;
        break;
    }
    return flags;
}

} // namespace

Te3_Label::Te3_Label(QWidget *parent)
    : QWidget(ClientOf(parent)), TControl(this, parent, false), m_accelerator(this, [this] {
          if (m_focusControl && m_focusControl->isEnabled())
              m_focusControl->setFocus(Qt::ShortcutFocusReason);
      })
{
    resize(120, 16);
}

bool Te3_Label::IsTranslatableProp(const QString &PropName) const
{
    return MLPropListContains("CAPTION HINT", PropName);
}

QString Te3_Label::GetTranslationClass() const
{
    return QStringLiteral("Te3Label");
}

void Te3_Label::SetCaption(const QString &value)
{
    // Returning early on an unchanged caption skips the accelerator refresh, the AutoSize pass and
    // the repaint.
    if (value == m_caption)
        return;
    m_caption = value;
    UpdateAccelerator();
    Changed();
}

void Te3_Label::SetAlignment(TAlignment value)
{
    m_alignment = value;
    Changed();
}

void Te3_Label::SetLayout(TTextLayout value)
{
    m_layout = value;
    Changed();
}

void Te3_Label::SetDeleteAlign(TAlignment value)
{
    m_deleteAlign = value;
    Changed();
}

void Te3_Label::SetScale(bool value)
{
    m_scale = value;
    Changed();
}

void Te3_Label::SetWordWrap(bool value)
{
    m_wordWrap = value;
    Changed();
}

void Te3_Label::SetAutoSize(bool value)
{
    m_autoSize = value;
    Changed();
}

void Te3_Label::SetTransparent(bool value)
{
    m_transparent = value;
    update();
}

void Te3_Label::SetColor(const TColor &value)
{
    m_color = value;
    update();
}

void Te3_Label::SetShowAccelChar(bool value)
{
    m_showAccelChar = value;
    UpdateAccelerator();
    Changed();
}

void Te3_Label::SetFocusControl(QWidget *control)
{
    m_focusControl = control;
    UpdateAccelerator();
}

QString Te3_Label::DisplayText() const
{
    // Shortening applies only to a single, fixed-size line: wrapped or auto-sized labels always
    // show the full caption, as does a label with no width.
    if (!m_scale || m_wordWrap || m_autoSize || width() <= 0)
        return m_caption;
    const QFont f = font();
    return Shorten(m_caption, width(),  m_deleteAlign,
                   [&f](const QString &text) { return TextMeasure::Width(f, text); });
}

QString Te3_Label::Shorten(const QString &text, int width, TAlignment deleteAlign,
                           const std::function<int(const QString &)> &measure)
{
    QString t = text;
    qsizetype p = t.size(); // 1-based position of the character removed last
    int extra = 4;
    // The first pass allows a 4-pixel margin with no ellipsis, because text that fits is left
    // whole. Once a character is gone the margin also covers the "..." that will be inserted.
    // Example with 10 px per character, width 60 and "ABCDEFGH" cut from the right: characters
    // drop until "AB" (20 + 34 = 54 fits), giving "AB...".
    while (!t.isEmpty() && measure(t) + extra > width) {
        switch (deleteAlign) {
        case taLeftJustify:
            p = 1;
            break;
        case taRightJustify:
            p = t.size();
            break;
        case taCenter:
            // For centre deletion this removes index size/2, the middle character, or the one just
            // right of the middle for an even length.
            p = t.size() / 2 + 1;
            break;
        }
        t.remove(p - 1, 1);
        extra = measure(QStringLiteral("...")) + 4;
    }
    // The ellipsis goes where the last character was removed. A caption shortened to nothing stays
    // empty, with no ellipsis.
    if (t.size() < text.size() && !t.isEmpty())
        t.insert(p - 1, QStringLiteral("..."));
    return t;
}

void Te3_Label::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // With no Color set, or with Transparent on, nothing is filled and the parent shows through.
    if (m_color && !m_transparent)
        painter.fillRect(rect(), *m_color);
    painter.setPen(isEnabled() ? m_fontColor : clGray());
    painter.drawText(rect(), TextFlags(m_alignment, m_layout, m_wordWrap, m_showAccelChar),
                     DisplayText());
}

void Te3_Label::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void Te3_Label::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs a left-button press on the label followed by a left-button release inside its
    // rectangle; a release after dragging outside does nothing.
    const bool clicked = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
    // OnClick runs only after the base release handling and after m_pressed has been cleared.
    if (clicked)
        CallEvent(OnClick);
}

void Te3_Label::SetFontColor(const TColor &value)
{
    m_fontColor = value;
    update();
}

void Te3_Label::Changed()
{
    if (m_autoSize) {
        const int flags = TextFlags(m_alignment, m_layout, m_wordWrap, m_showAccelChar);
        // With word wrap, lines are broken at the current width and only the height follows the
        // text. Without it, the caption is measured as one unconstrained line.
        const QRect bounds = fontMetrics().boundingRect(QRect(0, 0, m_wordWrap ? width() : 0, 0),
                                                        flags, m_caption);
        resize(m_wordWrap ? width() : bounds.width(), bounds.height());
    }
    update();
}

void Te3_Label::UpdateAccelerator()
{
    // The accelerator is active only when ShowAccelChar is on and a focus control is set.
    m_accelerator.Update(m_caption, m_showAccelChar && m_focusControl);
}
