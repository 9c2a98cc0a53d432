/*
 * Implements a push button that can stay down as part of a group. Among a parent's direct
 * children, buttons with the same non-zero GroupIndex let at most one stay down: SetDown and
 * UpdateExclusive notify each sibling's ButtonPressed. Mouse handling moves m_state between up,
 * down and exclusive while m_dragging tracks a press, and FinishPress settles the press and raises
 * Click. An optional timer repeats Click while the button is held. Painting goes through an
 * offscreen buffer: first the frame by state, then the glyph frame and caption placed by layout,
 * margin and spacing.
 */
#include "Te3_SpeedButton.h"

#include "AccessibleEvents.h"
#include "EventGuard.h"
#include "Frame3D.h"
#include "TForm.h"
#include "TMenu.h"
#include "TWinControl.h"
#include "TimerIntervals.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>

namespace {

// Collects every speed button directly under the same parent, whatever its GroupIndex;
// ButtonPressed filters by index.
QList<Te3_SpeedButton *> Siblings(const Te3_SpeedButton *button)
{
    QList<Te3_SpeedButton *> buttons;
    if (const QWidget *parent = button->parentWidget()) {
        for (QObject *child : parent->children()) {
            if (auto *other = qobject_cast<Te3_SpeedButton *>(child); other && other != button)
                buttons.append(other);
        }
    }
    return buttons;
}

} // namespace

Te3_SpeedButton::Te3_SpeedButton(QWidget *parent)
    : QWidget(ClientOf(parent)), TControl(this, parent, true), m_accelerator(this, [this] {
          // The accelerator clicks only when the button is enabled and both the button and its
          // parent are shown.
          if (isEnabled() && isVisible() && parentWidget() && parentWidget()->isVisible())
              Click();
      })
{
    resize(100, 25);
    SetTabStop(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_Hover);
}

Te3_SpeedButton::~Te3_SpeedButton() = default;

bool Te3_SpeedButton::IsTranslatableProp(const QString &PropName) const
{
    return MLPropListContains("CAPTION HINT", PropName);
}

QString Te3_SpeedButton::GetTranslationClass() const
{
    return QStringLiteral("Te3SpeedButton");
}

void Te3_SpeedButton::SetCaption(const QString &value)
{
    m_caption = value;
    m_accelerator.Update(m_caption);
    update();
}

void Te3_SpeedButton::SetDown(bool value)
{
    if (m_groupIndex == 0)
        value = false;
    // A down button whose group does not allow all buttons up cannot be raised here. It goes up
    // only when another button of its group goes down, through ButtonPressed.
    if (value == m_down || (m_down && !m_allowAllUp))
        return;
    m_down = value;
    AccessiblePressedChanged(this);
    if (value) {
        if (m_state == bsUp)
            update();
        m_state = bsExclusive;
        // Going down notifies the siblings, and any down member of the same group releases.
        UpdateExclusive();
    } else {
        m_state = bsUp;
        repaint();
    }
}

void Te3_SpeedButton::SetGroupIndex(int value)
{
    if (value == m_groupIndex)
        return;
    m_groupIndex = value;
    // Joining a group notifies its members at once, so two down buttons cannot share the new
    // index.
    UpdateExclusive();
}

void Te3_SpeedButton::SetAllowAllUp(bool value)
{
    if (value == m_allowAllUp)
        return;
    m_allowAllUp = value;
    // Each group member copies the sender's AllowAllUp in ButtonPressed, so the flag spreads
    // across the group.
    UpdateExclusive();
}

void Te3_SpeedButton::SetFlat(bool value)
{
    m_flat = value;
    update();
}

void Te3_SpeedButton::SetStyle(TButtonStyle value)
{
    m_style = value;
    update();
}

void Te3_SpeedButton::SetLayout(TButtonLayout value)
{
    m_layout = value;
    update();
}

void Te3_SpeedButton::SetSpacing(int value)
{
    m_spacing = value;
    update();
}

void Te3_SpeedButton::SetMargin(int value)
{
    // -1 means centred (see PaintGlyph); anything lower is refused and the old margin kept.
    if (value < -1)
        return;
    m_margin = value;
    update();
}

