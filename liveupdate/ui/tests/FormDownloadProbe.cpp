/*
 * Gives tests the transfer window's group box, progress gauge and cancel button, each looked up
 * through Named by object name and type.
 */
#include "FormDownloadProbe.h"

#include "TFormDownload.h"
#include "Te3_Gauge.h"
#include "Te3_GroupBox.h"
#include "Te3_SpeedButton.h"

TFormDownloadProbe::TFormDownloadProbe(const TFormDownload &form) : TWindowProbe(form, "transfer window") {}

Te3_GroupBox *TFormDownloadProbe::Text() const { return Named<Te3_GroupBox>(QStringLiteral("GroupBox")); }
Te3_Gauge *TFormDownloadProbe::Gauge() const { return Named<Te3_Gauge>(QStringLiteral("ProgressBar")); }
Te3_SpeedButton *TFormDownloadProbe::CancelButton() const
{
    return Named<Te3_SpeedButton>(QStringLiteral("spbCancel"));
}
