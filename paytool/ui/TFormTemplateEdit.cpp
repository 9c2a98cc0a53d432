/*
 * Builds the template editor in code and drives it: a header with the template's name, date and
 * states fee code, two pages (fees and states) each with a tool bar, a panel of fields and a list
 * grid, and Save and Close at the bottom. The TTemplateEditModel made in LoadTemplate owns the
 * template and decides what editing, storing, cancelling, deleting and saving do; the form moves
 * values between it and the controls, and two data lists show its fees and states in the grids.
 * Code that fills controls holds m_filling so their change events are not taken as edits, and row
 * moves the form makes itself hold m_followingSort so the grid events neither reload nor store
 * fields then.
 */
#include "TFormTemplateEdit.h"

#include "ApplicationTitle.h"
#include "Clock.h"
#include "EventGuard.h"
#include "FeeData.h"
#include "FlagScope.h"
#include "GridImageHandler.h"
#include "MainIniStorage.h"
#include "MessageTexts.h"
#include "MLTranslate.h"
#include "PlacedControls.h"
#include "ProgramGlobals.h"
#include "RegionalSettings.h"
#include "Te3_CheckBox.h"
#include "Te3_DateEdit.h"
#include "Te3_DLDrawGrid.h"
#include "Te3_Edit.h"
#include "Te3_Label.h"
#include "Te3_PageControl.h"
#include "Te3_Panel.h"
#include "Te3_SpeedButton.h"
#include "Te3_TabSheet.h"
#include "Template.h"
#include "TemplateDataList.h"
#include "TemplateEditModel.h"
#include "TemplateEditRules.h"
#include "TemplateStatesList.h"
#include "TEventWatch.h"
#include "TFileChooser.h"

#include <QDir>

#include <functional>

namespace {

// Field rows: labels in one column, edits beside them; a second column on
// the rows with two short fields.
constexpr int RowStep = 26;
// Row 0 starts 6 pixels down; RowTop(4) = 6 + 4 * 26 = 110.
constexpr int FirstRow = 6;
constexpr int LabelLeft = 8;
// Edits start at 175, right of the 160-wide labels that start at 8.
constexpr int EditLeft = 175;
// The second column on the two-field rows: a 125-wide label from 305 and an edit from 435.
constexpr int SecondLabelLeft = 305;
constexpr int SecondEditLeft = 435;
// CreateToolButton places these 4 pixels apart from a 4-pixel margin.
constexpr int ToolButtonWidth = 80;

// Character sets for the enumeration edits: fee codes take digits, country codes letters of either
// case, fee IDs digits and lowercase letters.
const QString DigitChars = QStringLiteral("0123456789");
const QString LetterChars = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
const QString FeeIdChars = DigitChars + QStringLiteral("abcdefghijklmnopqrstuvwxyz");

// Only the buttons are translated in the editor's questions: their texts
// come translated from the message table.
const QString QuestionName = QStringLiteral("FrmTemplate.csDELETE_CONFIRM_MESSAGE");
const QString ReplaceQuestionName = QStringLiteral("FrmTemplate.csREPLACE_CONFIRM_MESSAGE");

// Top of a field row, e.g. row 5 at 6 + 5 * 26 = 136.
int RowTop(int row)
{
    return FirstRow + row * RowStep;
}

Te3_Label *CreateLabel(QWidget *parent, const QString &name, const QString &caption, int left, int top,
                       int width)
{
    auto *label = CreateNamed<Te3_Label>(parent, name);
    // The label sits 4 pixels below the row's top, the 21-high edit at the top itself.
    label->SetBounds(left, top + 4, width, 13);
    label->SetCaption(caption);
    return label;
}

Te3_Edit *CreateEdit(QWidget *parent, const QString &name, int left, int top, int width)
{
    auto *edit = CreateNamed<Te3_Edit>(parent, name);
    edit->SetBounds(left, top, width, 21);
    return edit;
}

// An edit that fills the row up to the right edge and keeps doing so.
Te3_Edit *CreateWideEdit(Te3_Panel *parent, const QString &name, int top)
{
    // Width from EditLeft to 8 pixels short of the panel's right edge; the right anchor keeps that
    // gap when the panel widens.
    Te3_Edit *edit = CreateEdit(parent, name, EditLeft, top, parent->width() - EditLeft - 8);
    edit->SetAnchors(akLeft | akTop | akRight);
    return edit;
}

Te3_TabSheet *CreatePage(Te3_PageControl *parent, const QString &name, const QString &caption)
{
    auto *page = CreateNamed<Te3_TabSheet>(parent, name);
    page->SetCaption(caption);
    return page;
}

// The tool bar above a page's fields, holding "New", "Cancel" and "Delete".
Te3_Panel *CreateToolPanel(Te3_TabSheet *page, const QString &name)
{
    auto *panel = CreateNamed<Te3_Panel>(page, name);
    // 29 high: CreateFieldPanel puts the field panel at 29, right below it.
    panel->SetBounds(0, 0, page->width(), 29);
    panel->SetAlign(alTop);
    return panel;
}

Te3_SpeedButton *CreateToolButton(Te3_Panel *parent, const QString &name, const QString &caption,
                                  const QString &hint, std::function<void()> onClick)
{
    auto *button = CreateNamed<Te3_SpeedButton>(parent, name);
    // The new button is already a child, so the count minus one is its place: the first gets left
    // 4, the second 88, the third 172.
    const int index = parent->findChildren<Te3_SpeedButton *>().size() - 1;
    button->SetBounds(4 + index * (ToolButtonWidth + 4), 3, ToolButtonWidth, 23);
    button->SetCaption(caption);
    button->SetHint(hint);
    button->OnClick = std::move(onClick);
    return button;
}

// The panel of a page's fields, below its tool bar, `rows` rows high.
Te3_Panel *CreateFieldPanel(Te3_TabSheet *page, const QString &name, int rows)
{
    auto *panel = CreateNamed<Te3_Panel>(page, name);
    // Two pixels below the last row's top: 6 rows give 6 + 156 + 2 = 164, 5 rows give 138.
    panel->SetBounds(0, 29, page->width(), RowTop(rows) + 2);
    panel->SetAlign(alTop);
    panel->SetBevelOuter(bvNone);
    return panel;
}

} // namespace

