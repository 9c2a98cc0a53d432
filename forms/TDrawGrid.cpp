/*
 * A scrollable grid whose cells are painted, filled and edited through handlers. Two vectors, one
 * of column widths and one of row heights, define its geometry: the leading fixed columns and rows
 * never scroll, and m_topLeft is the first scrolled cell shown. Geometry helpers turn the vectors
 * into pixel edges and back. Every change to the counts, sizes, line width, options or viewport
 * size goes through ClampCurrent, which keeps the current cell, the selection and the top-left
 * cell in range and resynchronises the scroll bars. Keys, presses and the wheel all move the
 * current cell through FocusCell, which asks OnSelectCell, updates the selection, scrolls and
 * handles the in-place editor. A press can also start selecting, sizing or moving; that mode lasts
 * in m_gridState until the release or CancelMode.
 */
#include "TDrawGrid.h"

#include "AccessibleEvents.h"
#include "TInplaceEdit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

// How near a column (row) border a press starts sizing, in pixels.
constexpr int SizingMargin = 3;

} // namespace

// The Qt parent is the container's client widget, while the TControl part joins the container
// itself.
TDrawGrid::TDrawGrid(QWidget *parent)
    : QAbstractScrollArea(ClientOf(parent)), TControl(this, parent, true)
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::StyledPanel);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // A new grid has 5 columns and 5 rows of the default size.
    m_colWidths.fill(m_defaultColWidth, 5);
    m_rowHeights.fill(m_defaultRowHeight, 5);
    // With tracking off, valueChanged fires only when the thumb is released; goThumbTracking turns
    // tracking on in SetOptions.
    verticalScrollBar()->setTracking(false);
    horizontalScrollBar()->setTracking(false);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Scroll value 0 is the first scrollable row, hence the added m_fixedRows. The flag stops
        // the values UpdateScrollBars writes from feeding back into scrolling.
        if (!m_updatingScrollBars)
            SetTopRow(value + m_fixedRows);
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_updatingScrollBars)
            SetLeftCol(value + m_fixedCols);
    });
    resize(320, 120);
    // This runs after resize, so the first ranges match the starting size.
    UpdateScrollBars();
}

TDrawGrid::~TDrawGrid()
{
    // The editor goes first, while the grid is whole: its focus loss must
    // not reach a grid half destroyed.
    if (m_editor) {
        // The editor is detached before it is deleted, so its own teardown no longer reaches the
        // grid.
        m_editor->Detach();
        delete m_editor.data();
    }
}

// --- geometry -------------------------------------------------------------

// The line after a column takes space when either kind of vertical line is
// on, even where only the other kind is drawn; rows likewise.
static int LineSpace(const TDrawGrid &grid, TGridOption fixedLine, TGridOption line)
{
    // With either goFixedVertLine or goVertLine set, every column is followed by GridLineWidth
    // pixels; with neither, the columns touch.
    return grid.HasOption(fixedLine) || grid.HasOption(line) ? grid.GridLineWidth() : 0;
}

// The extent of the fixed entries along one axis, their lines included.
static int FixedExtent(const QVector<int> &sizes, int fixed, int line)
{
    int extent = 0;
    for (int i = 0; i < fixed && i < sizes.size(); ++i)
        extent += sizes[i] + line;
    return extent;
}

// Where entry `index` starts along one axis: fixed entries from 0, the
// others after the fixed part from `first`; -1 for one scrolled away.
static int LeadingEdge(int index, const QVector<int> &sizes, int fixed, int first, int line)
{
    // Scrollable entries before `first` are scrolled off, so they get -1, like indexes out of
    // range.
    if (index < 0 || index >= sizes.size() || (index >= fixed && index < first))
        return -1;
    int edge = index < fixed ? 0 : FixedExtent(sizes, fixed, line);
    for (int i = index < fixed ? 0 : first; i < index; ++i)
        edge += sizes[i] + line;
    return edge;
}

int TDrawGrid::FixedWidth() const
{
    return FixedExtent(m_colWidths, m_fixedCols, LineSpace(*this, goFixedVertLine, goVertLine));
}

int TDrawGrid::FixedHeight() const
{
    return FixedExtent(m_rowHeights, m_fixedRows, LineSpace(*this, goFixedHorzLine, goHorzLine));
}

int TDrawGrid::ColumnLeft(int col) const
{
    return LeadingEdge(col, m_colWidths, m_fixedCols, m_topLeft.X, LineSpace(*this, goFixedVertLine, goVertLine));
}

int TDrawGrid::RowTop(int row) const
{
    return LeadingEdge(row, m_rowHeights, m_fixedRows, m_topLeft.Y, LineSpace(*this, goFixedHorzLine, goHorzLine));
}

QRect TDrawGrid::CellRect(int ACol, int ARow) const
{
    const int x = ColumnLeft(ACol);
    const int y = RowTop(ARow);
    // The rectangle is empty when the cell is scrolled away or starts past the viewport; callers
    // test isEmpty. A cell that starts inside the viewport keeps its full size even where it runs
    // past the edge.
    if (x < 0 || y < 0 || x >= viewport()->width() || y >= viewport()->height())
        return {};
    return QRect(x, y, m_colWidths[ACol], m_rowHeights[ARow]);
}

// The index under `pos` along one axis: the fixed part first, then the
// scrolled part from `first`; each entry reaches to the end of its line.
static int IndexAt(int pos, const QVector<int> &sizes, int fixed, int first, int line)
{
    if (pos < 0)
        return -1;
    int edge = 0;
    for (int i = 0; i < fixed && i < sizes.size(); ++i) {
        edge += sizes[i] + line;
        if (pos < edge)
            return i;
    }
    for (int i = first; i < sizes.size(); ++i) {
        edge += sizes[i] + line;
        if (pos < edge)
            return i;
    }
    // A point past the last entry gives -1.
    return -1;
}

