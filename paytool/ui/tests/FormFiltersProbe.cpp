/*
 * Maps each component of the filters dialog that its tests drive to an accessor on a probe built
 * over the form. Every accessor passes the component's object name to the inherited Named lookup
 * and returns the result typed. Tests reach the buttons, both grids, the name edit, the view combo
 * and the fee count label this way, and each call repeats the lookup.
 */
#include "FormFiltersProbe.h"

#include "TFormFilters.h"
#include "Te3_ComboBox.h"
#include "Te3_DLDrawGrid.h"
#include "Te3_Edit.h"
#include "Te3_Label.h"
#include "Te3_SpeedButton.h"

// The second argument is the description the base probe is given for this window.
TFormFiltersProbe::TFormFiltersProbe(const TFormFilters &form) : TWindowProbe(form, "filters dialog") {}

Te3_SpeedButton *TFormFiltersProbe::NewButton() const { return Named<Te3_SpeedButton>(QStringLiteral("spbAdd")); }
Te3_SpeedButton *TFormFiltersProbe::CancelButton() const { return Named<Te3_SpeedButton>(QStringLiteral("spbCancel")); }
Te3_SpeedButton *TFormFiltersProbe::DeleteButton() const { return Named<Te3_SpeedButton>(QStringLiteral("spbDel")); }
Te3_SpeedButton *TFormFiltersProbe::SaveButton() const { return Named<Te3_SpeedButton>(QStringLiteral("spbSave")); }
Te3_SpeedButton *TFormFiltersProbe::CloseButton() const { return Named<Te3_SpeedButton>(QStringLiteral("spbClose")); }
Te3_DLDrawGrid *TFormFiltersProbe::FilterGrid() const { return Named<Te3_DLDrawGrid>(QStringLiteral("ddgFilters")); }
Te3_Edit *TFormFiltersProbe::Name() const { return Named<Te3_Edit>(QStringLiteral("edtName")); }
Te3_ComboBox *TFormFiltersProbe::View() const { return Named<Te3_ComboBox>(QStringLiteral("cmbFilter")); }
Te3_Label *TFormFiltersProbe::SelectedFeesCount() const { return Named<Te3_Label>(QStringLiteral("lblSelectedFees")); }
Te3_DLDrawGrid *TFormFiltersProbe::FeeGrid() const { return Named<Te3_DLDrawGrid>(QStringLiteral("ddgFees")); }