// Header, bottom and pages are built in that order because CreatePages sizes the page control from
// the heights of the two panels.
TFormTemplateEdit::TFormTemplateEdit(QWidget *owner, const QString &fileName) : TMLForm(owner)
{
    setObjectName(QStringLiteral("FormTemplateEdit"));
    SetCaption(QStringLiteral("Template"));
    SetBorderIcons(biSystemMenu | biMaximize);
    SetPosition(poScreenCenter);
    // Wide enough for the German titles of the fee grid beside the descriptions.
    SetClientSize(900, 540);
    // The smallest size is given without the designed frame, so it is measured the same way as the
    // client size above.
    setMinimumSize(WithoutDesignedFrame(QSize(725, 310)));

    CreateTop();
    CreateBottom();
    CreatePages();
    // The pages lie between the header and the buttons, and so does their turn.
    pnlBottom->SetTabOrder(2);
    OnShow = [this] { FormShow(); };
    OnClose = [this](TCloseAction &Action) { FormClose(Action); };
    endLoad();

    // The template is read only after endLoad, once every control exists, since LoadTemplate fills
    // them and hands the lists to the grids.
    LoadTemplate(fileName);
}

// The lists go before the template they show.
TFormTemplateEdit::~TFormTemplateEdit() = default;

// Each header field calls edtTemplNameChange, which marks the header changed unless the form is
// filling; where they go is left to PlaceTop.
void TFormTemplateEdit::CreateTop()
{
    pnlTop = CreateNamed<Te3_Panel>(this, QStringLiteral("pnlTop"));
    pnlTop->SetBounds(0, 0, ClientWidth(), 37);
    pnlTop->SetAlign(alTop);
    pnlTop->SetBevelOuter(bvNone);

    lblTemplName = CreateNamed<Te3_Label>(pnlTop, QStringLiteral("lblTemplName"));
    lblTemplName->SetCaption(QStringLiteral("Template description:"));
    edtTemplName = CreateNamed<Te3_Edit>(pnlTop, QStringLiteral("edtTemplName"));
    edtTemplName->OnChange = [this] { edtTemplNameChange(); };

    lblDate = CreateNamed<Te3_Label>(pnlTop, QStringLiteral("lblDate"));
    lblDate->SetCaption(QStringLiteral("Date:"));
    dtedtDate = CreateNamed<Te3_DateEdit>(pnlTop, QStringLiteral("dtedtDate"));
    dtedtDate->SetDefaultFormat(QStringLiteral("dd.mm.yyyy"));
    dtedtDate->OnChange = [this] { edtTemplNameChange(); };

    lblFeeStates = CreateNamed<Te3_Label>(pnlTop, QStringLiteral("lblFeeStates"));
    lblFeeStates->SetCaption(QStringLiteral("States fee code:"));
    edtFeeStates = CreateNamed<Te3_Edit>(pnlTop, QStringLiteral("edtFeeStates"));
    edtFeeStates->SetEditMask(QStringLiteral("999;0; "));
    edtFeeStates->SetAlignment(taCenter);
    edtFeeStates->OnChange = [this] { edtTemplNameChange(); };

    lblTemplName->SetFocusControl(edtTemplName);
    lblDate->SetFocusControl(dtedtDate);
    lblFeeStates->SetFocusControl(edtFeeStates);
    PlaceTop();
    // Each resize of the header places its fields again for the new width.
    new TEventWatch(pnlTop, QEvent::Resize, [this] { PlaceTop(); });
}

void TFormTemplateEdit::PlaceTop()
{
    // TemplateHeaderPlaces works out every bound and the height the header needs for this width;
    // here they are only applied.
    const TTemplateHeaderPlaces places = TemplateHeaderPlaces(pnlTop->width());
    const auto place = [](TControl *control, const QRect &bounds) {
        control->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    };
    place(lblTemplName, places.NameLabel);
    place(edtTemplName, places.Name);
    place(lblDate, places.DateLabel);
    place(dtedtDate, places.Date);
    place(lblFeeStates, places.FeeStatesLabel);
    place(edtFeeStates, places.FeeStates);
    // The header is resized within the form's alignment, which places the
    // pages below it with the old height: the new one comes after it.
    if (pnlTop->height() != places.Height)
        QMetaObject::invokeMethod(
            pnlTop,
            [this, height = places.Height] {
                // Checked again when the queued call runs, as another resize may have set the
                // height meanwhile.
                if (pnlTop->height() != height)
                    pnlTop->SetBounds(pnlTop->x(), pnlTop->y(), pnlTop->width(), height);
            },
            Qt::QueuedConnection);
}

void TFormTemplateEdit::CreateBottom()
{
    pnlBottom = CreateNamed<Te3_Panel>(this, QStringLiteral("pnlBottom"));
    // 37 high at the bottom, aligned so it stays there when the form is resized.
    pnlBottom->SetBounds(0, ClientHeight() - 37, ClientWidth(), 37);
    pnlBottom->SetAlign(alBottom);
    pnlBottom->SetBevelOuter(bvNone);
    const int width = pnlBottom->width();
    btnSave = CreateNamed<Te3_SpeedButton>(pnlBottom, QStringLiteral("btnSave"));
    // Both buttons are 85 wide: Save ends at width - 99, Close starts 6 pixels later and ends 8
    // pixels from the right edge, and the right anchors keep this.
    btnSave->SetBounds(width - 184, 7, 85, 23);
    btnSave->SetAnchors(akTop | akRight);
    btnSave->SetCaption(QStringLiteral("&Save"));
    btnSave->OnClick = [this] { btnSaveClick(); };
    btnCancel = CreateNamed<Te3_SpeedButton>(pnlBottom, QStringLiteral("btnCancel"));
    btnCancel->SetBounds(width - 93, 7, 85, 23);
    btnCancel->SetAnchors(akTop | akRight);
    btnCancel->SetCaption(QStringLiteral("&Close"));
    btnCancel->OnClick = [this] { btnCancelClick(); };
}

