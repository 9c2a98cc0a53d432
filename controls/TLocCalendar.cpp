/*
 * Sets the popup calendar to today's date, then stops it following the current date.
 */
#include "TLocCalendar.h"

#include "Clock.h"

TLocCalendar::TLocCalendar(QWidget *parent) : TRxCalendar(parent)
{
    SetPopupLook(true);
    setFocusPolicy(Qt::NoFocus);
    SetCalendarDate(Clock::today());
    SetUseCurrentDate(false);
}
