#include "FormMain.h"

#include "MainDocument.h"
#include "TAction.h"
#include "TActionList.h"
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

#include <QKeySequence>

namespace {

// The window may not be made smaller than this, nor the payment list panel
// narrower or wider than these.
constexpr int MinimumWidth = 1000;
constexpr int MinimumHeight = 430;
constexpr int MainFeesMinWidth = 230;
constexpr int MainFeesMaxWidth = 400;

// The entry's two columns of labels and fields.
constexpr int LabelLeft = 8;
constexpr int LabelWidth = 170;
constexpr int FieldLeft = LabelLeft + LabelWidth + 4;
constexpr int SecondLabelLeft = FieldLeft + 150;
constexpr int SecondLabelWidth = 110;
constexpr int SecondFieldLeft = SecondLabelLeft + SecondLabelWidth + 4;
constexpr int RowHeight = 21;

Te3_Label *FieldLabel(QWidget *parent, const QString &name, const QString &caption, int left, int top, int width)
{
    auto *label = CreateNamed<Te3_Label>(parent, name);
    label->SetBounds(left, top, width, RowHeight);
    label->SetLabelLayout(tlCenter);
    label->SetCaption(caption);
    return label;
}

Te3_Edit *StringEdit(QWidget *parent, const QString &name, int left, int top, int width, int maxLength = 0)
{
    auto *edit = CreateNamed<Te3_Edit>(parent, name);
    edit->SetBounds(left, top, width, RowHeight);
    if (maxLength > 0)
        edit->SetMaxLength(maxLength);
    return edit;
}

// A button bound to `action`; its own caption and hint are set after the
// binding, which writes the action's into it.
Te3_SpeedButton *Button(QWidget *parent, const QString &name, TAction *action, int left, int top, int width)
{
    auto *button = CreateNamed<Te3_SpeedButton>(parent, name);
    button->SetBounds(left, top, width, 25);
    // The stored default of the form description, not the constructor's.
    button->SetSpacing(1);
    action->AddControl(button, button->OnClick);
    return button;
}

TAction *Action(TActionList *list, const QString &name, const QString &caption, const QKeySequence &shortCut)
{
    auto *action = CreateNamed<TAction>(list, name);
    action->SetCaption(caption);
    action->SetShortCut(shortCut);
    return action;
}

Te3_Panel *PlainPanel(QWidget *parent, const QString &name, TAlign align, int height)
{
    auto *panel = CreateNamed<Te3_Panel>(parent, name);
    panel->SetBevelOuter(bvNone);
    panel->SetBounds(0, 0, parent->width(), height);
    panel->SetAlign(align);
    return panel;
}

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

} // namespace

TFormMain::TFormMain(QWidget *owner) : TMLForm(owner), m_document(std::make_unique<TMainDocument>())
{
    setObjectName(QStringLiteral("FormMain"));
    SetCaption(QStringLiteral("Ostrand Online Brenvik Tool"));
    SetClientSize(MinimumWidth, 640);
    setMinimumSize(MinimumWidth, MinimumHeight);

    CreateActions();
    CreateTop();
    CreateHeader();
    stbMain = CreateNamed<TStatusBar>(this, QStringLiteral("stbMain"));
    stbMain->SetBounds(0, ClientHeight() - 19, ClientWidth(), 19);
    pnlMain = PlainPanel(this, QStringLiteral("pnlMain"), alClient, ClientHeight() - 19 - pnlTop->height()
                                                                          - pnlHeader->height());
    CreatePaymentList();
    splMain = CreateNamed<TSplitter>(pnlMain, QStringLiteral("splMain"));
    splMain->SetBounds(pnlMainFees->width(), 0, 3, pnlMain->height());
    splMain->SetMinSize(MainFeesMinWidth);
    pnlDetailFees = PlainPanel(pnlMain, QStringLiteral("pnlDetailFees"), alClient, pnlMain->height());
    CreateEntry();
    CreatePages();
    endLoad();
}

TFormMain::~TFormMain() = default;

void TFormMain::LoadLayout()
{
    // The stored layout is restored by the layout commands.
}

void TFormMain::SaveLayout()
{
    // The layout is written by the layout commands.
}

