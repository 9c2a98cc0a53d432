/*
 * Gives the tests typed access to the main window's components by name rather than through the
 * window's own members. Each accessor passes one fixed object name and the expected component type
 * to Named, the lookup inherited from TWindowProbe, and returns its result. No accessor depends on
 * another, so they can be called in any order. The tests build a fresh probe from the live form
 * each time they need one. The accessors follow the header's groups: batch header, payment list,
 * payment entry, fees and states pages, actions and menus.
 */
#include "FormMainProbe.h"

#include "FormMain.h"
#include "TAction.h"
#include "TMenuItem.h"
#include "TSplitter.h"
#include "TStatusBar.h"
#include "Te3_CheckScrollBox.h"
#include "Te3_ComboBox.h"
#include "Te3_DLDrawGrid.h"
#include "Te3_DateEdit.h"
#include "Te3_Edit.h"
#include "Te3_Label.h"
#include "Te3_PageControl.h"
#include "Te3_Panel.h"
#include "Te3_RadioButton.h"
#include "Te3_SpeedButton.h"
#include "Te3_TabSheet.h"

// The second argument is a description handed to TWindowProbe together with the form; the
// constructor itself stores nothing and does no lookup.
TFormMainProbe::TFormMainProbe(const TFormMain &form) : TWindowProbe(form, "main window") {}

// The lookup key is the component's object name as a literal string, and the accessor's own name
// plays no part in the search, so renaming a component on the form means changing its string here.
// Each edit has a matching label accessor, as BatchRefNumber has BatchRefNumberLabel, so tests can
// check a field and its label together.
Te3_Edit *TFormMainProbe::BatchRefNumber() const { return Named<Te3_Edit>(QStringLiteral("edtBatchRefNumber")); }
Te3_Edit *TFormMainProbe::Sender() const { return Named<Te3_Edit>(QStringLiteral("edSender")); }
Te3_ComboBox *TFormMainProbe::Accounts() const { return Named<Te3_ComboBox>(QStringLiteral("cmbAccounts")); }
Te3_Label *TFormMainProbe::BatchRefNumberLabel() const { return Named<Te3_Label>(QStringLiteral("lblBatchRefNumber")); }
Te3_Label *TFormMainProbe::SenderLabel() const { return Named<Te3_Label>(QStringLiteral("lblSender")); }
Te3_Label *TFormMainProbe::AccountsLabel() const { return Named<Te3_Label>(QStringLiteral("lblAccounts")); }

Te3_Panel *TFormMainProbe::MainFeesPanel() const { return Named<Te3_Panel>(QStringLiteral("pnlMainFees")); }
// MainFees is the payment list. The tests click its column 0 at row FixedRows() plus the payment
// index, so its fixed rows shift every payment row; for example, the second payment is FixedRows()
// + 1.
Te3_DLDrawGrid *TFormMainProbe::MainFees() const { return Named<Te3_DLDrawGrid>(QStringLiteral("ddgMainFees")); }
Te3_SpeedButton *TFormMainProbe::AddButton() const { return Named<Te3_SpeedButton>(QStringLiteral("spbAdd")); }
Te3_SpeedButton *TFormMainProbe::CancelButton() const { return Named<Te3_SpeedButton>(QStringLiteral("spbCancel")); }
Te3_SpeedButton *TFormMainProbe::DeleteButton() const { return Named<Te3_SpeedButton>(QStringLiteral("spbDel")); }
Te3_SpeedButton *TFormMainProbe::SaveButton() const { return Named<Te3_SpeedButton>(QStringLiteral("spbSave")); }
// The tests drag this splitter by 100 and then by -150 pixels to resize MainFeesPanel. They then
// check that Cancel and Delete still span Add's width, with a 4-pixel gap between them.
TSplitter *TFormMainProbe::Splitter() const { return Named<TSplitter>(QStringLiteral("splMain")); }
TStatusBar *TFormMainProbe::StatusBar() const { return Named<TStatusBar>(QStringLiteral("stbMain")); }

Te3_RadioButton *TFormMainProbe::JQButton() const { return Named<Te3_RadioButton>(QStringLiteral("rbnJQ")); }
Te3_RadioButton *TFormMainProbe::PCTButton() const { return Named<Te3_RadioButton>(QStringLiteral("rbnPCT")); }
Te3_RadioButton *TFormMainProbe::UPPButton() const { return Named<Te3_RadioButton>(QStringLiteral("rbnUPP")); }
Te3_Edit *TFormMainProbe::AppNumber() const { return Named<Te3_Edit>(QStringLiteral("edAppNumber")); }
Te3_Edit *TFormMainProbe::PatentNumber() const { return Named<Te3_Edit>(QStringLiteral("edPatentNumber")); }
Te3_Edit *TFormMainProbe::Applicant() const { return Named<Te3_Edit>(QStringLiteral("edApplicant")); }
Te3_DateEdit *TFormMainProbe::DueDate() const { return Named<Te3_DateEdit>(QStringLiteral("edDueDate")); }
Te3_Label *TFormMainProbe::AppNumberLabel() const { return Named<Te3_Label>(QStringLiteral("lblAppNumber")); }
Te3_Label *TFormMainProbe::PatentNumberLabel() const { return Named<Te3_Label>(QStringLiteral("lblPatentNumber")); }
Te3_Label *TFormMainProbe::ApplicantLabel() const { return Named<Te3_Label>(QStringLiteral("lblApplicant")); }
Te3_Label *TFormMainProbe::DueDateLabel() const { return Named<Te3_Label>(QStringLiteral("lblDueDate")); }
Te3_Edit *TFormMainProbe::FileRef() const { return Named<Te3_Edit>(QStringLiteral("edFileRef")); }
Te3_Label *TFormMainProbe::FileRefLabel() const { return Named<Te3_Label>(QStringLiteral("lblFileRef")); }
// TotalValue is a label, not an edit, so the tests read its caption to check the formatted total,
// fee count and currency after an edit.
Te3_Label *TFormMainProbe::TotalValue() const { return Named<Te3_Label>(QStringLiteral("lblTotalValue")); }

