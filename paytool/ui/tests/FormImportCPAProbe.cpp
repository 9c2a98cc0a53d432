/*
 * Gives tests typed access to the import window's components. Each accessor passes one component's
 * object name to the inherited Named lookup and returns the result as the matching Te3_ component
 * type. The public constructor fixes the window name to "import window". The two-argument
 * constructor lets a derived probe supply its own name, as the CSV probe does. Apart from what
 * TWindowProbe keeps, the probe holds no state.
 */
#include "FormImportCPAProbe.h"

#include "TFormImportCPA.h"
#include "Te3_Edit.h"
#include "Te3_Memo.h"
#include "Te3_PageControl.h"
#include "Te3_SpeedButton.h"
#include "Te3_TabSheet.h"

TFormImportCPAProbe::TFormImportCPAProbe(const TFormImportCPA &form) : TFormImportCPAProbe(form, "import window") {}

// Protected, so only derived probes choose the window name; it forwards the form and the name
// unchanged.
TFormImportCPAProbe::TFormImportCPAProbe(const TFormImportCPA &form, const char *windowName)
    : TWindowProbe(form, windowName)
{
}

Te3_PageControl *TFormImportCPAProbe::Pages() const { return Named<Te3_PageControl>(QStringLiteral("PageControl")); }
Te3_TabSheet *TFormImportCPAProbe::SettingsPage() const { return Named<Te3_TabSheet>(QStringLiteral("tsSettings")); }
Te3_TabSheet *TFormImportCPAProbe::LogPage() const { return Named<Te3_TabSheet>(QStringLiteral("tsLog")); }
Te3_Edit *TFormImportCPAProbe::DetailFile() const { return Named<Te3_Edit>(QStringLiteral("edtDetailFileName")); }
Te3_SpeedButton *TFormImportCPAProbe::ChooseDetailFileButton() const
{
    return Named<Te3_SpeedButton>(QStringLiteral("btnDetailFileName"));
}
Te3_Edit *TFormImportCPAProbe::ResultFile() const { return Named<Te3_Edit>(QStringLiteral("edtResultFileName")); }
Te3_SpeedButton *TFormImportCPAProbe::ChooseResultFileButton() const
{
    return Named<Te3_SpeedButton>(QStringLiteral("btnResultFileName"));
}
Te3_Memo *TFormImportCPAProbe::Log() const { return Named<Te3_Memo>(QStringLiteral("memoLog")); }
Te3_SpeedButton *TFormImportCPAProbe::SaveLogButton() const
{
    return Named<Te3_SpeedButton>(QStringLiteral("spbSaveLog"));
}
Te3_SpeedButton *TFormImportCPAProbe::BuildButton() const { return Named<Te3_SpeedButton>(QStringLiteral("btnBuild")); }
Te3_SpeedButton *TFormImportCPAProbe::CloseButton() const { return Named<Te3_SpeedButton>(QStringLiteral("btnClose")); }
