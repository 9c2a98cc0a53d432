#pragma once

#include "MainWindowModel.h"
#include "TMLForm.h"
#include "WindowLayoutStore.h"

#include <QString>

#include <memory>

class QCloseEvent;
class QShowEvent;
class TAction;
class TActionList;
class TBusyPresenter;
class TGridImageHandler;
class TMenuItem;
class TTemplate;
class TSplitter;
class TStatusBar;
class Te3_CheckScrollBox;
class Te3_ComboBox;
class Te3_DLDrawGrid;
class Te3_DateEdit;
class Te3_Edit;
class Te3_Label;
class Te3_MainMenu;
class Te3_PageControl;
class Te3_Panel;
class Te3_RadioButton;
class Te3_SpeedButton;
class Te3_TabSheet;
struct TWindowLayout;

// The payment tool's main window: the open batch with its header (sender,
// deposit account, batch payment reference), the list of payments on the
// left and the entry of the current payment with its fees and designated
// states on the right; the batch commands New, Open, Save and Save As with
// their checks, and the adding, deleting and cancelling of payments.
class TFormMain final : public TMLForm
{
    Q_OBJECT

public:
    explicit TFormMain(QWidget *owner = nullptr);
    ~TFormMain() override;

    // The window's state and decisions; the window shows them.
    TMainWindowModel &Model() const { return *m_model; }
    TMainDocument &Document() const { return m_model->Document(); }
    TMainFeesDataList &PaymentList() const { return m_model->PaymentList(); }
    TDetailFeesDataList &FeeList() const { return m_model->FeeList(); }

    // Saving the window layout in the settings file. The program body saves
    // it explicitly before the window is destroyed, where a failed write can
    // still be shown.
    void SaveLayout();

    // Closes the window without asking anything, as a termination signal
    // does: the batch stays as last saved, the layout is written as usual.
    void CloseWithoutQuestions();
    // The first activation's work (the live-update offer, the settings
    // dialog) is pending until it begins; a window that must not make these
    // offers skips it before it is shown.
    bool FirstActivationPending() const { return FirstActivation; }
    void SkipFirstActivation() { FirstActivation = false; }

    // The header: with `fromSettings` after the settings dialog was
    // confirmed (the sender is kept unless empty, the chosen account stays
    // chosen while it is listed), else for a new or closed batch.
    void FillHeader(bool fromSettings);
    void OpenDocument(const QString &fileName);
    void SaveDocument(bool saveAs, const QString &fileName);
    void CheckBeforeSave();
    // Writes the header's fields into the batch, as the exports need first.
    void StoreHeader();

    // The payment entry.
    void CommitEntry(bool askNow);
    void ShowPayment(int index);
    // The two deferred messages: the zero-amount warning for a working fee
    // copy, the duplicate-number question for a payment; each names its
    // object by id and is dropped when the object is gone.
    void PostZeroAmount(int feeCopyId, int column);

