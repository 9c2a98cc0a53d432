/*
 * Maps the Global Settings dialog's controls to the object names the form gives them, each
 * accessor a Named lookup through TWindowProbe. Tests call these accessors instead of naming
 * controls, so a renamed control is changed here rather than in each test. The Tab-order tests are
 * the exception, because they compare object names directly.
 */
#include "FormDepositAccountsProbe.h"

#include "TFormDepositAccounts.h"
#include "Te3_ComboBox.h"
#include "Te3_Edit.h"
#include "Te3_ListBox.h"
#include "Te3_SpeedButton.h"

TFormDepositAccountsProbe::TFormDepositAccountsProbe(const TFormDepositAccounts &form) : TWindowProbe(form, "Global Settings window") {}

// The combo's item order is en, de, fr, matching indices 0, 1 and 2 of LanguageIndexOfCode.
Te3_ComboBox *TFormDepositAccountsProbe::Language() const { return Named<Te3_ComboBox>(QStringLiteral("cmbLanguage")); }
Te3_Edit *TFormDepositAccountsProbe::WorkingFolder() const { return Named<Te3_Edit>(QStringLiteral("edDefWorkDir")); }
Te3_SpeedButton *TFormDepositAccountsProbe::ChooseFolderButton() const
{
    return Named<Te3_SpeedButton>(QStringLiteral("spbAddDir"));
}
Te3_Edit *TFormDepositAccountsProbe::Sender() const { return Named<Te3_Edit>(QStringLiteral("edSenderName")); }
Te3_Edit *TFormDepositAccountsProbe::AccountNumber() const { return Named<Te3_Edit>(QStringLiteral("edtDepAccNum")); }
Te3_Edit *TFormDepositAccountsProbe::AccountHolder() const
{
    return Named<Te3_Edit>(QStringLiteral("edtDefAccHolder"));
}
Te3_SpeedButton *TFormDepositAccountsProbe::AddAccountButton() const
{
    return Named<Te3_SpeedButton>(QStringLiteral("spbAddDepAccount"));
}
Te3_SpeedButton *TFormDepositAccountsProbe::SaveAccountButton() const
{
    return Named<Te3_SpeedButton>(QStringLiteral("spbSave"));
}
Te3_SpeedButton *TFormDepositAccountsProbe::CancelAccountButton() const
{
    return Named<Te3_SpeedButton>(QStringLiteral("spbCancel"));
}
Te3_SpeedButton *TFormDepositAccountsProbe::DeleteAccountButton() const
{
    return Named<Te3_SpeedButton>(QStringLiteral("spbDelDepAccount"));
}
// The list shows each account as its number, one space and its holder, sorted as text.
Te3_ListBox *TFormDepositAccountsProbe::Accounts() const
{
    return Named<Te3_ListBox>(QStringLiteral("lbxDepAccounts"));
}
Te3_SpeedButton *TFormDepositAccountsProbe::OKButton() const { return Named<Te3_SpeedButton>(QStringLiteral("btnOK")); }
Te3_SpeedButton *TFormDepositAccountsProbe::CancelButton() const
{
    return Named<Te3_SpeedButton>(QStringLiteral("btnCancel"));
}
