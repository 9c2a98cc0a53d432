/*
 * Builds the calendars' navigation buttons. Each is an auto-repeating tool button that takes no
 * focus, with an icon from the ":/calendar/" resources and a tool tip made from the short part of
 * its hint. CreateCalendarButtons makes four, places them and connects each click to one
 * TRxCalendar step.
 */
#include "TRxTimerSpeedButton.h"

#include "TControl.h"
#include "TRxCalendar.h"

#include <QIcon>

TRxTimerSpeedButton::TRxTimerSpeedButton(QWidget *parent, const QString &picture, const QString &hint)
    : QToolButton(parent)
{
    setIcon(QIcon(QStringLiteral(":/calendar/%1.png").arg(picture)));
    setAutoRaise(true);
    setAutoRepeat(true);
    setFocusPolicy(Qt::NoFocus);
    SetHint(hint);
}

void TRxTimerSpeedButton::SetHint(const QString &hint)
{
    setToolTip(TControl::GetShortHint(hint));
}

TCalendarButtons CreateCalendarButtons(QWidget *parent, TRxCalendar *calendar, const std::array<int, 4> &lefts,
                                       int top, int size)
{
    const char *pictures[] = {"PREV2", "PREV1", "NEXT1", "NEXT2"};
    const char *hints[] = {"Previous Year|", "Previous Month|", "Next Month|", "Next Year|"};
    // Same order as the pictures and hints: index 0 steps back a year, and index 3 steps forward a
    // year.
    const std::array<void (TRxCalendar::*)(), 4> steps{&TRxCalendar::PrevYear, &TRxCalendar::PrevMonth,
                                                        &TRxCalendar::NextMonth, &TRxCalendar::NextYear};
    TCalendarButtons buttons{};
    for (int i = 0; i < 4; ++i) {
        buttons[i] = new TRxTimerSpeedButton(parent, QString::fromLatin1(pictures[i]), QString::fromLatin1(hints[i]));
        buttons[i]->setGeometry(lefts[i], top, size, size);
        const auto step = steps[i];
        // The calendar is the context object, so the connection ends with it; auto-repeat makes a
        // held button step again and again.
        QObject::connect(buttons[i], &QToolButton::clicked, calendar, [calendar, step] { (calendar->*step)(); });
    }
    return buttons;
}

void SetCalendarHints(const TCalendarButtons &buttons, const QStringList &hints)
{
    // Hints beyond the fourth are ignored, and an empty entry keeps that button's own hint.
    for (int i = 0; i < std::min<int>(int(hints.size()), 4); ++i)
        if (!hints[i].isEmpty())
            buttons[i]->SetHint(hints[i]);
}
