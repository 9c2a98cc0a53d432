/*
 * Extends the class library's draw grid. Each paintEvent turns DefaultDrawing off around the base
 * paint, so the base only calls DrawCell. DrawCell then fills the cell, draws its 3D edges and
 * draws the focus rectangle itself, using m_savedDefaultDrawing to know the real setting. Fixed
 * cells act as buttons: a left press starts tracking in MouseDown, MouseMove updates the pressed
 * look, and MouseUp reports a click; scrolling, resizing and CancelMode end the tracking. Editor
 * queries go to the std::function events, and column widths go to and from an ini storage through
 * the callbacks registered in SetIniStorage.
 */
#include "Te3DrawGrid.h"

#include "Beep.h"
#include "Frame3D.h"
#include "IniFile.h"
#include "StrictInteger.h"
#include "TIniStorage.h"
#include "TextMeasure.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// `value` as a cell event (ACol, ARow, var value) leaves it, when one is set.
template <class Event, class T>
T AskedForCell(const Event &event, int ACol, int ARow, T value)
{
    // The caller's default comes back unchanged unless the handler rewrites it.
    if (event)
        event(ACol, ARow, value);
    return value;
}

} // namespace

Te3DrawGrid::Te3DrawGrid(QWidget *parent) : TDrawGrid(parent)
{
    SetDefaultRowHeight(18);
    SetOptions(GridOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goDrawFocusSelected,
                            goColSizing}));
}

Te3DrawGrid::~Te3DrawGrid()
{
    // Focus changes while the grid goes away report nothing.
    OnChangeFocus = nullptr;
    // m_iniStorage is a QPointer, so it is null if the storage is already gone. Unlinking stops
    // the storage from calling save or load on this grid.
    if (m_iniStorage)
        m_iniStorage->Unlink(this);
}

bool Te3DrawGrid::IsTranslatableProp(const QString &PropName) const
{
    return MLPropListContains("HINT", PropName);
}

QString Te3DrawGrid::GetTranslationClass() const
{
    return QStringLiteral("Te3DLDrawGrid");
}

void Te3DrawGrid::SetFixedButtons(bool value)
{
    // Setting the same value causes no repaint.
    if (value == m_fixedButtons)
        return;
    m_fixedButtons = value;
    viewport()->update();
}

// --- drawing --------------------------------------------------------------

void Te3DrawGrid::DrawStr(TCanvas &Canvas, const QRect &Rect, const QString &S, TAlignment Align) const
{
    constexpr int margin = 2;
    const int textWidth = TextMeasure::Width(Canvas.Font, S);
    const int top = Rect.top() + std::max(1, (Rect.height() - TextMeasure::LineHeight(Canvas.Font)) / 2);
    TAlignment align = Align;
    // In right-to-left layout, left and right swap; centred text stays centred.
    if (layoutDirection() == Qt::RightToLeft && Align != taCenter)
        align = Align == taLeftJustify ? taRightJustify : taLeftJustify;
    int left = Rect.left() + margin;
    if (align == taRightJustify)
        left = Rect.right() + 1 - margin - textWidth;
    else if (align == taCenter)
        left = Rect.left() + (Rect.width() - textWidth) / 2;
    Canvas.TextRect(Rect, left, top, S);
}

void Te3DrawGrid::DrawBitmap(TCanvas &Canvas, const QRect &Rect, const QPixmap &Bitmap)
{
    // Example: a cell from 0 to 19 and a bitmap 16 wide give x = (0 + 19 + 1 - 16) / 2 = 2.
    const int x = (Rect.left() + Rect.right() + 1 - Bitmap.width()) / 2;
    const int y = (Rect.top() + Rect.bottom() + 1 - Bitmap.height()) / 2;
    // The clip keeps a larger bitmap inside the cell; save and restore keep that clip from
    // outliving this call.
    Canvas.Painter().save();
    Canvas.Painter().setClipRect(Rect, Qt::IntersectClip);
    Canvas.Painter().drawPixmap(x, y, Bitmap);
    Canvas.Painter().restore();
}

void Te3DrawGrid::DrawCellContent(TCanvas &Canvas, int ACol, int ARow, const QRect &Rect, TGridDrawState State)
{
    // Subclasses override this to draw content; here the cell goes to the library's DrawCell while
    // DefaultDrawing holds the real setting.
    TDrawGrid::DrawCell(Canvas, ACol, ARow, Rect, State);
}

