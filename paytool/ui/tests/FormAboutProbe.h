#pragma once

#include "WindowProbe.h"

class TFormAbout;
class Te3_Label;
class Te3_SpeedButton;

// The About box's components as its tests reach them (see TWindowProbe).
class TFormAboutProbe : public TWindowProbe
{
public:
    explicit TFormAboutProbe(const TFormAbout &form);

    Te3_Label *ProductLine() const;
    Te3_Label *VersionLine() const;
    Te3_Label *Notice() const;
    Te3_SpeedButton *CloseButton() const;
};

inline TFormAboutProbe Probe(const TFormAbout &form)
{
    return TFormAboutProbe(form);
}
