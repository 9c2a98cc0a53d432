/*
 * Template-selection dialog: a grid lists existing templates, and the user marks one to create
 * from. An optional top panel asks for an update date and identifier. The constructor builds the
 * controls. FormCreate must run before the grid is used, because it creates the data list and the
 * image handler that the handlers dereference. Space, or a press after selecting a cell in column
 * 0, marks exactly one template as IsCurrent. OK copies the marked template's file name into
 * ChosenFile. FormClose keeps the dialog open on OK while a shown identifier is shorter than four
 * characters.
 */
#include "FormNewDocument.h"

#include "ApplicationTitle.h"
#include "Clock.h"
#include "ExistingTemplatesDataList.h"
#include "GridImageHandler.h"
#include "LUUtils.h"
#include "MainIniStorage.h"
#include "MessageTexts.h"
#include "ProgramGlobals.h"
#include "Te3_DLDrawGrid.h"
#include "Te3_DateEdit.h"
#include "Te3_Edit.h"
#include "Te3_Label.h"
#include "Te3_Panel.h"
#include "Te3_SpeedButton.h"

#include <QTimer>

namespace {

Te3_Label *createLabel(Te3_Panel *parent, const QString &name, const QString &caption, int left)
{
    // Every label sits on the same row, 13 pixels down and 150 wide; only its left position
    // varies.
    auto *label = CreateNamed<Te3_Label>(parent, name);
    label->SetCaption(caption);
    label->SetBounds(left, 13, 150, 13);
    return label;
}

Te3_SpeedButton *createButton(Te3_Panel *parent, const QString &name, const QString &caption, int left,
                              int modalResult)
{
    auto *button = CreateNamed<Te3_SpeedButton>(parent, name);
    button->SetBounds(left, 8, 80, 25);
    // Anchored to the top right, the buttons stay at the panel's right edge when the dialog is
    // resized; the modal result is what OK and Cancel report.
    button->SetAnchors(akTop | akRight);
    button->SetCaption(caption);
    button->SetModalResult(modalResult);
    return button;
}

} // namespace

QString UpdateNumberMask(const QString &majorVersion)
{
    QString mask;
    for (const QChar c : majorVersion)
        mask += QLatin1Char('\\') + c;
    return mask + QStringLiteral("000");
}

