/*
 * A month calendar on a 7 by 7 grid. Row 0 shows the day names starting from the start of the
 * week, and rows 1 to 6 show the days that CalendarMonth places in each cell for m_date. Every
 * date change goes through SetCalendarDate, which ignores invalid or equal dates and otherwise
 * repaints and calls OnChange. HandleKey holds all key handling and also serves hosts that forward
 * keys. The mouse selects a day on press and reports a release over a day through OnDayReleased.
 */
#include "TRxCalendar.h"

#include "Clock.h"
#include "DateLanguageTexts.h"
#include "Frame3D.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int Columns = 7;
constexpr int Rows = 7;

} // namespace

TRxCalendar::TRxCalendar(QWidget *parent) : QWidget(parent), m_date(Clock::today())
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
}

void TRxCalendar::SetPopupLook(bool value)
{
    m_popupLook = value;
    update();
}

void TRxCalendar::SetCalendarDate(const QDate &value)
{
    // An invalid or unchanged date leaves everything as it is, so OnChange fires only on a real
    // change.
    if (!value.isValid() || value == m_date)
        return;
    m_date = value;
    update();
    if (OnChange)
        OnChange();
}

void TRxCalendar::SetYear(int value)
{
    if (value < 1 || value > 9999 || value == m_date.year())
        return;
    // Setting a year, month or day stops following the current date; SetCalendarDate alone leaves
    // the flag as it is.
    m_useCurrentDate = false;
    // The day is clamped to the length of the new month: 29 February 2024 with SetYear(2023)
    // becomes 28 February 2023.
    SetCalendarDate(QDate(value, m_date.month(), std::min(m_date.day(), QDate(value, m_date.month(), 1).daysInMonth())));
}

void TRxCalendar::SetMonth(int value)
{
    if (value < 1 || value > 12 || value == m_date.month())
        return;
    m_useCurrentDate = false;
    const QDate first(m_date.year(), value, 1);
    // Example: 31 January 2023 with SetMonth(2) gives 28 February 2023.
    SetCalendarDate(QDate(m_date.year(), value, std::min(m_date.day(), first.daysInMonth())));
}

void TRxCalendar::SetDay(int value)
{
    if (value < 1 || value > m_date.daysInMonth() || value == m_date.day())
        return;
    m_useCurrentDate = false;
    SetCalendarDate(QDate(m_date.year(), m_date.month(), value));
}

void TRxCalendar::SetUseCurrentDate(bool value)
{
    m_useCurrentDate = value;
    if (value)
        SetCalendarDate(Clock::today());
}

void TRxCalendar::SetStartOfWeek(TDayOfWeekName value)
{
    m_startOfWeek = value;
    update();
}

void TRxCalendar::SetWeekends(int value)
{
    m_weekends = value;
    update();
}

void TRxCalendar::SetWeekendColor(const TColor &value)
{
    m_weekendColor = value;
    update();
}

void TRxCalendar::SetLanguageCode(const QString &value)
{
    m_languageCode = value;
    update();
}

// --- cells -----------------------------------------------------------------

QString TRxCalendar::CellText(int col, int row) const
{
    if (row == 0)
        return GetLangDayName(CalendarMonth::DayOfColumn(col, m_startOfWeek), m_languageCode);
    const int day = CalendarMonth::CellDay(m_date, m_startOfWeek, col, row);
    // Cells before the first day or after the last day of the month stay blank.
    return day > 0 ? QString::number(day) : QString();
}

bool TRxCalendar::HasDay(int col, int row) const
{
    return CalendarMonth::CellDay(m_date, m_startOfWeek, col, row) > 0;
}

bool TRxCalendar::IsWeekendColumn(int col) const
{
    // Bit (col + start of week) % 7 of m_weekends marks the column. With the start of week as 2,
    // column 6 tests bit 1, mask 2.
    return m_weekends & (1 << ((col + int(m_startOfWeek)) % 7));
}

QRect TRxCalendar::CellRect(int col, int row) const
{
    // Without popup look, a one-pixel line separates the cells. Example: at 185 wide a cell is
    // (185 - 6) / 7 = 25, so column 3 starts at 3 * 26 = 78. With popup look it is 185 / 7 = 26
    // with no gap. Leftover pixels stay at the right and bottom.
    const int lines = m_popupLook ? 0 : Columns - 1;
    const int width = (this->width() - lines) / Columns;
    const int height = (this->height() - lines) / Rows;
    const int gap = m_popupLook ? 0 : 1;
    return QRect(col * (width + gap), row * (height + gap), width, height);
}

QPoint TRxCalendar::CellAt(const QPoint &pos) const
{
    for (int row = 0; row < Rows; ++row)
        for (int col = 0; col < Columns; ++col)
            if (CellRect(col, row).contains(pos))
                return QPoint(col, row);
    // Points on grid lines or in the leftover margins hit no cell.
    return QPoint(-1, -1);
}

