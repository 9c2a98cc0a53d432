/*
 * Declares the Live Update window's probe and a Probe overload for it. Forward declarations keep
 * the component headers out of tests that only include this one.
 */
#pragma once

#include "WindowProbe.h"

class TFormClientMain;
class TAction;
class TDrawGrid;
class TPopupMenu;
class Te3_ComboBox;
class Te3_SpeedButton;

// The Live Update window's components as its tests reach them (see TWindowProbe).
class TFormClientMainProbe : public TWindowProbe
{
public:
    explicit TFormClientMainProbe(const TFormClientMain &form);

    Te3_ComboBox *View() const;
    TDrawGrid *Items() const;
    TDrawGrid *Package() const;
    TDrawGrid *Installed() const;
    TPopupMenu *ItemMenu() const;
    Te3_SpeedButton *DownloadButton() const;
    Te3_SpeedButton *InstallButton() const;
    Te3_SpeedButton *CloseButton() const;
    TAction *DownloadAction() const;
    TAction *InstallAction() const;
};

// Overloaded on the form type, so a test writes Probe(form) for any of the windows and gets the
// matching probe.
inline TFormClientMainProbe Probe(const TFormClientMain &form)
{
    return TFormClientMainProbe(form);
}
