#pragma once

#include "CalendarMonth.h"
#include "TGraphics.h"

#include <QDate>
#include <QWidget>

#include <functional>

// The month calendar: a painted grid of 7 columns, a row of day heads (in
// the calendar's language) and six week rows; the selected cell is the
// calendar date. Left/Right (and the keypad's minus/plus) step a day across
// months, Up/Down a week and Home/End to the row's ends, never onto a cell
// without a day; 'T' gives today.
class TRxCalendar : public QWidget
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void()>;

    explicit TRxCalendar(QWidget *parent = nullptr);

    QDate CalendarDate() const { return m_date; }
    // Fires OnChange when the date differs.
    void SetCalendarDate(const QDate &value);
    void SetYear(int value);
    void SetMonth(int value);
    void SetDay(int value);
    void PrevMonth() { SetCalendarDate(CalendarMonth::PrevMonth(m_date)); }
    void NextMonth() { SetCalendarDate(CalendarMonth::NextMonth(m_date)); }
    void PrevYear() { SetCalendarDate(CalendarMonth::PrevYear(m_date)); }
    void NextYear() { SetCalendarDate(CalendarMonth::NextYear(m_date)); }

    bool UseCurrentDate() const { return m_useCurrentDate; }
    void SetUseCurrentDate(bool value);
    TDayOfWeekName StartOfWeek() const { return m_startOfWeek; }
    void SetStartOfWeek(TDayOfWeekName value);
    // A set of TDayOfWeekName bits (1 << Sun ...).
    int Weekends() const { return m_weekends; }
    void SetWeekends(int value);
    TColor WeekendColor() const { return m_weekendColor; }
    void SetWeekendColor(const TColor &value);
    QString LanguageCode() const { return m_languageCode; }
    void SetLanguageCode(const QString &value);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value) { m_readOnly = value; }

    // The text of a cell (a day head in row 0, a day number or nothing).
    QString CellText(int col, int row) const;
    QRect CellRect(int col, int row) const;
    // The cell under a point, (-1, -1) when none.
    QPoint CellAt(const QPoint &pos) const;

    // The calendar's keys; true when the key was used. The popup hands its
    // keys in here.
    bool HandleKey(QKeyEvent *event);

    TNotifyEvent OnChange;
    // A release of the left button over a cell with a day, no modifier held.
    TNotifyEvent OnDayReleased;
    TNotifyEvent OnDoubleClick;

protected:
    // The popup's look: flat, only the line under the heads, today framed.
    void SetPopupLook(bool value);

    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool HasDay(int col, int row) const;
    bool IsWeekendColumn(int col) const;

    QDate m_date;
    bool m_useCurrentDate = true;
    TDayOfWeekName m_startOfWeek = Mon;
    int m_weekends = 1 << Sun;
    TColor m_weekendColor = clRed();
    QString m_languageCode;
    bool m_readOnly = false;
    bool m_popupLook = false;
};
