#pragma once

#include "TMLForm.h"

class Te3_Edit;
class Te3_Label;
class Te3_Panel;
class Te3_RadioButton;
class Te3_SpeedButton;

// A small dialog built as the windows are built (every value set in the
// constructor, before the form is shown): the form the tests of the control
// pattern drive with real key and mouse events.
class TFormPattern final : public TMLForm
{
    Q_OBJECT

public:
    explicit TFormPattern(QWidget *owner = nullptr);

    Te3_Panel *pnlFields;
    Te3_Label *lblName;
    Te3_Edit *edtName;
    Te3_Label *lblAppNumber;
    Te3_Edit *edtAppNumber;
    Te3_Label *lblDate;
    Te3_Edit *edtDate;
    Te3_Edit *edtCount;
    Te3_Panel *pnlChoice;
    Te3_RadioButton *rbDaily;
    Te3_RadioButton *rbWeekly;
    Te3_RadioButton *rbMonthly;
    Te3_SpeedButton *btnOk;
    Te3_SpeedButton *btnCancel;

private:
    // A label with its edit in one row of the field panel.
    Te3_Edit *AddField(const QString &name, const QString &caption, int top, Te3_Label *&label);
};

// Shows `form`, makes it the active window and waits until it is.
bool ShowActive(QWidget *form);
