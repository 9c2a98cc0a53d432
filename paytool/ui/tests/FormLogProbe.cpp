/*
 * Looks up the log window's memo and its three buttons by object name through TWindowProbe's
 * Named. Saving the log to a file and the dialog's Save are separate buttons.
 */
#include "FormLogProbe.h"

#include "TFormLog.h"
#include "Te3_Memo.h"
#include "Te3_SpeedButton.h"

TFormLogProbe::TFormLogProbe(const TFormLog &form) : TWindowProbe(form, "log window") {}

Te3_Memo *TFormLogProbe::Log() const { return Named<Te3_Memo>(QStringLiteral("memoLog")); }
Te3_SpeedButton *TFormLogProbe::SaveLogButton() const { return Named<Te3_SpeedButton>(QStringLiteral("spbSaveLog")); }
Te3_SpeedButton *TFormLogProbe::SaveButton() const { return Named<Te3_SpeedButton>(QStringLiteral("btnSave")); }
Te3_SpeedButton *TFormLogProbe::CancelButton() const { return Named<Te3_SpeedButton>(QStringLiteral("btnCancel")); }