TGridCoord TDrawGrid::MouseToCell(int X, int Y) const
{
    return {IndexAt(X, m_colWidths, m_fixedCols, m_topLeft.X, LineSpace(*this, goFixedVertLine, goVertLine)),
            IndexAt(Y, m_rowHeights, m_fixedRows, m_topLeft.Y, LineSpace(*this, goFixedHorzLine, goHorzLine))};
}

// The last entry from `first` whose whole extent (its line may be cut) lies
// within `extent`; first - 1 when none does.
int TDrawGrid::LastFullyVisible(const QVector<int> &sizes, int fixedExtent, int first, int extent) const
{
    // The axis is chosen by which member vector was passed, so callers must pass m_colWidths or
    // m_rowHeights themselves.
    const int line = &sizes == &m_colWidths ? LineSpace(*this, goFixedVertLine, goVertLine)
                                            : LineSpace(*this, goFixedHorzLine, goHorzLine);
    int pos = fixedExtent;
    int i = first;
    while (i < sizes.size() && pos + sizes[i] <= extent) {
        pos += sizes[i] + line;
        ++i;
    }
    return i - 1;
}

// The first entry to show so that `last` is wholly visible, as far left
// (up) as the extent allows but not before the fixed entries.
int TDrawGrid::FirstToShow(const QVector<int> &sizes, int fixed, int last, int extent) const
{
    const bool columns = &sizes == &m_colWidths;
    const int line = columns ? LineSpace(*this, goFixedVertLine, goVertLine)
                             : LineSpace(*this, goFixedHorzLine, goHorzLine);
    // Only the space after the fixed part is available for scrolled entries.
    const int available = extent - (columns ? FixedWidth() : FixedHeight());
    // When `last` is fixed, or is -1 because the count is 0, the first scrollable entry is
    // returned.
    if (last < fixed)
        return fixed;
    int first = last;
    int used = sizes[last];
    while (first - 1 >= fixed && used + sizes[first - 1] + line <= available) {
        used += sizes[first - 1] + line;
        --first;
    }
    return first;
}

int TDrawGrid::MaxTopRow() const
{
    // This is the top row at which the last row is wholly visible, and it is never less than the
    // number of fixed rows.
    return std::max(m_fixedRows, FirstToShow(m_rowHeights, m_fixedRows, RowCount() - 1, viewport()->height()));
}

int TDrawGrid::MaxLeftCol() const
{
    return std::max(m_fixedCols, FirstToShow(m_colWidths, m_fixedCols, ColCount() - 1, viewport()->width()));
}

int TDrawGrid::VisibleRowCount() const
{
    // Rows wholly shown from the top row down; 0 when not even that row fits.
    return std::max(0, LastFullyVisible(m_rowHeights, FixedHeight(), m_topLeft.Y, viewport()->height())
                           - m_topLeft.Y + 1);
}

int TDrawGrid::VisibleColCount() const
{
    return std::max(0, LastFullyVisible(m_colWidths, FixedWidth(), m_topLeft.X, viewport()->width())
                           - m_topLeft.X + 1);
}

// --- properties -----------------------------------------------------------

void TDrawGrid::ResizeSizes(QVector<int> &sizes, int count, int defaultSize)
{
    // A negative count becomes 0. New entries get the default size, and existing entries keep
    // theirs.
    count = std::max(0, count);
    const int old = int(sizes.size());
    sizes.resize(count);
    for (int i = old; i < count; ++i)
        sizes[i] = defaultSize;
}

void TDrawGrid::SetColCount(int value)
{
    if (value == ColCount())
        return;
    ResizeSizes(m_colWidths, value, m_defaultColWidth);
    // The fixed columns stay fewer than the columns, so at least one column can scroll whenever
    // there are any.
    m_fixedCols = std::min(m_fixedCols, std::max(0, value - 1));
    ClampCurrent();
}

void TDrawGrid::SetRowCount(int value)
{
    if (value == RowCount())
        return;
    ResizeSizes(m_rowHeights, value, m_defaultRowHeight);
    m_fixedRows = std::min(m_fixedRows, std::max(0, value - 1));
    ClampCurrent();
}

void TDrawGrid::SetFixedCols(int value)
{
    m_fixedCols = std::clamp(value, 0, std::max(0, ColCount() - 1));
    ClampCurrent();
}

void TDrawGrid::SetFixedRows(int value)
{
    m_fixedRows = std::clamp(value, 0, std::max(0, RowCount() - 1));
    ClampCurrent();
}

// Keeps the current cell, the selection and the top-left cell within the
// scrollable part after the counts changed.
void TDrawGrid::ClampCurrent()
{
    // The current cell is kept in the scrollable part. When there are no scrollable cells, the max
    // makes the clamp range a single value. Resetting the anchor collapses any range selection to
    // the current cell. The top-left cell is clamped after the sizes change, because the maximum
    // depends on them.
    m_current.X = std::clamp(m_current.X, m_fixedCols, std::max(m_fixedCols, ColCount() - 1));
    m_current.Y = std::clamp(m_current.Y, m_fixedRows, std::max(m_fixedRows, RowCount() - 1));
    m_anchor = m_current;
    m_selection = SelectionFor(m_anchor, m_current);
    m_topLeft.X = std::clamp(m_topLeft.X, m_fixedCols, MaxLeftCol());
    m_topLeft.Y = std::clamp(m_topLeft.Y, m_fixedRows, MaxTopRow());
    UpdateScrollBars();
    viewport()->update();
}

void TDrawGrid::SetDefaultColWidth(int value)
{
    m_defaultColWidth = value;
    // Every column is reset, including columns sized one by one.
    m_colWidths.fill(value);
    ClampCurrent();
    ColWidthsChanged();
}