Te3_PageControl *TFormMainProbe::Pages() const { return Named<Te3_PageControl>(QStringLiteral("pgcMain")); }
Te3_TabSheet *TFormMainProbe::FeesPage() const { return Named<Te3_TabSheet>(QStringLiteral("tsFees")); }
Te3_TabSheet *TFormMainProbe::StatesPage() const { return Named<Te3_TabSheet>(QStringLiteral("tsStates")); }
Te3_ComboBox *TFormMainProbe::FeeFilter() const { return Named<Te3_ComboBox>(QStringLiteral("cmbFeeFilter")); }
// DetailFees is the fee grid behind the real-input tests. Its per-column editors come from
// Columns().GetColumn(column)->Editor(), and the current row is Row() counted from FixedRows().
Te3_DLDrawGrid *TFormMainProbe::DetailFees() const { return Named<Te3_DLDrawGrid>(QStringLiteral("ddgDetailFees")); }
Te3_RadioButton *TFormMainProbe::AllStates() const { return Named<Te3_RadioButton>(QStringLiteral("rbnAllStates")); }
Te3_RadioButton *TFormMainProbe::SelectedStates() const
{
    return Named<Te3_RadioButton>(QStringLiteral("rbnSelectedStates"));
}
Te3_Label *TFormMainProbe::StatesCount() const { return Named<Te3_Label>(QStringLiteral("lblStatesCount")); }
Te3_CheckScrollBox *TFormMainProbe::StatesBox() const { return Named<Te3_CheckScrollBox>(QStringLiteral("csbStates")); }

// Actions are looked up by name like widgets. This lets a test read CancelOneAction's Enabled() to
// see whether an edit is pending, as the commit and Escape tests do.
TAction *TFormMainProbe::NewDocumentAction() const { return Named<TAction>(QStringLiteral("actNewDocument")); }
TAction *TFormMainProbe::OpenDocumentAction() const { return Named<TAction>(QStringLiteral("actOpenDocument")); }
TAction *TFormMainProbe::SaveDocumentAction() const { return Named<TAction>(QStringLiteral("actSaveDocument")); }
TAction *TFormMainProbe::NewPaymentAction() const { return Named<TAction>(QStringLiteral("actNewPayment")); }
TAction *TFormMainProbe::CancelOneAction() const { return Named<TAction>(QStringLiteral("actCancelOne")); }
TAction *TFormMainProbe::DeletePaymentAction() const { return Named<TAction>(QStringLiteral("actDeletePayment")); }

// Menu entries are also reached by object name. The tests call trigger() on FiltersItem and
// TemplatesItem directly instead of opening the menu with keys.
TMenuItem *TFormMainProbe::FileMenu() const { return Named<TMenuItem>(QStringLiteral("mniFile")); }
TMenuItem *TFormMainProbe::NewItem() const { return Named<TMenuItem>(QStringLiteral("mniNew")); }
// The key keeps the form's own spelling with an upper-case "AS", and it must match that name
// exactly.
TMenuItem *TFormMainProbe::SaveAsItem() const { return Named<TMenuItem>(QStringLiteral("mniSaveAS")); }
TMenuItem *TFormMainProbe::ImportCsvItem() const { return Named<TMenuItem>(QStringLiteral("mniImportCsv")); }
TMenuItem *TFormMainProbe::ExportCsvItem() const { return Named<TMenuItem>(QStringLiteral("mniExportCsv")); }
TMenuItem *TFormMainProbe::ExportCPAItem() const { return Named<TMenuItem>(QStringLiteral("mniExportCPA")); }
TMenuItem *TFormMainProbe::PrintPreviewItem() const { return Named<TMenuItem>(QStringLiteral("mniPrintPreview")); }
TMenuItem *TFormMainProbe::ExitItem() const { return Named<TMenuItem>(QStringLiteral("mniExit")); }
TMenuItem *TFormMainProbe::ToolsMenu() const { return Named<TMenuItem>(QStringLiteral("mniTools")); }
TMenuItem *TFormMainProbe::LiveUpdateItem() const { return Named<TMenuItem>(QStringLiteral("mniLiveUpdate")); }
TMenuItem *TFormMainProbe::TemplatesItem() const { return Named<TMenuItem>(QStringLiteral("mniTemplates")); }
TMenuItem *TFormMainProbe::FiltersItem() const { return Named<TMenuItem>(QStringLiteral("mniFilters")); }
TMenuItem *TFormMainProbe::CreateUpdateItem() const { return Named<TMenuItem>(QStringLiteral("mniCreateUpdate")); }
TMenuItem *TFormMainProbe::ManualItem() const { return Named<TMenuItem>(QStringLiteral("mniManual")); }
