/*
 * The fee filter editor window, built in code: panels, two data-list grids and buttons, with the
 * fees of today's template and the filters held in data lists that the grids draw. A
 * TFilterEditState tracks the mode (Empty, Browsing, Edited, or adding) and decides which buttons
 * and editors are enabled after every step. User actions run through RunChecked, so a raised
 * Exception shows its message and stops the action part way. Name and fee edits call Changed.
 * Commit moves them into the filter before the row moves, the view changes or the file is written,
 * and only SaveFilters writes the file. m_filling and m_selecting mark changes made from code, so
 * the change and select handlers ignore them.
 */
#include "TFormFilters.h"

#include "ApplicationTitle.h"
#include "Exceptions.h"
#include "FeeFilter.h"
#include "FiltersDataLists.h"
#include "FlagScope.h"
#include "GridImageHandler.h"
#include "GridImageNames.h"
#include "MessageTexts.h"
#include "MLTranslate.h"
#include "PlacedControls.h"
#include "Te3_ComboBox.h"
#include "Te3_DLDrawGrid.h"
#include "Te3_Edit.h"
#include "Te3_Label.h"
#include "Te3_Panel.h"
#include "Te3_SpeedButton.h"
#include "TEventWatch.h"
#include "Template.h"
#include "TextMeasure.h"
#include "TSplitter.h"
#include "VirtualKeys.h"

#include <QApplication>

#include <algorithm>
#include <map>

namespace {

// The top row steps by ButtonWidth from left 4: "New" at 4, "Cancel" at 79, "Delete" at 154, each
// 75 by 25.
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
// The view combo as drawn and the narrowest it is made for the fee count
// beside it, which begins as drawn at SelectedCountLeft.
constexpr int ViewWidth = 280;
constexpr int MinimumViewWidth = 120;
constexpr int SelectedCountLeft = 372;

// The characters a filter name may hold besides letters, digits and blanks.
const QString NameExtraChars = QStringLiteral("&>'\"?/()@$%#\u2116:;");

// The combo's items, the default choice and m_view are all compared with these texts, so each
// comparison must use the same MessageText result.
QString ShowAllView()
{
    return MessageText(QStringLiteral("Show all fees (default)"));
}

QString ShowSelectedView()
{
    return MessageText(QStringLiteral("Show selected fees"));
}

Te3_SpeedButton *CreateButton(Te3_Panel *parent, const QString &name, const QString &caption, int left,
                              int top)
{
    // Every button gets the same fixed size. Only its place and caption differ.
    auto *button = CreateNamed<Te3_SpeedButton>(parent, name);
    button->SetBounds(left, top, ButtonWidth, ButtonHeight);
    button->SetCaption(caption);
    return button;
}

Te3_Panel *CreateInnerPanel(QWidget *parent, const QString &name, TAlign align)
{
    // The panel has no outer bevel, and its alignment lays it out within the parent.
    auto *panel = CreateNamed<Te3_Panel>(parent, name);
    panel->SetBevelOuter(bvNone);
    panel->SetAlign(align);
    return panel;
}

// One entry per distinct fee ID among the selected fees: ID "=" mark, the
// mark "1" when any selected fee of that ID is always selected.
QStringList SelectedCodes(const TSyncFeeList &fees)
{
    // std::map folds repeated IDs into one entry and yields them in ascending ID order. The OR
    // keeps a mark of 1 once any selected fee of the ID has it. For example, selected A (mark 0),
    // selected A (mark 1) and selected B (mark 0) give "A=1" and "B=0". Unselected fees add
    // nothing.
    std::map<QString, bool> marks;
    for (int i = 0; i < fees.Count(); ++i) {
        const TFeeData *fee = fees.Items(i);
        if (fee->Selected())
            marks[fee->FeeId()] = marks[fee->FeeId()] || fee->FilterMark == 1;
    }
    QStringList codes;
    for (const auto &[id, always] : marks)
        codes.append(id + (always ? QStringLiteral("=1") : QStringLiteral("=0")));
    return codes;
}

} // namespace

