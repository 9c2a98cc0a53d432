/*
 * Maps each accessor of the template editor probe to one of the editor's components. Each one asks
 * the base probe's Named for a fixed object name and the expected component type. The accessors
 * fall into three groups: the header fields and window buttons, the fees page with its entry
 * fields and grid, and the states page with its country fields and grid. Nothing is cached here;
 * every call asks Named anew.
 */
#include "FormTemplateEditProbe.h"

#include "TFormTemplateEdit.h"
#include "Te3_CheckBox.h"
#include "Te3_DLDrawGrid.h"
#include "Te3_DateEdit.h"
#include "Te3_Edit.h"
#include "Te3_PageControl.h"
#include "Te3_SpeedButton.h"
#include "Te3_TabSheet.h"

TFormTemplateEditProbe::TFormTemplateEditProbe(const TFormTemplateEdit &form) : TWindowProbe(form, "template editor") {}

Te3_Edit *TFormTemplateEditProbe::TemplateDescription() const { return Named<Te3_Edit>(QStringLiteral("edtTemplName")); }
Te3_DateEdit *TFormTemplateEditProbe::Date() const { return Named<Te3_DateEdit>(QStringLiteral("dtedtDate")); }
// The header field holding the fee code of the states list, shown as 005 for the test templates;
// it is no field of the fees page.
Te3_Edit *TFormTemplateEditProbe::StatesFeeCode() const { return Named<Te3_Edit>(QStringLiteral("edtFeeStates")); }
Te3_SpeedButton *TFormTemplateEditProbe::SaveButton() const { return Named<Te3_SpeedButton>(QStringLiteral("btnSave")); }
Te3_SpeedButton *TFormTemplateEditProbe::CloseButton() const
{
    // The window's close button is the component named btnCancel; the fees page's own cancel
    // button is spbCancel, a different control.
    return Named<Te3_SpeedButton>(QStringLiteral("btnCancel"));
}
Te3_PageControl *TFormTemplateEditProbe::Pages() const { return Named<Te3_PageControl>(QStringLiteral("pgcMain")); }

Te3_TabSheet *TFormTemplateEditProbe::FeesPage() const { return Named<Te3_TabSheet>(QStringLiteral("tshFees")); }
Te3_SpeedButton *TFormTemplateEditProbe::NewFeeButton() const { return Named<Te3_SpeedButton>(QStringLiteral("spbAdd")); }
Te3_SpeedButton *TFormTemplateEditProbe::CancelFeeButton() const
{
    return Named<Te3_SpeedButton>(QStringLiteral("spbCancel"));
}
Te3_SpeedButton *TFormTemplateEditProbe::DeleteFeeButton() const
{
    return Named<Te3_SpeedButton>(QStringLiteral("spbDel"));
}
Te3_Edit *TFormTemplateEditProbe::FeeCode() const { return Named<Te3_Edit>(QStringLiteral("edtFeeCode")); }
// FeeId reads edtFeeActualCode, the generated ID such as 005 or 005e, while FeeCode reads
// edtFeeCode, the code the user types.
Te3_Edit *TFormTemplateEditProbe::FeeId() const { return Named<Te3_Edit>(QStringLiteral("edtFeeActualCode")); }
Te3_Edit *TFormTemplateEditProbe::Description() const { return Named<Te3_Edit>(QStringLiteral("edtDescription")); }
Te3_Edit *TFormTemplateEditProbe::DescriptionDE() const { return Named<Te3_Edit>(QStringLiteral("edtDescriptionDE")); }
Te3_Edit *TFormTemplateEditProbe::Amount() const { return Named<Te3_Edit>(QStringLiteral("edtSubAmount")); }
Te3_Edit *TFormTemplateEditProbe::DefaultQuantity() const
{
    return Named<Te3_Edit>(QStringLiteral("edtDefaultQuantity"));
}
Te3_CheckBox *TFormTemplateEditProbe::Reduction() const { return Named<Te3_CheckBox>(QStringLiteral("chkReduction")); }
// The fee grid; the tests address its data rows one grid row lower, so data row 0 is grid row 1.
Te3_DLDrawGrid *TFormTemplateEditProbe::Fees() const { return Named<Te3_DLDrawGrid>(QStringLiteral("ddgTemplate")); }

Te3_TabSheet *TFormTemplateEditProbe::StatesPage() const { return Named<Te3_TabSheet>(QStringLiteral("tshStates")); }
Te3_SpeedButton *TFormTemplateEditProbe::NewStateButton() const
{
    return Named<Te3_SpeedButton>(QStringLiteral("spbAddState"));
}
Te3_SpeedButton *TFormTemplateEditProbe::CancelStateButton() const
{
    return Named<Te3_SpeedButton>(QStringLiteral("spbCancelState"));
}
Te3_SpeedButton *TFormTemplateEditProbe::DeleteStateButton() const
{
    return Named<Te3_SpeedButton>(QStringLiteral("spbDelState"));
}
// Country fields of the states page; the tests type codes in lower case here and expect them
// stored in upper case.
Te3_Edit *TFormTemplateEditProbe::CountryCode() const { return Named<Te3_Edit>(QStringLiteral("edtCode")); }
Te3_Edit *TFormTemplateEditProbe::CountryName() const { return Named<Te3_Edit>(QStringLiteral("edtName")); }
Te3_Edit *TFormTemplateEditProbe::DualCode() const { return Named<Te3_Edit>(QStringLiteral("edtDualCode")); }
// The states grid, with the same row offset as the fee grid.
Te3_DLDrawGrid *TFormTemplateEditProbe::States() const { return Named<Te3_DLDrawGrid>(QStringLiteral("ddgStates")); }
