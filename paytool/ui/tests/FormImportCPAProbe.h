/*
 * Declares the import window's probe, with one accessor for each component the tests drive. A free
 * Probe overload lets tests write Probe(form) without naming the probe type. Component classes are
 * only forward-declared, so callers include the headers of the types they use.
 */
#pragma once

#include "WindowProbe.h"

class TFormImportCPA;
class Te3_Edit;
class Te3_Memo;
class Te3_PageControl;
class Te3_SpeedButton;
class Te3_TabSheet;

// The import window's components as its tests reach them (see TWindowProbe).
class TFormImportCPAProbe : public TWindowProbe
{
public:
    explicit TFormImportCPAProbe(const TFormImportCPA &form);

    Te3_PageControl *Pages() const;
    Te3_TabSheet *SettingsPage() const;
    Te3_TabSheet *LogPage() const;
    Te3_Edit *DetailFile() const;
    Te3_SpeedButton *ChooseDetailFileButton() const;
    Te3_Edit *ResultFile() const;
    Te3_SpeedButton *ChooseResultFileButton() const;
    Te3_Memo *Log() const;
    Te3_SpeedButton *SaveLogButton() const;
    Te3_SpeedButton *BuildButton() const;
    Te3_SpeedButton *CloseButton() const;

protected:
    TFormImportCPAProbe(const TFormImportCPA &form, const char *windowName);
};

inline TFormImportCPAProbe Probe(const TFormImportCPA &form)
{
    return TFormImportCPAProbe(form);
}