TFormFilters::TFormFilters(QWidget *owner) : TMLForm(owner)
{
    setObjectName(QStringLiteral("FormFilters"));
    SetCaption(QStringLiteral("Filters"));
    SetBorderIcons(biSystemMenu | biMaximize);
    SetPosition(poScreenCenter);
    SetClientSize(760, 460);
    setMinimumSize(WithoutDesignedFrame(QSize(713, 240)));

    // Created in tab order: the tool bar, the list, the fields, then the
    // closing buttons (the bottom row is placed before the panes all the same).
    CreateTop();
    CreateFilterList();
    CreateFilterPane();
    CreateBottom();

    // Closing, through "&Close" or the window frame, goes through FormClose, which may ask about
    // and save the edited filter.
    OnShow = [this] { FormShow(); };
    OnClose = [this](TCloseAction &Action) { FormClose(Action); };
    // Only a move into ddgFees from another widget counts, so m_lastColumn is cleared once per
    // entry into the grid and not on focus changes inside it.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (now == ddgFees && old != ddgFees)
            ddgFeesEnter();
    });
    endLoad();
}

TFormFilters::~TFormFilters()
{
    disconnect(m_focusWatch);
    // The grids are child widgets and outlive the unique_ptr members, which are destroyed right
    // after this body. Detaching leaves no grid pointing at a destroyed list.
    ddgFees->SetDataList(nullptr);
    ddgFilters->SetDataList(nullptr);
}

void TFormFilters::CreateTop()
{
    pnlTop = CreateNamed<Te3_Panel>(this, QStringLiteral("pnlTop"));
    // The top bar is 31 high. The left pane below starts at 31 for the same reason.
    pnlTop->SetBounds(0, 0, ClientWidth(), 31);
    pnlTop->SetAlign(alTop);
    spbAdd = CreateButton(pnlTop, QStringLiteral("spbAdd"), QStringLiteral("New"), 4, 3);
    spbAdd->SetHint(QStringLiteral("New filter"));
    spbCancel = CreateButton(pnlTop, QStringLiteral("spbCancel"), QStringLiteral("Cancel"), 4 + ButtonWidth, 3);
    spbCancel->SetHint(QStringLiteral("Cancel"));
    spbDel = CreateButton(pnlTop, QStringLiteral("spbDel"), QStringLiteral("Delete"), 4 + 2 * ButtonWidth, 3);
    spbDel->SetHint(QStringLiteral("Delete selected filter"));
    for (Te3_SpeedButton *button : {spbAdd, spbCancel, spbDel})
        button->SetFlat(true);
    spbAdd->OnClick = [this] { spbAddClick(); };
    spbCancel->OnClick = [this] { spbCancelClick(); };
    spbDel->OnClick = [this] { spbDelClick(); };
}

void TFormFilters::CreateBottom()
{
    pnlBottom = CreateNamed<Te3_Panel>(this, QStringLiteral("pnlBottom"));
    // A 37-high bar at the bottom. With the designed client height of 460 it starts at 423.
    pnlBottom->SetBounds(0, ClientHeight() - 37, ClientWidth(), 37);
    pnlBottom->SetAlign(alBottom);
    // With the designed width of 760, right is 752: "&Close" starts at 677 and "&Save" at 752 -
    // 150 - 6 = 596. The right anchors keep both at that distance from the right edge when the
    // window resizes.
    const int right = pnlBottom->width() - 8;
    spbSave = CreateButton(pnlBottom, QStringLiteral("spbSave"), QStringLiteral("&Save"),
                           right - 2 * ButtonWidth - 6, 6);
    spbClose = CreateButton(pnlBottom, QStringLiteral("spbClose"), QStringLiteral("&Close"), right - ButtonWidth, 6);
    for (Te3_SpeedButton *button : {spbSave, spbClose})
        button->SetAnchors(akTop | akRight);
    spbSave->OnClick = [this] { spbSaveClick(); };
    // Close() runs OnClose, so this button gets the same save question as the frame's close box.
    spbClose->OnClick = [this] { Close(); };
}

void TFormFilters::CreateFilterList()
{
    pnlLeft = CreateInnerPanel(this, QStringLiteral("pnlLeft"), alLeft);
    // The list pane is drawn 185 wide. Its width stays between 100 and 300, and the splitter
    // beside it goes no narrower than 100.
    pnlLeft->SetBounds(0, 31, 185, ClientHeight() - 31);
    pnlLeft->setMinimumWidth(100);
    pnlLeft->setMaximumWidth(300);
    ddgFilters = CreateListGrid(pnlLeft, QStringLiteral("ddgFilters"));
    ddgFilters->OnSelectCell = [this](int, int ARow, bool &CanSelect) { ddgFiltersSelectCell(ARow, CanSelect); };
    ddgFilters->OnDLClick = [this](int, int Row) { ddgFiltersDLClick(Row); };
    // No label names it: a screen reader reads it by this name.
    ddgFilters->setAccessibleName(MessageText(QStringLiteral("Filters")));
    Splitter1 = CreateNamed<TSplitter>(this, QStringLiteral("Splitter1"));
    Splitter1->SetAlign(alLeft);
    Splitter1->SetMinSize(100);
}