TFormNewDocument::TFormNewDocument(QWidget *owner) : TMLForm(owner)
{
    setObjectName(QStringLiteral("FormNewDocument"));
    SetCaption(QStringLiteral("Select Template"));
    SetClientSize(590, 400);
    SetPosition(poScreenCenter);
    SetBorderIcons(biSystemMenu);
    // Key preview lets FormKeyDown see Escape before the focused control does.
    SetKeyPreview(true);
    OnKeyDown = [this](int &key, TShiftState shift) { FormKeyDown(key, shift); };
    OnClose = [this](TCloseAction &action) { FormClose(action); };

    pnlTop = CreateNamed<Te3_Panel>(this, QStringLiteral("pnlTop"));
    pnlTop->SetAlign(alTop);
    pnlTop->resize(590, 41);
    // Hidden until ShowUpdatePackageFields is called; FormClose checks the identifier only while
    // the panel is shown.
    pnlTop->SetVisible(false);
    lblDate = createLabel(pnlTop, QStringLiteral("lblDate"), QStringLiteral("Update date:"), 8);
    dtedtDate = CreateNamed<Te3_DateEdit>(pnlTop, QStringLiteral("dtedtDate"));
    dtedtDate->SetBounds(160, 9, 140, 21);
    dtedtDate->SetDefaultFormat(QStringLiteral("dd.mm.yyyy"));
    dtedtDate->SetDefaultToday(true);
    dtedtDate->SetDate(Clock::today());
    lblDate->SetFocusControl(dtedtDate);
    lblNumber = createLabel(pnlTop, QStringLiteral("lblNumber"), QStringLiteral("Update identifier:"), 316);
    edNumber = CreateNamed<Te3_Edit>(pnlTop, QStringLiteral("edNumber"));
    edNumber->SetBounds(468, 9, 90, 21);
    edNumber->SetEditType(TEditTypes::etEnumeration);
    // Only decimal digits can be typed into the identifier.
    edNumber->SetEnumerationChar(QStringLiteral("0123456789"));
    lblNumber->SetFocusControl(edNumber);

    pnlBottom = CreateNamed<Te3_Panel>(this, QStringLiteral("pnlBottom"));
    pnlBottom->SetAlign(alBottom);
    pnlBottom->resize(590, 41);
    spbCreate = createButton(pnlBottom, QStringLiteral("spbCreate"), QStringLiteral("&OK"), 412, mrOk);
    spbCreate->OnClick = [this] { spbCreateClick(); };
    spbCancel = createButton(pnlBottom, QStringLiteral("spbCancel"), QStringLiteral("&Cancel"), 500, mrCancel);
    spbCancel->OnClick = [this] { spbCancelClick(); };

    ddgTemplatesInfo = CreateNamed<Te3_DLDrawGrid>(this, QStringLiteral("ddgTemplatesInfo"));
    ddgTemplatesInfo->SetAlign(alClient);
    // No label names it: a screen reader reads it by this name.
    ddgTemplatesInfo->setAccessibleName(MessageText(QStringLiteral("Templates")));
    // The list comes before the buttons in the tab order and has the focus
    // first unless the update fields are shown.
    ddgTemplatesInfo->SetTabOrder(1);
    ddgTemplatesInfo->SetOptions(GridOptions(
        {goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goDrawFocusSelected, goColSizing, goRowSelect}));
    ddgTemplatesInfo->SetColCount(3);
    ddgTemplatesInfo->SetDefaultDrawing(false);
    ddgTemplatesInfo->SetScrollBars(ssVertical);
    ddgTemplatesInfo->SetTitleVisible(true);
    ddgTemplatesInfo->SetTitleHeight(18);
    ddgTemplatesInfo->SetScaleCol(true);
    ddgTemplatesInfo->SetAdjustRows(true);
    ddgTemplatesInfo->SetIndicator(false);
    ddgTemplatesInfo->SetRangeSelect(false);
    ddgTemplatesInfo->SetColMoving(false);
    ddgTemplatesInfo->SetTwoColors(false);
    ddgTemplatesInfo->OnSelectCell = [this](int col, int row, bool &canSelect) {
        ddgTemplatesInfoSelectCell(col, row, canSelect);
    };
    ddgTemplatesInfo->OnMouseDown = [this](Qt::MouseButton, Qt::KeyboardModifiers, bool, int, int) {
        ddgTemplatesInfoMouseDown();
    };
    // A drag selects rows until the button is released: the highlight goes
    // back to the marked template after the release as well.
    ddgTemplatesInfo->OnMouseUp = [this](Qt::MouseButton, Qt::KeyboardModifiers, bool, int, int) {
        // Queued, so the highlight is restored after the grid has finished its own handling of the
        // release.
        QueueHighlightMarked();
    };
    ddgTemplatesInfo->OnKeyDown = [this](int &key, TShiftState shift) {
        ddgTemplatesInfoKeyDown(key, shift);
    };
    // Ends the form's loading state after all the controls above are created and set.
    endLoad();
}

TFormNewDocument::~TFormNewDocument()
{
    // Detaching here ensures the grid holds no pointer to the list or the image handler, both of
    // which are destroyed with the form's members after this body.
    ddgTemplatesInfo->SetDataList(nullptr);
    ddgTemplatesInfo->OnGetImage = nullptr;
}