void TFormTemplateEdit::CreatePages()
{
    pgcMain = CreateNamed<Te3_PageControl>(this, QStringLiteral("pgcMain"));
    // The starting bounds fill the space between header and bottom panel; alClient keeps it filled
    // afterwards.
    pgcMain->SetBounds(0, pnlTop->height(), ClientWidth(), ClientHeight() - pnlTop->height() - pnlBottom->height());
    pgcMain->SetAlign(alClient);
    // OnChanging is where a switch of page can be refused, see pgcMainChanging.
    pgcMain->OnChanging = [this](bool &AllowChange) { pgcMainChanging(AllowChange); };
    pgcMain->OnChange = [this] { pgcMainChange(); };
    CreateFeePage();
    CreateStatePage();
    pgcMain->SetActivePage(tshFees);
}

void TFormTemplateEdit::CreateFeePage()
{
    tshFees = CreatePage(pgcMain, QStringLiteral("tshFees"), QStringLiteral("Fees"));
    pnlFeeTools = CreateToolPanel(tshFees, QStringLiteral("pnlFeeTools"));
    // The buttons appear left to right in the order they are created: New, Cancel, Delete.
    spbAdd = CreateToolButton(pnlFeeTools, QStringLiteral("spbAdd"), QStringLiteral("New"), QStringLiteral("New fee"),
                              [this] { spbAddClick(); });
    spbCancel = CreateToolButton(pnlFeeTools, QStringLiteral("spbCancel"), QStringLiteral("Cancel"), QString(),
                                 [this] { spbCancelClick(); });
    spbDel = CreateToolButton(pnlFeeTools, QStringLiteral("spbDel"), QStringLiteral("Delete"),
                              QStringLiteral("Delete selected fee"), [this] { spbDelClick(); });
    // Six rows: code and fee ID, three descriptions, amount and default quantity, then the check
    // boxes.
    pnlFee = CreateFieldPanel(tshFees, QStringLiteral("pnlFee"), 6);

    lblFeeCode = CreateLabel(pnlFee, QStringLiteral("lblFeeCode"), QStringLiteral("Fee Code:"), LabelLeft,
                             RowTop(0), 160);
    edtFeeCode = CreateEdit(pnlFee, QStringLiteral("edtFeeCode"), EditLeft, RowTop(0), 50);
    // The form carries the mask "000", but the digits-only type written after
    // it is what the edit runs: a code is typed short ("5") and completed.
    edtFeeCode->SetEditMask(QStringLiteral("000"));
    edtFeeCode->SetEditType(TEditTypes::etEnumeration);
    edtFeeCode->SetEnumerationChar(DigitChars);
    edtFeeCode->SetMaxLength(3);
    edtFeeCode->SetAlignment(taCenter);
    // Leaving either the code or the fee ID runs the same handler, which may fill in the fee ID
    // from the code.
    edtFeeCode->OnExit = [this] { edtFeeCodeExit(); };

    lblFeeActualCode = CreateLabel(pnlFee, QStringLiteral("lblFeeActualCode"), QStringLiteral("Fee ID:"),
                                   SecondLabelLeft, RowTop(0), 125);
    edtFeeActualCode = CreateEdit(pnlFee, QStringLiteral("edtFeeActualCode"), SecondEditLeft, RowTop(0), 50);
    edtFeeActualCode->SetEditType(TEditTypes::etEnumeration);
    edtFeeActualCode->SetEnumerationChar(FeeIdChars);
    edtFeeActualCode->SetMaxLength(4);
    edtFeeActualCode->SetAlignment(taCenter);
    edtFeeActualCode->OnExit = [this] { edtFeeCodeExit(); };

    lblDescription = CreateLabel(pnlFee, QStringLiteral("lblDescription"), QStringLiteral("Description:"),
                                 LabelLeft, RowTop(1), 160);
    edtDescription = CreateWideEdit(pnlFee, QStringLiteral("edtDescription"), RowTop(1));
    lblDescriptionDE = CreateLabel(pnlFee, QStringLiteral("lblDescriptionDE"),
                                   QStringLiteral("Description in German:"), LabelLeft, RowTop(2), 160);
    edtDescriptionDE = CreateWideEdit(pnlFee, QStringLiteral("edtDescriptionDE"), RowTop(2));
    lblDescriptionFR = CreateLabel(pnlFee, QStringLiteral("lblDescriptionFR"),
                                   QStringLiteral("Description in French:"), LabelLeft, RowTop(3), 160);
    edtDescriptionFR = CreateWideEdit(pnlFee, QStringLiteral("edtDescriptionFR"), RowTop(3));

    lblSubAmount = CreateLabel(pnlFee, QStringLiteral("lblSubAmount"), QStringLiteral("Amount EUR:"), LabelLeft,
                               RowTop(4), 160);
    edtSubAmount = CreateEdit(pnlFee, QStringLiteral("edtSubAmount"), EditLeft, RowTop(4), 110);
    // As with the fee code, the float type written after the mask is the one
    // in force: amounts are typed freely and reformatted on leaving.
    edtSubAmount->SetEditMask(QStringLiteral("###,###,##0.00"));
    edtSubAmount->SetEditType(TEditTypes::etFloat);
    edtSubAmount->SetIntegerPlaces(10);
    edtSubAmount->SetMaxLength(13);
    edtSubAmount->SetAlignment(taRightJustify);

    lblDefaultQuantity = CreateLabel(pnlFee, QStringLiteral("lblDefaultQuantity"),
                                     QStringLiteral("Default quantity:"), SecondLabelLeft, RowTop(4), 125);
    edtDefaultQuantity = CreateEdit(pnlFee, QStringLiteral("edtDefaultQuantity"), SecondEditLeft, RowTop(4), 50);
    edtDefaultQuantity->SetEditType(TEditTypes::etInteger);
    // At least 1; ClearFeeFields also puts "1" here rather than leaving it empty.
    edtDefaultQuantity->SetMinValue(1);
    edtDefaultQuantity->SetMaxLength(5);

    chkReadOnly = CreateNamed<Te3_CheckBox>(pnlFee, QStringLiteral("chkReadOnly"));
    chkReadOnly->SetBounds(EditLeft, RowTop(5) + 2, 125, 17);
    chkReadOnly->SetCaption(QStringLiteral("Read Only"));
    chkReduction = CreateNamed<Te3_CheckBox>(pnlFee, QStringLiteral("chkReduction"));
    chkReduction->SetBounds(SecondLabelLeft, RowTop(5) + 2, 125, 17);
    chkReduction->SetCaption(QStringLiteral("Reduction"));
    chkDualSelected = CreateNamed<Te3_CheckBox>(pnlFee, QStringLiteral("chkDualSelected"));
    chkDualSelected->SetBounds(SecondEditLeft, RowTop(5) + 2, 150, 17);
    chkDualSelected->SetCaption(QStringLiteral("Dual selected"));

    // Edits and check boxes report to edtChange; the amount goes through edtSubAmountChange so
    // that reformatting an unchanged amount is not taken as an edit.
    for (Te3_Edit *edit :
         {edtFeeCode, edtFeeActualCode, edtDescription, edtDescriptionDE, edtDescriptionFR, edtDefaultQuantity})
        edit->OnChange = [this] { edtChange(); };
    edtSubAmount->OnChange = [this] { edtSubAmountChange(); };
    for (Te3_CheckBox *check : {chkReadOnly, chkReduction, chkDualSelected})
        check->OnClick = [this] { edtChange(); };
    lblFeeCode->SetFocusControl(edtFeeCode);
    lblFeeActualCode->SetFocusControl(edtFeeActualCode);
    lblDescription->SetFocusControl(edtDescription);
    lblDescriptionDE->SetFocusControl(edtDescriptionDE);
    lblDescriptionFR->SetFocusControl(edtDescriptionFR);
    lblSubAmount->SetFocusControl(edtSubAmount);
    lblDefaultQuantity->SetFocusControl(edtDefaultQuantity);

    ddgTemplate = CreateListGrid(tshFees, QStringLiteral("ddgTemplate"));
    // Selecting a cell goes through RowChanging, which can store pending fields or refuse the
    // move; a click shows the record of the row.
    ddgTemplate->OnSelectCell = [this](int, int ARow, bool &CanSelect) { ddgTemplateSelectCell(ARow, CanSelect); };
    ddgTemplate->OnDLClick = [this](int, int) { ddgTemplateDLClick(); };
}