void TFormFilters::CreateFilterPane()
{
    pnlClient = CreateInnerPanel(this, QStringLiteral("pnlClient"), alClient);
    pnlName = CreateInnerPanel(pnlClient, QStringLiteral("pnlName"), alTop);
    pnlName->SetBounds(0, 0, pnlClient->width(), 64);
    lblName = CreateNamed<Te3_Label>(pnlName, QStringLiteral("lblName"));
    lblName->SetBounds(8, 12, 70, 13);
    lblName->SetCaption(QStringLiteral("Filter name:"));
    edtName = CreateNamed<Te3_Edit>(pnlName, QStringLiteral("edtName"));
    edtName->SetBounds(84, 8, 280, 21);
    // Letters, digits and blanks, plus the characters in NameExtraChars, are the only ones the
    // name edit takes.
    edtName->SetEditType(TEditTypes::etAlphaNumeric);
    edtName->SetEnumerationChar(NameExtraChars);
    edtName->OnChange = [this] { edtNameChange(); };
    lblName->SetFocusControl(edtName);
    cmbFilter = CreateNamed<Te3_ComboBox>(pnlName, QStringLiteral("cmbFilter"));
    cmbFilter->SetBounds(84, 36, ViewWidth, 21);
    cmbFilter->SetStyle(csDropDownList);
    cmbFilter->SetSorted(true);
    cmbFilter->OnSelect = [this] { cmbFilterSelect(); };
    // No label names it: a screen reader reads it by this name.
    cmbFilter->setAccessibleName(MessageText(QStringLiteral("View")));
    lblSelectedFees = CreateNamed<Te3_Label>(pnlName, QStringLiteral("lblSelectedFees"));
    // The count begins at SelectedCountLeft and ends 8 short of the pane's right edge.
    // PlaceSelectedCount recomputes this.
    lblSelectedFees->SetBounds(SelectedCountLeft, 40, pnlName->width() - SelectedCountLeft - 8, 13);
    lblSelectedFees->SetAlignment(taRightJustify);
    QFont bold = lblSelectedFees->font();
    bold.setBold(true);
    lblSelectedFees->setFont(bold);
    // Every resize of pnlName re-places the count and narrows or widens the view combo beside it.
    new TEventWatch(pnlName, QEvent::Resize, [this] { PlaceSelectedCount(); });
    ddgFees = CreateListGrid(pnlClient, QStringLiteral("ddgFees"));
    // Records the column of each cell selection so that ddgFeesMouseDown knows which column the
    // press landed in.
    ddgFees->OnSelectCell = [this](int ACol, int, bool &) { m_lastColumn = ACol; };
    ddgFees->OnMouseDown = [this](Qt::MouseButton Button, Qt::KeyboardModifiers, bool, int X, int Y) {
        ddgFeesMouseDown(Button, X, Y);
    };
    ddgFees->OnKeyDown = [this](int &Key, TShiftState Shift) { ddgFeesKeyDown(Key, Shift); };
    // No label names it: a screen reader reads it by this name.
    ddgFees->setAccessibleName(MessageText(QStringLiteral("Fees")));
}

void TFormFilters::FormCreate()
{
    const QString templateFile = TTemplate::FileInForceToday();
    if (templateFile.isEmpty())
        throw Exception(MessageText(QStringLiteral("Template not found!")));

    // The fee list is read from the template file found above. Both grids draw from these lists
    // until the destructor detaches them.
    m_fees = std::make_unique<TFiltersFeesDataList>(this, templateFile);
    m_filters = std::make_unique<TFiltersDataList>(this);
    m_images = std::make_unique<TGridImageHandler>();
    ddgFees->SetDataList(m_fees.get());
    ddgFilters->SetDataList(m_filters.get());
    ddgFees->OnGetImage = [this](QObject *Sender, const QString &Name, const QPixmap *&Bitmap) {
        m_images->GetImage(Sender, Name, Bitmap);
    };

    cmbFilter->Items().Add(ShowAllView());
    cmbFilter->Items().Add(ShowSelectedView());
    // Sorted, "Show all fees (default)" need not come first (in French it
    // does not): the default is chosen by its text.
    cmbFilter->SetItemIndex(cmbFilter->Items().IndexOf(ShowAllView()));
    m_view = ShowAllView();
}