void Te3_SpeedButton::SetAlignment(TAlignment value)
{
    m_alignment = value;
    update();
}

void Te3_SpeedButton::SetWordWrap(bool value)
{
    m_wordWrap = value;
    update();
}

void Te3_SpeedButton::SetTransparent(bool value)
{
    m_transparent = value;
    setAttribute(Qt::WA_OpaquePaintEvent, !value);
    update();
}

void Te3_SpeedButton::SetGrayedInactive(bool value)
{
    m_grayedInactive = value;
    update();
}

void Te3_SpeedButton::SetGlyph(const QPixmap &value)
{
    m_glyph = value;
    update();
}

void Te3_SpeedButton::SetNumGlyphs(int value)
{
    // The glyph is a strip of this many equal frames, clamped to 1..5: 0 becomes 1 and 7 becomes
    // 5.
    m_numGlyphs = std::clamp(value, 1, 5);
    update();
}

void Te3_SpeedButton::SetDropDownMenu(TPopupMenu *menu)
{
    m_dropDownMenu = menu;
    // WA_NoMouseReplay stops the press that closes the menu from being replayed onto the widget
    // under the cursor.
    if (menu)
        menu->Menu()->setAttribute(Qt::WA_NoMouseReplay);
    if (m_markDropDown)
        update();
}

void Te3_SpeedButton::SetMarkDropDown(bool value)
{
    m_markDropDown = value;
    update();
}

void Te3_SpeedButton::SetAllowTimer(bool value)
{
    m_allowTimer = value;
    // Turning the timer off deletes it; a later press with AllowTimer on creates a new one.
    if (!value && m_repeatTimer) {
        delete m_repeatTimer;
        m_repeatTimer = nullptr;
    }
}

bool Te3_SpeedButton::Click()
{
    // The form's modal result is set before OnClick runs. Without a handler the click counts as
    // succeeded; otherwise CallEvent's answer is returned.
    if (TForm *form = TForm::Of(this))
        form->SetModalResult(m_modalResult);
    return !OnClick || CallEvent(OnClick);
}

bool Te3_SpeedButton::CanFocus() const
{
    const QWidget *parent = parentWidget();
    // A button scrolled wholly out of its parent cannot take focus. With y -30 and height 25 the
    // bottom is -6, and -5 is below 0.
    if (parent && (geometry().bottom() + 1 < 0 || y() > parent->height()))
        return false;
    return isEnabled() && isVisible();
}

void Te3_SpeedButton::SetFocus()
{
    m_dragging = false;
    m_menuTracking = false;
    if (!CanFocus())
        return;
    setFocus(Qt::MouseFocusReason);
    // Setting Down again on an exclusive button tells its group.
    if (m_state == bsExclusive)
        UpdateExclusive();
}

QPoint Te3_SpeedButton::DropDownPosition() const
{
    // Positions are in button coordinates. For a button 100 wide and 25 high: centred gives (50,
    // 25); at the bottom, left gives (-1, 25) and right gives (101, 25); otherwise left gives
    // (100, -1) and right gives (-1, -1).
    const TPopupAlignment alignment = m_dropDownMenu ? m_dropDownMenu->Alignment() : paLeft;
    if (alignment == paCenter)
        return {width() / 2, height()};
    if (m_menuPosition == dmpBottom)
        return alignment == paLeft ? QPoint(-1, height()) : QPoint(width() + 1, height());
    return alignment == paLeft ? QPoint(width(), -1) : QPoint(-1, -1);
}

void Te3_SpeedButton::SetEnabled(bool value)
{
    TControl::SetEnabled(value);
    if (!value) {
        m_state = bsDisabled;
        m_dragging = false;
    } else if (m_state == bsDisabled) {
        // Re-enabling restores the pressed look only for a down button in a group.
        m_state = (m_down && m_groupIndex != 0) ? bsExclusive : bsUp;
    }
    UpdateHover();
    update();
}

bool Te3_SpeedButton::IsInactive() const
{
    return m_flat && !m_mouseIn;
}

