/*
 * Declares the probe for the Global Settings dialog and a Probe overload that builds one from a
 * form, so a test writes Probe(form).Control() for each lookup.
 */
#pragma once

#include "WindowProbe.h"

// Forward declarations are enough because the probe only returns pointers to these types.
class TFormDepositAccounts;
class Te3_ComboBox;
class Te3_Edit;
class Te3_ListBox;
class Te3_SpeedButton;

// The Global Settings window's components as its tests reach them (see TWindowProbe).
class TFormDepositAccountsProbe : public TWindowProbe
{
public:
    explicit TFormDepositAccountsProbe(const TFormDepositAccounts &form);

    Te3_ComboBox *Language() const;
    Te3_Edit *WorkingFolder() const;
    Te3_SpeedButton *ChooseFolderButton() const;
    Te3_Edit *Sender() const;
    Te3_Edit *AccountNumber() const;
    Te3_Edit *AccountHolder() const;
    Te3_SpeedButton *AddAccountButton() const;
    Te3_SpeedButton *SaveAccountButton() const;
    Te3_SpeedButton *CancelAccountButton() const;
    Te3_SpeedButton *DeleteAccountButton() const;
    Te3_ListBox *Accounts() const;
    Te3_SpeedButton *OKButton() const;
    Te3_SpeedButton *CancelButton() const;
};

// Returns a new probe by value on each call; the tests call it again for each lookup instead of
// keeping one.
inline TFormDepositAccountsProbe Probe(const TFormDepositAccounts &form)
{
    return TFormDepositAccountsProbe(form);
}