void Te3DrawGrid::paintEvent(QPaintEvent *event)
{
    // The class library only calls DrawCell; this grid fills and edges the
    // cells itself.
    m_savedDefaultDrawing = DefaultDrawing();
    SetDefaultDrawing(false);
    TDrawGrid::paintEvent(event);
    SetDefaultDrawing(m_savedDefaultDrawing);
    // The row-wide focus rectangle is drawn only with default drawing, in the active control, with
    // row select but not range select, and on a non-fixed row.
    if (!m_savedDefaultDrawing || !IsActiveControl() || !HasOption(goRowSelect) || HasOption(goRangeSelect)
        || Row() < FixedRows())
        return;
    QRect rowRect;
    // The rectangle is the union of the current row's non-fixed cells.
    for (int col = FixedCols(); col < ColCount(); ++col)
        rowRect |= CellRect(col, Row());
    if (rowRect.isEmpty())
        return;
    // This matches DrawCell, which widens row cells over the missing line gap.
    if (!HasOption(goHorzLine))
        rowRect.adjust(0, 0, 0, GridLineWidth());
    QPainter painter(viewport());
    DrawFocusRect(painter, rowRect);
}

void Te3DrawGrid::DrawCell(TCanvas &Canvas, int ACol, int ARow, const QRect &Rect, TGridDrawState State)
{
    // DefaultDrawing() reads false during painting, so the setting saved in paintEvent is the one
    // that counts.
    const bool defaultDrawing = m_savedDefaultDrawing;
    const bool fixed = State & gdFixed;
    QRect rect = Rect;
    if (defaultDrawing) {
        Canvas.Font = font();
        // With row select and no grid lines, each cell's fill covers the gap so the row looks
        // unbroken.
        if (!fixed && HasOption(goRowSelect)) {
            if (!HasOption(goVertLine))
                rect.adjust(0, 0, GridLineWidth(), 0);
            if (!HasOption(goHorzLine))
                rect.adjust(0, 0, 0, GridLineWidth());
        }
        FillCellBackground(Canvas, rect, State);
    }
    // The pressed look applies only to the tracked cell, while the pointer is over it, on a 3D
    // grid with FixedButtons, outside loading.
    const bool down = m_fixedButtons && fixed && Ctl3D() && !IsLoading() && m_pressedLook && defaultDrawing
        && m_pressedCell == TGridCoord{ACol, ARow};
    // A pressed cell's content shifts right and down by one grid line width.
    const QRect content = down ? rect.translated(GridLineWidth(), GridLineWidth()) : rect;
    // Handlers see the real setting while they draw.
    SetDefaultDrawing(m_savedDefaultDrawing);
    DrawCellContent(Canvas, ACol, ARow, content, State);
    // The base paint must keep seeing false for the rest of the cell.
    SetDefaultDrawing(false);
    if (defaultDrawing && fixed && Ctl3D() && (HasOption(goFixedVertLine) || HasOption(goFixedHorzLine))) {
        QRect edge = rect;
        if (down)
            Frame3D(Canvas.Painter(), edge, clBtnShadow(), clBtnHighlight());
        else
            Frame3D(Canvas.Painter(), edge, clBtnHighlight(), clBtnShadow());
    }
    // Single-cell focus is left out with row select, which paintEvent handles, and when the editor
    // is always shown.
    if (defaultDrawing && (State & gdFocused) && !(HasOption(goEditing) && HasOption(goAlwaysShowEditor))
        && !HasOption(goRowSelect))
        DrawFocusRect(Canvas.Painter(), rect);
}

// --- keys and editing -----------------------------------------------------

void Te3DrawGrid::KeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    const bool editorShown = InplaceEditor() && InplaceEditor()->isVisible();
    // Ctrl+Escape, or an editor that is always shown, goes to the base grid.
    if (Key == Qt::Key_Escape && !(Shift & Qt::ControlModifier) && editorShown && !HasOption(goAlwaysShowEditor)) {
        // m_cancelling makes UpdateText skip while the editor hides, so the typed text never
        // reaches the cell.
        m_cancelling = true;
        HideEditor();
        m_cancelling = false;
        if (OnCancelEdit)
            OnCancelEdit();
        return;
    }
    TDrawGrid::KeyDown(Key, Shift);
}

TInplaceEdit *Te3DrawGrid::CreateEditor()
{
    // Editor() casts the in-place editor to this type, which holds because it is always created
    // here.
    return new TRxInplaceEdit(this);
}

bool Te3DrawGrid::CanEditShow()
{
    bool allowEdit = TDrawGrid::CanEditShow();
    if (allowEdit && OnShowEditor)
        OnShowEditor(Col(), Row(), allowEdit);
    return allowEdit; // a refusal also switches editor mode off (ShowEditor)
}