void Te3_SpeedButton::paintEvent(QPaintEvent *)
{
    // Synced here as well, because a widget is disabled together with its parent without
    // SetEnabled being called.
    if (!isEnabled()) {
        m_state = bsDisabled;
        m_dragging = false;
    } else if (m_state == bsDisabled) {
        m_state = (m_down && m_groupIndex != 0) ? bsExclusive : bsUp;
    }
    const bool inactive = IsInactive();

    // At the screen's pixel ratio: a buffer of logical pixels scaled up at
    // 1.5 draws the caption blurred, as twice half a pixel apart.
    QPixmap buffer(size() * devicePixelRatioF());
    buffer.setDevicePixelRatio(devicePixelRatioF());
    buffer.fill(clBtnFace());
    QPainter painter(&buffer);
    painter.setFont(font());
    // The parent's background behind the button is rendered over the face fill. geometry() is in
    // the parent's coordinates, and rendering at the origin places that area at the buffer's top
    // left.
    if (m_transparent && parentWidget())
        parentWidget()->render(&painter, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);

    QRect r = rect();
    const bool pressed = m_state == bsDown || m_state == bsExclusive;
    // A flat button away from the mouse gets no frame unless it is down in its group; its content
    // is inset by 2 instead.
    if (!inactive || m_state == bsExclusive)
        PaintFrame(painter, r, pressed);
    else if (m_flat)
        r.adjust(2, 2, -2, -2);
    // The focus rectangle lies just inside the frame. It is not drawn on flat buttons or while the
    // mouse holds the button down.
    if (m_state != bsDown && hasFocus() && !m_flat) {
        painter.setPen(clBtnShadow());
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(QPoint(r.left() + 1, r.top() + 1), QPoint(r.right() - 1, r.bottom() - 1)));
    }
    // A down group member gets a dotted highlight pattern over the face.
    if (m_state == bsExclusive && !m_flat) {
        QBrush checked(clBtnHighlight(), Qt::Dense4Pattern);
        painter.fillRect(r.adjusted(-1, -1, 1, 1), clBtnFace());
        painter.fillRect(r.adjusted(-1, -1, 1, 1), checked);
    }
    if (pressed)
        r.translate(1, 1);
    TButtonState paintState = m_state;
    if (inactive && m_grayedInactive && m_state != bsDisabled)
        paintState = bsUp; // drawn with the inactive look below
    PaintGlyph(painter, r, paintState, m_markDropDown && m_dropDownMenu);
    painter.end();

    QPainter screen(this);
    screen.drawPixmap(0, 0, buffer);
}

void Te3_SpeedButton::PaintFrame(QPainter &painter, QRect &r, bool pressed) const
{
    // bsWin31 outlines the button in the window-frame colour, and every other style draws the
    // bevelled frame. Each Frame3D call eats into r, and the last line takes one more pixel from
    // each side.
    const bool newStyle = m_style != bsWin31;
    if (pressed) {
        if (m_flat || newStyle) {
            Frame3D(painter, r, clWindowFrame(), clBtnHighlight());
            if (!m_flat)
                Frame3D(painter, r, clBtnShadow(), clBtnFace());
        } else {
            Frame3D(painter, r, clWindowFrame(), clWindowFrame());
            painter.setPen(clBtnShadow());
            painter.drawLine(r.bottomLeft(), r.topLeft());
            painter.drawLine(r.topLeft(), r.topRight());
        }
    } else if (m_flat) {
        Frame3D(painter, r, clBtnHighlight(), newStyle ? clBtnShadow() : clWindowFrame());
    } else if (newStyle) {
        Frame3D(painter, r, clBtnHighlight(), clWindowFrame());
        Frame3D(painter, r, clBtnFace(), clBtnShadow());
    } else {
        Frame3D(painter, r, clWindowFrame(), clWindowFrame());
        Frame3D(painter, r, clBtnHighlight(), clBtnShadow());
    }
    r.adjust(1, 1, -1, -1);
}

