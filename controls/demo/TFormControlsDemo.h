#pragma once

#include "TMLForm.h"

class QMenuBar;
class TMenuItem;
class TPopupMenu;
class Te3_Image;
class Te3_Label;
class Te3_ListBox;
class Te3_MainMenu;
class Te3_Memo;
class Te3_Panel;
class Te3_ScrollBox;

// A window built with every simple control of the set, as every window of
// the programs is built: components created and named in the constructor with
// the values a form description would carry, endLoad() last.
class TFormControlsDemo final : public TMLForm
{
    Q_OBJECT

public:
    explicit TFormControlsDemo(QWidget *owner = nullptr);

    Te3_MainMenu *mmnMenu;
    TMenuItem *mniFile;
    TMenuItem *mniOpen;
    TMenuItem *mniSeparator;
    TMenuItem *mniExit;
    TMenuItem *mniHelp;
    TMenuItem *mniAbout;
    TPopupMenu *pmnFees;
    TMenuItem *mniCopy;
    TMenuItem *mniClear;

    Te3_Panel *pnlTop;
    Te3_Label *lblTitle;
    Te3_Panel *pnlMain;
    Te3_Panel *pnlDetailFees;
    Te3_Panel *Panel5;
    Te3_Label *lblAppNumber;
    Te3_Label *lblDueDate;
    Te3_Label *lblOwner;
    Te3_Label *lblUnnamed;
    Te3_Label *lblScaled;
    Te3_ScrollBox *scbNotes;
    Te3_Label *lblNote;
    Te3_Image *imgLogo;
    Te3_ListBox *lbxFees;
    Te3_Memo *memRemarks;
    Te3_Panel *pnlStatus;

private:
    void FormCreate() override;
};
