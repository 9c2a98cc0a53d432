#pragma once

#include "WindowProbe.h"

class TFormLog;
class Te3_Memo;
class Te3_SpeedButton;

// The log window's components as its tests reach them (see TWindowProbe).
class TFormLogProbe : public TWindowProbe
{
public:
    explicit TFormLogProbe(const TFormLog &form);

    Te3_Memo *Log() const;
    Te3_SpeedButton *SaveLogButton() const;
    Te3_SpeedButton *SaveButton() const;
    Te3_SpeedButton *CancelButton() const;
};

inline TFormLogProbe Probe(const TFormLog &form)
{
    return TFormLogProbe(form);
}
