#pragma once

#include <QStringList>
#include <QToolButton>

#include <array>

class TRxCalendar;

// The flat arrow button of the calendars: a small picture, auto-repeat while
// held, no focus. Its hint is "short|long"; the short part is the tool tip.
class TRxTimerSpeedButton final : public QToolButton
{
    Q_OBJECT

public:
    // `picture` names one of the calendar pictures ("PREV2", "PREV1",
    // "NEXT1", "NEXT2").
    TRxTimerSpeedButton(QWidget *parent, const QString &picture, const QString &hint);

    void SetHint(const QString &hint);
};

using TCalendarButtons = std::array<TRxTimerSpeedButton *, 4>;

// The four buttons of a calendar, wired to it: previous year, previous
// month, next month and next year, square of `size`, at `lefts` on `top`.
TCalendarButtons CreateCalendarButtons(QWidget *parent, TRxCalendar *calendar, const std::array<int, 4> &lefts,
                                       int top, int size);
// Up to four non-empty hints replace the buttons' own.
void SetCalendarHints(const TCalendarButtons &buttons, const QStringList &hints);
