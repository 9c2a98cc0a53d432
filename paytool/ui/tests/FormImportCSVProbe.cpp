/*
 * Extends the import window probe with the CSV dialog's separator and start line fields, under its
 * own window name.
 */
#include "FormImportCSVProbe.h"

#include "TFormImportCSV.h"
#include "Te3_Edit.h"

TFormImportCSVProbe::TFormImportCSVProbe(const TFormImportCSV &form)
    : TFormImportCPAProbe(form, "CSV import window")
{
}

Te3_Edit *TFormImportCSVProbe::Separator() const { return Named<Te3_Edit>(QStringLiteral("edtCSVSeparator")); }
Te3_Edit *TFormImportCSVProbe::StartRow() const { return Named<Te3_Edit>(QStringLiteral("edtDetailStartRow")); }
