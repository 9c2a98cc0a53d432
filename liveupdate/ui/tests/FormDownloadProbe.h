#pragma once

#include "WindowProbe.h"

class TFormDownload;
class Te3_Gauge;
class Te3_GroupBox;
class Te3_SpeedButton;

// The transfer window's components as its tests reach them (see TWindowProbe).
class TFormDownloadProbe : public TWindowProbe
{
public:
    explicit TFormDownloadProbe(const TFormDownload &form);

    Te3_GroupBox *Text() const;
    Te3_Gauge *Gauge() const;
    Te3_SpeedButton *CancelButton() const;
};

inline TFormDownloadProbe Probe(const TFormDownload &form)
{
    return TFormDownloadProbe(form);
}
