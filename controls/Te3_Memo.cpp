/*
 * Implements the memo on top of QPlainTextEdit. Text is read and written as lines or as one CR
 * LF-joined string. The background colour follows both Enabled and ReadOnly: m_restoreColor keeps
 * the writable, enabled colour, and m_readOnlyLook records that DisabledColor was applied because
 * of ReadOnly. A required-field marker gets its corners from MarkerCorners, and its overlay is
 * refreshed whenever the size, the scroll bars or Enabled change.
 */
#include "Te3_Memo.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// The frame's bevel width of a three-dimensional memo.
constexpr int BevelWidth = 1;

} // namespace

Te3_Memo::Te3_Memo(QWidget *parent)
    : QPlainTextEdit(ClientOf(parent)), TControl(this, parent, true),
      m_marker(this, [this] { return MarkerCorners(); }),
      m_overlay(new TMarkerOverlay(this, m_marker, [this] { return Enabled(); }))
{
    SetColor(clWindow());
    m_restoreColor = Color();
    setTabChangesFocus(true);
    setFocusPolicy(Qt::StrongFocus);
    // Must come after m_overlay is created, since SetScrollBars calls m_overlay->Update().
    SetScrollBars(msNone);
    resize(185, 89);
}

bool Te3_Memo::IsTranslatableProp(const QString &PropName) const
{
    return MLPropListContains("CAPTION HINT", PropName);
}

QString Te3_Memo::GetTranslationClass() const
{
    return QStringLiteral("Te3Memo");
}

QStringList Te3_Memo::Lines() const
{
    // An empty document gives an empty list rather than a single empty line.
    if (document()->isEmpty())
        return {};
    return toPlainText().split(QLatin1Char('\n'));
}

void Te3_Memo::SetLines(const QStringList &lines)
{
    SetLinesString(lines.join(QStringLiteral("\r\n")));
}

QString Te3_Memo::LinesString() const
{
    return Lines().join(QStringLiteral("\r\n"));
}

void Te3_Memo::SetLinesString(const QString &value)
{
    QString text = value;
    // CR LF is replaced before lone CR, so "a\r\nb\rc" becomes "a\nb\nc" and not a text with an
    // extra blank line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setPlainText(text);
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::Start);
    setTextCursor(cursor);
}

void Te3_Memo::SetReadOnly(bool value)
{
    // Returning early on an unchanged value keeps a repeated call from overwriting m_restoreColor
    // with the disabled colour.
    if (value == isReadOnly())
        return;
    setReadOnly(value);
    // During loading only the flag changes; the colour is left alone.
    if (IsLoading())
        return;
    if (value) {
        // When disabled, the current colour is already DisabledColor, so the saved colour is kept.
        if (Enabled())
            m_restoreColor = Color();
        SetColor(m_disabledColor);
        m_readOnlyLook = true;
    } else {
        // A disabled memo keeps DisabledColor until SetEnabled(true) restores the colour.
        if (Enabled())
            SetColor(m_restoreColor);
        m_readOnlyLook = false;
    }
}

void Te3_Memo::SetScrollBars(TMemoScrollStyle value)
{
    m_scrollBars = value;
    const bool horizontal = value == msHorizontal || value == msBoth;
    const bool vertical = value == msVertical || value == msBoth;
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The marker sits left of the vertical scroll bar, so changing the bars moves it.
    m_overlay->Update();
}

void Te3_Memo::SetAlignment(TAlignment value)
{
    m_alignment = value;
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(value == taLeftJustify    ? Qt::AlignLeft
                        : value == taRightJustify ? Qt::AlignRight
                                                  : Qt::AlignHCenter);
    document()->setDefaultTextOption(option);
}

TColor Te3_Memo::Color() const
{
    return palette().color(QPalette::Base);
}

void Te3_Memo::SetColor(const TColor &value)
{
    QPalette p = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, value);
    setPalette(p);
}

void Te3_Memo::SetDisabledColor(const TColor &value)
{
    m_disabledColor = value;
    // Applies at once whenever DisabledColor is currently showing, either because the memo is
    // disabled or because it is read-only.
    if (!Enabled() || m_readOnlyLook)
        SetColor(value);
}

void Te3_Memo::SetEnabled(bool value)
{
    if (value) {
        // A read-only memo keeps DisabledColor when enabled.
        if (!ReadOnly())
            SetColor(m_restoreColor);
    } else if (!IsLoading()) {
        SetColor(m_disabledColor);
    }
    TControl::SetEnabled(value);
    // Repaints the overlay, which was given Enabled as its callback.
    m_overlay->update();
}

void Te3_Memo::keyPressEvent(QKeyEvent *event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReturn && !m_wantReturns) {
        // Ignored Return/Enter keys pass on to the parent widget instead of starting a new line.
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void Te3_Memo::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    // The marker's corners depend on the width.
    m_overlay->Update();
}

QPolygon Te3_Memo::MarkerCorners() const
{
    const bool vertical = m_scrollBars == msVertical || m_scrollBars == msBoth;
    // Room for the vertical bar plus one pixel, taken only when that bar is shown.
    const int s = vertical ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1 : 0;
    const int right = width() - 4 - s - BevelWidth;
    // Example: width 185 with no vertical bar gives right = 180, and a triangle (180-MnWidth,0),
    // (180,0), (180,MnHeight) in the top-right corner inside the bevel.
    return QPolygon({QPoint(right - MnWidth(), BevelWidth - 1), QPoint(right, BevelWidth - 1),
                     QPoint(right, MnHeight() + BevelWidth - 1)});
}