void TFormMain::CreateActions()
{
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
    cmbAccounts = CreateNamed<Te3_ComboBox>(pnlHeader, QStringLiteral("cmbAccounts"));
    cmbAccounts->SetBounds(602, 24, 390, RowHeight);
    cmbAccounts->SetStyle(csDropDownList);
    cmbAccounts->SetSorted(true);
    lblAccounts->SetFocusControl(cmbAccounts);
}

void TFormMain::CreatePaymentList()
{
    pnlMainFees = CreateNamed<Te3_Panel>(pnlMain, QStringLiteral("pnlMainFees"));
    pnlMainFees->SetBevelOuter(bvNone);
    pnlMainFees->SetBounds(0, 0, 260, pnlMain->height());
    pnlMainFees->SetAlign(alLeft);
    pnlMainFees->setMinimumWidth(MainFeesMinWidth);
    pnlMainFees->setMaximumWidth(MainFeesMaxWidth);
    // "Add" across the panel, "Cancel" and "Delete" side by side below it.
    pnlPaymentButtons = PlainPanel(pnlMainFees, QStringLiteral("pnlPaymentButtons"), alTop, 58);
    spbAdd = Button(pnlPaymentButtons, QStringLiteral("spbAdd"), actNewPayment, 4, 3, 252);
    spbAdd->SetAnchors(akLeft | akTop | akRight);
    spbAdd->SetCaption(QStringLiteral("Add application / patent"));
    spbAdd->SetHint(QStringLiteral("Add application"));
    spbCancel = Button(pnlPaymentButtons, QStringLiteral("spbCancel"), actCancelOne, 4, 30, 124);
    spbCancel->SetCaption(QStringLiteral("Cancel"));
    spbCancel->SetHint(QStringLiteral("Cancel"));
    spbDel = Button(pnlPaymentButtons, QStringLiteral("spbDel"), actDeletePayment, 132, 30, 124);
    spbDel->SetAnchors(akLeft | akTop | akRight);
    spbDel->SetCaption(QStringLiteral("Delete"));
    spbDel->SetHint(QStringLiteral("Delete selected payment"));
    ddgMainFees = ListGrid(pnlMainFees, QStringLiteral("ddgMainFees"));
}

void TFormMain::CreateEntry()
{
    Panel5 = CreateNamed<Te3_Panel>(pnlDetailFees, QStringLiteral("Panel5"));
    Panel5->SetBounds(0, 0, pnlDetailFees->width(), 118);
    Panel5->SetAlign(alTop);

    pnlProcedure = CreateNamed<Te3_Panel>(Panel5, QStringLiteral("pnlProcedure"));
    pnlProcedure->SetBevelOuter(bvNone);
    pnlProcedure->SetBounds(FieldLeft, 6, 180, RowHeight);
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

    pnlTotal = PlainPanel(pnlDetailFees, QStringLiteral("pnlTotal"), alBottom, 24);
    lblTotalValue = CreateNamed<Te3_Label>(pnlTotal, QStringLiteral("lblTotalValue"));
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
    pgcMain->SetBounds(0, Panel5->height(), pnlDetailFees->width(),
                       pnlDetailFees->height() - Panel5->height() - pnlTotal->height());
    pgcMain->SetAlign(alClient);
    tsFees = CreateNamed<Te3_TabSheet>(pgcMain, QStringLiteral("tsFees"));
    tsFees->SetCaption(QStringLiteral("Fees/Filters"));
    pnlFeeFilter = PlainPanel(tsFees, QStringLiteral("pnlFeeFilter"), alTop, 29);
    cmbFeeFilter = CreateNamed<Te3_ComboBox>(pnlFeeFilter, QStringLiteral("cmbFeeFilter"));
    cmbFeeFilter->SetBounds(4, 4, 330, RowHeight);
    cmbFeeFilter->SetStyle(csDropDownList);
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
    csbStates = CreateNamed<Te3_CheckScrollBox>(tsStates, QStringLiteral("csbStates"));
    csbStates->SetAlign(alClient);
    csbStates->SetColumns(3);
    csbStates->SetSorted(true);
    pgcMain->SetActivePage(tsFees);
}