bool Te3DrawGrid::CanEditAcceptKey(QChar Key)
{
    // A handler replaces the base check entirely.
    return OnAcceptEditKey ? OnAcceptEditKey(Key) : TDrawGrid::CanEditAcceptKey(Key);
}

int Te3DrawGrid::GetEditLimit()
{
    // The base limit is the starting value that the handler may change.
    int maxLength = TDrawGrid::GetEditLimit();
    if (OnGetEditLimit)
        OnGetEditLimit(maxLength);
    return maxLength;
}

void Te3DrawGrid::UpdateText()
{
    if (!m_cancelling)
        TDrawGrid::UpdateText();
}

// Without goAlwaysShowEditor the text goes to the cell only when the editor
// closes; the editor's own change event (OnEditChange) fires either way.
void Te3DrawGrid::EditorTextChanged()
{
    if (HasOption(goAlwaysShowEditor))
        TDrawGrid::EditorTextChanged();
}

TAlignment Te3DrawGrid::DoGetEditAlign(int ACol, int ARow)
{
    return AskedForCell(OnGetEditAlign, ACol, ARow, taLeftJustify);
}

TEditStyle Te3DrawGrid::DoGetEditStyle(int ACol, int ARow)
{
    return AskedForCell(OnGetEditStyle, ACol, ARow, esSimple);
}

void Te3DrawGrid::DoGetPicklist(int ACol, int ARow, QStringList &PickList)
{
    if (OnGetPicklist)
        OnGetPicklist(ACol, ARow, PickList);
}

void Te3DrawGrid::DoEditButtonClick()
{
    if (OnEditButtonClick)
        OnEditButtonClick();
}

void Te3DrawGrid::DoEditChange()
{
    if (OnEditChange)
        OnEditChange();
}

// --- fixed-cell buttons ---------------------------------------------------

void Te3DrawGrid::DoCheckButton(int ACol, int ARow, bool &Enabled)
{
    // Cells outside the grid or not fixed are refused whatever the handler says.
    if (!IsInGrid(ACol, ARow) || !IsFixedCell(ACol, ARow)) {
        Enabled = false;
        return;
    }
    if (OnCheckButton)
        OnCheckButton(ACol, ARow, Enabled);
}

void Te3DrawGrid::DoFixedCellClick(int ACol, int ARow)
{
    if (OnFixedCellClick)
        OnFixedCellClick(ACol, ARow);
}

bool Te3DrawGrid::IsButtonCell(const TGridCoord &cell) const
{
    return m_fixedButtons && IsInGrid(cell.X, cell.Y) && IsFixedCell(cell.X, cell.Y);
}

void Te3DrawGrid::TrackButton(const QPoint &pos)
{
    const TGridCoord cell = MouseToCell(pos.x(), pos.y());
    // The pressed look holds only while the pointer is inside the viewport and over the pressed
    // cell. Both cells are repainted only when the look changes.
    const bool look = viewport()->rect().contains(pos) && cell == m_pressedCell;
    if (look == m_pressedLook)
        return;
    m_pressedLook = look;
    InvalidateCell(cell.X, cell.Y);
    InvalidateCell(m_pressedCell.X, m_pressedCell.Y);
}

void Te3DrawGrid::StopTracking()
{
    if (!m_tracking)
        return;
    // (-1, -1) is outside the viewport, so this clears the pressed look before tracking stops.
    TrackButton(QPoint(-1, -1));
    m_tracking = false;
}

void Te3DrawGrid::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, bool Double, const QPoint &pos)
{
    // Any press closes the editor. An inactive grid ignores the press entirely.
    HideEditor();
    if (!IsActiveControl())
        return;
    const TGridCoord cell = MouseToCell(pos.x(), pos.y());
    // Double clicks and presses on a sizing edge go to the base grid.
    if (!Double && !IsSizingAt(pos) && IsButtonCell(cell)) {
        if (Button == Qt::RightButton && (HasOption(goRowMoving) || HasOption(goColMoving))) {
            m_rightMove = true; // a right press moves rows or columns as a left one would
            TDrawGrid::MouseDown(Qt::LeftButton, Shift, false, pos);
            return;
        }
        if (Button == Qt::LeftButton) {
            bool enabled = true;
            DoCheckButton(cell.X, cell.Y, enabled);
            if (!enabled) {
                // A refused button beeps and starts no tracking.
                Beep::Default();
                return;
            }
            m_tracking = true;
            m_pressedCell = cell;
            TrackButton(pos);
            return;
        }
    }
    TDrawGrid::MouseDown(Button, Shift, Double, pos);
}