void TFormFilters::FormShow()
{
    // Mode Empty follows when there are no filters. UpdateControls runs first because FocusName,
    // reached through RefreshList, focuses the name edit only once it is enabled.
    m_state.Start(m_filters->Count());
    UpdateControls();
    if (m_state.Mode() == TFilterEditMode::Empty)
        EnterEmptyState();
    else
        RefreshList();
}

void TFormFilters::FormClose(TCloseAction &Action)
{
    if (!m_state.Modified())
        return;
    // The answer is the index of the chosen button: 0 "&Yes", 1 "&No", 2 "&Cancel".
    const int answer = MLMessageDlg(QStringLiteral("FrmImportXML.csSAVE_FILTER_MESSAGE"), ApplicationTitle(),
                                    MessageText(QStringLiteral("Save changes to current filter?")),
                                    {QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("&Cancel")},
                                    mlButtons);
    // "&No" closes and drops the edits.
    if (answer == 1)
        return;
    // "&Cancel", a closed question or a save that did not reach the file
    // keep the window open with its changes.
    if (answer != 0 || !SaveFilters())
        Action = caNone;
}

// EAbort ends the action without a message. Any other Exception shows its text. In both cases the
// caller is told false.
bool TFormFilters::RunChecked(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const EAbort &) {
        return false;
    } catch (const Exception &error) {
        ShowPlainMessage(error.Message());
        return false;
    }
}

int TFormFilters::CurrentIndex() const
{
    // Data index of the current row. With one fixed title row, row 3 is filter 2.
    return ddgFilters->Row() - ddgFilters->FixedRows();
}

int TFormFilters::EditedIndex() const
{
    return m_state.Adding() ? m_filters->IndexOfId(m_addedId) : CurrentIndex();
}

void TFormFilters::SelectIndex(int index)
{
    // A negative index, such as an id that was not found, leaves the row where it is.
    if (index < 0)
        return;
    // m_selecting is held while the row moves, so ddgFiltersSelectCell neither commits nor shows
    // for this move.
    TFlagScope selecting(m_selecting);
    ddgFilters->SetRow(index + ddgFilters->FixedRows());
}

void TFormFilters::RefreshList()
{
    m_filters->Refresh();
    ShowFilter(CurrentIndex());
    FocusName();
}

void TFormFilters::FocusName()
{
    if (!edtName->Enabled())
        return;
    // Before the window is shown the focus goes there when it appears.
    if (isVisible())
        edtName->setFocus();
    else
        SetActiveControl(edtName);
}

void TFormFilters::ShowFilter(int index)
{
    const TFilterInfo *filter = m_filters->Filter(index);
    // Nothing is shown while the list is sorting or for an index with no filter.
    if (m_filters->Sorting() || !filter)
        return;
    // While adding, the name edit keeps what the user typed.
    if (!m_state.Adding())
        SetNameText(filter->Name);
    m_fees->ApplyFilter(&filter->Codes(), m_view);
    UpdateCount();
}

void TFormFilters::SetNameText(const QString &text)
{
    // m_filling keeps edtNameChange from counting this text as an edit.
    TFlagScope filling(m_filling);
    edtName->SetText(text);
}

void TFormFilters::ApplyShownFilter()
{
    // EditedIndex is used so that, while adding, the new filter's codes apply; with none, the fees
    // show unfiltered.
    const TFilterInfo *filter = m_filters->Filter(EditedIndex());
    m_fees->ApplyFilter(filter ? &filter->Codes() : nullptr, m_view);
    UpdateCount();
}

void TFormFilters::EnterEmptyState()
{
    m_filters->Refresh();
    m_fees->ApplyFilter(nullptr, m_view);
    SetNameText(QString());
    UpdateControls();
    UpdateCount();
}

