/*
 * Builds and drives a batch payment window: the constructor lays out a header row, a payment list
 * beside a splitter, an entry panel and a page control with fee and state pages, then binds
 * actions and control events to the form's methods. Each command asks the model (Model()) which
 * states, questions and deletions apply, while the form reads and writes the widgets and shows the
 * dialogs. Entry change handlers are detached while the code writes fields itself, so only typing
 * marks a payment edited; THandlerPause and TScopeExit put handlers back even when an exception
 * ends the scope. Follow-up work such as first activation, duplicate-number questions, zero-amount
 * warnings and PCT mask changes is queued, so it runs after the current event has returned.
 */
#include "FormMain.h"

#include "AppNumberRules.h"
#include "ApplicationTitle.h"
#include "BatchGridLists.h"
#include "Clock.h"
#include "EIniFileError.h"
#include "FeeSelection.h"
#include "FormMainMetrics.h"
#include "GridImageHandler.h"
#include "IniFileErrorText.h"
#include "LUUtils.h"
#include "LongWork.h"
#include "MLTranslate.h"
#include "MainDocument.h"
#include "MainIniStorage.h"
#include "MessageNotifier.h"
#include "MessageTexts.h"
#include "ProgramGlobals.h"
#include "TAction.h"
#include "TActionList.h"
#include "TBusyPresenter.h"
#include "TFileChooser.h"
#include "TFormLog.h"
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

#include <QFileInfo>
#include <QKeySequence>
#include <QShowEvent>

#include <algorithm>
#include <utility>

namespace {

using namespace FormMainMetrics;

// Creates a label one row high with its caption centred vertically; the caller still links it to
// its field with SetFocusControl.
Te3_Label *FieldLabel(QWidget *parent, const QString &name, const QString &caption, int left, int top, int width)
{
    auto *label = CreateNamed<Te3_Label>(parent, name);
    label->SetBounds(left, top, width, RowHeight);
    label->SetLabelLayout(tlCenter);
    label->SetCaption(caption);
    return label;
}

// A maxLength of zero or less leaves the edit's own length limit untouched.
Te3_Edit *StringEdit(QWidget *parent, const QString &name, int left, int top, int width, int maxLength = 0)
{
    auto *edit = CreateNamed<Te3_Edit>(parent, name);
    edit->SetBounds(left, top, width, RowHeight);
    if (maxLength > 0)
        edit->SetMaxLength(maxLength);
    return edit;
}

// Keeps two buttons of a row side by side at equal widths across their
// container, with its margin at both ends and between them, whenever the
// container's width changes (the payment list widened by its splitter).
class TSideBySide final : public QObject
{
public:
    // The gap is taken from the left button's x at creation, so the layout given to the buttons
    // before this object is made sets the margin used from then on; parenting to the row ties this
    // filter's lifetime to the row's.
    TSideBySide(Te3_Panel *row, Te3_SpeedButton *left, Te3_SpeedButton *right)
        : QObject(row), m_row(row), m_left(left), m_right(right)
    {
        m_margin = left->x();
        row->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            // With a row 260 wide and a margin of 4, width is (260 - 12) / 2 = 124, so the left
            // button spans 4 to 128 and the right one 132 to 256. With 261 the division drops the
            // odd pixel and the right button takes it (125), keeping the last margin exact.
            const int width = (m_row->width() - 3 * m_margin) / 2;
            m_left->SetBounds(m_margin, m_left->y(), width, m_left->height());
            m_right->SetBounds(2 * m_margin + width, m_right->y(), m_row->width() - 3 * m_margin - width,
                               m_right->height());
        }
        // Returning false lets the row handle its resize as usual; the filter only rearranges the
        // buttons.
        return false;
    }

private:
    Te3_Panel *m_row;
    Te3_SpeedButton *m_left;
    Te3_SpeedButton *m_right;
    int m_margin = 0;
};

// A button bound to `action`; its own caption and hint are set after the
// binding, which writes the action's into it.
Te3_SpeedButton *Button(QWidget *parent, const QString &name, TAction *action, int left, int top, int width)
{
    // Every button is 25 high whatever the row; only position and width come from the caller.
    auto *button = CreateNamed<Te3_SpeedButton>(parent, name);
    button->SetBounds(left, top, width, 25);
    // The stored default of the form description, not the constructor's.
    button->SetSpacing(1);
    action->AddControl(button, button->OnClick);
    return button;
}

// The action belongs to the list, so the list's lifetime decides the action's; the shortcut works
// wherever the list's actions are active, whether or not a button shows it.
TAction *Action(TActionList *list, const QString &name, const QString &caption, const QKeySequence &shortCut)
{
    auto *action = CreateNamed<TAction>(list, name);
    action->SetCaption(caption);
    action->SetShortCut(shortCut);
    return action;
}

// Starts at the parent's full width and the given height; the alignment then decides the final
// geometry, so only the height really matters for top and bottom panels.
Te3_Panel *PlainPanel(QWidget *parent, const QString &name, TAlign align, int height)
{
    auto *panel = CreateNamed<Te3_Panel>(parent, name);
    panel->SetBevelOuter(bvNone);
    panel->SetBounds(0, 0, parent->width(), height);
    panel->SetAlign(align);
    return panel;
}

// Both list grids select whole rows and allow column dragging, which the OnChangeColSize handlers
// record in the layout store; only a vertical scroll bar is offered.
Te3_DLDrawGrid *ListGrid(QWidget *parent, const QString &name)
{
    auto *grid = CreateNamed<Te3_DLDrawGrid>(parent, name);
    grid->SetAlign(alClient);
    grid->SetOptions(GridOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goDrawFocusSelected,
                                  goColSizing, goRowSelect}));
    grid->SetTitleVisible(true);
    grid->SetDefaultDrawing(false);
    grid->SetShowHint(true);
    grid->SetScrollBars(ssVertical);
    return grid;
}

// Index 0 is "Yes", which is why callers compare the dialog's answer with 0.
const QStringList YesNo = {QStringLiteral("&Yes"), QStringLiteral("&No")};

// Takes a handler off for the length of a scope and gives it back at its
// end, also when the scope ends by an exception.
template <class Handler>
class THandlerPause
{
public:
    // std::exchange stores a default-constructed, empty handler in place of the caller's and keeps
    // the old one; the destructor moves it back. The handler object must outlive the pause, and
    // copying is deleted so the restore happens exactly once.
    explicit THandlerPause(Handler &handler) : m_handler(handler), m_saved(std::exchange(handler, Handler())) {}
    ~THandlerPause() { m_handler = std::move(m_saved); }
    THandlerPause(const THandlerPause &) = delete;
    THandlerPause &operator=(const THandlerPause &) = delete;

private:
    Handler &m_handler;
    Handler m_saved;
};

// Runs `work` when the scope ends, also by an exception.
class TScopeExit
{
public:
    // The work runs from a destructor, which is implicitly noexcept: if it throws, std::terminate
    // is called rather than the exception travelling on.
    explicit TScopeExit(std::function<void()> work) : m_work(std::move(work)) {}
    ~TScopeExit() { m_work(); }
    TScopeExit(const TScopeExit &) = delete;
    TScopeExit &operator=(const TScopeExit &) = delete;

private:
    std::function<void()> m_work;
};

