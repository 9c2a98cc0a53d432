#pragma once

#include "CalendarMonth.h"
#include "TGraphics.h"
#include "TRxTimerSpeedButton.h"

#include <QDate>
#include <QFrame>
#include <QStringList>
#include <functional>

class QLabel;
class TLocCalendar;

// The month calendar that drops down under a date edit: a title ("August,
// 2007" in the edit's language), buttons for the previous and next year and
// month, and the calendar. The edit keeps the focus. Releasing the left
// button over a day accepts it, but only after a press inside; Enter accepts,
// Esc closes, Page Up/Down step a month (with Ctrl a year), other keys go to
// the calendar. It opens inside the screen's available area.
class TPopupCalendar final : public QFrame
{
    Q_OBJECT

public:
    explicit TPopupCalendar(QWidget *owner);

    // Only the edit's texts and colours; the language `code` names the
    // months of the title and the day heads. Up to four non-empty hints
    // replace the buttons' ones (previous year, previous month, next month,
    // next year).
    void Setup(TDayOfWeekName startOfWeek, int weekends, const QString &code, const QStringList &hints,
               const TColor &weekendColor);

    QDate Value() const;
    // A null date shows today.
    void SetValue(const QDate &value);
    QString Title() const;
    TLocCalendar *Calendar() const { return m_calendar; }

    // Opens under `edit` (above it when there is no room below).
    void ShowUnder(QWidget *edit);

    std::function<void(const QDate &date)> OnAccept;
    std::function<void()> OnClose;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UpdateTitle();
    void Accept();

    QLabel *m_title;
    TLocCalendar *m_calendar;
    TCalendarButtons m_buttons{};
    QString m_languageCode;
    bool m_pressedInside = false;
};

// The font of the calendars: the system's message font.
void SetDefaultFont(QFont &Font);