void TDrawGrid::SetDefaultRowHeight(int value)
{
    m_defaultRowHeight = value;
    m_rowHeights.fill(value);
    ClampCurrent();
    RowHeightsChanged();
}

void TDrawGrid::SetColWidths(int col, int value)
{
    // An index out of range is ignored, and a negative width is stored as 0.
    if (col < 0 || col >= ColCount() || m_colWidths[col] == value)
        return;
    m_colWidths[col] = std::max(0, value);
    ClampCurrent();
    ColWidthsChanged();
}

void TDrawGrid::SetRowHeights(int row, int value)
{
    if (row < 0 || row >= RowCount() || m_rowHeights[row] == value)
        return;
    m_rowHeights[row] = std::max(0, value);
    ClampCurrent();
    RowHeightsChanged();
}

void TDrawGrid::SetGridLineWidth(int value)
{
    m_gridLineWidth = std::max(0, value);
    ClampCurrent();
}

void TDrawGrid::SetOptions(TGridOptions value)
{
    if (value == m_options)
        return;
    m_options = value;
    // The editor is hidden when editing is off or goRowSelect is on, because CanEditShow refuses
    // both.
    if (!HasOption(goEditing) || HasOption(goRowSelect))
        HideEditor();
    verticalScrollBar()->setTracking(HasOption(goThumbTracking));
    horizontalScrollBar()->setTracking(HasOption(goThumbTracking));
    ClampCurrent();
    // Turning on goAlwaysShowEditor together with goEditing opens the editor at once.
    if (HasOption(goEditing) && HasOption(goAlwaysShowEditor) && !(m_editor && m_editor->isVisible()))
        ShowEditor();
}

void TDrawGrid::SetSelection(const TGridRect &value)
{
    // The current cell and the anchor stay as they were; the next FocusCell or ClampCurrent
    // recomputes the selection from them.
    m_selection = value;
    viewport()->update();
}

void TDrawGrid::SetFixedColor(const TColor &value)
{
    m_fixedColor = value;
    viewport()->update();
}

void TDrawGrid::SetColor(const TColor &value)
{
    m_color = value;
    viewport()->update();
}

void TDrawGrid::SetCtl3D(bool value)
{
    m_ctl3D = value;
    viewport()->update();
}

void TDrawGrid::SetScrollBars(TScrollStyle value)
{
    m_scrollBars = value;
    UpdateScrollBars();
}

// --- scrolling ------------------------------------------------------------

void TDrawGrid::SetTopRow(int value)
{
    SetTopLeft(m_topLeft.X, value);
}

void TDrawGrid::SetLeftCol(int value)
{
    SetTopLeft(value, m_topLeft.Y);
}

void TDrawGrid::SetTopLeft(int left, int top)
{
    // A value past the end stops at the last top-left position; if nothing changes, no event fires
    // and nothing is repainted.
    left = std::clamp(left, m_fixedCols, MaxLeftCol());
    top = std::clamp(top, m_fixedRows, MaxTopRow());
    if (left == m_topLeft.X && top == m_topLeft.Y)
        return;
    m_topLeft = {left, top};
    UpdateScrollBars();
    TopLeftChanged();
    // The editor follows its cell; a cell scrolled away gives it an empty rectangle.
    if (m_editor && m_editor->isVisible())
        m_editor->Move(CellRect(m_current.X, m_current.Y));
    viewport()->update();
}

void TDrawGrid::TopLeftChanged()
{
    if (OnTopLeftChanged)
        OnTopLeftChanged();
}

void TDrawGrid::UpdateScrollBars()
{
    m_updatingScrollBars = true;
    const bool vertical = m_scrollBars == ssVertical || m_scrollBars == ssBoth;
    const bool horizontal = m_scrollBars == ssHorizontal || m_scrollBars == ssBoth;
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // 20 rows, 1 fixed row, MaxTopRow 15: the range is 0..14, and the value is the top row minus
    // 1.
    verticalScrollBar()->setRange(0, MaxTopRow() - m_fixedRows);
    verticalScrollBar()->setPageStep(std::max(1, VisibleRowCount()));
    verticalScrollBar()->setValue(m_topLeft.Y - m_fixedRows);
    horizontalScrollBar()->setRange(0, MaxLeftCol() - m_fixedCols);
    horizontalScrollBar()->setPageStep(std::max(1, VisibleColCount()));
    horizontalScrollBar()->setValue(m_topLeft.X - m_fixedCols);
    m_updatingScrollBars = false;
}

void TDrawGrid::ScrollIntoView(int ACol, int ARow)
{
    int left = m_topLeft.X;
    int top = m_topLeft.Y;
    if (ARow >= m_fixedRows && ARow < RowCount()) {
        // A row above the view becomes the top row. A row below the last wholly visible row
        // becomes the last visible one, through FirstToShow.
        if (ARow < top)
            top = ARow;
        else if (ARow > LastFullyVisible(m_rowHeights, FixedHeight(), top, viewport()->height()))
            top = FirstToShow(m_rowHeights, m_fixedRows, ARow, viewport()->height());
    }
    // With goRowSelect, columns follow the current cell only when m_columnKeys is set.
    if (ACol >= m_fixedCols && ACol < ColCount() && (!HasOption(goRowSelect) || m_columnKeys)) {
        if (ACol < left)
            left = ACol;
        else if (ACol > LastFullyVisible(m_colWidths, FixedWidth(), left, viewport()->width()))
            left = FirstToShow(m_colWidths, m_fixedCols, ACol, viewport()->width());
    }
    SetTopLeft(left, top);
}

void TDrawGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new viewport size changes how far the grid can scroll.
    ClampCurrent();
    if (m_editor && m_editor->isVisible())
        m_editor->Move(CellRect(m_current.X, m_current.Y));
}

// --- the current cell -----------------------------------------------------