// Does nothing for a hidden, disabled or unfocusable control, so callers can aim it at controls on
// pages or in states that may not take focus.
void FocusIfPossible(QWidget *widget)
{
    if (widget->isVisible() && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus)
        widget->setFocus(Qt::OtherFocusReason);
}

} // namespace

// The order of the steps matters: actions exist before the buttons bound to them, the top and
// header panels before pnlMain whose height subtracts them, the payment list before the splitter
// placed at its right edge, and the entry panel and total panel before the pages sized between
// them. Handlers are connected only once every control exists.
TFormMain::TFormMain(QWidget *owner) : TMLForm(owner), m_model(std::make_unique<TMainWindowModel>())
{
    setObjectName(QStringLiteral("FormMain"));
    SetCaption(QStringLiteral("Ostrand Online Brenvik Tool"));
    SetClientSize(MinimumWidth, 640);
    setMinimumSize(MinimumWidth, MinimumHeight);

    CreateActions();
    CreateMenu();
    CreateTop();
    CreateHeader();
    stbMain = CreateNamed<TStatusBar>(this, QStringLiteral("stbMain"));
    stbMain->SetBounds(0, ClientHeight() - 19, ClientWidth(), 19);
    // The busy presenter is handed the status bar, so it can only be made after stbMain.
    m_busy = std::make_unique<TBusyPresenter>(stbMain);
    // With the initial client height of 640, a 33-high top panel and a 50-high header this gives
    // 640 - 19 - 33 - 50 = 538; alClient then keeps it filling the space.
    pnlMain = PlainPanel(this, QStringLiteral("pnlMain"), alClient, ClientHeight() - 19 - pnlTop->height()
                                                                          - pnlHeader->height());
    CreatePaymentList();
    splMain = CreateNamed<TSplitter>(pnlMain, QStringLiteral("splMain"));
    splMain->SetBounds(pnlMainFees->width(), 0, 3, pnlMain->height());
    // The splitter cannot shrink the payment list below the same minimum width the list panel
    // itself keeps.
    splMain->SetMinSize(MainFeesMinWidth);
    pnlDetailFees = PlainPanel(pnlMain, QStringLiteral("pnlDetailFees"), alClient, pnlMain->height());
    CreateEntry();
    CreatePages();
    ConnectHandlers();
    KeepFitting();
    endLoad();
}