void TFormNewDocument::FormCreate()
{
    dtedtDate->SetLanguage(DateLanguageOfCode(MainIniStorage().Language));
    // With no column selected yet, the first press cannot mark a template.
    LastCol = -1;
    m_dataList = std::make_unique<TExistingTemplatesDataList>();
    ddgTemplatesInfo->SetDataList(m_dataList.get());
    m_images = std::make_unique<TGridImageHandler>();
    ddgTemplatesInfo->OnGetImage = [this](QObject *sender, const QString &name, const QPixmap *&bitmap) {
        m_images->GetImage(sender, name, bitmap);
    };
    edNumber->SetEditMask(UpdateNumberMask(GetFileMajorVersion(GetProgramFileName())));
}

int TFormNewDocument::CurrentIndex() const
{
    return ddgTemplatesInfo->Row() - ddgTemplatesInfo->FixedRows();
}

void TFormNewDocument::SelectRow(int Index)
{
    // An empty list keeps one blank row in the grid: no template is there.
    if (Index < 0 || Index >= m_dataList->Count() || m_dataList->Template(Index).IsCurrent)
        return;
    // Clearing every other template's flag keeps at most one template marked.
    for (int i = 0; i < m_dataList->Count(); ++i)
        m_dataList->Template(i).IsCurrent = i == Index;
    m_dataList->RefreshRows(0, -1);
}

void TFormNewDocument::ShowUpdatePackageFields()
{
    pnlTop->SetVisible(true);
}

QDate TFormNewDocument::UpdateDate() const
{
    return dtedtDate->Date();
}

QString TFormNewDocument::UpdateNumber() const
{
    return edNumber->Text();
}

void TFormNewDocument::ddgTemplatesInfoSelectCell(int ACol, int, bool &)
{
    LastCol = ACol;
}

void TFormNewDocument::ddgTemplatesInfoMouseDown()
{
    if (LastCol == 0) {
        SelectRow(CurrentIndex());
    } else {
        // A press elsewhere only moves the highlight for a moment: it goes
        // back to the marked template once the press has been handled.
        QueueHighlightMarked();
    }
    LastCol = -1;
}

void TFormNewDocument::QueueHighlightMarked()
{
    // A zero-delay timer runs after the current event. Because the list is the timer's context,
    // the call is dropped if the list is destroyed first.
    QTimer::singleShot(0, m_dataList.get(), [list = m_dataList.get()] { list->HighlightMarked(); });
}

void TFormNewDocument::ddgTemplatesInfoKeyDown(int &Key, TShiftState Shift)
{
    if (Key == VK_SPACE && Shift == 0)
        SelectRow(CurrentIndex());
}

void TFormNewDocument::spbCreateClick()
{
    // The last marked template with a non-blank file name wins; when none qualifies, ChosenFile
    // keeps its previous value.
    for (int i = 0; i < m_dataList->Count(); ++i) {
        const TTemplate &entry = m_dataList->Template(i);
        if (entry.IsCurrent && !entry.FileName.trimmed().isEmpty())
            ChosenFile = entry.FileName;
    }
}

void TFormNewDocument::spbCancelClick()
{
    Close();
}

void TFormNewDocument::FormClose(TCloseAction &Action)
{
    // Only an OK close is checked, and only while the update fields are shown. caNone keeps the
    // dialog open with the focus on the identifier.
    if (ModalResult() == mrOk && pnlTop->Visible() && edNumber->Text().trimmed().length() < 4) {
        // Said at once: without it, OK would seem to do nothing but move the focus.
        ShowPlainMessage(MessageText(QStringLiteral("The update identifier is not complete.")));
        edNumber->setFocus(Qt::OtherFocusReason);
        Action = caNone;
    }
}

void TFormNewDocument::FormKeyDown(int &Key, TShiftState Shift)
{
    // Escape closes the dialog as its Cancel button does.
    if (Key == VK_ESCAPE && Shift == 0) {
        // The key is consumed, so the focused control does not also handle Escape.
        Key = 0;
        Close();
    }
}