    // The fees, states and filter of the current payment; the fee grid's
    // selecting, toggling and editing of the working copies.
    void FillStates(const TTemplate &source);
    void cmbFeeFilterSelect();
    void ToggleFee(int row);
    void ddgDetailFeesSelectCell(int column, int row);
    void ddgDetailFeesDLClick();
    void ddgDetailFeesEndEditorClick(int column, int row, const QString &text);
    void csbStatesClickCheck();
    int CountSelectedStates();
    // The states box line named `name` ("CH", "CH/LI"), -1 when none.
    int StateLineIndex(const QString &name) const;
    // The filter combo's lines carry the filter ids: a separator line per
    // group of filters, chosen from code without running OnSelect.
    void AddFilterLines(int first);

protected:
    void FormCreate() override;
    void showEvent(QShowEvent *event) override;

private:
    // The components, named as on the form; each carries its name as its
    // object name, by which the tests' probe finds it.
    TActionList *aclMain;
    TAction *actNewDocument;
    TAction *actOpenDocument;
    TAction *actSaveDocument;
    TAction *actNewPayment;
    TAction *actCancelOne;
    TAction *actDeletePayment;
    Te3_Panel *pnlTop;
    Te3_SpeedButton *spbNew;
    Te3_SpeedButton *spbOpen;
    Te3_SpeedButton *spbSave;
    Te3_Panel *pnlHeader;
    Te3_Label *lblBatchRefNumber;
    Te3_Edit *edtBatchRefNumber;
    Te3_Label *lblSender;
    Te3_Edit *edSender;
    Te3_Label *lblAccounts;
    Te3_ComboBox *cmbAccounts;
    TStatusBar *stbMain;
    Te3_Panel *pnlMain;
    Te3_Panel *pnlMainFees;
    Te3_Panel *pnlPaymentButtons;
    Te3_SpeedButton *spbAdd;
    Te3_SpeedButton *spbCancel;
    Te3_SpeedButton *spbDel;
    Te3_DLDrawGrid *ddgMainFees;
    TSplitter *splMain;
    Te3_Panel *pnlDetailFees;
    Te3_Panel *Panel5;
    Te3_Panel *pnlProcedure;
    Te3_RadioButton *rbnJQ;
    Te3_RadioButton *rbnPCT;
    Te3_RadioButton *rbnUPP;
    Te3_Label *lblAppNumber;
    Te3_Edit *edAppNumber;
    Te3_Label *lblPatentNumber;
    Te3_Edit *edPatentNumber;
    Te3_Label *lblApplicant;
    Te3_Edit *edApplicant;
    Te3_Label *lblDueDate;
    Te3_DateEdit *edDueDate;
    Te3_Label *lblFileRef;
    Te3_Edit *edFileRef;
    Te3_Panel *pnlTotal;
    Te3_Label *lblTotalValue;
    Te3_PageControl *pgcMain;
    Te3_TabSheet *tsFees;
    Te3_Panel *pnlFeeFilter;
    Te3_ComboBox *cmbFeeFilter;
    Te3_DLDrawGrid *ddgDetailFees;
    Te3_TabSheet *tsStates;
    Te3_Panel *pnlStatesChoice;
    Te3_RadioButton *rbnAllStates;
    Te3_RadioButton *rbnSelectedStates;
    Te3_Label *lblStatesCount;
    Te3_CheckScrollBox *csbStates;
    // The menu, its items named as on the form too.
    Te3_MainMenu *mmnMenu;
    TMenuItem *mniFile, *mniNew, *mniOpen, *mniSave, *mniSaveAS, *N1, *mniImportCsv, *mniExportCsv, *mniExportCPA,
        *N2, *mniPrintPreview, *N3, *mniExit;
    TMenuItem *mniTools, *mniDepositAccounts, *mniLiveUpdate, *mniTemplates, *mniFilters, *N4, *mniCreateUpdate;
    TMenuItem *mniHelp, *mniAbout, *mniSupport, *mniManual;

    // Restores the window layout from the settings file.
    void LoadLayout();

    // The batch commands.
    void actNewDocumentExecute();
    void actOpenDocumentExecute();
    void actSaveDocumentExecute();
    void mniSaveASClick();
    // The menu and its commands (File, Tools, Help). The batch commands are
    // bound to their actions; the shortcuts of the others belong to their
    // menu items, which the window holds as well, so that each key fires one
    // command once wherever the focus is.
    void CreateMenu();
    // The items that need an open batch follow its edit state.
    void EnableDocumentItems(bool enabled);
    void mniImportCsvClick();
    void mniExportCsvClick();
    void mniExportCPAClick();
    void mniPrintPreviewClick();
    void mniExitClick();
    void mniDepositAccountsClick();
    void mniLiveUpdateClick();
    void mniTemplatesClick();
    void mniFiltersClick();
    void mniCreateUpdateClick();
    void mniAboutClick();
    void mniSupportClick();
    void mniManualClick();

    void UpdateControls(bool withStatesTab);
    void UpdateCaption();
    // Asks to save a changed batch: true when the command may go on (saved
    // or "&No"), false for "&Cancel", a closed box or a save that did not
    // write the file.
    bool ConfirmSave();
    void CloseDocument();
    QString DefaultFileName();
    // The chosen account combo line, empty when none is chosen.
    QString AccountLine() const;
    // The checks before a save or export; a save also gets the numbers of
    // its duplicate-number log from the same walk over the payments.
    void CheckBeforeSave(QStringList *duplicateNumbers);
    void ShowDuplicateLog(const QStringList &numbers);