void TFormFilters::UpdateControls()
{
    spbSave->SetEnabled(m_state.SaveEnabled());
    spbCancel->SetEnabled(m_state.CancelEnabled());
    spbDel->SetEnabled(m_state.DeleteEnabled());
    const bool editors = m_state.EditorsEnabled();
    edtName->SetEnabled(editors);
    lblName->SetEnabled(editors);
    cmbFilter->SetEnabled(editors);
    lblSelectedFees->SetEnabled(editors);
    ddgFees->SetEnabled(editors);
}

void TFormFilters::UpdateCount()
{
    // The count is of distinct fee IDs among the selected fees, not of rows. Two selected fees
    // sharing an ID count as one.
    const QStringList codes = SelectedCodes(m_fees->View());
    lblSelectedFees->SetCaption(
        MessageTextWith(QStringLiteral("%s fees selected"), QString::number(codes.size())));
    PlaceSelectedCount();
}

void TFormFilters::PlaceSelectedCount()
{
    // The count ends at the pane's right; where the pane is narrower than
    // drawn (at a scale factor) it keeps the room its text needs and the view
    // combo beside it gives it up.
    const int right = pnlName->width() - 8;
    const int needed = TextMeasure::Width(lblSelectedFees->font(), lblSelectedFees->GetCaption()) + 2;
    // The combo keeps at least MinimumViewWidth: with the combo at x 84, the count starts no
    // further left than 84 + 120 + 8 = 212. For example, a pane 450 wide gives right 442. With
    // text needing 100, left is min(372, 342) = 342, and the combo becomes min(280, 342 - 8 - 84)
    // = 250 wide.
    const int left = std::max(cmbFilter->x() + MinimumViewWidth + 8, std::min(SelectedCountLeft, right - needed));
    lblSelectedFees->SetBounds(left, lblSelectedFees->y(), std::max(0, right - left), lblSelectedFees->height());
    cmbFilter->SetBounds(cmbFilter->x(), cmbFilter->y(), std::min(ViewWidth, left - 8 - cmbFilter->x()),
                         cmbFilter->height());
}

void TFormFilters::Changed()
{
    // Each edit marks the filter modified and refreshes the buttons and the count.
    m_state.Change();
    UpdateControls();
    UpdateCount();
}

void TFormFilters::Commit(bool refresh)
{
    const int index = EditedIndex();
    // The name is checked against the other filters before anything changes, so a refused name
    // leaves the filter as it was.
    const TFilterNameCheck check = TFilterEditState::CheckName(m_filters->Filters(), index, edtName->Text());
    if (!check.Message.isEmpty())
        throw Exception(check.Message);
    TFilterInfo *filter = m_filters->Filter(index);
    if (!filter)
        return;
    filter->Name = check.Name;
    filter->SetCodes(SelectedCodes(m_fees->View()));
    // The id is kept because the refresh re-sorts the list by name, so the filter's row may
    // change.
    const int id = filter->Id;
    m_state.Commit();
    // Callers that move the row themselves pass false and do their own refresh.
    if (refresh) {
        m_filters->Refresh();
        SelectIndex(m_filters->IndexOfId(id));
        RefreshList();
    }
    UpdateControls();
}

void TFormFilters::spbAddClick()
{
    RunChecked([this] {
        // A refused commit ends the action here, and no new filter is made.
        if (m_state.Mode() == TFilterEditMode::Edited)
            Commit(false);
        auto filter = std::make_unique<TFilterInfo>();
        // The id is kept before the filter is moved into the list. After sorting, the new filter
        // is found by this id.
        m_addedId = filter->Id;
        m_filters->Filters().push_back(std::move(filter));
        m_state.New();
        SetNameText(QString());
        m_filters->Refresh();
        SelectIndex(m_filters->IndexOfId(m_addedId));
        // A new filter starts with no fees chosen.
        m_fees->ApplyFilter(nullptr, m_view);
        UpdateCount();
        UpdateControls();
        FocusName();
    });
}

void TFormFilters::spbCancelClick()
{
    if (m_state.Adding()) {
        const int index = m_filters->IndexOfId(m_addedId);
        // The added filter is removed by its id, since sorting may have put it on any row.
        if (index >= 0)
            m_filters->Filters().erase(m_filters->Filters().begin() + index);
    }
    m_state.Cancel(m_filters->Count());
    if (m_state.Mode() == TFilterEditMode::Empty) {
        EnterEmptyState();
        return;
    }
    m_filters->Refresh();
    // The row is clamped to the shorter list. Of 4 filters with the last one current, removing one
    // leaves 3, and the row goes to index 2.
    SelectIndex(std::min(CurrentIndex(), m_filters->Count() - 1));
    RefreshList();
    UpdateControls();
}