void TRxCalendar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPoint selected = CalendarMonth::CellOfDate(m_date, m_startOfWeek);
    const QDate today = Clock::today();
    for (int row = 0; row < Rows; ++row) {
        for (int col = 0; col < Columns; ++col) {
            const QRect cell = CellRect(col, row);
            // Row 0 is never drawn selected; only the day cell of m_date is.
            const bool isSelected = row > 0 && QPoint(col, row) == selected;
            if (isSelected)
                painter.fillRect(cell, palette().color(QPalette::Highlight));
            QColor pen = palette().color(QPalette::WindowText);
            if (isSelected)
                pen = palette().color(QPalette::HighlightedText);
            else if (IsWeekendColumn(col))
                pen = m_weekendColor;
            painter.setPen(pen);
            painter.drawText(cell, Qt::AlignCenter, CellText(col, row));
            // Only popup look frames today's cell, and only while today falls in the shown month.
            if (m_popupLook && row > 0 && HasDay(col, row)
                && QDate(m_date.year(), m_date.month(), CalendarMonth::CellDay(m_date, m_startOfWeek, col, row))
                       == today) {
                QRect frame = cell;
                Frame3D(painter, frame, clBtnShadow(), clBtnHighlight());
            }
        }
    }
    painter.setPen(palette().color(QPalette::Mid));
    // The line under the head row is always drawn; the column and row lines only without popup
    // look.
    const int headBottom = CellRect(0, 0).bottom() + 1;
    painter.drawLine(0, headBottom, width(), headBottom);
    if (m_popupLook)
        return;
    for (int col = 1; col < Columns; ++col) {
        const int x = CellRect(col, 0).left() - 1;
        painter.drawLine(x, 0, x, height());
    }
    for (int row = 2; row < Rows; ++row) {
        const int y = CellRect(0, row).top() - 1;
        painter.drawLine(0, y, width(), y);
    }
}

// --- keys and mouse --------------------------------------------------------

bool TRxCalendar::HandleKey(QKeyEvent *event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    const QPoint cell = CalendarMonth::CellOfDate(m_date, m_startOfWeek);
    switch (event->key()) {
    case Qt::Key_Left:
        // Left or Right with Shift is consumed without moving.
        if (!shift)
            SetCalendarDate(m_date.addDays(-1));
        return true;
    case Qt::Key_Right:
        if (!shift)
            SetCalendarDate(m_date.addDays(1));
        return true;
    case Qt::Key_Minus:
    case Qt::Key_Plus:
        // Only the keypad's plus and minus step a day; the other plus and minus keys are left to
        // the caller.
        if (!keypad || shift)
            return false;
        SetCalendarDate(m_date.addDays(event->key() == Qt::Key_Minus ? -1 : 1));
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const QDate week = m_date.addDays(event->key() == Qt::Key_Up ? -7 : 7);
        // A week step that would leave the month is dropped, yet the key still counts as handled.
        if (week.month() == m_date.month())
            SetCalendarDate(week);
        return true;
    }
    case Qt::Key_Home:
    case Qt::Key_End: {
        const bool home = event->key() == Qt::Key_Home;
        // Home takes the first column and End the last column in the selected date's row that
        // holds a day, so a partial first or last week stops at the edge of the month.
        for (int i = 0; i < Columns; ++i) {
            const int col = home ? i : Columns - 1 - i;
            if (HasDay(col, cell.y())) {
                SetDay(CalendarMonth::CellDay(m_date, m_startOfWeek, col, cell.y()));
                break;
            }
        }
        return true;
    }
    // T jumps to today whatever the modifiers.
    case Qt::Key_T:
        SetCalendarDate(Clock::today());
        return true;
    default:
        return false;
    }
}

void TRxCalendar::keyPressEvent(QKeyEvent *event)
{
    if (!HandleKey(event))
        QWidget::keyPressEvent(event);
}

void TRxCalendar::mousePressEvent(QMouseEvent *event)
{
    const QPoint cell = CellAt(event->position().toPoint());
    // Only the left button over a day cell in rows 1 to 6 selects, and never while read-only. The
    // event still goes to the base handler.
    if (event->button() == Qt::LeftButton && !m_readOnly && cell.y() > 0 && HasDay(cell.x(), cell.y()))
        SetDay(CalendarMonth::CellDay(m_date, m_startOfWeek, cell.x(), cell.y()));
    QWidget::mousePressEvent(event);
}

void TRxCalendar::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint cell = CellAt(event->position().toPoint());
    // Reported for an unmodified left release over any day cell, wherever the press was.
    if (event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier && cell.y() > 0
        && HasDay(cell.x(), cell.y()) && OnDayReleased)
        OnDayReleased();
    QWidget::mouseReleaseEvent(event);
}

void TRxCalendar::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Called for any button at any point of the grid.
    if (OnDoubleClick)
        OnDoubleClick();
    QWidget::mouseDoubleClickEvent(event);
}