void Te3_SpeedButton::PaintGlyph(QPainter &painter, const QRect &r, TButtonState paintState,
                                 bool drawMark) const
{
    QRect area = r;
    if (drawMark) {
        // The drop-down mark is a small downward triangle 8 pixels in from the right edge; the
        // glyph and caption then lose 10 pixels of width.
        const int x = area.right() - 8, y = area.center().y() - 1;
        painter.setPen(Qt::NoPen);
        painter.setBrush(paintState == bsDisabled ? clBtnShadow() : clWindowText());
        painter.drawPolygon(QPolygon({QPoint(x, y), QPoint(x + 6, y), QPoint(x + 3, y + 3)}));
        area.setRight(area.right() - 10);
    }

    QPixmap glyph;
    if (!m_glyph.isNull()) {
        const int count = m_numGlyphs;
        const int w = m_glyph.width() / count;
        // Frames are picked by state: 0 for up, 1 disabled, 2 down and 3 exclusive, each falling
        // back to frame 0 when the strip has fewer. A 64-pixel strip with NumGlyphs 4 gives
        // 16-pixel frames, and exclusive starts at x 48.
        int index = 0;
        if (paintState == bsDisabled && count > 1)
            index = 1;
        else if (paintState == bsDown && count > 2)
            index = 2;
        else if (paintState == bsExclusive && count > 3)
            index = 3;
        glyph = m_glyph.copy(index * w, 0, w, m_glyph.height());
    }

    int textFlags = Qt::TextShowMnemonic | (m_wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
    textFlags |= m_alignment == taLeftJustify ? Qt::AlignLeft
                 : m_alignment == taRightJustify ? Qt::AlignRight
                                                 : Qt::AlignHCenter;
    const QSize textSize = m_caption.isEmpty()
                               ? QSize()
                               : painter.fontMetrics().boundingRect(area, textFlags, m_caption).size();
    const QSize glyphSize = glyph.isNull() ? QSize() : glyph.size();
    const bool horizontal = m_layout == blGlyphLeft || m_layout == blGlyphRight;
    // Spacing counts only when both a glyph and a caption are shown, and a negative spacing counts
    // as 0.
    const int spacing = (glyph.isNull() || m_caption.isEmpty()) ? 0 : std::max(m_spacing, 0);
    const int total = horizontal ? glyphSize.width() + spacing + textSize.width()
                                 : glyphSize.height() + spacing + textSize.height();
    const int extent = horizontal ? area.width() : area.height();
    // With margin -1 the block is centred along the layout's axis. An area 90 wide with glyph 16,
    // spacing 4 and text 40 gives a total of 60 and a start of 15; a margin of 3 starts the block
    // 3 pixels in.
    const int start = m_margin < 0 ? (extent - total) / 2 : m_margin;

    QRect glyphRect, textRect;
    const int cx = area.left(), cy = area.top();
    switch (m_layout) {
    case blGlyphLeft:
        glyphRect = QRect(QPoint(cx + start, area.center().y() - glyphSize.height() / 2), glyphSize);
        textRect = QRect(cx + start + glyphSize.width() + spacing, cy, textSize.width(), area.height());
        break;
    case blGlyphRight:
        textRect = QRect(cx + start, cy, textSize.width(), area.height());
        glyphRect = QRect(QPoint(textRect.right() + 1 + spacing, area.center().y() - glyphSize.height() / 2),
                          glyphSize);
        break;
    case blGlyphTop:
        glyphRect = QRect(QPoint(area.center().x() - glyphSize.width() / 2, cy + start), glyphSize);
        textRect = QRect(cx, cy + start + glyphSize.height() + spacing, area.width(), textSize.height());
        break;
    case blGlyphBottom:
        textRect = QRect(cx, cy + start, area.width(), textSize.height());
        glyphRect = QRect(QPoint(area.center().x() - glyphSize.width() / 2, textRect.bottom() + 1 + spacing),
                          glyphSize);
        break;
    }
    if (!glyph.isNull())
        painter.drawPixmap(glyphRect.topLeft(), glyph);
    if (m_caption.isEmpty())
        return;
    // Side-by-side layouts size textRect to the text, so the text is left-aligned within it.
    // Stacked layouts keep the caption alignment across the full width.
    if (horizontal)
        textFlags = (textFlags & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
    textFlags |= Qt::AlignVCenter;
    // Disabled text is embossed: a highlight copy one pixel down and right, then the
    // shadow-coloured text over it.
    if (paintState == bsDisabled) {
        painter.setPen(clBtnHighlight());
        painter.drawText(textRect.translated(1, 1), textFlags, m_caption);
        painter.setPen(clBtnShadow());
    } else {
        painter.setPen(clWindowText());
    }
    painter.drawText(textRect, textFlags, m_caption);
}

bool Te3_SpeedButton::InClient(const QPoint &p) const
{
    return p.x() >= 0 && p.x() < width() && p.y() >= 0 && p.y() <= height();
}

void Te3_SpeedButton::MarkMouseIn()
{
    if (!m_mouseIn && Enabled()) {
        m_mouseIn = true;
        repaint();
    }
}

void Te3_SpeedButton::mousePressEvent(QMouseEvent *event)
{
    // Presses that arrive while CheckMenuDropDown is showing this button's menu are ignored.
    if (m_menuTracking)
        return;
    MarkMouseIn();
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        UpdateHover();
        return;
    }
    SetFocus();
    if (!(m_groupIndex != 0 && m_down)) {
        m_state = bsDown;
        repaint();
    }
    // Dragging starts only if SetFocus actually gave the focus, which CanFocus can refuse.
    if (hasFocus())
        m_dragging = true;

    m_menuTracking = true;
    // When a menu pops up, the press is settled at once as a press inside, without a click.
    if (CheckMenuDropDown(false))
        FinishPress(true, false);
    m_menuTracking = false;

    if (m_allowTimer) {
        if (!m_repeatTimer) {
            m_repeatTimer = new QTimer(this);
            connect(m_repeatTimer, &QTimer::timeout, this, &Te3_SpeedButton::RepeatTick);
        }
        // The first tick comes after the initial pause; RepeatTick then switches to the repeat
        // interval.
        m_repeatTimer->setInterval(TimerIntervals::Scaled(m_initPause));
        m_repeatTimer->start();
    }
}

void Te3_SpeedButton::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    // While held, moving out shows the button up and moving back in shows it pressed; a down
    // button stays exclusive either way.
    TButtonState state = InClient(event->position().toPoint()) ? bsDown : bsUp;
    if (m_down)
        state = bsExclusive;
    if (state != m_state) {
        m_state = state;
        repaint();
    }
}

