#pragma once

#include "TMLForm.h"
#include "TemplateEditModel.h"

#include <memory>

class TFeeData;
class TGridImageHandler;
class TTemplate;
class TTemplateDataList;
class TTemplateStatesList;
class Te3_CheckBox;
class Te3_DLDrawGrid;
class Te3_DateEdit;
class Te3_Edit;
class Te3_Label;
class Te3_PageControl;
class Te3_Panel;
class Te3_SpeedButton;
class Te3TabSheet;
class Te3_TabSheet;

// The template editor (administrator mode): the description, date and
// designation-fee code of one template file, and its fees and states, each
// edited one at a time in fields above its list. Changes stay in the
// template object until "&Save" writes a new dated template file.
class TFormTemplateEdit final : public TMLForm
{
    Q_OBJECT

public:
    // Reads the template `fileName` (raises when its header is not valid),
    // its fees (all codes) and states.
    TFormTemplateEdit(QWidget *owner, const QString &fileName);
    ~TFormTemplateEdit() override;

    // The editor's state and rules; the window shows them.
    const TTemplateEditModel &Model() const { return *m_model; }
    const TTemplate &Template() const { return *m_template; }
    // The template differs from its file.
    bool Modified() const;
    // A new fee or state is being typed.
    bool Adding() const;
    // The page's fields hold changes not yet stored ("Cancel" is enabled).
    bool Editing(const Te3TabSheet *page) const;

    void FormShow();
    void FormClose(TCloseAction &Action);
    void btnSaveClick();
    void btnCancelClick();
    void spbAddClick();
    void spbCancelClick();
    void spbDelClick();
    void spbSaveClick();
    void spbAddStateClick();
    void spbDelStateClick();
    void spbSaveStateClick();
    void ddgTemplateDLClick();
    void ddgTemplateSelectCell(int ARow, bool &CanSelect);
    void ddgStatesDLClick();
    void ddgStatesSelectCell(int ARow, bool &CanSelect);
    void edtChange();
    void edtSubAmountChange();
    void edtTemplNameChange();
    void edtFeeCodeExit();
    void pgcMainChanging(bool &AllowChange);
    void pgcMainChange();

private:
    // The components, named as on the form; each carries its name as its
    // object name, by which the tests' probe finds it.
    Te3_Panel *pnlTop;
    Te3_Label *lblTemplName;
    Te3_Edit *edtTemplName;
    Te3_Label *lblDate;
    Te3_DateEdit *dtedtDate;
    Te3_Label *lblFeeStates;
    Te3_Edit *edtFeeStates;
    Te3_Panel *pnlBottom;
    Te3_SpeedButton *btnSave;
    Te3_SpeedButton *btnCancel;
    Te3_PageControl *pgcMain;

    Te3_TabSheet *tshFees;
    Te3_Panel *pnlFeeTools;
    Te3_SpeedButton *spbAdd;
    Te3_SpeedButton *spbCancel;
    Te3_SpeedButton *spbDel;
    Te3_Panel *pnlFee;
    Te3_Label *lblFeeCode;
    Te3_Edit *edtFeeCode;
    Te3_Label *lblFeeActualCode;
    Te3_Edit *edtFeeActualCode;
    Te3_Label *lblDescription;
    Te3_Edit *edtDescription;
    Te3_Label *lblDescriptionDE;
    Te3_Edit *edtDescriptionDE;
    Te3_Label *lblDescriptionFR;
    Te3_Edit *edtDescriptionFR;
    Te3_Label *lblSubAmount;
    Te3_Edit *edtSubAmount;
    Te3_Label *lblDefaultQuantity;
    Te3_Edit *edtDefaultQuantity;
    Te3_CheckBox *chkReadOnly;
    Te3_CheckBox *chkReduction;
    Te3_CheckBox *chkDualSelected;
    Te3_DLDrawGrid *ddgTemplate;

    Te3_TabSheet *tshStates;
    Te3_Panel *pnlStateTools;
    Te3_SpeedButton *spbAddState;
    Te3_SpeedButton *spbCancelState;
    Te3_SpeedButton *spbDelState;
    Te3_Panel *pnlState;
    Te3_Label *lblCode;
    Te3_Edit *edtCode;
    Te3_Label *lblName;
    Te3_Edit *edtName;
    Te3_Label *lblNameDE;
    Te3_Edit *edtNameDE;
    Te3_Label *lblNameFR;
    Te3_Edit *edtNameFR;
    Te3_Label *lblDualCode;
    Te3_Edit *edtDualCode;
    Te3_DLDrawGrid *ddgStates;

    void CreateTop();
    // Places the header's fields for its width (TemplateHeaderPlaces).
    void PlaceTop();
    void CreateBottom();
    void CreatePages();
    void CreateFeePage();
    void CreateStatePage();
    void LoadTemplate(const QString &fileName);
    void UpdateCaption();

    TTemplatePage PageOf(const Te3TabSheet *page) const;
    // The page's "Cancel" and "Delete" as the model allows them.
    void ShowPageButtons(const Te3TabSheet *page);
    // The fee or state at the grid's current row, none without one.
    TFeeData *CurrentFee() const;
    int CurrentStateIndex() const;
    void ShowFee();
    void ShowState();
    void ClearFeeFields();
    void ClearStateFields();
    // Shows the stored values of the active page again and focuses its
    // first field.
    void RefreshActivePage();
    void FocusFirstField(const Te3TabSheet *page);
    // Both lists shown again in their order, with the fields of their
    // current rows.
    void ShowCurrentRows();
    // Stores the active page's fields when it is editing.
    void SavePendingFields();
    void SavePageFields(const Te3TabSheet *page);
    // "New" on a page: the pending record stored first, then empty fields.
    void StartNewRecord(const Te3TabSheet *page);
    // After a fee or state went into the template: browsing, the list shown
    // again.
    void RecordStored(const Te3TabSheet *page);
    void RowChanging(Te3_DLDrawGrid *grid, const Te3TabSheet *page, int ARow, bool &CanSelect);
    void FollowSorts();
    // The fee or state at a data row of its page's list (none outside it),
    // and the row that holds one (-1 when none does).
    const void *RecordAt(const Te3TabSheet *page, int dataRow) const;
    int RowOfRecord(const Te3TabSheet *page, const void *record) const;
    // Moves the current row without storing or showing anything.
    void MoveRowQuietly(Te3_DLDrawGrid *grid, int dataRow);
    // Asks whether to delete the selected fee or state: only "&Yes" does.
    bool ConfirmDelete() const;
    // Stores the pending fields and writes the template into a file the
    // user chooses; false (everything kept) when cancelled or not written.
    bool SaveTemplate();
    // The template file to write, "" when the user cancelled.
    QString ChooseTemplateFile(const QString &proposal) const;

    std::unique_ptr<TTemplateEditModel> m_model;
    // The model's template, which the lists show.
    TTemplate *m_template = nullptr;
    std::unique_ptr<TTemplateDataList> m_fees;
    std::unique_ptr<TTemplateStatesList> m_states;
    std::unique_ptr<TGridImageHandler> m_images;
    // Fields filled from code: not the user's changes.
    bool m_filling = false;
    // The current row is moving along with a sorted record.
    bool m_followingSort = false;
};