void TFormTemplateEdit::CreateStatePage()
{
    tshStates = CreatePage(pgcMain, QStringLiteral("tshStates"), QStringLiteral("States"));
    pnlStateTools = CreateToolPanel(tshStates, QStringLiteral("pnlStateTools"));
    spbAddState = CreateToolButton(pnlStateTools, QStringLiteral("spbAddState"), QStringLiteral("New"),
                                   QStringLiteral("New state"), [this] { spbAddStateClick(); });
    spbCancelState = CreateToolButton(pnlStateTools, QStringLiteral("spbCancelState"), QStringLiteral("Cancel"),
                                      QString(), [this] { spbCancelClick(); });
    spbDelState = CreateToolButton(pnlStateTools, QStringLiteral("spbDelState"), QStringLiteral("Delete"),
                                   QStringLiteral("Delete selected state"), [this] { spbDelStateClick(); });
    // Five rows: code, the three names and the dual code.
    pnlState = CreateFieldPanel(tshStates, QStringLiteral("pnlState"), 5);

    lblCode = CreateLabel(pnlState, QStringLiteral("lblCode"), QStringLiteral("Country code:"), LabelLeft, RowTop(0),
                          160);
    edtCode = CreateEdit(pnlState, QStringLiteral("edtCode"), EditLeft, RowTop(0), 40);
    // Letters of either case are accepted here; only the dual code is also turned to upper case.
    edtCode->SetEditType(TEditTypes::etEnumeration);
    edtCode->SetEnumerationChar(LetterChars);
    edtCode->SetMaxLength(2);
    lblName = CreateLabel(pnlState, QStringLiteral("lblName"), QStringLiteral("Country name:"), LabelLeft, RowTop(1),
                          160);
    edtName = CreateWideEdit(pnlState, QStringLiteral("edtName"), RowTop(1));
    lblNameDE = CreateLabel(pnlState, QStringLiteral("lblNameDE"), QStringLiteral("Country name in German:"),
                            LabelLeft, RowTop(2), 160);
    edtNameDE = CreateWideEdit(pnlState, QStringLiteral("edtNameDE"), RowTop(2));
    lblNameFR = CreateLabel(pnlState, QStringLiteral("lblNameFR"), QStringLiteral("Country name in French:"),
                            LabelLeft, RowTop(3), 160);
    edtNameFR = CreateWideEdit(pnlState, QStringLiteral("edtNameFR"), RowTop(3));
    lblDualCode = CreateLabel(pnlState, QStringLiteral("lblDualCode"), QStringLiteral("Dual country code:"),
                              LabelLeft, RowTop(4), 160);
    edtDualCode = CreateEdit(pnlState, QStringLiteral("edtDualCode"), EditLeft, RowTop(4), 40);
    edtDualCode->SetEditType(TEditTypes::etEnumeration);
    edtDualCode->SetEnumerationChar(LetterChars);
    edtDualCode->SetCharCase(ecUpperCase);
    edtDualCode->SetMaxLength(2);

    for (Te3_Edit *edit : {edtCode, edtName, edtNameDE, edtNameFR, edtDualCode})
        edit->OnChange = [this] { edtChange(); };
    lblCode->SetFocusControl(edtCode);
    lblName->SetFocusControl(edtName);
    lblNameDE->SetFocusControl(edtNameDE);
    lblNameFR->SetFocusControl(edtNameFR);
    lblDualCode->SetFocusControl(edtDualCode);

    ddgStates = CreateListGrid(tshStates, QStringLiteral("ddgStates"));
    ddgStates->OnSelectCell = [this](int, int ARow, bool &CanSelect) { ddgStatesSelectCell(ARow, CanSelect); };
    ddgStates->OnDLClick = [this](int, int) { ddgStatesDLClick(); };
}