TGridRect TDrawGrid::SelectionFor(const TGridCoord &anchor, const TGridCoord &current) const
{
    TGridRect rect{std::min(anchor.X, current.X), std::min(anchor.Y, current.Y), std::max(anchor.X, current.X),
                   std::max(anchor.Y, current.Y)};
    // A row selection always spans every scrollable column, whatever columns were clicked.
    if (HasOption(goRowSelect)) {
        rect.Left = m_fixedCols;
        rect.Right = ColCount() - 1;
    }
    return rect;
}

bool TDrawGrid::FocusCell(int ACol, int ARow, bool click, bool extend)
{
    // A fixed cell or one outside the grid is refused. The same cell again without extending
    // succeeds without raising OnSelectCell.
    if (!IsInGrid(ACol, ARow) || IsFixedCell(ACol, ARow))
        return false;
    if (ACol == m_current.X && ARow == m_current.Y && !extend)
        return true;
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(ACol, ARow, canSelect);
    if (!canSelect)
        return false;
    const bool editorShown = m_editor && m_editor->isVisible();
    // The text is saved before the current cell moves: an always-shown editor writes it through
    // UpdateText and opens again on the new cell below; any other editor is closed, and closing
    // also writes it.
    if (editorShown) {
        if (HasOption(goAlwaysShowEditor))
            UpdateText();
        else
            HideEditor();
    }
    m_current = {ACol, ARow};
    // With Shift and goRangeSelect the anchor stays, so the selection stretches from it to the new
    // cell.
    if (!(extend && HasOption(goRangeSelect)))
        m_anchor = m_current;
    m_selection = SelectionFor(m_anchor, m_current);
    ScrollIntoView(ACol, ARow);
    if (editorShown && HasOption(goAlwaysShowEditor))
        ShowEditor();
    viewport()->update();
    AccessibleCurrentCellMoved(this);
    // Keys and the wheel pass click = true; a press passes false, and MouseUp raises OnClick
    // instead.
    if (click && OnClick)
        OnClick();
    return true;
}

TGridCellContent TDrawGrid::CellContent(int ACol, int ARow)
{
    TGridCellContent content;
    if (OnGetCellContent && IsInGrid(ACol, ARow))
        OnGetCellContent(ACol, ARow, content);
    return content;
}

void TDrawGrid::InvalidateCell(int ACol, int ARow)
{
    const QRect rect = CellRect(ACol, ARow);
    // The area is widened by the line width, so the line after the cell is repainted too.
    if (!rect.isEmpty())
        viewport()->update(rect.adjusted(0, 0, m_gridLineWidth, m_gridLineWidth));
}

void TDrawGrid::InvalidateRow(int ARow)
{
    const int top = RowTop(ARow);
    if (top >= 0 && ARow < RowCount())
        viewport()->update(0, top, viewport()->width(), m_rowHeights[ARow] + m_gridLineWidth);
}