void TFormMain::CreateActions()
{
    // The action list is a child of the form; CreateTop and CreatePaymentList bind their buttons
    // to the actions made here, so this must run first.
    aclMain = new TActionList(this);
    aclMain->setObjectName(QStringLiteral("aclMain"));
    actNewDocument = Action(aclMain, QStringLiteral("actNewDocument"), QStringLiteral("New batch"),
                            QKeySequence(Qt::CTRL | Qt::Key_N));
    actOpenDocument = Action(aclMain, QStringLiteral("actOpenDocument"), QStringLiteral("Open"),
                             QKeySequence(Qt::CTRL | Qt::Key_O));
    actSaveDocument = Action(aclMain, QStringLiteral("actSaveDocument"), QStringLiteral("Save"),
                             QKeySequence(Qt::CTRL | Qt::Key_S));
    actNewPayment = Action(aclMain, QStringLiteral("actNewPayment"), QStringLiteral("Add application / patent"),
                           QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
    actCancelOne = Action(aclMain, QStringLiteral("actCancelOne"), QStringLiteral("Cancel"),
                          QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
    actDeletePayment = Action(aclMain, QStringLiteral("actDeletePayment"), QStringLiteral("Delete"),
                              QKeySequence(Qt::CTRL | Qt::Key_D));
}

// Three buttons 90 wide at 4, 98 and 192 leave a gap of 4 between them; each caption is set after
// Button because the action binding writes the action's caption first.
void TFormMain::CreateTop()
{
    pnlTop = CreateNamed<Te3_Panel>(this, QStringLiteral("pnlTop"));
    pnlTop->SetBounds(0, 0, ClientWidth(), 33);
    pnlTop->SetAlign(alTop);
    spbNew = Button(pnlTop, QStringLiteral("spbNew"), actNewDocument, 4, 4, 90);
    spbNew->SetCaption(QStringLiteral("New batch"));
    spbOpen = Button(pnlTop, QStringLiteral("spbOpen"), actOpenDocument, 98, 4, 90);
    spbOpen->SetCaption(QStringLiteral("Open"));
    spbSave = Button(pnlTop, QStringLiteral("spbSave"), actSaveDocument, 192, 4, 90);
    spbSave->SetCaption(QStringLiteral("Save"));
}

void TFormMain::CreateHeader()
{
    // Each header field below its label, so that longer translations keep
    // their room.
    pnlHeader = CreateNamed<Te3_Panel>(this, QStringLiteral("pnlHeader"));
    // The header sits just below the 33-high top panel; labels at y 3 and fields at y 24 fill its
    // 50 pixels.
    pnlHeader->SetBounds(0, 33, ClientWidth(), 50);
    pnlHeader->SetAlign(alTop);
    lblBatchRefNumber = FieldLabel(pnlHeader, QStringLiteral("lblBatchRefNumber"),
                                   QStringLiteral("Batch payment reference:"), 8, 3, 240);
    edtBatchRefNumber = StringEdit(pnlHeader, QStringLiteral("edtBatchRefNumber"), 8, 24, 240);
    lblBatchRefNumber->SetFocusControl(edtBatchRefNumber);
    lblSender = FieldLabel(pnlHeader, QStringLiteral("lblSender"), QStringLiteral("Name of sender: "), 260, 3, 330);
    edSender = StringEdit(pnlHeader, QStringLiteral("edSender"), 260, 24, 330);
    lblSender->SetFocusControl(edSender);
    lblAccounts = FieldLabel(pnlHeader, QStringLiteral("lblAccounts"), QStringLiteral("Deposit account: "), 602, 3,
                             390);
    // A drop-down list only lets the user pick existing lines, and sorting means a line's index
    // changes whenever a line is added, which OpenDocument allows for by looking the account up
    // again.
    cmbAccounts = CreateNamed<Te3_ComboBox>(pnlHeader, QStringLiteral("cmbAccounts"), csDropDownList);
    cmbAccounts->SetBounds(602, 24, 390, RowHeight);
    cmbAccounts->SetSorted(true);
    lblAccounts->SetFocusControl(cmbAccounts);
}

void TFormMain::CreatePaymentList()
{
    // The panel width is held between MainFeesMinWidth and MainFeesMaxWidth however far the
    // splitter moves.
    pnlMainFees = CreateNamed<Te3_Panel>(pnlMain, QStringLiteral("pnlMainFees"));
    pnlMainFees->SetBevelOuter(bvNone);
    pnlMainFees->SetBounds(0, 0, 260, pnlMain->height());
    pnlMainFees->SetAlign(alLeft);
    pnlMainFees->setMinimumWidth(MainFeesMinWidth);
    pnlMainFees->setMaximumWidth(MainFeesMaxWidth);
    // "Add" across the panel, "Cancel" and "Delete" side by side below it.
    pnlPaymentButtons = PlainPanel(pnlMainFees, QStringLiteral("pnlPaymentButtons"), alTop, 58);
    // At 4 with width 252 the button fills the 260-wide panel with a margin of 4 on each side; the
    // right anchor keeps that as the splitter widens the panel.
    spbAdd = Button(pnlPaymentButtons, QStringLiteral("spbAdd"), actNewPayment, 4, 3, 252);
    spbAdd->SetAnchors(akLeft | akTop | akRight);
    spbAdd->SetCaption(QStringLiteral("Add application / patent"));
    spbAdd->SetHint(QStringLiteral("Add application"));
    // The positions 4 and 132 with width 124 are exactly what TSideBySide computes for a 260-wide
    // row with margin 4, so nothing moves at the first resize.
    spbCancel = Button(pnlPaymentButtons, QStringLiteral("spbCancel"), actCancelOne, 4, 30, 124);
    spbCancel->SetCaption(QStringLiteral("Cancel"));
    spbCancel->SetHint(QStringLiteral("Cancel"));
    spbDel = Button(pnlPaymentButtons, QStringLiteral("spbDel"), actDeletePayment, 132, 30, 124);
    // Made after spbCancel has its bounds because it reads the margin from that button's x; the
    // row owns it, so it needs no delete.
    new TSideBySide(pnlPaymentButtons, spbCancel, spbDel);
    spbDel->SetCaption(QStringLiteral("Delete"));
    spbDel->SetHint(QStringLiteral("Delete selected payment"));
    ddgMainFees = ListGrid(pnlMainFees, QStringLiteral("ddgMainFees"));
    // No label names it: a screen reader reads it by this name.
    ddgMainFees->setAccessibleName(MessageText(QStringLiteral("Payments")));
}

void TFormMain::CreateEntry()
{
    // Panel5 holds the procedure buttons at y 6 and three field rows at y 34, 61 and 88, 27 pixels
    // apart.
    Panel5 = CreateNamed<Te3_Panel>(pnlDetailFees, QStringLiteral("Panel5"));
    Panel5->SetBounds(0, 0, pnlDetailFees->width(), 118);
    Panel5->SetAlign(alTop);

    pnlProcedure = CreateNamed<Te3_Panel>(Panel5, QStringLiteral("pnlProcedure"));
    pnlProcedure->SetBevelOuter(bvNone);
    pnlProcedure->SetBounds(FieldLeft, 6, 180, RowHeight);
    // JQ starts checked, matching the JQ number mask the application number edit gets below.
    rbnJQ = CreateNamed<Te3_RadioButton>(pnlProcedure, QStringLiteral("rbnJQ"));
    rbnJQ->SetBounds(0, 2, 50, 17);
    rbnJQ->SetCaption(QStringLiteral("JQ"));
    rbnJQ->SetChecked(true);
    rbnPCT = CreateNamed<Te3_RadioButton>(pnlProcedure, QStringLiteral("rbnPCT"));
    rbnPCT->SetBounds(60, 2, 55, 17);
    rbnPCT->SetCaption(QStringLiteral("PCT"));
    rbnUPP = CreateNamed<Te3_RadioButton>(pnlProcedure, QStringLiteral("rbnUPP"));
    rbnUPP->SetBounds(125, 2, 50, 17);
    rbnUPP->SetCaption(QStringLiteral("UP"));

    lblAppNumber = FieldLabel(Panel5, QStringLiteral("lblAppNumber"), QStringLiteral("Application number:"), LabelLeft,
                              34, LabelWidth);
    edAppNumber = StringEdit(Panel5, QStringLiteral("edAppNumber"), FieldLeft, 34, 140);
    // Masked, upper-cased input limited to 12 characters; the mask is replaced by ChooseProcedure,
    // ShowPayment and UpdatePctMask as the procedure changes.
    edAppNumber->SetEditType(TEditTypes::etMasked);
    edAppNumber->SetCharCase(ecUpperCase);
    edAppNumber->SetEditMask(JQNumberMask());
    edAppNumber->SetMaxLength(12);
    lblAppNumber->SetFocusControl(edAppNumber);
    lblPatentNumber = FieldLabel(Panel5, QStringLiteral("lblPatentNumber"), QStringLiteral("Patent number:"),
                                 SecondLabelLeft, 34, SecondLabelWidth);
    edPatentNumber = StringEdit(Panel5, QStringLiteral("edPatentNumber"), SecondFieldLeft, 34, 100);
    edPatentNumber->SetEditType(TEditTypes::etMasked);
    edPatentNumber->SetCharCase(ecUpperCase);
    edPatentNumber->SetEditMask(QStringLiteral("JQ9999999"));
    edPatentNumber->SetMaxLength(9);
    lblPatentNumber->SetFocusControl(edPatentNumber);

    lblApplicant = FieldLabel(Panel5, QStringLiteral("lblApplicant"), QStringLiteral("Applicant/proprietor name:"),
                              LabelLeft, 61, LabelWidth);
    // This width makes the applicant edit end exactly where the file reference edit ends
    // (SecondFieldLeft plus 230); its text is limited to 40 characters.
    edApplicant = StringEdit(Panel5, QStringLiteral("edApplicant"), FieldLeft, 61, SecondFieldLeft + 230 - FieldLeft,
                             40);
    lblApplicant->SetFocusControl(edApplicant);

    lblDueDate = FieldLabel(Panel5, QStringLiteral("lblDueDate"), QStringLiteral("Payable by:"), LabelLeft, 88,
                            LabelWidth);
    edDueDate = CreateNamed<Te3_DateEdit>(Panel5, QStringLiteral("edDueDate"));
    edDueDate->SetBounds(FieldLeft, 88, 140, RowHeight);
    edDueDate->SetDefaultFormat(QStringLiteral("dd.mm.yyyy"));
    lblDueDate->SetFocusControl(edDueDate);
    lblFileRef = FieldLabel(Panel5, QStringLiteral("lblFileRef"), QStringLiteral("File reference:"), SecondLabelLeft,
                            88, SecondLabelWidth);
    edFileRef = StringEdit(Panel5, QStringLiteral("edFileRef"), SecondFieldLeft, 88, 230, 30);
    lblFileRef->SetFocusControl(edFileRef);

    // pnlTotal is made here, before CreatePages, because the page control's height subtracts its
    // height.
    pnlTotal = PlainPanel(pnlDetailFees, QStringLiteral("pnlTotal"), alBottom, 24);
    lblTotalValue = CreateNamed<Te3_Label>(pnlTotal, QStringLiteral("lblTotalValue"));
    // Anchored on both sides, the bold right-justified total stays 8 pixels from each edge of its
    // panel as it widens.
    lblTotalValue->SetBounds(8, 3, pnlTotal->width() - 16, 18);
    lblTotalValue->SetAnchors(akLeft | akTop | akRight);
    lblTotalValue->SetAlignment(taRightJustify);
    lblTotalValue->SetLabelLayout(tlCenter);
    QFont bold = lblTotalValue->font();
    bold.setBold(true);
    lblTotalValue->setFont(bold);
}

void TFormMain::CreatePages()
{
    pgcMain = CreateNamed<Te3_PageControl>(pnlDetailFees, QStringLiteral("pgcMain"));
    // The explicit bounds fill the space between Panel5 and pnlTotal; alClient keeps that true
    // after resizes.
    pgcMain->SetBounds(0, Panel5->height(), pnlDetailFees->width(),
                       pnlDetailFees->height() - Panel5->height() - pnlTotal->height());
    pgcMain->SetAlign(alClient);
    tsFees = CreateNamed<Te3_TabSheet>(pgcMain, QStringLiteral("tsFees"));
    tsFees->SetCaption(QStringLiteral("Fees/Filters"));
    // A 29-high row above the fee grid holds the fee filter; FillFilterCombo fills it later.
    pnlFeeFilter = PlainPanel(tsFees, QStringLiteral("pnlFeeFilter"), alTop, 29);
    cmbFeeFilter = CreateNamed<Te3_ComboBox>(pnlFeeFilter, QStringLiteral("cmbFeeFilter"), csDropDownList);
    cmbFeeFilter->SetBounds(4, 4, 330, RowHeight);
    ddgDetailFees = ListGrid(tsFees, QStringLiteral("ddgDetailFees"));

    tsStates = CreateNamed<Te3_TabSheet>(pgcMain, QStringLiteral("tsStates"));
    tsStates->SetCaption(QStringLiteral("States"));
    pnlStatesChoice = PlainPanel(tsStates, QStringLiteral("pnlStatesChoice"), alTop, 50);
    rbnAllStates = CreateNamed<Te3_RadioButton>(pnlStatesChoice, QStringLiteral("rbnAllStates"));
    rbnAllStates->SetBounds(4, 4, 400, 17);
    rbnAllStates->SetCaption(QStringLiteral("All States"));
    rbnSelectedStates = CreateNamed<Te3_RadioButton>(pnlStatesChoice, QStringLiteral("rbnSelectedStates"));
    rbnSelectedStates->SetBounds(4, 26, 400, 17);
    rbnSelectedStates->SetCaption(QStringLiteral("Selected States"));
    lblStatesCount = CreateNamed<Te3_Label>(pnlStatesChoice, QStringLiteral("lblStatesCount"));
    lblStatesCount->SetBounds(420, 26, 200, 17);
    // The states are shown as a sorted check list in three columns below the all/selected choice.
    csbStates = CreateNamed<Te3_CheckScrollBox>(tsStates, QStringLiteral("csbStates"));
    csbStates->SetAlign(alClient);
    csbStates->SetColumns(3);
    csbStates->SetSorted(true);
    pgcMain->SetActivePage(tsFees);
}

// Both header edits and the account combo share one handler that tells the model the header
// changed. Column and splitter moves mark their part of the layout as changed by the user. The
// entry change handlers are attached last through SetEntryChangeHandler, which also sets the flag
// other methods use to restore them.
void TFormMain::ConnectHandlers()
{
    actNewDocument->OnExecute = [this] { actNewDocumentExecute(); };
    actOpenDocument->OnExecute = [this] { actOpenDocumentExecute(); };
    actSaveDocument->OnExecute = [this] { actSaveDocumentExecute(); };
    actNewPayment->OnExecute = [this] { actNewPaymentExecute(); };
    actCancelOne->OnExecute = [this] { actCancelOneExecute(); };
    actDeletePayment->OnExecute = [this] { actDeletePaymentExecute(); };
    for (Te3_Edit *edit : {edtBatchRefNumber, edSender})
        edit->OnChange = [this] { edtBatchRefNumberChange(); };
    cmbAccounts->OnChange = [this] { edtBatchRefNumberChange(); };
    rbnJQ->OnClick = [this] { ChooseProcedure(TProcedure::JQ); };
    rbnPCT->OnClick = [this] { ChooseProcedure(TProcedure::PCT); };
    rbnUPP->OnClick = [this] { ChooseProcedure(TProcedure::Unitary); };
    edDueDate->OnExit = [this] { edDueDateExit(); };
    // The grid's column and row arguments are not needed: the handler reads the grid's current row
    // itself.
    ddgMainFees->OnSelectCell = [this](int, int, bool &CanSelect) { ddgMainFeesSelectCell(CanSelect); };
    ddgMainFees->OnDLClick = [this](int, int row) { ddgMainFeesDLClick(row); };
    ConnectFeeHandlers();
    OnCloseQuery = [this](bool &CanClose) { FormCloseQuery(CanClose); };
    OnActivate = [this] { NoteLayoutShown(); };
    ddgMainFees->OnChangeColSize = [this] { m_layoutStore.UserChanged(TWindowLayoutStore::MainColumns); };
    ddgDetailFees->OnChangeColSize = [this] { m_layoutStore.UserChanged(TWindowLayoutStore::DetailColumns); };
    splMain->OnMoved = [this] { m_layoutStore.UserChanged(TWindowLayoutStore::MainFeesPanel); };
    SetEntryChangeHandler(true);
}

// Fills what needs settings and data: the header from the settings, the status text for the mode,
// the filter lines, and the data lists both grids draw from. The layout is loaded before
// UpdateControls so the first enabling happens on the final geometry.
void TFormMain::FormCreate()
{
    FillHeader(false);
    const TMainIniStorage &settings = MainIniStorage();
    stbMain->SetPanelText(
        MessageText(settings.AdminMode ? QStringLiteral("Administrator mode") : QStringLiteral("User mode")));
    FillFilterCombo();
    ddgMainFees->SetDataList(&PaymentList());
    ddgDetailFees->SetDataList(&FeeList());
    m_imageHandler = std::make_unique<TGridImageHandler>();
    // The lambda reads m_imageHandler each time, so it must not run after the destructor resets
    // that handler; the destructor detaches the grids' data first.
    ddgDetailFees->OnGetImage = [this](QObject *Sender, const QString &Name, const QPixmap *&Bitmap) {
        m_imageHandler->GetImage(Sender, Name, Bitmap);
    };
    // -1 means no fee column is remembered yet.
    LastFeeColumn = -1;
    LoadLayout();
    UpdateControls(true);
    pgcMain->SetActivePage(tsFees);
    UpdateCaption();
    edDueDate->SetLanguage(DateLanguageOfCode(settings.Language));
}

TFormMain::~TFormMain()
{
    // The grids outlive the model's sources.
    ddgMainFees->SetDataList(nullptr);
    ddgDetailFees->SetDataList(nullptr);
    // Reset explicitly so the handler and the model go in this order, after the grids were
    // detached, instead of in member destruction order.
    m_imageHandler.reset();
    m_model.reset();
}

void TFormMain::showEvent(QShowEvent *event)
{
    TMLForm::showEvent(event);
    // The first activation's work (the live-update offer, the settings
    // dialog) runs once the window is on the screen: one queued call, never
    // again when the window is activated after a modal dialog.
    if (FirstActivation && !m_activationQueued) {
        // Set before queuing so a second show before the call runs queues nothing more.
        m_activationQueued = true;
        QMetaObject::invokeMethod(this, [this] { FormActivate(); }, Qt::QueuedConnection);
    }
}

void TFormMain::FormActivate()
{
    // A window closed before its queued activation came offers nothing.
    if (!FirstActivation || !isVisible())
        return;
    // Cleared first, so any later call, queued or direct, does nothing even if the steps below
    // open dialogs that activate the window again.
    FirstActivation = false;
    CheckLiveUpdate(true);
    const TMainIniStorage &settings = MainIniStorage();
    // When the sender name or deposit accounts in the settings are incomplete, the deposit
    // accounts dialog opens at once.
    if (SettingsIncomplete(settings.SenderName, settings.DepAccounts))
        mniDepositAccountsClick();
}

void TFormMain::FormCloseQuery(bool &CanClose)
{
    // A failing save check ends the query by its exception: the window stays.
    CanClose = false;
    // ClosingWithoutQuestions skips the save question entirely; otherwise ConfirmSave's answer
    // decides.
    CanClose = ClosingWithoutQuestions || ConfirmSave();
}

// --- Header --------------------------------------------------------------

void TFormMain::FillHeader(bool fromSettings)
{
    // fromSettings true keeps a sender the user typed unless it is blank and keeps the batch
    // reference; false resets both to the settings' sender and an empty reference.
    const QString senderName = MainIniStorage().SenderName;
    // Read before SetItems replaces the lines, so the chosen line can be found again in the new
    // list.
    const QString chosenLine = cmbAccounts->Text();
    if (fromSettings) {
        if (edSender->Text().trimmed().isEmpty())
            edSender->SetText(senderName);
        Model().HeaderChanged();
    } else {
        edtBatchRefNumber->SetText(QString());
        edSender->SetText(senderName);
    }
    cmbAccounts->SetItems(TBatchSession::AccountLines());
    cmbAccounts->SetItemIndex(
        TBatchSession::AccountLineToChoose(cmbAccounts->Items().Strings(), chosenLine, fromSettings));
}

void TFormMain::edtBatchRefNumberChange()
{
    Model().HeaderChanged();
}

QString TFormMain::AccountLine() const
{
    // Gives an empty string when no line is chosen, rather than whatever text the combo shows.
    return cmbAccounts->ItemIndex() < 0 ? QString() : cmbAccounts->Text();
}

void TFormMain::StoreHeader()
{
    Model().Session().StoreHeader(edSender->Text(), AccountLine(), edtBatchRefNumber->Text());
}

// --- State ---------------------------------------------------------------

void TFormMain::UpdateControls(bool withStatesTab)
{
    // The model decides every state from the document and the unitary choice; the widgets only
    // copy the result.
    const TMainControlStates states = Model().ControlStates(rbnUPP->Checked());
    actDeletePayment->SetEnabled(states.DeletePayment);
    actNewPayment->SetEnabled(states.NewPayment);
    actCancelOne->SetEnabled(states.CancelOne);
    actSaveDocument->SetEnabled(states.Document);
    EnableDocumentItems(states.Document);
    for (TControl *control : std::initializer_list<TControl *>{
             ddgMainFees, rbnJQ, rbnPCT, edAppNumber, lblAppNumber, edApplicant, lblApplicant, edDueDate, lblDueDate,
             edFileRef, lblFileRef, ddgDetailFees, cmbFeeFilter, edSender, lblSender, cmbAccounts, lblAccounts,
             edtBatchRefNumber, lblBatchRefNumber})
        control->SetEnabled(control == edAppNumber ? states.AppNumber : states.Document);
    rbnUPP->SetEnabled(states.UnitaryProcedure);
    ShowPatentNumberState();
    // The States tab is shown only when the caller asks and a designation fee is selected;
    // UpdateControls(false) leaves the tab as it is.
    if (withStatesTab)
        tsStates->SetTabVisible(DesignationFeeSelected());
}

void TFormMain::UpdateCaption()
{
    SetCaption(Model().Caption());
}

// --- Batch commands ------------------------------------------------------

bool TFormMain::ConfirmSave()
{
    // A fee amount still in its editor is taken first, so it counts when the model decides whether
    // there is anything to save.
    EndFeeEditor();
    if (!Model().AsksToSave())
        return true;
    QString question = MessageTextWith(QStringLiteral("Save changes to %s document?"), Document().FileName);
    // A batch without a file name yet: no double blank where its name would stand.
    if (Document().FileName.isEmpty())
        question.replace(QStringLiteral("  "), QStringLiteral(" "));
    const int answer = MLMessageDlg(QStringLiteral("FrmMain.csSAVE_DOCUMENT_CONFIRM_MESSAGE"), ApplicationTitle(),
                                    question, {QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("&Cancel")},
                                    mlButtons);
    switch (answer) {
    case 0:
        // The duplicate-number question comes now, not posted: a posted one
        // would open inside the save's own boxes, over one not yet painted.
        if (Model().CommitsFirst())
            CommitEntry(true);
        // SaveDocument throws when the batch check fails or the duplicate log is left, and that
        // exception leaves ConfirmSave as well.
        SaveDocument(false, QString());
        // A cancelled file dialog returns from SaveDocument without saving, so the result comes
        // from the model rather than being true.
        return Model().SavedAfterQuestion();
    case 1:
        return true;
    default:
        // "&Cancel", and a box closed without a button, keep the batch.
        return false;
    }
}

void TFormMain::CloseDocument()
{
    // Moves focus to the fee grid when it can take it, before the fields are cleared.
    FocusIfPossible(ddgDetailFees);
    FillHeader(false);
    Model().ClearBatch();
    {
        // The previous attachment is restored afterwards rather than always re-attaching, so a
        // caller that had detached the handlers keeps them detached.
        const bool attached = m_entryHandlerAttached;
        SetEntryChangeHandler(false);
        const TScopeExit restore([this, attached] { SetEntryChangeHandler(attached); });
        // The entry as at the first start: the JQ number with its mask, not
        // the procedure of the payment shown last.
        rbnJQ->SetChecked(true);
        edAppNumber->SetText(QString());
        edApplicant->SetText(QString());
        edDueDate->SetDate(QDate());
        edFileRef->SetText(QString());
    }
    edSender->SetText(QString());
    lblTotalValue->SetCaption(QString());
    // The batch is closed only after the entry is cleared, then UpdateControls disables everything
    // the document state governs.
    Model().CloseBatch();
    UpdateControls(true);
    UpdateCaption();
}

void TFormMain::actNewDocumentExecute()
{
    // Cancel in the save question keeps the current batch untouched.
    if (!ConfirmSave())
        return;
    try {
        // The old batch is closed and the controls updated before the new one is made, then the
        // header reset and a first payment added through the same path as the Add button.
        Model().CloseBatch();
        UpdateControls(true);
        Model().Session().NewBatch();
        FillHeader(false);
        actNewPaymentExecute();
        cmbFeeFilter->SetItemIndex(0);
        cmbFeeFilterSelect();
        FocusIfPossible(edtBatchRefNumber);
        // Marked modified so that closing an untouched new batch still asks to save.
        Model().SetModified(true);
        UpdateCaption();
    } catch (const EAbort &) {
        CloseDocument();
    } catch (const Exception &error) {
        // No half-made batch stays on the screen, nor the old one unlocked.
        CloseDocument();
        ShowPlainMessage(error.Message());
    }
}

void TFormMain::actOpenDocumentExecute()
{
    if (!ConfirmSave())
        return;
    TFileDialogOptions options;
    options.Title = MessageText(QStringLiteral("Select file"));
    options.Filter = QStringLiteral("xml file (*.xml)|*.XML|Any file (*.*)|*.*");
    // The dialog opens in the folder of the default file name; the filter string pairs
    // descriptions with patterns separated by bars.
    options.InitialDir = QFileInfo(DefaultFileName()).absolutePath();
    const QString fileName = FileChooser().OpenFile(options);
    if (!fileName.isEmpty())
        OpenDocument(fileName);
    // The filter goes back to its first line also when the dialog was cancelled; if OpenDocument
    // throws, this is skipped.
    cmbFeeFilter->SetItemIndex(0);
    cmbFeeFilterSelect();
}

void TFormMain::OpenDocument(const QString &fileName)
{
    // Held for the whole method, including the header and list refresh after loading.
    const TLongWork work(MessageText(QStringLiteral("Opening …")));
    const TOpenedBatch opened = Model().OpenBatch(fileName, cmbAccounts->Items().Strings());
    // A failed open closes the batch first, then rethrows the stored exception if there is one,
    // else shows the model's message if any.
    if (!opened.Opened) {
        CloseDocument();
        if (opened.Error)
            std::rethrow_exception(opened.Error);
        if (!opened.Message.isEmpty())
            ShowPlainMessage(opened.Message);
        return;
    }
    const TOpenedAccount &account = opened.Account;
    {
        // The header shown is the file's, not an edit: it leaves the batch
        // unmodified also when another batch was open before.
        const THandlerPause senderPause(edSender->OnChange);
        const THandlerPause referencePause(edtBatchRefNumber->OnChange);
        const THandlerPause accountPause(cmbAccounts->OnChange);
        edSender->SetText(opened.Sender);
        edtBatchRefNumber->SetText(opened.BatchReference);
        // An account from the file that is not yet among the lines is added, so it can be chosen
        // below.
        if (!account.NewLine.isEmpty())
            cmbAccounts->Items().Add(account.NewLine);
        // By number once the line is in: the combo sorts its lines.
        cmbAccounts->SetItemIndex(account.Account.isEmpty()
                                      ? -1
                                      : AccountLineIndex(cmbAccounts->Items().Strings(), account.Account));
    }

    Model().Fees().ApplyChosenFilter(-1);
    RefreshStates();
    {
        const THandlerPause pause(ddgMainFees->OnSelectCell);
        // With the selection handler paused, selecting the first payment neither commits nor
        // leaves the previous batch's entry.
        SelectPayment(ddgMainFees->FixedRows());
    }
    // Another batch starts at its first fee, wherever the last one was left.
    ddgDetailFees->FocusCell(ddgDetailFees->Col(), ddgDetailFees->FixedRows(), false);
    ddgDetailFees->SetTopRow(ddgDetailFees->FixedRows());
    // The model goes back to browsing only after the first payment and fees are shown, so
    // UpdateControls sees the browsing state.
    Model().Browse();
    UpdateControls(true);
    FocusIfPossible(edtBatchRefNumber);
    UpdateCaption();
    // The settings list every account the combo offers. Written once the
    // batch is shown: a write that fails is reported, in the user's language,
    // over the open batch.
    try {
        TBatchSession::StoreOpenedAccount(account);
    } catch (const EIniFileError &error) {
        ShowPlainMessage(IniFileErrorText(error));
    }
}

QString TFormMain::DefaultFileName()
{
    return Model().Session().DefaultFileName();
}

void TFormMain::actSaveDocumentExecute()
{
    SaveDocument(false, QString());
}

void TFormMain::mniSaveASClick()
{
    SaveDocument(true, QString());
}

void TFormMain::SaveDocument(bool saveAs, const QString &fileName)
{
    // The check throws on any batch problem, and ShowDuplicateLog throws EAbort unless the user
    // confirms, so nothing is written in either case.
    QStringList duplicateNumbers;
    CheckBeforeSave(&duplicateNumbers);
    ShowDuplicateLog(duplicateNumbers);
    // An empty target means a file name must be asked for; a cancelled dialog ends the save
    // without writing.
    QString target = Model().Session().SaveTarget(saveAs, fileName);
    if (target.isEmpty()) {
        const QFileInfo proposal(DefaultFileName());
        TFileDialogOptions options;
        options.Title = MessageText(QStringLiteral("Save file as"));
        options.Filter = QStringLiteral("xml file (*.xml)|*.xml|Any file (*.*)|*.*");
        options.DefaultExt = QStringLiteral("xml");
        options.InitialDir = proposal.absolutePath();
        options.FileName = proposal.fileName();
        options.OverwriteQuestion = MessageText(QStringLiteral("%s already exists. Do you want to replace it?"));
        target = FileChooser().SaveFile(options);
        if (target.isEmpty())
            return;
    }
    const TLongWork work(MessageText(QStringLiteral("Saving …")));
    // The second argument is true only when the caller passed an explicit file name; the caption
    // changes only when the session reports a successful save.
    if (Model().Session().SaveBatch(target, !fileName.isEmpty(), edSender->Text(), AccountLine(),
                                    edtBatchRefNumber->Text()))
        UpdateCaption();
}

void TFormMain::CheckBeforeSave()
{
    // For callers that do not collect duplicate numbers: null is passed on to BatchProblem.
    CheckBeforeSave(nullptr);
}

void TFormMain::CheckBeforeSave(QStringList *duplicateNumbers)
{
    EndFeeEditor();
    // A pending edit is committed first so the check sees the payment as typed.
    if (Model().CommitsFirst())
        CommitEntry(true);
    const TBatchProblem problem =
        Model().Session().BatchProblem(edSender->Text(), cmbAccounts->ItemIndex() >= 0, duplicateNumbers);
    // An empty message means the batch has no problem.
    if (problem.Message.isEmpty())
        return;
    // The list moves to the faulty payment before the exception is thrown, so the user sees which
    // one is meant.
    if (problem.PaymentIndex >= 0)
        MovePaymentList(problem.PaymentIndex);
    throw Exception(problem.Message);
}

void TFormMain::ShowDuplicateLog(const QStringList &numbers)
{
    // No duplicate numbers, no log window.
    if (numbers.isEmpty())
        return;
    TFormLog log(this);
    for (const QString &number : numbers)
        log.AddNumber(number);
    // Only "Save" goes on; "Back to edit", Escape and any other close end
    // the save without a word.
    if (log.ShowModal() != mrOk)
        throw EAbort();
}

void TFormMain::MovePaymentList(int index)
{
    // Payment indexes start at 0 below the grid's fixed rows: with one fixed row, payment 2 is
    // grid row 3.
    ddgMainFees->SetRow(ddgMainFees->FixedRows() + index);
}

void TFormMain::EndFeeEditor()
{
    // A command reached by a shortcut or the menu moves no focus: the editor
    // would otherwise keep its text past the command, or end later into
    // another payment's fees.
    ddgDetailFees->EndColumnEditors();
}

// --- Payment entry -------------------------------------------------------

TPayment *TFormMain::CurrentPayment() const
{
    // With one fixed row, grid row 1 is payment 0; a row in the fixed area or past the last
    // payment gives null.
    const int index = ddgMainFees->Row() - ddgMainFees->FixedRows();
    return index >= 0 && index < Document().PaymentCount() ? Document().GetPayment(index) : nullptr;
}

TEntryFields TFormMain::EntryFields() const
{
    TEntryFields fields;
    fields.Unitary = rbnUPP->Checked();
    fields.Pct = rbnPCT->Checked();
    fields.AppNumberText = edAppNumber->Text();
    // Both forms of the masked number are passed: Text and the text as shown with the mask.
    fields.AppNumberShown = edAppNumber->EditText();
    fields.PatentNumber = edPatentNumber->Text();
    fields.FileReference = edFileRef->Text();
    fields.Owner = edApplicant->Text();
    fields.DueDate = edDueDate->Date();
    return fields;
}

Te3_RadioButton *TFormMain::ProcedureButton(TProcedure procedure) const
{
    // Any value other than PCT and Unitary falls through to the JQ button.
    switch (procedure) {
    case TProcedure::PCT:
        return rbnPCT;
    case TProcedure::Unitary:
        return rbnUPP;
    case TProcedure::JQ:
        break;
    }
    return rbnJQ;
}

void TFormMain::FocusCheckedProcedure()
{
    // Focuses the PCT button when it is checked and the JQ button otherwise.
    FocusIfPossible(rbnPCT->Checked() ? rbnPCT : rbnJQ);
}

void TFormMain::CommitEntry(bool askNow)
{
    // Nothing is committed while the payment list is sorting.
    if (PaymentList().Sorting)
        return;
    const int index = ddgMainFees->Row() - ddgMainFees->FixedRows();
    // A typed amount is taken also where no focus-out comes (an inactive window).
    EndFeeEditor();
    FocusCheckedProcedure();
    if (index >= 0 && index < Document().PaymentCount()) {
        TCheckedEntry entry;
        try {
            entry = Model().Entry().CheckCommit(EntryFields(), index);
        } catch (const EZeroAmountError &error) {
            ddgDetailFees->SetRow(ddgDetailFees->FixedRows() + error.Row());
            throw;
        }
        // With askNow the question is modal and anything but Yes throws EAbort before anything is
        // written; otherwise it is queued by payment id and the write goes ahead now.
        switch (Model().DuplicateQuestion(entry, index, askNow)) {
        case TDuplicateQuestion::AskNow:
            if (MLMessageDlg(QStringLiteral("FrmMain.csDUPLICATE_NUMBER"), ApplicationTitle(),
                             MessageText(QStringLiteral(
                                 "This application number is already available in the list. Do you want to "
                                 "proceed?")),
                             YesNo, mlButtons)
                != 0)
                throw EAbort();
            break;
        case TDuplicateQuestion::AskLater:
            PostDuplicateNumber(Document().GetPayment(index)->Id);
            break;
        case TDuplicateQuestion::None:
            break;
        }
        Model().Entry().WriteCommit(index, entry);
        CommitStates();
        // The payment is selected again so the list and entry show the committed values.
        SelectPayment(ddgMainFees->FixedRows() + index);
    }
    // The model is told of the commit and the controls updated even when the row was outside the
    // payment range.
    Model().Committed();
    UpdateControls(true);
}

void TFormMain::ShowPayment(int index)
{
    // CurrentIndex is set before the sorting check, so the list knows the row even when nothing is
    // shown.
    PaymentList().CurrentIndex = index;
    if (PaymentList().Sorting)
        return;
    if (index < 0 || index >= Document().PaymentCount()) {
        // An index past the end, e.g. 3 with three payments, sets CurrentIndex to 2; a negative
        // index gives -1 minus one.
        PaymentList().CurrentIndex = index - 1;
        return;
    }
    {
        const bool attached = m_entryHandlerAttached;
        SetEntryChangeHandler(false);
        const TScopeExit restore([this, attached] { SetEntryChangeHandler(attached); });
        const TPaymentEntry entry = Model().Entry().EntryToShow(index);
        // Checking a button runs its click handler before the texts are set.
        if (entry.Procedure)
            ProcedureButton(*entry.Procedure)->SetChecked(true);
        // An empty mask keeps the edit's current mask before the number is written.
        if (!entry.AppNumberMask.isEmpty())
            edAppNumber->SetEditMask(entry.AppNumberMask);
        edAppNumber->SetText(entry.AppNumberText);
        if (entry.PatentNumber)
            edPatentNumber->SetText(*entry.PatentNumber);
        edApplicant->SetText(entry.Owner);
        edDueDate->SetDate(entry.DueDate);
        edFileRef->SetText(entry.FileReference);
    }
    {
        const THandlerPause pause(ddgDetailFees->OnSelectCell);
        // The fee grid's selection handler is paused while its list is reloaded for this payment
        // with the model's filter.
        FeeList().Reload(index, Model().Fees().FeeFilterId(), Model().NewPayment());
    }
    ShowStates(index);
    UpdateTotal();
    pgcMain->SetActivePage(tsFees);
}

void TFormMain::SelectPayment(int row)
{
    // Refreshed before SetRow so a just-added payment's row exists; the payment shown follows the
    // row the grid actually took.
    PaymentList().Refresh();
    ddgMainFees->SetRow(row);
    ShowPayment(ddgMainFees->Row() - ddgMainFees->FixedRows());
}

void TFormMain::SetEntryChangeHandler(bool attached)
{
    // The flag lets callers detach temporarily and restore exactly the previous state.
    m_entryHandlerAttached = attached;
    for (Te3_Edit *edit : {edAppNumber, edPatentNumber, edApplicant, edFileRef}) {
        // The four edits and the date edit all report to edAppNumberChange, passing themselves as
        // the sender.
        if (attached)
            edit->OnChange = [this, edit] { edAppNumberChange(edit); };
        else
            edit->OnChange = nullptr;
    }
    if (attached)
        edDueDate->OnChange = [this] { edAppNumberChange(edDueDate); };
    else
        edDueDate->OnChange = nullptr;
}

void TFormMain::edAppNumberChange(QWidget *sender)
{
    // Any change in the entry marks the model edited; the States tab is left alone.
    Model().Edit();
    UpdateControls(false);
    // The mask follows the typed year once the edit has finished its own
    // change: a new mask rewrites the text, which may not happen inside
    // the change it reports.
    if (sender == edAppNumber && rbnPCT->Checked())
        QMetaObject::invokeMethod(this, [this] { UpdatePctMask(); }, Qt::QueuedConnection);
}

void TFormMain::UpdatePctMask()
{
    // Checked again because the procedure may have changed before the queued call ran.
    if (!rbnPCT->Checked())
        return;
    const QString mask = PctMaskWhileTyping(edAppNumber->EditText(), edAppNumber->EditMask());
    // The mask is set only when it differs, since setting it rewrites the text.
    if (mask != edAppNumber->EditMask())
        edAppNumber->SetEditMask(mask);
}

void TFormMain::actNewPaymentExecute()
{
    EndFeeEditor();
    // The shown payment is committed first, asking at once about a duplicate number.
    if (Model().CommitsFirst())
        CommitEntry(true);
    {
        const bool attached = m_entryHandlerAttached;
        SetEntryChangeHandler(false);
        const TScopeExit restore([this, attached] { SetEntryChangeHandler(attached); });
        // Checking JQ still runs its click handler, ChooseProcedure, which may clear the number
        // and set the JQ mask; only the entry change handlers are detached.
        rbnJQ->SetChecked(true);
    }
    FillStates(Model().BeginPayment());
    // The new payment is the last one: with one fixed row and three payments after BeginPayment,
    // row 3 is selected.
    SelectPayment(Document().PaymentCount() + ddgMainFees->FixedRows() - 1);
    Model().NewPaymentShown();
    UpdateControls(true);
    FocusCheckedProcedure();
}

void TFormMain::actDeletePaymentExecute()
{
    // An edited fee makes the payment edited, which it cannot be deleted in.
    EndFeeEditor();
    // Ignore does nothing; Ask deletes only after Yes; DeleteNow deletes without a question.
    switch (Model().DeleteDecision()) {
    case TDeleteDecision::Ignore:
        return;
    case TDeleteDecision::Ask:
        if (MLMessageDlg(QStringLiteral("FrmMain.csDELETE_CONFIRM_MESSAGE"), ApplicationTitle(),
                         MessageText(QStringLiteral("Are you sure you want to delete the selected item?")), YesNo,
                         mlButtons)
            != 0)
            return;
        break;
    case TDeleteDecision::DeleteNow:
        break;
    }
    DeleteCurrentPayment();
}

void TFormMain::DeleteCurrentPayment()
{
    const std::optional<int> next = Model().DeletePayment(ddgMainFees->Row() - ddgMainFees->FixedRows());
    // No index back means nothing was deleted.
    if (!next)
        return;
    if (*next >= 0) {
        SelectPayment(ddgMainFees->FixedRows() + *next);
        UpdateControls(true);
    } else {
        // A negative index starts a new empty payment in place of the deleted one.
        actNewPaymentExecute();
    }
}

void TFormMain::actCancelOneExecute()
{
    // Ended before the stored payment is shown again, which drops its text.
    EndFeeEditor();
    const TCancelDecision decision = Model().CancelDecision();
    if (decision == TCancelDecision::DeleteOnlyPayment) {
        // The only payment is made current before it is deleted, wherever the row stood.
        ddgMainFees->SetRow(ddgMainFees->FixedRows());
        DeleteCurrentPayment();
        return;
    }
    // The row is read before any deletion; ShowPayment then shows whatever payment sits at that
    // row, and past the end only moves CurrentIndex back one.
    const int row = ddgMainFees->Row();
    if (decision == TCancelDecision::DeleteNewPayment)
        DeleteCurrentPayment();
    FocusCheckedProcedure();
    ShowPayment(row - ddgMainFees->FixedRows());
    Model().Cancelled();
    UpdateControls(true);
}

void TFormMain::ddgMainFeesSelectCell(bool &CanSelect)
{
    // The grid keeps the old row when the commit raises, and shows why.
    EndFeeEditor();
    if (Model().CommitsFirst())
        CommitEntry(false);
    Model().Entry().PaymentLeft();
    // Reached only when the commit did not throw, which is what lets the grid keep its old row on
    // failure.
    CanSelect = true;
}

void TFormMain::ddgMainFeesDLClick(int row)
{
    ShowPayment(row);
    // Showing a payment sets the procedure buttons, whose handlers grey the
    // patent number; the edit state decides what stays enabled.
    UpdateControls(false);
}

void TFormMain::PostZeroAmount(int feeCopyId, int column)
{
    // Queued so the warning comes after the current grid event; the fee copy id lets the fee be
    // found again even if the list changed meanwhile.
    QMetaObject::invokeMethod(this, [this, feeCopyId, column] { WMZeroAmount(feeCopyId, column); },
                              Qt::QueuedConnection);
}

void TFormMain::PostDuplicateNumber(int paymentId)
{
    QMetaObject::invokeMethod(this, [this, paymentId] { WMDuplicateNumber(paymentId); }, Qt::QueuedConnection);
}

void TFormMain::WMZeroAmount(int feeCopyId, int column)
{
    const TZeroAmountNotice notice = Model().Entry().ZeroAmountNotice(feeCopyId);
    // A negative row means the fee is no longer listed, so nothing is shown.
    if (notice.Row < 0)
        return;
    if (notice.Warn) {
        MessageNotifier().Show(TMsgDlgType::mtWarning, ApplicationTitle(),
                               MessageTextWith(QStringLiteral("The amount for fee %s is zero. Please change the amount."),
                                               FeeList().View().Items(notice.Row)->FeeCodeText()),
                               {QStringLiteral("OK")});
    }
    // With or without the warning, the fee grid moves to the zero amount's cell.
    ddgDetailFees->SetCol(column);
    ddgDetailFees->SetRow(ddgDetailFees->FixedRows() + notice.Row);
}

void TFormMain::WMDuplicateNumber(int paymentId)
{
    // Looked up by id, since the list may have changed since the question was queued; a payment
    // gone meanwhile asks nothing.
    const int index = PaymentList().IndexOfPaymentId(paymentId);
    if (index < 0)
        return;
    const int answer =
        MLMessageDlg(QStringLiteral("FrmMain.csDUPLICATE_NUMBER"), QStringLiteral("Warning"),
                     MessageText(QStringLiteral(
                         "This application number is already available in the list. Do you want to proceed?")),
                     YesNo, mlTitle | mlButtons);
    if (answer == 0) {
        // Yes keeps the numbers and shows the current payment again with its controls.
        ddgMainFeesDLClick(ddgMainFees->Row() - ddgMainFees->FixedRows());
        return;
    }
    // The old numbers go back before the payment is shown again.
    Model().Entry().RestoreNumbers(index);
    PaymentList().Refresh();
    MovePaymentList(index);
    ShowPayment(index);
    Model().DuplicateRefused();
    UpdateControls(true);
}

// --- Procedure and due date ----------------------------------------------

void TFormMain::ChooseProcedure(TProcedure procedure)
{
    // Only the button that is now checked acts, so unchecking the previous one does nothing.
    if (!ProcedureButton(procedure)->Checked())
        return;
    const TProcedureChoice choice = ProcedureChoice(procedure, edAppNumber->Text());
    // The procedure choice may clear the application number with its new mask, and separately the
    // patent number.
    if (choice.ClearAppNumber) {
        edAppNumber->SetText(QString());
        edAppNumber->SetEditMask(choice.AppNumberMask);
    }
    if (choice.ClearPatentNumber)
        edPatentNumber->SetText(QString());
    ShowPatentNumberState();
}

void TFormMain::ShowPatentNumberState()
{
    // Whether the patent number can be edited comes from the model's states for the current
    // unitary choice.
    const bool enabled = Model().ControlStates(rbnUPP->Checked()).PatentNumber;
    edPatentNumber->SetEnabled(enabled);
    lblPatentNumber->SetEnabled(enabled);
}

void TFormMain::edDueDateExit()
{
    // The date is checked against today's date; clearing and warning are decided separately, so a
    // date may be cleared with or without a warning.
    const TDueDateCheck check = CheckDueDate(edDueDate->Date(), Clock::today());
    if (check.Clear)
        edDueDate->SetDate(QDate());
    if (!check.Warning.isEmpty())
        MessageNotifier().Show(TMsgDlgType::mtWarning, ApplicationTitle(), check.Warning, {QStringLiteral("OK")});
}

// --- Fees, states and filter ---------------------------------------------

void TFormMain::CommitFees()
{
    // The scope operator calls the free function of this name rather than this member; with no
    // current payment nothing is written.
    if (TPayment *payment = CurrentPayment())
        ::CommitFees(*payment, FeeList().View());
}

void TFormMain::CommitStates()
{
    // The states on the page are written to the payment at the list's current row, and only when
    // such a payment exists.
    if (CurrentPayment())
        Model().Fees().CommitStates(ddgMainFees->Row() - ddgMainFees->FixedRows(), StatesOnPage());
}
