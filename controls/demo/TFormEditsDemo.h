#pragma once

#include "TMLForm.h"

class Te3_CComboBox;
class Te3_ComboBox;
class Te3_DateEdit;
class Te3_Label;
class Te3_PageControl;
class Te3_RegNoEdit;
class Te3_TabSheet;

// A window with the number, date and combo controls and a page control, as
// the payment tool's windows place them. ShowCalendar and ShowList open the
// date popup and the dropped list for a look at them.
class TFormEditsDemo final : public TMLForm
{
    Q_OBJECT

public:
    explicit TFormEditsDemo(QWidget *owner = nullptr);

    // Focuses the batch date and opens its popup calendar.
    void ShowCalendar();
    // Drops the filter list and points at its widest item, whose hint then
    // shows its whole text.
    void ShowList();

    Te3_Label *lblAppNumber;
    Te3_RegNoEdit *edtAppNumber;
    Te3_Label *lblDueDate;
    Te3_DateEdit *dteDue;
    Te3_Label *lblBatchDate;
    Te3_DateEdit *dteBatch;
    Te3_Label *lblCountry;
    Te3_CComboBox *ccbCountry;
    Te3_Label *lblFilter;
    Te3_ComboBox *cbxFilter;
    Te3_PageControl *pgcPages;
    Te3_TabSheet *tshFees;
    Te3_TabSheet *tshStates;
    Te3_TabSheet *tshLog;
    Te3_TabSheet *tshDebug;
    Te3_Label *lblFees;

private:
    void FormCreate() override;
    void PointAtWideFilter();
};