bool TDrawGrid::IsActiveControl() const
{
    // True when the window's focus widget is the grid or one of its children, such as the editor.
    const QWidget *focus = window()->focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

// --- painting -------------------------------------------------------------

void TDrawGrid::FillCellBackground(TCanvas &Canvas, const QRect &Rect, TGridDrawState State) const
{
    const bool focused = State & gdFocused;
    // A selected cell that has the focus is drawn in the plain colour unless goDrawFocusSelected
    // or goRowSelect is set.
    if (State & gdFixed) {
        Canvas.BrushColor = m_fixedColor;
    } else if ((State & gdSelected)
               && (!focused || HasOption(goDrawFocusSelected) || HasOption(goRowSelect))) {
        Canvas.BrushColor = clHighlight();
        Canvas.FontColor = clHighlightText();
    } else {
        Canvas.BrushColor = m_color;
    }
    Canvas.FillRect(Rect);
}

void TDrawGrid::DrawFocusRect(QPainter &painter, const QRect &rect)
{
    painter.save();
    QPen pen(clBlack(), 1, Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The rectangle is shrunk by one pixel, so the dotted pen stays inside the cell.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

void TDrawGrid::DrawDefaultEdges(QPainter &painter, const QRect &rect) const
{
    painter.save();
    // The light pen goes on the top and left edges and the shadow on the bottom and right; each
    // edge is drawn only when its fixed-line option is on.
    painter.setPen(clBtnHighlight());
    if (HasOption(goFixedHorzLine))
        painter.drawLine(rect.topLeft(), rect.topRight());
    if (HasOption(goFixedVertLine))
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(clBtnShadow());
    if (HasOption(goFixedHorzLine))
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    if (HasOption(goFixedVertLine))
        painter.drawLine(rect.topRight(), rect.bottomRight());
    painter.restore();
}

void TDrawGrid::DrawCell(TCanvas &Canvas, int ACol, int ARow, const QRect &Rect, TGridDrawState State)
{
    if (OnDrawCell)
        OnDrawCell(Canvas, ACol, ARow, Rect, State);
}

// The entries shown along one axis with where each starts: the fixed ones,
// then the scrolled ones from `first`, until `extent` is passed.
static QVector<QPair<int, int>> ShownEntries(const QVector<int> &sizes, int fixed, int first, int line, int extent)
{
    QVector<QPair<int, int>> shown;
    int pos = 0;
    auto add = [&](int i) {
        shown.append({i, pos});
        pos += sizes[i] + line;
    };
    // An entry that starts before `extent` is listed even if it is cut off at the edge.
    for (int i = 0; i < fixed && i < sizes.size() && pos < extent; ++i)
        add(i);
    for (int i = first; i < sizes.size() && pos < extent; ++i)
        add(i);
    return shown;
}

QVector<QPair<int, int>> TDrawGrid::ShownCols() const
{
    return ShownEntries(m_colWidths, m_fixedCols, m_topLeft.X, LineSpace(*this, goFixedVertLine, goVertLine),
                        viewport()->width());
}

QVector<QPair<int, int>> TDrawGrid::ShownRows() const
{
    return ShownEntries(m_rowHeights, m_fixedRows, m_topLeft.Y, LineSpace(*this, goFixedHorzLine, goHorzLine),
                        viewport()->height());
}

// A handler that grows a row while it is drawn repaints the grid through
// SetRowHeights; this pass keeps the positions it started with.
void TDrawGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    // Each cell then gets, in order: its own fill, the handler's drawing, and the 3D edges and
    // focus rectangle. The grid lines are drawn over all cells last.
    painter.fillRect(viewport()->rect(), m_color);
    const bool active = IsActiveControl();
    const QVector<QPair<int, int>> cols = ShownCols();
    const QVector<QPair<int, int>> rows = ShownRows();
    TCanvas canvas(painter);
    for (const auto &[row, y] : rows) {
        for (const auto &[col, x] : cols) {
            const QRect rect(x, y, m_colWidths[col], m_rowHeights[row]);
            TGridDrawState state = 0;
            if (IsFixedCell(col, row))
                state |= gdFixed;
            else if (m_selection.Contains(col, row))
                state |= gdSelected;
            // The focused state is given only while the grid or its editor has the keyboard.
            if (active && col == m_current.X && row == m_current.Y)
                state |= gdFocused;
            // The font and colours are reset for every cell, so a handler's changes do not carry
            // into the next cell.
            canvas.Font = font();
            canvas.FontColor = clWindowText();
            canvas.BrushColor = (state & gdFixed) ? m_fixedColor : m_color;
            if (m_defaultDrawing)
                FillCellBackground(canvas, rect, state);
            DrawCell(canvas, col, row, rect, state);
            if (m_defaultDrawing) {
                if ((state & gdFixed) && m_ctl3D)
                    DrawDefaultEdges(painter, rect);
                // No focus rectangle is drawn with row select, or when an always-shown editor
                // covers the cell.
                if ((state & gdFocused) && !HasOption(goRowSelect)
                    && !(HasOption(goEditing) && HasOption(goAlwaysShowEditor)))
                    DrawFocusRect(painter, rect);
            }
        }
    }
    DrawGridLines(painter, cols, rows);
}

// The lines after every shown column and row: black between fixed cells,
// silver between the others, each kind only when its option is on.
void TDrawGrid::DrawGridLines(QPainter &painter, const QVector<QPair<int, int>> &cols,
                              const QVector<QPair<int, int>> &rows) const
{
    if (m_gridLineWidth <= 0 || cols.isEmpty() || rows.isEmpty())
        return;
    const int colLine = LineSpace(*this, goFixedVertLine, goVertLine);
    const int rowLine = LineSpace(*this, goFixedHorzLine, goHorzLine);
    // The lines end after the last shown column's own line, or at the viewport edge if that comes
    // first.
    const int gridRight = std::min(viewport()->width(), cols.last().second + m_colWidths[cols.last().first] + colLine);
    const int gridBottom = std::min(viewport()->height(),
                                    rows.last().second + m_rowHeights[rows.last().first] + rowLine);
    const int fixedRight = FixedWidth();
    const int fixedBottom = FixedHeight();
    auto line = [&](bool fixedOption, bool option, const QRect &fixedPart, const QRect &otherPart) {
        if (fixedOption)
            painter.fillRect(fixedPart, clBlack());
        if (option)
            painter.fillRect(otherPart, m_color == clSilver() ? clGray() : clSilver());
    };
    if (colLine > 0) {
        for (const auto &[c, left] : cols) {
            const int x = left + m_colWidths[c];
            const bool fixedCol = c < m_fixedCols;
            // A fixed column's line runs all the way down; another column's is
            // a fixed line over the fixed rows and a plain line below them.
            line(HasOption(goFixedVertLine), HasOption(goVertLine) && !fixedCol,
                 QRect(x, 0, colLine, fixedCol ? gridBottom : fixedBottom),
                 QRect(x, fixedBottom, colLine, gridBottom - fixedBottom));
        }
    }
    if (rowLine > 0) {
        for (const auto &[r, top] : rows) {
            const int y = top + m_rowHeights[r];
            const bool fixedRow = r < m_fixedRows;
            line(HasOption(goFixedHorzLine), HasOption(goHorzLine) && !fixedRow,
                 QRect(0, y, fixedRow ? gridRight : fixedRight, rowLine),
                 QRect(fixedRight, y, gridRight - fixedRight, rowLine));
        }
    }
}

// --- keys -----------------------------------------------------------------

namespace {

// Raises a key event with the virtual-key code of `qtKey`; the handler's
// Key = 0 consumes the key.
void RaiseKeyEvent(const TDrawGrid::TKeyEvent &event, int &qtKey, Qt::KeyboardModifiers modifiers)
{
    int key = VirtualKeyFromQt(qtKey);
    // A Qt key for which VirtualKeyFromQt gives 0 raises no event and is kept.
    if (!event || key == 0)
        return;
    event(key, ShiftStateFromQt(modifiers));
    if (key == 0)
        qtKey = 0;
}

} // namespace

void TDrawGrid::keyPressEvent(QKeyEvent *event)
{
    const TAccessibleRowChecks checks(this);
    int key = event->key();
    KeyDown(key, event->modifiers());
    const QString typed = event->text();
    // A printable character or Enter goes on to KeyPress, but only when KeyDown left the key
    // unconsumed.
    if (key != 0 && !typed.isEmpty() && (typed.front().isPrint() || typed.front() == QLatin1Char('\r'))) {
        QChar ch = typed.front();
        KeyPress(ch);
    }
    // The key is always accepted, so it never goes on to the parent.
    event->accept();
}

void TDrawGrid::keyReleaseEvent(QKeyEvent *event)
{
    int key = event->key();
    RaiseKeyEvent(OnKeyUp, key, event->modifiers());
    event->accept();
}

void TDrawGrid::EditorKey(QKeyEvent *event)
{
    // Keys the editor passes here get the same navigation and Enter handling as keys typed on the
    // grid.
    keyPressEvent(event);
}

bool TDrawGrid::focusNextPrevChild(bool next)
{
    // With goTabs, Tab moves between cells instead of leaving the grid.
    if (HasOption(goTabs))
        return false;
    // From the editor, Tab leaves as from the grid itself; the grid's focus
    // on the way must not hand the keyboard back to the editor.
    if (m_editor && m_editor->hasFocus()) {
        // m_passingFocus keeps focusInEvent from handing the keyboard back to an always-shown
        // editor.
        m_passingFocus = true;
        setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        m_passingFocus = false;
    }
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void TDrawGrid::KeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    RaiseKeyEvent(OnKeyDown, Key, Shift);
    // A key consumed by OnKeyDown does nothing more.
    if (Key == 0)
        return;
    const bool ctrl = Shift & Qt::ControlModifier;
    const bool shift = Shift & Qt::ShiftModifier;
    const bool rowSelect = HasOption(goRowSelect);
    int col = m_current.X;
    int row = m_current.Y;
    const int lastCol = ColCount() - 1;
    const int lastRow = RowCount() - 1;
    switch (Key) {
    case Qt::Key_Up: --row; break;
    case Qt::Key_Down: ++row; break;
    // The page is the number of wholly visible rows, at least 1.
    case Qt::Key_PageUp: row -= std::max(1, VisibleRowCount()); break;
    case Qt::Key_PageDown: row += std::max(1, VisibleRowCount()); break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // With row select, Left and Right scroll the columns instead of moving the current cell,
        // unless m_columnKeys is set and neither Shift nor Ctrl is held.
        if (rowSelect && (!m_columnKeys || shift || ctrl)) {
            SetLeftCol(m_topLeft.X + (Key == Qt::Key_Left ? -1 : 1));
            return;
        }
        col += Key == Qt::Key_Left ? -1 : 1;
        break;
    case Qt::Key_Home:
        // Home with Ctrl, or under row select, goes to the first scrollable row; the column goes
        // to the first scrollable one unless row select is on.
        if (rowSelect || ctrl)
            row = m_fixedRows;
        if (!rowSelect)
            col = m_fixedCols;
        break;
    case Qt::Key_End:
        if (rowSelect || ctrl)
            row = lastRow;
        if (!rowSelect)
            col = lastCol;
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!HasOption(goTabs))
            return;
        // Tab past the last column wraps to the first scrollable column of the next row, and
        // Shift+Tab wraps back the other way. Wrapping past the first or last row leaves the
        // current cell where it is.
        if (Key == Qt::Key_Backtab || shift) {
            if (--col < m_fixedCols) {
                col = lastCol;
                --row;
            }
        } else if (++col > lastCol) {
            col = m_fixedCols;
            ++row;
        }
        if (row < m_fixedRows || row > lastRow)
            return;
        break;
    case Qt::Key_F2:
        if (HasOption(goEditing) && !EditorMode())
            ShowEditor();
        return;
    default:
        return;
    }
    // PageDown from row 18 of 20 with a page of 10 gives 28, clamped to 19.
    col = std::clamp(col, m_fixedCols, std::max(m_fixedCols, lastCol));
    row = std::clamp(row, m_fixedRows, std::max(m_fixedRows, lastRow));
    // Shift extends the selection for every key but Tab and Shift+Tab.
    const bool extend = shift && Key != Qt::Key_Tab && Key != Qt::Key_Backtab;
    const bool sideways = rowSelect && (Key == Qt::Key_Left || Key == Qt::Key_Right);
    // Key moves raise OnClick, except Left and Right under row select.
    FocusCell(col, row, !sideways, extend);
}

void TDrawGrid::KeyPress(QChar &Key)
{
    if (OnKeyPress)
        OnKeyPress(Key);
    // The handler can cancel the character by making it null, and nothing else happens without
    // goEditing.
    if (Key.isNull() || !HasOption(goEditing))
        return;
    // With an always-shown editor, Enter saves the text and selects it all; with any other editor,
    // Enter closes it, which also saves.
    if (Key == QLatin1Char('\r')) {
        if (!m_editor || !m_editor->isVisible())
            return;
        if (HasOption(goAlwaysShowEditor)) {
            UpdateText();
            m_editor->selectAll();
        } else {
            HideEditor();
        }
        return;
    }
    // While the editor is open, typing goes to the editor itself.
    if (m_editor && m_editor->isVisible())
        return;
    if (!CanEditAcceptKey(Key))
        return;
    ShowEditor();
    // A typed character starts the edit; when the editor opens, it takes the place of the text
    // selected in it.
    if (m_editor && m_editor->isVisible() && CanEditModify())
        m_editor->insert(QString(Key)); // replaces the selected old text
}

// --- mouse ----------------------------------------------------------------

bool TDrawGrid::SizingBorder(const QPoint &pos, TGridState &kind, int &index) const
{
    const TGridCoord cell = MouseToCell(pos.x(), pos.y());
    auto borderNear = [&](const QVector<QPair<int, int>> &shown, const QVector<int> &sizes, int at) {
        for (const auto &[i, start] : shown) {
            // With SizingMargin 3, a column ending at x = 64 can be sized from x = 61 to 67.
            if (std::abs(at - (start + sizes[i])) <= SizingMargin) {
                index = i;
                return true;
            }
        }
        return false;
    };
    // Columns are sized only from the fixed rows, and rows only from the fixed columns.
    if (HasOption(goColSizing) && cell.Y >= 0 && cell.Y < m_fixedRows && borderNear(ShownCols(), m_colWidths, pos.x())) {
        kind = gsColSizing;
        return true;
    }
    if (HasOption(goRowSizing) && cell.X >= 0 && cell.X < m_fixedCols && borderNear(ShownRows(), m_rowHeights, pos.y())) {
        kind = gsRowSizing;
        return true;
    }
    return false;
}

bool TDrawGrid::IsSizingAt(const QPoint &pos) const
{
    TGridState kind;
    int index;
    return SizingBorder(pos, kind, index);
}

void TDrawGrid::mousePressEvent(QMouseEvent *event)
{
    const TAccessibleRowChecks checks(this);
    MouseDown(event->button(), event->modifiers(), false, event->position().toPoint());
}

void TDrawGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const TAccessibleRowChecks checks(this);
    MouseDown(event->button(), event->modifiers(), true, event->position().toPoint());
}

