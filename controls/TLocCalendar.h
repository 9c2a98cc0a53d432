#pragma once

#include "TRxCalendar.h"

// The calendar inside the popup: flat, no focus, only the line under the
// heads, today framed; its date starts as today.
class TLocCalendar final : public TRxCalendar
{
    Q_OBJECT

public:
    explicit TLocCalendar(QWidget *parent = nullptr);
};