    // The payment entry.
    void SelectPayment(int row);
    void SetEntryChangeHandler(bool attached);
    void actNewPaymentExecute();
    void actDeletePaymentExecute();
    void actCancelOneExecute();
    // A procedure button was checked: the numbers it clears or masks.
    void ChooseProcedure(TProcedure procedure);
    // The patent number and its label follow the edit state and "UP" alone.
    void ShowPatentNumberState();
    // The duplicate-number question, and the handlers of both deferred
    // messages.
    void PostDuplicateNumber(int paymentId);
    void WMZeroAmount(int feeCopyId, int column);
    void WMDuplicateNumber(int paymentId);

    // The fees, states and filter of the current payment.
    void CommitFees();
    void CommitStates();
    bool DesignationFeeSelected() const;
    void ShowStates(int paymentIndex);
    void UpdateTotal();
    void RefreshStates();
    void FillFilterCombo();
    // The fee grid: selecting, toggling and editing the working copies.
    // Choosing the designation fee starts the states page from all states.
    void StartFromAllStates();
    void ddgDetailFeesMouseDown(Qt::MouseButton button, int x, int y);
    void ddgDetailFeesKeyDown(int &key, int shift);
    void ddgDetailFeesEnter();
    void ddgDetailFeesBeginEditorClick(int column, int row);
    void ConnectFeeHandlers();
    void rbnAllStatesClick();
    void rbnSelectedStatesClick();
    // The states page as the user sees it, and shown from a selection
    // (checks, limit, and the box and count for "Selected States" only).
    TStatesSelection StatesOnPage() const;
    void ShowStatesSelection(const TStatesSelection &selection);
    // A choice of the user on the states page goes to the model and is shown.
    void ChooseStates(const TStatesSelection &selection);
    void cmbFeeFilterEnter();
    void ChooseFilterLine(int filterId);
    void CreateActions();
    void CreateTop();
    void CreateHeader();
    void CreatePaymentList();
    void CreateEntry();
    void CreatePages();
    void ConnectHandlers();
    // The header, the entry and the payment list follow the window's width
    // (FormMainLayout.cpp): a window narrower than drawn, as at a scale
    // factor on a small screen, still shows every field whole.
    void KeepFitting();
    void PlaceHeader();
    void PlaceEntry();
    void LimitPaymentList();
    // The layout as it is now, what the settings file keeps of it.
    TWindowLayout CurrentLayout() const;
    // Once the window is on the screen, framed and fitted: its layout then
    // is the one the start showed.
    void NoteLayoutShown();

    void FormActivate();
    void FormCloseQuery(bool &CanClose);
    void edtBatchRefNumberChange();
    void edAppNumberChange(QWidget *sender);
    void UpdatePctMask();
    void edDueDateExit();
    void ddgMainFeesSelectCell(bool &CanSelect);
    void ddgMainFeesDLClick(int row);
    // Deletes the current payment without a question (Delete, Cancel).
    void DeleteCurrentPayment();
    void MovePaymentList(int index);
    // Ends an open fee editor as leaving it would, so that the command
    // about to run sees its text in the working copy (and the edited state).
    void EndFeeEditor();
    void FocusCheckedProcedure();
    Te3_RadioButton *ProcedureButton(TProcedure procedure) const;
    TEntryFields EntryFields() const;
    TPayment *CurrentPayment() const;

    std::unique_ptr<TMainWindowModel> m_model;
    std::unique_ptr<TGridImageHandler> m_imageHandler;
    // Shows long work (open, save, import, export, print preview, update
    // check) in the status bar with the busy cursor.
    std::unique_ptr<TBusyPresenter> m_busy;
    // The fee grid column last clicked, -1 when none: a second click on it
    // opens its editor.
    int LastFeeColumn = -1;
    // Set until the first activation's work has begun.
    bool FirstActivation = true;
    bool ClosingWithoutQuestions = false;
    bool m_entryHandlerAttached = false;
    bool m_activationQueued = false;
    // The layout keys read at the start, and the layout as the window first
    // showed them: the close writes only what the user changed since.
    TWindowLayoutStore m_layoutStore;
    bool m_layoutShown = false;
};