// The model is made first and m_template points into it; the lists are built on that template,
// then given to the grids, and FollowSorts must come after, as it wraps the sort handler each list
// already has.
void TFormTemplateEdit::LoadTemplate(const QString &fileName)
{
    // The date edit's language follows the program's language setting.
    dtedtDate->SetLanguage(DateLanguageOfCode(MainIniStorage().Language));
    pgcMain->SetActivePage(tshFees);
    m_model = std::make_unique<TTemplateEditModel>(fileName);
    m_template = &m_model->Template();
    m_fees = std::make_unique<TTemplateDataList>(this, m_template);
    m_states = std::make_unique<TTemplateStatesList>(this, m_template);
    ddgTemplate->SetDataList(m_fees.get());
    ddgStates->SetDataList(m_states.get());
    FollowSorts();
    m_images = std::make_unique<TGridImageHandler>();
    ddgTemplate->OnGetImage = [this](QObject *Sender, const QString &Name, const QPixmap *&Bitmap) {
        m_images->GetImage(Sender, Name, Bitmap);
    };

    // Held to the end of this method: setting the header texts fires edtTemplNameChange, which
    // would otherwise mark the freshly read template as changed.
    const TFlagScope filling(m_filling);
    edtTemplName->SetText(m_template->Name);
    QDate date;
    // An unreadable date is reported and today is shown instead, so that is the date the field
    // holds from now on.
    if (!ParseTemplateDate(m_template->Date, date)) {
        ShowPlainMessage(
            MessageText(QStringLiteral("The date of the template is not valid and will be changed to the current date.")));
        date = Clock::today();
    }
    dtedtDate->SetDate(date);
    // The code is shown as three digits with leading zeros, e.g. 7 as "007".
    edtFeeStates->SetText(QStringLiteral("%1").arg(m_template->DesignationCode, 3, 10, QLatin1Char('0')));
    ShowPageButtons(tshFees);
    ShowPageButtons(tshStates);
    UpdateCaption();
}

void TFormTemplateEdit::UpdateCaption()
{
    const QString word = MessageText(QStringLiteral("Template"));
    // E.g. "fees.xml - Template" for a template with a file name, just the translated "Template"
    // for one without.
    SetCaption(m_template->FileName.isEmpty() ? word : m_template->FileName + QStringLiteral(" - ") + word);
}

bool TFormTemplateEdit::Modified() const
{
    return m_model->Modified();
}

bool TFormTemplateEdit::Adding() const
{
    return m_model->Adding();
}

// Any page other than the fee page, including null, counts as the states page.
TTemplatePage TFormTemplateEdit::PageOf(const Te3TabSheet *page) const
{
    return page == tshFees ? TTemplatePage::Fees : TTemplatePage::States;
}

bool TFormTemplateEdit::Editing(const Te3TabSheet *page) const
{
    return m_model->Editing(PageOf(page));
}

// Cancel and Delete follow the model for that page; New stays enabled.
void TFormTemplateEdit::ShowPageButtons(const Te3TabSheet *page)
{
    const TTemplatePage shown = PageOf(page);
    (page == tshFees ? spbCancel : spbCancelState)->SetEnabled(m_model->CancelEnabled(shown));
    (page == tshFees ? spbDel : spbDelState)->SetEnabled(m_model->DeleteEnabled(shown));
}

TFeeData *TFormTemplateEdit::CurrentFee() const
{
    // The grid's row minus its fixed rows is the template index: with one fixed row, grid row 1 is
    // fee 0; an index outside the template, as on an empty list, gives null.
    const int index = ddgTemplate->Row() - ddgTemplate->FixedRows();
    return index >= 0 && index < m_template->FeeCount() ? m_template->Fee(index) : nullptr;
}

int TFormTemplateEdit::CurrentStateIndex() const
{
    // Same mapping as CurrentFee, with -1 for no state.
    const int index = ddgStates->Row() - ddgStates->FixedRows();
    return index >= 0 && index < m_template->StateCount() ? index : -1;
}

void TFormTemplateEdit::ShowFee()
{
    const TFeeData *fee = CurrentFee();
    if (!fee) {
        ClearFeeFields();
        return;
    }
    const TFlagScope filling(m_filling);
    // The model is told which fee the fields now show before they are filled.
    m_model->FeeShown(fee);
    chkReadOnly->SetChecked(fee->ReadOnly());
    edtFeeCode->SetText(fee->FeeCodeText());
    edtFeeActualCode->SetText(fee->FeeId());
    edtDescription->SetText(fee->Text());
    edtDescriptionDE->SetText(fee->TextDe());
    edtDescriptionFR->SetText(fee->TextFr());
    // The amount in short form with the current decimal separator, the same settings
    // edtSubAmountChange compares against.
    edtSubAmount->SetText(fee->Amount().ToShortText(TRegionalSettings::Current().DecimalSeparator));
    edtDefaultQuantity->SetText(QString::number(fee->DefaultQuantity()));
    chkDualSelected->SetChecked(fee->DualSelected());
    chkReduction->SetChecked(fee->ReductionType());
}

