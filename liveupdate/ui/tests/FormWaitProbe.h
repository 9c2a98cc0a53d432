#pragma once

#include "WindowProbe.h"

class TFormWait;
class Te3_Label;

// The waiting notice's components as its tests reach them (see TWindowProbe).
class TFormWaitProbe : public TWindowProbe
{
public:
    explicit TFormWaitProbe(const TFormWait &form);

    Te3_Label *Text() const;
};

inline TFormWaitProbe Probe(const TFormWait &form)
{
    return TFormWaitProbe(form);
}