void TFormFilters::spbDelClick()
{
    // A filter still being added is removed without asking.
    if (!m_state.Adding()) {
        const int answer = MLMessageDlg(
            QStringLiteral("FrmImportXML.csSAVE_FILTER_MESSAGE"), ApplicationTitle(),
            MessageText(QStringLiteral("Are you sure you want to delete the selected item?")),
            {QStringLiteral("&Yes"), QStringLiteral("&No")}, mlButtons);
        if (answer != 0)
            return;
    }
    const int index = CurrentIndex();
    if (!m_filters->Filter(index))
        return;
    m_filters->Filters().erase(m_filters->Filters().begin() + index);
    m_state.Delete(m_filters->Count());
    if (m_state.Mode() == TFilterEditMode::Empty) {
        EnterEmptyState();
        return;
    }
    m_filters->Refresh();
    // The row that took the deleted filter's place becomes current, or the last row when the last
    // filter was deleted.
    SelectIndex(std::min(index, m_filters->Count() - 1));
    RefreshList();
    UpdateControls();
}

void TFormFilters::spbSaveClick()
{
    SaveFilters();
}

bool TFormFilters::SaveFilters()
{
    // Stays false when RunChecked stopped the action or the write failed.
    bool saved = false;
    RunChecked([this, &saved] {
        if (m_state.Mode() == TFilterEditMode::Edited)
            Commit(true);
        const TFilterSaveProblem problem = TFilterEditState::SaveProblem(m_filters->Filters());
        // The filter at fault is shown before its message, so the user sees what to correct.
        if (problem.FilterIndex >= 0) {
            SelectIndex(problem.FilterIndex);
            ShowFilter(problem.FilterIndex);
            throw Exception(problem.Message);
        }
        // The file is written sorted by name; the list shows the filter it
        // showed before, in the order the grid shows, also when the write
        // failed: the next edit must reach the filter the user sees.
        const TFilterInfo *current = m_filters->Filter(CurrentIndex());
        const int currentId = current ? current->Id : 0;
        saved = TFilter::SaveFilters(&m_filters->Filters());
        // Only a successful write clears the modified state. After a failed write the changes are
        // kept.
        if (saved)
            m_state.Saved(m_filters->Count());
        if (m_state.Mode() == TFilterEditMode::Empty) {
            EnterEmptyState();
            return;
        }
        m_filters->Refresh();
        SelectIndex(m_filters->IndexOfId(currentId));
        RefreshList();
        UpdateControls();
    });
    return saved;
}

void TFormFilters::ddgFiltersSelectCell(int ARow, bool &CanSelect)
{
    // Row moves made from code, and moves during sorting, need no commit.
    if (m_selecting || m_filters->Sorting())
        return;
    const int index = ARow - ddgFilters->FixedRows();
    const TFilterInfo *target = m_filters->Filter(index);
    if (!target)
        return;
    // With nothing edited, the grid moves the row itself and the target filter is only shown.
    if (m_state.Mode() != TFilterEditMode::Edited) {
        ShowFilter(index);
        return;
    }
    const int targetId = target->Id;
    if (!RunChecked([this] { Commit(false); })) {
        // A refused commit keeps the row on the edited filter, and its message has been shown.
        CanSelect = false;
        return;
    }
    // The commit may have renamed the filter, and the list is sorted by
    // name again: the row goes to the filter the user chose.
    CanSelect = false;
    m_filters->Refresh();
    SelectIndex(m_filters->IndexOfId(targetId));
    RefreshList();
    UpdateControls();
}

void TFormFilters::ddgFiltersDLClick(int Row)
{
    // A click on the row that is already current shows its filter again while browsing.
    if (m_state.Mode() == TFilterEditMode::Browsing && Row == CurrentIndex())
        ShowFilter(Row);
}

void TFormFilters::ddgFeesEnter()
{
    m_lastColumn = -1;
}

void TFormFilters::ddgFeesKeyDown(int Key, TShiftState Shift)
{
    // Only Space with no modifier key toggles the current fee's selection.
    if (Key == VK_SPACE && Shift == 0)
        ToggleSelected(ddgFees->Row() - ddgFees->FixedRows());
}

