#pragma once

#include "WindowProbe.h"

class TAction;
class TFormMain;
class TMenuItem;
class TSplitter;
class TStatusBar;
class Te3_CheckScrollBox;
class Te3_ComboBox;
class Te3_DLDrawGrid;
class Te3_DateEdit;
class Te3_Edit;
class Te3_Label;
class Te3_PageControl;
class Te3_Panel;
class Te3_RadioButton;
class Te3_SpeedButton;
class Te3_TabSheet;

// The main window's components as its tests, the journey test and the
// benchmark reach them (see TWindowProbe). To reach one more component, add
// its accessor here and its line in the source, named for what the user
// sees.
class TFormMainProbe : public TWindowProbe
{
public:
    explicit TFormMainProbe(const TFormMain &form);

    // The batch header.
    Te3_Edit *BatchRefNumber() const;
    Te3_Edit *Sender() const;
    Te3_ComboBox *Accounts() const;
    Te3_Label *BatchRefNumberLabel() const;
    Te3_Label *SenderLabel() const;
    Te3_Label *AccountsLabel() const;

    // The payment list with its buttons, the splitter beside it, the status bar.
    Te3_Panel *MainFeesPanel() const;
    Te3_DLDrawGrid *MainFees() const;
    Te3_SpeedButton *AddButton() const;
    Te3_SpeedButton *CancelButton() const;
    Te3_SpeedButton *DeleteButton() const;
    Te3_SpeedButton *SaveButton() const;
    TSplitter *Splitter() const;
    TStatusBar *StatusBar() const;

    // The payment entry.
    Te3_RadioButton *JQButton() const;
    Te3_RadioButton *PCTButton() const;
    Te3_RadioButton *UPPButton() const;
    Te3_Edit *AppNumber() const;
    Te3_Edit *PatentNumber() const;
    Te3_Edit *Applicant() const;
    Te3_DateEdit *DueDate() const;
    Te3_Edit *FileRef() const;
    Te3_Label *AppNumberLabel() const;
    Te3_Label *PatentNumberLabel() const;
    Te3_Label *ApplicantLabel() const;
    Te3_Label *DueDateLabel() const;
    Te3_Label *FileRefLabel() const;
    Te3_Label *TotalValue() const;

    // The fees and states pages.
    Te3_PageControl *Pages() const;
    Te3_TabSheet *FeesPage() const;
    Te3_TabSheet *StatesPage() const;
    Te3_ComboBox *FeeFilter() const;
    Te3_DLDrawGrid *DetailFees() const;
    Te3_RadioButton *AllStates() const;
    Te3_RadioButton *SelectedStates() const;
    Te3_Label *StatesCount() const;
    Te3_CheckScrollBox *StatesBox() const;

    // The batch and payment actions.
    TAction *NewDocumentAction() const;
    TAction *OpenDocumentAction() const;
    TAction *SaveDocumentAction() const;
    TAction *NewPaymentAction() const;
    TAction *CancelOneAction() const;
    TAction *DeletePaymentAction() const;

    // The menu: its File and Tools menus and their items.
    TMenuItem *FileMenu() const;
    TMenuItem *NewItem() const;
    TMenuItem *SaveAsItem() const;
    TMenuItem *ImportCsvItem() const;
    TMenuItem *ExportCsvItem() const;
    TMenuItem *ExportCPAItem() const;
    TMenuItem *PrintPreviewItem() const;
    TMenuItem *ExitItem() const;
    TMenuItem *ToolsMenu() const;
    TMenuItem *LiveUpdateItem() const;
    TMenuItem *TemplatesItem() const;
    TMenuItem *FiltersItem() const;
    TMenuItem *CreateUpdateItem() const;
    TMenuItem *ManualItem() const;
};
