/*
 * Declares a probe that reads and drives the Select Template window through a const form. The
 * inline Probe helper builds one on the spot, so a test can write Probe(form).OKButton().
 */
#pragma once

#include "WindowProbe.h"

class TFormNewDocument;
class Te3_DLDrawGrid;
class Te3_DateEdit;
class Te3_Edit;
class Te3_Panel;
class Te3_SpeedButton;

// The Select Template window's components as its tests reach them (see TWindowProbe).
class TFormNewDocumentProbe : public TWindowProbe
{
public:
    explicit TFormNewDocumentProbe(const TFormNewDocument &form);

    Te3_Panel *UpdatePackageFields() const;
    Te3_DateEdit *UpdateDateEdit() const;
    Te3_Edit *UpdateNumberEdit() const;
    Te3_DLDrawGrid *Templates() const;
    Te3_SpeedButton *OKButton() const;
    Te3_SpeedButton *CancelButton() const;
};

inline TFormNewDocumentProbe Probe(const TFormNewDocument &form)
{
    return TFormNewDocumentProbe(form);
}