void Te3DrawGrid::MouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, const QPoint &pos)
{
    if (m_tracking)
        TrackButton(pos);
    TDrawGrid::MouseMove(Buttons, Shift, pos);
}

void Te3DrawGrid::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPoint &pos)
{
    if (m_tracking && m_pressedCell.X >= 0 && m_pressedCell.Y >= 0) {
        // It counts as a click only when released inside the viewport over the cell that was
        // pressed. Tracking stops first, so the handler sees the cell drawn unpressed.
        const bool click = viewport()->rect().contains(pos) && MouseToCell(pos.x(), pos.y()) == m_pressedCell;
        StopTracking();
        if (click && IsInGrid(m_pressedCell.X, m_pressedCell.Y))
            DoFixedCellClick(m_pressedCell.X, m_pressedCell.Y);
    } else if (m_rightMove) {
        m_rightMove = false;
        // The release that ends a right-button move reaches the base grid as a left release,
        // matching the left press sent in MouseDown.
        if (Button == Qt::RightButton)
            Button = Qt::LeftButton;
    }
    TDrawGrid::MouseUp(Button, Shift, pos);
}

// Quick clicks on a fixed-cell button are two presses, not a double click.
void Te3DrawGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && IsButtonCell(MouseToCell(pos.x(), pos.y()))) {
        // CancelMode ends any tracking and library mode before the press is replayed as a single
        // one.
        CancelMode();
        MouseDown(Qt::LeftButton, event->modifiers(), false, pos);
        return;
    }
    TDrawGrid::mouseDoubleClickEvent(event);
}

void Te3DrawGrid::TopLeftChanged()
{
    // Repainting the current row redraws the row-wide focus rectangle from paintEvent at the new
    // scroll position.
    if (HasOption(goRowSelect) && DefaultDrawing())
        InvalidateRow(Row());
    TDrawGrid::TopLeftChanged();
    // After a scroll, a different cell lies under the pointer, so tracking ends.
    StopTracking();
}

void Te3DrawGrid::ColWidthsChanged()
{
    TDrawGrid::ColWidthsChanged();
    StopTracking();
    if (OnColumnSized)
        OnColumnSized();
}

void Te3DrawGrid::RowHeightsChanged()
{
    TDrawGrid::RowHeightsChanged();
    StopTracking();
    if (OnRowSized)
        OnRowSized();
}

void Te3DrawGrid::CancelMode()
{
    StopTracking();
    TDrawGrid::CancelMode();
}

void Te3DrawGrid::focusInEvent(QFocusEvent *event)
{
    TDrawGrid::focusInEvent(event);
    if (OnChangeFocus)
        OnChangeFocus();
}

void Te3DrawGrid::focusOutEvent(QFocusEvent *event)
{
    TDrawGrid::focusOutEvent(event);
    if (OnChangeFocus)
        OnChangeFocus();
}

// --- column widths in the ini storage --------------------------------------

void Te3DrawGrid::SetIniStorage(TIniStorage *value)
{
    // The old storage is unlinked before the new one gets the save and load callbacks.
    if (m_iniStorage)
        m_iniStorage->Unlink(this);
    m_iniStorage = value;
    if (value)
        value->Link(this, [this] { SaveColumnWidths(); }, [this] { LoadColumnWidths(); });
}

QString Te3DrawGrid::StorageSection() const
{
    // Callers check m_iniStorage first. The root section, the window's class name and the object
    // name are joined with no separator.
    return m_iniStorage->RootSection() + QString::fromLatin1(window()->metaObject()->className()) + objectName();
}

void Te3DrawGrid::SaveColumnWidths()
{
    // Nothing is stored without an object name or an ini file.
    if (objectName().isEmpty() || !m_iniStorage || !m_iniStorage->IniFile())
        return;
    const QString section = StorageSection();
    // One key per column, fixed ones included: Item0, Item1 and so on.
    for (int col = 0; col < ColCount(); ++col)
        m_iniStorage->IniFile()->WriteInteger(section, QStringLiteral("Item%1").arg(col), ColWidths(col));
}

// A stored width that is no number or negative keeps the present width.
void Te3DrawGrid::LoadColumnWidths()
{
    if (objectName().isEmpty() || !m_iniStorage || !m_iniStorage->IniFile())
        return;
    const QString section = StorageSection();
    for (int col = 0; col < ColCount(); ++col) {
        const std::optional<qint32> width = ParseStrictInteger(
            m_iniStorage->IniFile()->ReadString(section, QStringLiteral("Item%1").arg(col), QString()));
        // A width of 0 is accepted.
        if (width && *width >= 0)
            SetColWidths(col, *width);
    }
}
