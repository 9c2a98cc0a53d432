/*
 * Gives tests of the Select Template window typed pointers to its components by passing each
 * component's type and object name to the base class's Named. The constructor hands the form and
 * the window's label to TWindowProbe. The accessors keep no state, so each call asks Named again.
 */
#include "FormNewDocumentProbe.h"

#include "FormNewDocument.h"
#include "Te3_DLDrawGrid.h"
#include "Te3_DateEdit.h"
#include "Te3_Edit.h"
#include "Te3_Panel.h"
#include "Te3_SpeedButton.h"

TFormNewDocumentProbe::TFormNewDocumentProbe(const TFormNewDocument &form) : TWindowProbe(form, "Select Template window") {}

// The top panel holds the update date and identifier fields. Tests make it visible to turn on the
// dialog's identifier check.
Te3_Panel *TFormNewDocumentProbe::UpdatePackageFields() const { return Named<Te3_Panel>(QStringLiteral("pnlTop")); }
Te3_DateEdit *TFormNewDocumentProbe::UpdateDateEdit() const { return Named<Te3_DateEdit>(QStringLiteral("dtedtDate")); }
Te3_Edit *TFormNewDocumentProbe::UpdateNumberEdit() const { return Named<Te3_Edit>(QStringLiteral("edNumber")); }
Te3_DLDrawGrid *TFormNewDocumentProbe::Templates() const
{
    return Named<Te3_DLDrawGrid>(QStringLiteral("ddgTemplatesInfo"));
}
Te3_SpeedButton *TFormNewDocumentProbe::OKButton() const { return Named<Te3_SpeedButton>(QStringLiteral("spbCreate")); }
Te3_SpeedButton *TFormNewDocumentProbe::CancelButton() const
{
    return Named<Te3_SpeedButton>(QStringLiteral("spbCancel"));
}