void TDrawGrid::mouseMoveEvent(QMouseEvent *event)
{
    // A move without the left button held after a press that began a mode:
    // its release went elsewhere (a window that took the pointer meanwhile),
    // and the grid does not stay selecting or sizing for ever.
    if (m_gridState != gsNormal && !(event->buttons() & Qt::LeftButton))
        CancelMode();
    MouseMove(event->buttons(), event->modifiers(), event->position().toPoint());
}

void TDrawGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const TAccessibleRowChecks checks(this);
    MouseUp(event->button(), event->modifiers(), event->position().toPoint());
}

void TDrawGrid::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, bool Double, const QPoint &pos)
{
    // Qt has focused the grid already; a handler that refused the focus
    // change (or moved it elsewhere) ends the press here.
    if (!IsActiveControl())
        return;
    if (Button == Qt::LeftButton && Double) {
        DblClick();
    } else if (Button == Qt::LeftButton) {
        TGridState kind;
        int index;
        const TGridCoord cell = MouseToCell(pos.x(), pos.y());
        if (SizingBorder(pos, kind, index)) {
            m_gridState = kind;
            m_sizingIndex = index;
            // While dragging, the new size is the pointer position minus this leading edge, and
            // never less than 1.
            m_sizingOrigin = kind == gsColSizing ? ColumnLeft(index) : RowTop(index);
        } else if (cell.X >= 0 && cell.Y >= 0 && IsFixedCell(cell.X, cell.Y)) {
            // Dragging a header cell moves a scrollable column; dragging a fixed-column cell moves
            // a scrollable row.
            if (HasOption(goColMoving) && cell.Y < m_fixedRows && cell.X >= m_fixedCols) {
                m_gridState = gsColMoving;
                m_moveFrom = cell.X;
            } else if (HasOption(goRowMoving) && cell.X < m_fixedCols && cell.Y >= m_fixedRows) {
                m_gridState = gsRowMoving;
                m_moveFrom = cell.Y;
            }
        } else if (cell.X >= 0 && cell.Y >= 0) {
            // The class library's press always selects: a press on the
            // current cell is heard by OnSelectCell too, though nothing moves.
            if (cell.X == m_current.X && cell.Y == m_current.Y && OnSelectCell) {
                bool canSelect = true;
                OnSelectCell(cell.X, cell.Y, canSelect);
            }
            FocusCell(cell.X, cell.Y, false, Shift & Qt::ShiftModifier);
            // While the button stays down, MouseMove keeps moving the current cell under the
            // pointer.
            m_gridState = gsSelecting;
        }
    }
    if (OnMouseDown)
        OnMouseDown(Button, Shift, Double, pos.x(), pos.y());
}