void Te3_SpeedButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        UpdateHover();
        return;
    }
    if (m_dragging) {
        m_dragging = false;
        FinishPress(InClient(event->position().toPoint()), true);
    }
    UpdateHover();
    if (m_repeatTimer)
        m_repeatTimer->stop();
}

void Te3_SpeedButton::FinishPress(bool inside, bool clicks)
{
    m_dragging = false;
    // A button outside a group springs back up. It is repainted at once when the release was
    // inside and later otherwise.
    if (m_groupIndex == 0) {
        m_state = bsUp;
        m_mouseIn = false;
        if (inside)
            repaint();
        else
            update();
    } else if (inside) {
        // In a group, a press inside toggles Down, which SetDown may refuse. Outside, a down
        // button returns to its exclusive look.
        SetDown(!m_down);
        if (m_down)
            repaint();
    } else {
        if (m_down)
            m_state = bsExclusive;
        repaint();
    }
    if (inside && clicks && !m_menuTracking)
        Click();
}

void Te3_SpeedButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends the second press of a double click as this event alone. It
    // does not press the button again: a double click is one click, and a
    // double click on a down button, so that an OK or an Add clicked twice
    // by habit runs once.
    if (m_menuTracking)
        return;
    MarkMouseIn();
    if (event->button() == Qt::LeftButton && m_down)
        CallEvent(OnDblClick);
}

bool Te3_SpeedButton::CheckMenuDropDown(bool manual)
{
    // From a press, the menu opens only with AutoPopup, at DropDownPosition. From the keyboard it
    // always opens at the button's top-left corner. Returns whether it opened.
    if (!m_dropDownMenu || (!manual && !m_dropDownMenu->AutoPopup()))
        return false;
    const QPoint at = manual ? QPoint(0, 0) : DropDownPosition();
    m_dropDownMenu->SetPopupComponent(this);
    m_dropDownMenu->Popup(mapToGlobal(at));
    return true;
}