void TFormTemplateEdit::ShowState()
{
    const int index = CurrentStateIndex();
    if (index < 0) {
        ClearStateFields();
        return;
    }
    const TStateData *state = m_template->State(index);
    const TFlagScope filling(m_filling);
    edtCode->SetText(state->Code());
    edtName->SetText(state->Name());
    edtNameDE->SetText(state->NameDe());
    edtNameFR->SetText(state->NameFr());
    edtDualCode->SetText(state->DualCode());
}

void TFormTemplateEdit::ClearFeeFields()
{
    const TFlagScope filling(m_filling);
    // The model learns that no fee is in the fields.
    m_model->FeeShown(nullptr);
    for (Te3_Edit *edit : {edtFeeCode, edtFeeActualCode, edtDescription, edtDescriptionDE, edtDescriptionFR,
                           edtSubAmount})
        edit->SetText(QString());
    edtDefaultQuantity->SetText(QStringLiteral("1"));
    for (Te3_CheckBox *check : {chkReadOnly, chkReduction, chkDualSelected})
        check->SetChecked(false);
}

void TFormTemplateEdit::ClearStateFields()
{
    const TFlagScope filling(m_filling);
    for (Te3_Edit *edit : {edtCode, edtName, edtNameDE, edtNameFR, edtDualCode})
        edit->SetText(QString());
}

void TFormTemplateEdit::FocusFirstField(const Te3TabSheet *page)
{
    // A field of a page that is not shown cannot take the focus.
    if (pgcMain->ActivePage() != page)
        return;
    (page == tshFees ? edtFeeCode : edtCode)->setFocus(Qt::OtherFocusReason);
}

void TFormTemplateEdit::RefreshActivePage()
{
    // Only the shown page's list is refreshed and read back into the fields; focus then goes to
    // its first field.
    if (pgcMain->ActivePage() == tshFees) {
        m_fees->Refresh();
        ShowFee();
    } else {
        m_states->Refresh();
        ShowState();
    }
    FocusFirstField(pgcMain->ActivePage());
}

// Both lists and both pages' fields, for a save that sorts fees and states alike.
void TFormTemplateEdit::ShowCurrentRows()
{
    m_fees->Refresh();
    m_states->Refresh();
    ShowFee();
    ShowState();
}

void TFormTemplateEdit::SavePageFields(const Te3TabSheet *page)
{
    if (page == tshFees)
        spbSaveClick();
    else
        spbSaveStateClick();
}

// Pending edits on the page are stored first; an exception from storing leaves this method before
// the model starts a new record.
void TFormTemplateEdit::StartNewRecord(const Te3TabSheet *page)
{
    if (Editing(page))
        SavePageFields(page);
    m_model->StartNew(PageOf(page));
    if (page == tshFees)
        ClearFeeFields();
    else
        ClearStateFields();
    FocusFirstField(page);
    ShowPageButtons(page);
}

// After a store the buttons follow the model, and the shown list and fields are read again, since
// storing may have moved the record.
void TFormTemplateEdit::RecordStored(const Te3TabSheet *page)
{
    ShowPageButtons(page);
    RefreshActivePage();
}

// --- typing ------------------------------------------------------------------

void TFormTemplateEdit::edtChange()
{
    // Values the form puts in are no edits.
    if (m_filling)
        return;
    const Te3TabSheet *page = pgcMain->ActivePage();
    // The buttons are shown again only when the model answers true.
    if (m_model->FieldChanged(PageOf(page)))
        ShowPageButtons(page);
}

// Leaving the amount field writes its value again with two decimals ("100"
// becomes "100.00"); the same amount is no change of the fee.
void TFormTemplateEdit::edtSubAmountChange()
{
    // The model compares the text with the fee's amount under the current regional settings; only
    // a different amount counts as an edit.
    if (m_model->AmountChanges(edtSubAmount->Text(), TRegionalSettings::Current()))
        edtChange();
}

void TFormTemplateEdit::edtTemplNameChange()
{
    // Any header change is told to the model, except while the form fills the fields.
    if (!m_filling)
        m_model->HeaderChanged();
}

void TFormTemplateEdit::edtFeeCodeExit()
{
    // The model may give a fee ID for the typed code, knowing the ID typed so far and the fee
    // shown; when it gives none, the ID stays as typed.
    if (const std::optional<QString> feeId =
            m_model->FeeIdForCode(edtFeeCode->Text(), edtFeeActualCode->Text(), CurrentFee()))
        edtFeeActualCode->SetText(*feeId);
}

// --- fees --------------------------------------------------------------------

void TFormTemplateEdit::spbAddClick()
{
    StartNewRecord(tshFees);
}

void TFormTemplateEdit::spbSaveClick()
{
    // The fields are handed over as typed; the model turns them into a fee.
    TFeeFields fields;
    fields.Code = edtFeeCode->Text();
    fields.FeeId = edtFeeActualCode->Text();
    fields.Text = edtDescription->Text();
    fields.TextDe = edtDescriptionDE->Text();
    fields.TextFr = edtDescriptionFR->Text();
    fields.Amount = edtSubAmount->Text();
    fields.DefaultQuantity = int(edtDefaultQuantity->GetValue());
    fields.ReadOnly = chkReadOnly->Checked();
    fields.Reduction = chkReduction->Checked();
    fields.DualSelected = chkDualSelected->Checked();
    // On success the buttons, list and fields are read again; on false the fields keep what the
    // user typed.
    if (m_model->StoreFee(fields, CurrentFee(), TRegionalSettings::Current()))
        RecordStored(tshFees);
}