void TDrawGrid::MouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, const QPoint &pos)
{
    switch (m_gridState) {
    case gsSelecting: {
        const TGridCoord cell = MouseToCell(pos.x(), pos.y());
        if (cell.X >= 0 && cell.Y >= 0 && !IsFixedCell(cell.X, cell.Y))
            FocusCell(cell.X, cell.Y, false, HasOption(goRangeSelect));
        break;
    }
    case gsColSizing:
        m_colWidths[m_sizingIndex] = std::max(1, pos.x() - m_sizingOrigin);
        // Only the scroll bars and the picture follow the drag; ClampCurrent and the change event
        // wait for the release.
        UpdateScrollBars();
        viewport()->update();
        break;
    case gsRowSizing:
        m_rowHeights[m_sizingIndex] = std::max(1, pos.y() - m_sizingOrigin);
        UpdateScrollBars();
        viewport()->update();
        break;
    case gsNormal: {
        TGridState kind = gsNormal;
        int index;
        const bool sizing = SizingBorder(pos, kind, index);
        // The cursor shows a sizing arrow over a border that can be dragged.
        viewport()->setCursor(!sizing ? Qt::ArrowCursor : kind == gsColSizing ? Qt::SplitHCursor : Qt::SplitVCursor);
        break;
    }
    default:
        break;
    }
    if (OnMouseMove)
        OnMouseMove(Buttons, Shift, pos.x(), pos.y());
}

void TDrawGrid::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPoint &pos)
{
    // The mode is ended before any handler runs, so handlers called below see gsNormal.
    const TGridState state = m_gridState;
    m_gridState = gsNormal;
    switch (state) {
    case gsSelecting:
        // A press may have closed an editor that is always to be shown.
        if (HasOption(goEditing) && HasOption(goAlwaysShowEditor) && !(m_editor && m_editor->isVisible()))
            ShowEditor();
        if (OnClick)
            OnClick();
        break;
    case gsColSizing:
        ClampCurrent();
        ColWidthsChanged();
        break;
    case gsRowSizing:
        ClampCurrent();
        RowHeightsChanged();
        break;
    case gsColMoving:
    case gsRowMoving: {
        const TGridCoord cell = MouseToCell(pos.x(), pos.y());
        const int to = state == gsColMoving ? cell.X : cell.Y;
        const int fixed = state == gsColMoving ? m_fixedCols : m_fixedRows;
        // The target must be in the scrollable part, differ from the start, and pass CanMove,
        // which by default always allows it.
        if (to >= fixed && to != m_moveFrom && CanMove(state, m_moveFrom, to))
            MoveIndex(state, m_moveFrom, to);
        break;
    }
    default:
        break;
    }
    if (OnMouseUp)
        OnMouseUp(Button, Shift, false, pos.x(), pos.y());
}