void Te3_SpeedButton::keyPressEvent(QKeyEvent *event)
{
    // The keypad's Enter carries the keypad modifier and is Enter all the same.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        CheckMenuDropDown(true);
        Click();
        // Enter opens the menu, clicks, then sets Down, which keeps the button down only in a
        // group.
        SetDown(true);
        if (CanFocus())
            setFocus(Qt::OtherFocusReason);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Te3_SpeedButton::focusInEvent(QFocusEvent *event)
{
    if (m_state != bsExclusive && m_state != bsDisabled)
        m_state = bsUp;
    // A focused button counts as under the mouse, so a flat button shows its frame while it has
    // the focus.
    m_mouseIn = true;
    repaint();
    QWidget::focusInEvent(event);
}

void Te3_SpeedButton::focusOutEvent(QFocusEvent *event)
{
    if (!m_down && m_state != bsDisabled) {
        m_state = bsUp;
        m_dragging = false;
    }
    m_mouseIn = false;
    repaint();
    QWidget::focusOutEvent(event);
}

void Te3_SpeedButton::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // Only flat buttons track the mouse here, and only while the application is active.
    if (!m_flat || !isEnabled() || m_mouseIn || QApplication::applicationState() != Qt::ApplicationActive)
        return;
    m_mouseIn = true;
    const bool focusOnSpeedButton = qobject_cast<Te3_SpeedButton *>(QApplication::focusWidget()) != nullptr;
    // When the focus is on a speed button and this button's window is active, hovering moves the
    // focus here.
    if (focusOnSpeedButton && QApplication::activeWindow() == window() && CanFocus())
        setFocus(Qt::MouseFocusReason);
    repaint();
    CallEvent(OnMouseEnter);
}

void Te3_SpeedButton::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // Leaving while dragging keeps the hover state, so the pressed look stays until release.
    if (!m_mouseIn || !isEnabled() || m_dragging)
        return;
    m_mouseIn = false;
    if (m_flat)
        update();
    CallEvent(OnMouseLeave);
}

void Te3_SpeedButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        update();
    QWidget::changeEvent(event);
}

void Te3_SpeedButton::UpdateExclusive()
{
    for (Te3_SpeedButton *other : Siblings(this))
        other->ButtonPressed(this);
}

void Te3_SpeedButton::ButtonPressed(Te3_SpeedButton *sender)
{
    // Only members of the same non-zero group react. A down member goes up when the sender is
    // down, and every member copies the sender's AllowAllUp.
    if (sender->m_groupIndex != m_groupIndex || m_groupIndex == 0)
        return;
    if (sender->m_down && m_down) {
        m_down = false;
        AccessiblePressedChanged(this);
        m_state = bsUp;
        repaint();
    }
    m_allowAllUp = sender->m_allowAllUp;
}

void Te3_SpeedButton::UpdateHover()
{
    // Recomputed from the cursor's real position. It counts only when this button is the topmost
    // widget under the cursor.
    const bool in = isEnabled() && QApplication::widgetAt(QCursor::pos()) == this
                    && QApplication::applicationState() == Qt::ApplicationActive;
    if (in == m_mouseIn)
        return;
    m_mouseIn = in;
    if (m_flat)
        update();
    if (in)
        CallEvent(OnMouseEnter);
    else if (!in)
        CallEvent(OnMouseLeave);
}

void Te3_SpeedButton::RepeatTick()
{
    // Each tick sets the repeat interval, which replaces the initial pause after the first tick.
    // Clicks fire only while the mouse holds the button down, so a down group member never
    // repeats.
    m_repeatTimer->setInterval(TimerIntervals::Scaled(m_repeatInterval));
    if (m_state != bsDown || !m_dragging)
        return;
    // A click that failed (its message is shown) ends the repeating.
    if (!Click())
        m_repeatTimer->stop();
}