bool TFormTemplateEdit::ConfirmDelete() const
{
    // The answer is the index of the button chosen: 0 is "&Yes", and any other answer keeps the
    // item.
    const int answer = MLMessageDlg(QuestionName, ApplicationTitle(),
                                    MessageText(QStringLiteral("Are you sure you want to delete the selected item?")),
                                    {QStringLiteral("&Yes"), QStringLiteral("&No")}, mlButtons);
    return answer == 0;
}

void TFormTemplateEdit::spbDelClick()
{
    const TFeeData *fee = CurrentFee();
    if (!fee || !ConfirmDelete())
        return;
    // The index is in range here, since CurrentFee returned a fee for the same row.
    m_model->DeleteFee(ddgTemplate->Row() - ddgTemplate->FixedRows());
    m_fees->Refresh();
    // When the model asks for it, the page goes straight into a new fee instead of showing one.
    if (m_model->StartsNewFee())
        spbAddClick();
    else
        ShowFee();
}

// Shared by both pages: it acts on whichever page is shown.
void TFormTemplateEdit::spbCancelClick()
{
    const Te3TabSheet *page = pgcMain->ActivePage();
    m_model->Cancel(PageOf(page));
    ShowPageButtons(page);
    RefreshActivePage();
    if (m_model->StartsNewFee())
        spbAddClick();
}

// --- states ------------------------------------------------------------------

void TFormTemplateEdit::spbAddStateClick()
{
    StartNewRecord(tshStates);
}

void TFormTemplateEdit::spbSaveStateClick()
{
    TStateFields fields;
    fields.Code = edtCode->Text();
    fields.Name = edtName->Text();
    fields.NameDe = edtNameDE->Text();
    fields.NameFr = edtNameFR->Text();
    fields.DualCode = edtDualCode->Text();
    // With no row chosen the index is -1 and is passed on as such.
    m_model->StoreState(fields, CurrentStateIndex());
    // StoreState gives no answer, so the page is always read again.
    RecordStored(tshStates);
}

void TFormTemplateEdit::spbDelStateClick()
{
    const int index = CurrentStateIndex();
    if (index < 0 || !ConfirmDelete())
        return;
    m_model->DeleteState(index);
    m_states->Refresh();
    // With no states left the fields are emptied and the code edit gets the focus if the states
    // page is shown.
    if (m_template->StateCount() == 0) {
        ClearStateFields();
        FocusFirstField(tshStates);
    } else {
        ShowState();
    }
    ShowPageButtons(tshStates);
}

// --- grids and pages -----------------------------------------------------------

void TFormTemplateEdit::ddgTemplateDLClick()
{
    // While the form moves the row itself, the click does not reload the fields.
    if (!m_followingSort)
        ShowFee();
}

void TFormTemplateEdit::ddgStatesDLClick()
{
    if (!m_followingSort)
        ShowState();
}

// A sort reorders the template's own fees or states under the grid. The
// current row follows the record it showed, so that the fields, the
// highlighted row and the record a save or delete acts on stay one and the
// same, also while the record is being edited.
void TFormTemplateEdit::FollowSorts()
{
    // Each list's sort handler is wrapped: the record at the current row is remembered by address,
    // the list's own sort runs, and the row moves to wherever that record went. E.g. sorting by
    // code moves the fee at data row 0 to data row 3; the grid row goes from 1 to 4 with one fixed
    // row.
    const auto follow = [this](TDGDataListClient &list, Te3_DLDrawGrid *grid, const Te3TabSheet *page) {
        // The handler in place is captured by value, so the wrapper calls the list's own sort, not
        // itself.
        list.OnSort = [this, grid, page, sort = list.OnSort](int Col, QChar SortType, bool &bSort) {
            const void *shown = RecordAt(page, grid->Row() - grid->FixedRows());
            sort(Col, SortType, bSort);
            // A record not found, as when no row was current, leaves the row where the sort put
            // it.
            if (const int row = RowOfRecord(page, shown); row >= 0)
                MoveRowQuietly(grid, row);
        };
    };
    follow(*m_fees, ddgTemplate, tshFees);
    follow(*m_states, ddgStates, tshStates);
}

const void *TFormTemplateEdit::RecordAt(const Te3TabSheet *page, int dataRow) const
{
    // The address of the fee or state at that index, or null outside the template.
    if (page == tshFees)
        return dataRow >= 0 && dataRow < m_template->FeeCount() ? m_template->Fee(dataRow) : nullptr;
    return dataRow >= 0 && dataRow < m_template->StateCount() ? m_template->State(dataRow) : nullptr;
}

int TFormTemplateEdit::RowOfRecord(const Te3TabSheet *page, const void *record) const
{
    const int count = page == tshFees ? m_template->FeeCount() : m_template->StateCount();
    for (int row = 0; row < count; ++row) {
        // A null record matches no row.
        if (record && RecordAt(page, row) == record)
            return row;
    }
    return -1;
}

void TFormTemplateEdit::MoveRowQuietly(Te3_DLDrawGrid *grid, int dataRow)
{
    // The flag is held only while the row is set, so the select-cell and click events this raises
    // are ignored.
    const TFlagScope following(m_followingSort);
    grid->SetRow(dataRow + grid->FixedRows());
}

void TFormTemplateEdit::ddgTemplateSelectCell(int ARow, bool &CanSelect)
{
    RowChanging(ddgTemplate, tshFees, ARow, CanSelect);
}

void TFormTemplateEdit::ddgStatesSelectCell(int ARow, bool &CanSelect)
{
    RowChanging(ddgStates, tshStates, ARow, CanSelect);
}

