/*
 * Declares the Live Update window's probe and a Probe overload that builds one by value from a
 * form. This lets a test write Probe(*form).Server() without naming the probe type.
 */
#pragma once

#include "WindowProbe.h"

class TFormLiveUpdate;
class Te3_CheckBox;
class Te3_ComboBox;
class Te3_Edit;
class Te3_Label;
class Te3_SpeedButton;

// The Live Update settings window's components as its tests reach them (see TWindowProbe).
class TFormLiveUpdateProbe : public TWindowProbe
{
public:
    explicit TFormLiveUpdateProbe(const TFormLiveUpdate &form);

    Te3_CheckBox *Enabled() const;
    Te3_Edit *Interval() const;
    Te3_ComboBox *Server() const;
    Te3_Label *LastUpdate() const;
    Te3_SpeedButton *CheckNowButton() const;
    Te3_Edit *Proxy() const;
    Te3_Edit *Port() const;
    Te3_Edit *UserName() const;
    Te3_Edit *Password() const;
    Te3_SpeedButton *SaveButton() const;
    Te3_SpeedButton *CancelButton() const;
};

inline TFormLiveUpdateProbe Probe(const TFormLiveUpdate &form)
{
    return TFormLiveUpdateProbe(form);
}