void TFormFilters::ddgFeesMouseDown(Qt::MouseButton Button, int X, int Y)
{
    if (Button != Qt::LeftButton)
        return;
    const TGridCoord cell = ddgFees->MouseToCell(X, Y);
    // A press on the title of the first data column toggles every fee in the view.
    if (cell.Y == 0 && cell.X >= 0 && ddgFees->DataColumn(cell.X) == 0) {
        ToggleAll();
        return;
    }
    if (cell.Y < ddgFees->FixedRows() || cell.X < 0)
        return;
    // A press on the current cell selects nothing, so the grid asks no
    // OnSelectCell: the pressed column counts then.
    int column = m_lastColumn;
    if (column < 0 && cell.X == ddgFees->Col() && cell.Y == ddgFees->Row())
        column = cell.X;
    // Cleared so that a later press on the current cell is not credited to an older selection.
    m_lastColumn = -1;
    const int row = ddgFees->Row() - ddgFees->FixedRows();
    // Data column 0 toggles selection and data column 1 toggles the always-selected mark. Other
    // columns do nothing.
    switch (ddgFees->DataColumn(column)) {
    case 0:
        ToggleSelected(row);
        break;
    case 1:
        ToggleMark(row);
        break;
    default:
        break;
    }
}

void TFormFilters::ToggleAll()
{
    TDLColumnTitle &title = ddgFees->Columns().GetColumn(0)->Title();
    // The title shows an image by name. When it shows the unchecked image, every fee is selected.
    // Otherwise every fee is deselected and its mark cleared.
    const bool selectAll = title.Caption() == CheckTitleImageName(false);
    TSyncFeeList &fees = m_fees->View();
    for (int i = 0; i < fees.Count(); ++i) {
        TFeeData *fee = fees.Items(i);
        fee->SetSelected(selectAll);
        if (!selectAll)
            fee->FilterMark = 0;
    }
    title.SetCaption(CheckTitleImageName(selectAll));
    Changed();
    m_fees->RefreshRows(0, -1);
}

void TFormFilters::ToggleSelected(int row)
{
    TSyncFeeList &fees = m_fees->View();
    if (row < 0 || row >= fees.Count())
        return;
    TFeeData *fee = fees.Items(row);
    fee->SetSelected(!fee->Selected());
    // A deselected fee loses its mark, so no fee stays always selected without being selected.
    if (!fee->Selected())
        fee->FilterMark = 0;
    Changed();
    RepaintFeeRow(row);
}

void TFormFilters::ToggleMark(int row)
{
    TSyncFeeList &fees = m_fees->View();
    if (row < 0 || row >= fees.Count())
        return;
    TFeeData *fee = fees.Items(row);
    // Only one fee of a code is always selected, unless the fee is one of a
    // dual selection.
    if (fee->FilterMark == 0 && !fee->DualSelected()) {
        // For example, with rows 2 and 5 sharing a code and row 2 marked, marking row 5 first
        // clears row 2. The loop stops at the first such fee, since there is at most one.
        for (int i = 0; i < fees.Count(); ++i) {
            TFeeData *other = fees.Items(i);
            if (i != row && other->FeeCode() == fee->FeeCode() && other->FilterMark == 1) {
                other->FilterMark = 0;
                RepaintFeeRow(i);
                break;
            }
        }
    }
    fee->FilterMark = fee->FilterMark == 0 ? 1 : 0;
    // Marking a fee also selects it. Unmarking leaves the selection as it is.
    if (fee->FilterMark == 1)
        fee->SetSelected(true);
    Changed();
    RepaintFeeRow(row);
}

void TFormFilters::RepaintFeeRow(int row)
{
    m_fees->RefreshRows(row, 1);
}

void TFormFilters::edtNameChange()
{
    if (m_filling)
        return;
    Changed();
}

void TFormFilters::cmbFilterSelect()
{
    const QString chosen = cmbFilter->Text();
    // Choosing the view already in force changes nothing and commits nothing.
    if (chosen == m_view)
        return;
    if (m_state.Mode() == TFilterEditMode::Edited && !RunChecked([this] { Commit(true); })) {
        // Back to the view in force; setting it from code is no choice of
        // the user's and changes nothing else.
        cmbFilter->SetItemIndex(cmbFilter->Items().IndexOf(m_view));
        return;
    }
    // The new view applies to the filter being edited, including one just added.
    m_view = chosen;
    ApplyShownFilter();
}