// A move to another row first stores the page's pending fields; a refused
// check keeps the row and shows why.
void TFormTemplateEdit::RowChanging(Te3_DLDrawGrid *grid, const Te3TabSheet *page, int ARow, bool &CanSelect)
{
    // Nothing is stored when the form moves the row itself, when the row stays, or when the page
    // holds no pending edit.
    if (m_followingSort || ARow == grid->Row() || !Editing(page))
        return;
    // The record the user chose is remembered before storing, since storing can reorder the list.
    const void *chosen = RecordAt(page, ARow - grid->FixedRows());
    try {
        SavePageFields(page);
    } catch (...) {
        // Storing threw: the grid keeps its row and the error is shown.
        CanSelect = false;
        ShowEventException(std::current_exception());
        return;
    }
    // Storing sorted the list again: the row goes to the record the user chose.
    const int row = RowOfRecord(page, chosen);
    // E.g. a click on grid row 3 (data row 2, one fixed row) whose record storing sorted to data
    // row 0: 0 + 1 differs from 3, so the click is refused and the row moves quietly to 1, then
    // the fields show that record.
    if (row >= 0 && row + grid->FixedRows() != ARow) {
        CanSelect = false;
        MoveRowQuietly(grid, row);
        if (page == tshFees)
            ShowFee();
        else
            ShowState();
    }
}

void TFormTemplateEdit::pgcMainChanging(bool &AllowChange)
{
    // The page cannot be left while its fields are being edited; they must be saved or cancelled
    // first.
    AllowChange = !Editing(pgcMain->ActivePage());
}

void TFormTemplateEdit::pgcMainChange()
{
    const Te3TabSheet *page = pgcMain->ActivePage();
    // The model learns that the newly shown page is only browsed.
    m_model->Browse(PageOf(page));
    ShowPageButtons(page);
    FocusFirstField(page);
}

// --- showing, saving and closing -------------------------------------------

void TFormTemplateEdit::FormShow()
{
    // Both pages' fields are filled from their current rows before the code edit gets the focus.
    ShowFee();
    ShowState();
    edtFeeCode->setFocus(Qt::OtherFocusReason);
    // When the model asks for it, the editor opens with a new fee started.
    if (m_model->StartsNewFee())
        spbAddClick();
}

void TFormTemplateEdit::SavePendingFields()
{
    const Te3TabSheet *page = pgcMain->ActivePage();
    // Only the shown page can hold pending edits, since switching pages is refused while one does.
    if (Editing(page))
        SavePageFields(page);
}

QString TFormTemplateEdit::ChooseTemplateFile(const QString &proposal) const
{
    TFileDialogOptions options;
    options.Title = MessageText(QStringLiteral("Save file as"));
    options.Filter = QStringLiteral("xml file (*.xml)|*.xml|Any file (*.*)|*.*");
    options.DefaultExt = QStringLiteral("xml");
    options.InitialDir = MainIniStorage().TemplateDir;
    options.FileName = proposal;
    // The chooser does not ask about an existing file: its own file is
    // replaced without a question, another template only when the user says so.
    for (;;) {
        const QString chosen = FileChooser().SaveFile(options);
        if (chosen.isEmpty())
            return QString();
        // A name that is not a template file name brings the chooser back with the same options.
        if (!IsTemplateFileName(chosen))
            continue;
        // The model decides whether replacing this file needs a question.
        if (!m_model->AsksBeforeReplacing(chosen))
            return chosen;
        const int answer = MLMessageDlg(ReplaceQuestionName, ApplicationTitle(),
                                        MessageTextWith(QStringLiteral("%s already exists. Do you want to replace it?"),
                                                        QDir::toNativeSeparators(chosen)),
                                        {QStringLiteral("&Yes"), QStringLiteral("&No")}, mlButtons);
        // Any answer other than "&Yes" brings the chooser back; only cancelling the chooser gives
        // an empty name.
        if (answer == 0)
            return chosen;
    }
}

bool TFormTemplateEdit::SaveTemplate()
{
    // Pending fields are stored first, so the file holds them.
    SavePendingFields();
    // The model picks the date to save from the date field and today.
    const QDate date = TTemplateEditModel::SaveDate(dtedtDate->Date(), Clock::today());
    // Eight digits, year, month and day, for the proposed file name.
    const QString dateText = date.toString(QStringLiteral("yyyyMMdd"));
    const QString chosen = ChooseTemplateFile(ProposedTemplateFileName(*m_template, dateText));
    // Cancelled: nothing is written and the caller keeps the window open.
    if (chosen.isEmpty())
        return false;

    // The header's name and states fee code go to the model as typed.
    const bool written = m_model->SaveAs(chosen, edtTemplName->Text(), edtFeeStates->Text());
    // Writing sorts the fees and states: the lists and fields follow.
    ShowCurrentRows();
    if (!written)
        return false;
    // The caption is updated only after a successful write, as the template's file name may have
    // changed.
    UpdateCaption();
    return true;
}

void TFormTemplateEdit::btnSaveClick()
{
    // The window closes only once the template is written; otherwise it stays open.
    if (SaveTemplate())
        Close();
}

void TFormTemplateEdit::btnCancelClick()
{
    Close();
}

void TFormTemplateEdit::FormClose(TCloseAction &Action)
{
    // An unchanged template closes with no question.
    if (!m_model->Modified())
        return;
    const int answer = MLMessageDlg(QuestionName, ApplicationTitle(),
                                    MessageText(QStringLiteral("Save changes to current template?")),
                                    {QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("&Cancel")},
                                    mlButtons);
    // "&No" (index 1) closes without saving.
    if (answer == 1)
        return;
    // "&Yes" closes only once the template is written; "&Cancel" and a
    // closed question keep the window.
    Action = caNone;
    if (answer != 0)
        return;
    // An exception while saving is shown and the window stays, as Action is already caNone.
    try {
        if (SaveTemplate())
            Action = caHide;
    } catch (...) {
        ShowEventException(std::current_exception());
    }
}