bool TDrawGrid::CanMove(TGridState, int, int)
{
    return true;
}

void TDrawGrid::MoveIndex(TGridState kind, int from, int to)
{
    QVector<int> &sizes = kind == gsColMoving ? m_colWidths : m_rowHeights;
    // Moving from 2 to 5 shifts entries 3 to 5 down by one place.
    sizes.move(from, to);
    viewport()->update();
    const TMovedEvent &moved = kind == gsColMoving ? OnColumnMoved : OnRowMoved;
    if (moved)
        moved(from, to);
}

void TDrawGrid::DblClick()
{
    if (OnDblClick)
        OnDblClick();
}

void TDrawGrid::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta != 0) {
        // Each wheel event moves one row, whatever its size: up moves to the previous row, down to
        // the next.
        const int row = std::clamp(m_current.Y + (delta > 0 ? -1 : 1), m_fixedRows,
                                   std::max(m_fixedRows, RowCount() - 1));
        FocusCell(m_current.X, row, true);
    }
    event->accept();
}

void TDrawGrid::CancelMode()
{
    m_gridState = gsNormal;
}

void TDrawGrid::changeEvent(QEvent *event)
{
    // When the grid's window is deactivated, a press left in a mode is ended.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && m_gridState != gsNormal)
        CancelMode();
    QAbstractScrollArea::changeEvent(event);
}

bool TDrawGrid::event(QEvent *event)
{
    // A modal window opened while the button is down (a message box from a
    // press handler) takes the mouse: the release goes to it, never here.
    // Its activation is no sign of that when the grid's window was not the
    // active one at the press, so the blocking itself ends the press.
    if (event->type() == QEvent::WindowBlocked && m_gridState != gsNormal)
        CancelMode();
    return QAbstractScrollArea::event(event);
}

void TDrawGrid::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // A screen reader follows the current cell, not the grid as a whole:
    // told after Qt has told it the grid took the focus.
    QMetaObject::invokeMethod(this, [this] { AccessibleCurrentCellMoved(this); }, Qt::QueuedConnection);
    // An editor that is always shown has the keyboard whenever the grid has.
    if (HasOption(goEditing) && HasOption(goAlwaysShowEditor) && !m_passingFocus) {
        if (m_editor && m_editor->isVisible())
            m_editor->setFocus();
        else
            ShowEditor();
    }
    viewport()->update();
}

void TDrawGrid::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // A mouse focus change comes with a press, so it keeps the mode that press started.
    if (m_gridState != gsNormal && event->reason() != Qt::MouseFocusReason)
        CancelMode();
    viewport()->update();
}

// --- the editor -----------------------------------------------------------

QString TDrawGrid::GetEditText(int ACol, int ARow)
{
    QString value;
    if (OnGetEditText)
        OnGetEditText(ACol, ARow, value);
    return value;
}

void TDrawGrid::SetEditText(int ACol, int ARow, const QString &Value)
{
    if (OnSetEditText)
        OnSetEditText(ACol, ARow, Value);
}

TInplaceEdit *TDrawGrid::CreateEditor()
{
    return new TInplaceEdit(this);
}

bool TDrawGrid::CanEditShow()
{
    // Also needs m_editorMode, which ShowEditor sets, and the focus unless goAlwaysShowEditor is
    // set.
    return HasOption(goEditing) && !HasOption(goRowSelect) && m_editorMode && IsInGrid(m_current.X, m_current.Y)
        && !IsFixedCell(m_current.X, m_current.Y) && (HasOption(goAlwaysShowEditor) || IsActiveControl());
}

bool TDrawGrid::EditorMode() const
{
    return m_editorMode;
}

void TDrawGrid::SetEditorMode(bool value)
{
    if (value)
        ShowEditor();
    else
        HideEditor();
}

void TDrawGrid::ShowEditor()
{
    // The flag is set first because CanEditShow requires it, and reset when the editor is refused.
    m_editorMode = true;
    if (!CanEditShow()) {
        m_editorMode = false;
        return;
    }
    if (!m_editor)
        m_editor = CreateEditor();
    // The focus is read before UpdateEditor scrolls and moves the editor.
    const bool focused = IsActiveControl();
    UpdateEditor();
    // An editor that is always shown opens on an unfocused grid too; it
    // takes the focus only from the grid.
    if (focused)
        m_editor->setFocus();
}

void TDrawGrid::UpdateEditor()
{
    if (!m_editor)
        return;
    // The cell is scrolled into view first, so CellRect is not empty when the editor is moved.
    ScrollIntoView(m_current.X, m_current.Y);
    m_editor->Move(CellRect(m_current.X, m_current.Y));
    m_editor->UpdateContents();
}

void TDrawGrid::HideEditor()
{
    m_editorMode = false;
    if (!m_editor || !m_editor->isVisible())
        return;
    // An editor that had the keyboard gives it back to the grid, so the keyboard stays in the
    // grid.
    const bool hadFocus = m_editor->hasFocus();
    // The text is written while the editor is still visible, because UpdateText writes only then.
    UpdateText();
    if (hadFocus)
        setFocus();
    m_editor->hide();
    viewport()->update();
}

void TDrawGrid::UpdateText()
{
    if (m_editor && m_editor->isVisible())
        SetEditText(m_current.X, m_current.Y, m_editor->text());
}
