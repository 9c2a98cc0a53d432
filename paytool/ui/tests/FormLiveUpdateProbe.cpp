/*
 * Gives tests typed access to the Live Update settings window's controls. Each accessor asks the
 * TWindowProbe base, through its Named template, for the wrapped form's child with one fixed
 * object name, typed as the control class the test drives. The class declares no fields, so tests
 * make a new probe for each lookup, as Probe(form) does.
 */
#include "FormLiveUpdateProbe.h"

#include "TFormLiveUpdate.h"
#include "Te3_CheckBox.h"
#include "Te3_ComboBox.h"
#include "Te3_Edit.h"
#include "Te3_Label.h"
#include "Te3_SpeedButton.h"

TFormLiveUpdateProbe::TFormLiveUpdateProbe(const TFormLiveUpdate &form) : TWindowProbe(form, "Live Update settings window") {}

Te3_CheckBox *TFormLiveUpdateProbe::Enabled() const { return Named<Te3_CheckBox>(QStringLiteral("chkEnabSoftUpdate")); }
Te3_Edit *TFormLiveUpdateProbe::Interval() const { return Named<Te3_Edit>(QStringLiteral("edUpdateRate")); }
Te3_ComboBox *TFormLiveUpdateProbe::Server() const { return Named<Te3_ComboBox>(QStringLiteral("cmbServLocation")); }
Te3_Label *TFormLiveUpdateProbe::LastUpdate() const { return Named<Te3_Label>(QStringLiteral("lblLastUpdate")); }
Te3_SpeedButton *TFormLiveUpdateProbe::CheckNowButton() const
{
    return Named<Te3_SpeedButton>(QStringLiteral("spbCheckNow"));
}
Te3_Edit *TFormLiveUpdateProbe::Proxy() const { return Named<Te3_Edit>(QStringLiteral("edProxy")); }
Te3_Edit *TFormLiveUpdateProbe::Port() const { return Named<Te3_Edit>(QStringLiteral("edPort")); }
Te3_Edit *TFormLiveUpdateProbe::UserName() const { return Named<Te3_Edit>(QStringLiteral("edUserName")); }
// These strings must match the form's object names exactly, the "edt" prefix here included,
// because a control renamed on the form is no longer found by its old string.
Te3_Edit *TFormLiveUpdateProbe::Password() const { return Named<Te3_Edit>(QStringLiteral("edtPassword")); }
Te3_SpeedButton *TFormLiveUpdateProbe::SaveButton() const { return Named<Te3_SpeedButton>(QStringLiteral("spbSave")); }
Te3_SpeedButton *TFormLiveUpdateProbe::CancelButton() const
{
    return Named<Te3_SpeedButton>(QStringLiteral("spbCancel"));
}
