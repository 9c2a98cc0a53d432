/*
 * Draws a grid whose cells come from a bound TDGDataListClient. SetDataList wires OnDrawCell and
 * OnDblClick to that source, and its destroyed signal makes the grid forget it. Before each paint,
 * the visible rows are cached and their heights fitted to wrapped text. Painting then fills cells
 * with selection colours, stripes below the last row, sort arrows and the indicator, and reports
 * handler failures once per failing run of paints. Display positions map to data columns through
 * m_colOrder while ColMoving is on. Widths are stored and rescaled to the viewport under ScaleCol.
 * Mouse and keys maintain selected rows, a range, title sorting and per-column editors that end
 * when they lose focus.
 */
#include "Te3_DLDrawGrid.h"

#include "DLCellPainter.h"
#include "DLGridRules.h"
#include "MessageNotifier.h"
#include "TDLColumnEditors.h"
#include "TDLHintWindow.h"
#include "TextMeasure.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

// Outside any namespace, as Qt's resource initialisation requires.
static void InitGridImages()
{
    Q_INIT_RESOURCE(DLDrawGrid);
}

namespace {

bool IsNavigationKey(int key)
{
    // The keys that, pressed without Shift, clear the list of selected rows in KeyDown.
    return key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Left || key == Qt::Key_Up
        || key == Qt::Key_Right || key == Qt::Key_Down;
}

// Escape without Ctrl cancels an edit, as the grid's own editor does.
bool IsCancelKey(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Escape && !(event.modifiers() & Qt::ControlModifier);
}

// Ctrl+Escape belongs to the window, not to the edit in an editor.
bool IsWindowKey(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Escape && (event.modifiers() & Qt::ControlModifier);
}

// Focus that comes and goes with a pop-up, another window or the menu bar
// is no entering or leaving of an editor.
bool IsPassingFocus(Qt::FocusReason reason)
{
    return reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason
        || reason == Qt::MenuBarFocusReason;
}

void ShowHandlerError(const QString &text)
{
    // The message has the application's display name as its caption and a single OK button.
    MessageNotifier().Show(TMsgDlgType::mtError, QApplication::applicationDisplayName(), text,
                           {QStringLiteral("OK")});
}

} // namespace

Te3_DLDrawGrid::Te3_DLDrawGrid(QWidget *parent)
    : Te3DrawGrid(parent), m_columns(*this), m_secondColor(ColorFromInt(0x00F3EEE8))
{
    // Registers the DLDrawGrid resource, so the pixmaps below load from ":/DLDrawGrid/".
    InitGridImages();
    m_ascImage = QPixmap(QStringLiteral(":/DLDrawGrid/ASC.png"));
    m_descImage = QPixmap(QStringLiteral(":/DLDrawGrid/DESC.png"));
    m_indicatorImage = QPixmap(QStringLiteral(":/DLDrawGrid/RIGHT.png"));
    // The title row starts at the default row height until TitleHeight is written.
    m_titleHeight = DefaultRowHeight();
    // Asked for before goRowSelect is set, so a grid made in code starts
    // without two colours, as one loaded from a form would before its Options.
    SetTwoColors(true);
    // The grid's click goes to Click, which passes the current cell's data row on to OnDLClick.
    OnClick = [this] { Click(); };
    // Identity order: display position c shows data column c.
    for (int c = 0; c < ColCount(); ++c)
        m_colOrder << c;
    // Gives every visible zero-width column the width of column 0, and records the widths as the
    // base for scaling.
    StoreColumnWidths();
}

Te3_DLDrawGrid::~Te3_DLDrawGrid()
{
    if (m_dataList) {
        // Disconnected before the source is detached, so ForgetDataList does not run on a grid
        // being destroyed.
        disconnect(m_dataListGone);
        m_dataList->SetDrawGrid(nullptr);
    }
    // The editors go while the grid is whole: their focus loss reaches it.
    for (int c = 0; c < m_columns.Count(); ++c)
        if (QWidget *editor = m_columns.Find(c)->Editor())
            editor->removeEventFilter(this);
    m_columns.Clear();
}

// --- properties -----------------------------------------------------------

void Te3_DLDrawGrid::SetScaleCol(bool value)
{
    // Turning ScaleCol off leaves the scroll bars and current widths as they are.
    m_scaleCol = value;
    if (value) {
        SetScrollBars(ssVertical);
        ScaleColumns();
    }
}

void Te3_DLDrawGrid::SetDrawLines(bool value)
{
    m_drawLines = value;
    // Both vertical and horizontal lines switch together.
    const TGridOptions lines = GridOptions({goVertLine, goHorzLine});
    SetOptions(value ? Options() | lines : Options() & ~lines);
}

void Te3_DLDrawGrid::SetRowSelect(bool value)
{
    m_rowSelect = value;
    // Turning RowSelect off drops the list of selected rows.
    if (!value)
        m_selectedRows.clear();
    viewport()->update();
}

void Te3_DLDrawGrid::SetColMoving(bool value)
{
    m_colMoving = value;
    const TGridOptions moving = GridOptions({goColMoving});
    SetOptions(value ? Options() | moving : Options() & ~moving);
}

void Te3_DLDrawGrid::SetIndicator(bool value)
{
    m_indicator = value;
    viewport()->update();
}

void Te3_DLDrawGrid::SetTitleVisible(bool value)
{
    m_titleVisible = value;
    // Only row 0 is resized, and only when a row exists. Hiding the title keeps its height.
    if (value && RowCount() > 0)
        SetRowHeights(0, m_titleHeight);
    viewport()->update();
}

void Te3_DLDrawGrid::SetTitleHeight(int value)
{
    m_titleHeight = value;
    if (m_titleVisible && RowCount() > 0)
        SetRowHeights(0, value);
}

void Te3_DLDrawGrid::SetTwoColors(bool value)
{
    // Stays off unless goRowSelect is already among the options, so the request must be repeated
    // after Options gain goRowSelect.
    m_twoColors = value && HasOption(goRowSelect);
    viewport()->update();
}

void Te3_DLDrawGrid::SetSecondColor(const TColor &value)
{
    m_secondColor = value;
    viewport()->update();
}

QString Te3_DLDrawGrid::RowSelectList() const
{
    QStringList rows;
    // Grid rows are turned into data rows and listed in selection order, as in "3,5".
    for (const int row : m_selectedRows)
        rows << QString::number(DataRowOf(row));
    return rows.join(QLatin1Char(','));
}

QString Te3_DLDrawGrid::RangeSelectRect() const
{
    // Left, top, right, bottom; "-1,-1,-1,-1" while no range is selected.
    return QStringLiteral("%1,%2,%3,%4").arg(m_range.Left).arg(m_range.Top).arg(m_range.Right).arg(m_range.Bottom);
}

int Te3_DLDrawGrid::MouseCol() const
{
    // Uses the pointer's current position, not that of the last mouse event.
    const QPoint pos = viewport()->mapFromGlobal(QCursor::pos());
    return MouseToCell(pos.x(), pos.y()).X;
}

bool Te3_DLDrawGrid::IsFormActiveControl() const
{
    // True only while this grid is its window's focus widget.
    return window()->focusWidget() == this;
}

int Te3_DLDrawGrid::DataColumn(int Position)
{
    // Without column moving, a position is its data column. The order is extended lazily with
    // identity entries: asking for position 4 of a 3-entry order appends 3 and 4.
    if (!m_colMoving || Position < 0)
        return Position;
    while (m_colOrder.size() <= Position)
        m_colOrder << int(m_colOrder.size());
    return m_colOrder[Position];
}

TGridCellContent Te3_DLDrawGrid::CellContent(int ACol, int ARow)
{
    TGridCellContent content;
    if (!IsInGrid(ACol, ARow))
        return content;
    const int dataCol = DataColumn(ACol);
    const TDLColumn *column = m_columns.Find(dataCol);
    // The title row yields the caption, except for image titles.
    if (ARow == 0 && m_titleVisible) {
        if (column && column->Title().TitleType() != csImage)
            content.Text = column->Title().Caption();
    } else if (EmptyMode()) {
        // In empty mode only the first column of the first data row carries the source's empty
        // text.
        if (ACol == 0 && ARow == FixedRows() && m_dataList)
            content.Text = m_dataList->EmptyStr();
    } else {
        // firstCol is an out value of GetCellText and is not used here.
        int firstCol = dataCol;
        try {
            const TDLCellText cell = m_dataList->GetCellText(dataCol, DataRowOf(ARow), firstCol);
            content.Checked = cell.Checked;
            if (!column || column->ColumnType() != csImage)
                content.Text = cell.Text;
        } catch (const std::exception &) {
            // A cell that cannot be read stays empty, as it does on the screen.
        }
    }
    // The handler sees the content built so far and may change it.
    if (OnGetCellContent)
        OnGetCellContent(ACol, ARow, content);
    return content;
}

bool Te3_DLDrawGrid::IsCellSelected(int ACol, int ARow) const
{
    // Fixed cells are never selected.
    if (EmptyMode() || ACol < FixedCols() || ARow < FixedRows())
        return false;
    if (m_selectedRows.contains(ARow))
        return true;
    // The selection rectangle counts only while fewer than two rows are listed. From two listed
    // rows on, just those rows are selected.
    return Selection().Contains(ACol, ARow) && m_selectedRows.size() < 2;
}

int Te3_DLDrawGrid::DisplayColumn(int DataCol) const
{
    if (!m_colMoving)
        return DataCol;
    // A data column missing from the order reports position 0.
    return std::max(0, int(m_colOrder.indexOf(DataCol)));
}

bool Te3_DLDrawGrid::CanMove(TGridState kind, int FromIndex, int ToIndex)
{
    if (kind == gsColMoving) {
        DataColumn(std::max(FromIndex, ToIndex)); // fills the order up to both positions
        m_colOrder.move(FromIndex, ToIndex);
    }
    return Te3DrawGrid::CanMove(kind, FromIndex, ToIndex);
}

// --- binding --------------------------------------------------------------

void Te3_DLDrawGrid::SetDataList(TDGDataListClient *value)
{
    // Binding a source resets the scroll bars to vertical under ScaleCol.
    if (m_scaleCol)
        SetScrollBars(ssVertical);
    if (m_dataList) {
        disconnect(m_dataListGone);
        // The old source is closed before the new one is bound.
        m_dataList->CloseGrid();
    }
    m_dataList = value;
    // The source's handlers are cleared in every case and installed again only for a non-null
    // source.
    OnDrawCell = nullptr;
    OnDblClick = nullptr;
    if (value) {
        // The source gets the link object rather than the grid. BoundTo finds the grid back
        // through it.
        value->SetDrawGrid(&m_link);
        // A source destroyed while bound takes the events it installed along.
        m_dataListGone = connect(value, &QObject::destroyed, this, [this] { ForgetDataList(); });
        value->InitGrid();
        // A guarded pointer, so the handlers do nothing once the source is destroyed, even before
        // ForgetDataList runs.
        const QPointer<TDGDataListClient> source = value;
        OnDblClick = [this, source] {
            if (source)
                source->DrawGridDblClick(m_lastPress.X, m_lastPress.Y);
        };
        OnDrawCell = [this, source](TCanvas &Canvas, int ACol, int ARow, const QRect &Rect, TGridDrawState State) {
            if (source)
                PaintDataListCell(*this, *source, Canvas, ACol, ARow, Rect, State);
        };
        m_selectedRows.clear();
        viewport()->update();
    }
    // Every binding, unbinding included, resets the column order to identity.
    m_colOrder.clear();
    for (int c = 0; c < ColCount(); ++c)
        m_colOrder << c;
}

Te3_DLDrawGrid *Te3_DLDrawGrid::BoundTo(const TDGDataListClient &source)
{
    // Null when the source is bound to nothing or to a link of another type.
    auto *link = dynamic_cast<TDLGridLink *>(source.DrawGrid());
    return link ? &link->Grid() : nullptr;
}

void Te3_DLDrawGrid::ForgetDataList()
{
    m_dataList = nullptr;
    OnDrawCell = nullptr;
    OnDblClick = nullptr;
    // The hint is hidden, since its text came from the source.
    HideCellHint();
    viewport()->update();
}

// --- column widths --------------------------------------------------------

void Te3_DLDrawGrid::StoreColumnWidths()
{
    for (int c = 0; c < ColCount(); ++c) {
        const TDLColumn *column = m_columns.Find(c);
        // A column is treated as visible when it has no TDLColumn. A hidden column keeps its width
        // of 0.
        if ((!column || column->Visible()) && ColWidths(c) == 0)
            SetColWidths(c, ColWidths(0));
    }
    // A width of 0 never overwrites the stored one, so a hidden column remembers its last visible
    // width.
    for (int c = 0; c < ColCount(); ++c) {
        if (c >= m_storedWidths.size())
            m_storedWidths << ColWidths(c);
        else if (ColWidths(c) != 0)
            m_storedWidths[c] = ColWidths(c);
    }
}

QVector<DLGridRules::TScaleColumn> Te3_DLDrawGrid::ScaleInput() const
{
    QVector<DLGridRules::TScaleColumn> columns;
    for (int c = 0; c < ColCount(); ++c) {
        const TDLColumn *column = m_columns.Find(c);
        // For each column, in order: stored width (default if none), current width, visible, fixed
        // width, and a minimum that is the larger of the title's needs and MinWidth. A column
        // without a TDLColumn is visible, not fixed, and bounded only by its title.
        columns.append({int(m_storedWidths.value(c, DefaultColWidth())), ColWidths(c), !column || column->Visible(),
                        column && column->FixedWidth(),
                        std::max(TitleMinimum(c), column ? column->MinWidth() : 0)});
    }
    return columns;
}

int Te3_DLDrawGrid::TitleMinimum(int c) const
{
    const TDLColumn *column = m_columns.Find(c);
    // Zero without a title row, a column or a non-empty string caption.
    if (!m_titleVisible || !column || column->Title().TitleType() != csString || column->Title().Caption().isEmpty())
        return 0;
    const TDLColumnTitle &title = column->Title();
    const QFont titleFont = font();
    if (!title.WordWrap())
        return TextMeasure::Width(titleFont, title.Caption()) + 2;
    // Two lines at most: the narrowest split of the words into two.
    const QStringList words = title.Caption().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    int narrowest = TextMeasure::Width(titleFont, title.Caption());
    // Tries each split between words. For "Order date", the single split gives max(width of
    // "Order", width of "date").
    for (qsizetype split = 1; split < words.size(); ++split)
        narrowest = std::min(narrowest, std::max(TextMeasure::Width(titleFont, words.mid(0, split).join(u' ')),
                                                 TextMeasure::Width(titleFont, words.mid(split).join(u' '))));
    // As DrawCellText places a wrapped text in a row grown to two lines.
    const int line = TextMeasure::LineHeight(titleFont);
    const int step = std::max(1, DefaultRowHeight());
    // Two lines rounded up to whole default rows, never below TitleHeight: lines of 15 px with 18
    // px rows give 30, rounded up to 36.
    const int twoLines = std::max(m_titleHeight, (2 * line + step - 1) / step * step);
    const int top = DLGridRules::TextTopOffset(title.VertAlign(), twoLines, line);
    const int margin = DLGridRules::WrapMargin(title.VertAlign(), step, line);
    // The painter breaks the lines by its own measure, which may round the
    // words' widths up at a fractional scale factor: the width is the one
    // at which it breaks the title into two lines that fit (a title of one
    // word into one).
    int width = narrowest + margin;
    // Widens 1 px at a time, from the narrowest split plus margin, until the wrapped text fits
    // both width and height. The loop stops at the caption's full width plus two margins.
    for (const int widest = TextMeasure::Width(titleFont, title.Caption()) + 2 * margin; width < widest; ++width) {
        const QSize extent = TextMeasure::WrappedExtent(titleFont, title.Caption(), width - margin);
        if (extent.width() <= width - margin && extent.height() <= twoLines - top)
            break;
    }
    return width;
}

void Te3_DLDrawGrid::ApplyScaledWidths(const QVector<int> &Widths)
{
    // The widths are indexed by position, in the same order as ScaleInput built them.
    for (int c = 0; c < Widths.size(); ++c)
        SetColWidths(c, Widths[c]);
}

void Te3_DLDrawGrid::ScaleColumns()
{
    // Skipped during interactive sizing. MouseUp rescales around the sized column once it is
    // released.
    if (GridState() == gsColSizing)
        return;
    // Columns added since the last store get the default width as their stored width.
    while (m_storedWidths.size() < ColCount())
        m_storedWidths << DefaultColWidth();
    // Tells the scaler whether vertical grid lines take room between columns.
    const bool lines = HasOption(goVertLine) || HasOption(goFixedVertLine);
    // A fixed-width column keeps its stored width: one that gave up room in
    // a narrow grid takes it back as the grid widens.
    QVector<DLGridRules::TScaleColumn> columns = ScaleInput();
    for (DLGridRules::TScaleColumn &column : columns) {
        if (column.FixedWidth)
            column.Current = column.Stored;
    }
    ApplyScaledWidths(DLGridRules::ScaleColumnWidths(columns, viewport()->width(), lines));
}

void Te3_DLDrawGrid::ScaleColumnsKeeping(int Sized)
{
    while (m_storedWidths.size() < ColCount())
        m_storedWidths << DefaultColWidth();
    const bool lines = HasOption(goVertLine) || HasOption(goFixedVertLine);
    // The sized column keeps its width and the others absorb the difference. The result is then
    // stored as the base for later scaling.
    ApplyScaledWidths(DLGridRules::ScaleColumnWidthsKeeping(ScaleInput(), viewport()->width(), lines, Sized));
    StoreColumnWidths();
}

void Te3_DLDrawGrid::AdjustLayout()
{
    // Storing first makes ScaleColumns start from the widths the user has just set.
    StoreColumnWidths();
    if (m_scaleCol)
        ScaleColumns();
    if (!m_adjustRows)
        return;
    const int client = viewport()->height();
    // The height that DLGridRules derives from the client height, the default row height and the
    // row line space. The grid's outer height changes by the difference.
    const int wanted = DLGridRules::AdjustedClientHeight(client, DefaultRowHeight(), RowLineSpace());
    // Through SetBounds, so that the Align layout re-places an aligned grid.
    SetBounds(x(), y(), width(), height() - client + wanted);
}

void Te3_DLDrawGrid::resizeEvent(QResizeEvent *event)
{
    Te3DrawGrid::resizeEvent(event);
    // Columns are rescaled to the new width after the base has laid out the grid.
    if (m_scaleCol)
        ScaleColumns();
}

bool Te3_DLDrawGrid::viewportEvent(QEvent *event)
{
    // Where a window system gives the hint window the pointer after all, the
    // grid is told it was left: only a pointer that really left hides the hint.
    if (event->type() == QEvent::Leave && !PointerOverCells())
        HideCellHint();
    const bool handled = Te3DrawGrid::viewportEvent(event);
    // A scroll bar that comes or goes changes the client width.
    if (event->type() == QEvent::Resize && m_scaleCol)
        ScaleColumns();
    return handled;
}

// --- geometry helpers -------------------------------------------------------

int Te3_DLDrawGrid::RowLineSpace() const
{
    // Rows are spaced by the grid line width whenever any horizontal line option is set.
    return HasOption(goHorzLine) || HasOption(goFixedHorzLine) ? GridLineWidth() : 0;
}

int Te3_DLDrawGrid::FixedBandHeight() const
{
    int height = 0;
    for (int r = 0; r < FixedRows(); ++r)
        height += RowHeights(r) + RowLineSpace();
    return height;
}

int Te3_DLDrawGrid::ColumnsRight() const
{
    const int line = HasOption(goVertLine) || HasOption(goFixedVertLine) ? GridLineWidth() : 0;
    int right = 0;
    for (int c = 0; c < FixedCols(); ++c)
        right += ColWidths(c) + line;
    // Adds the scrolled columns from LeftCol until they pass the viewport, then clamps to its
    // width.
    for (int c = LeftCol(); c < ColCount() && right < viewport()->width(); ++c)
        right += ColWidths(c) + line;
    return std::min(right, viewport()->width());
}

// --- painting ---------------------------------------------------------------

void Te3_DLDrawGrid::CacheVisibleRows()
{
    if (EmptyMode())
        return;
    // The source is asked to load the rows on screen before any cell of them is read.
    const TDLRowWindow window = VisibleDataRows(TopRow(), FixedRows(), VisibleRowCount(), Shape());
    m_dataList->CheckRows(Shape(), window.First, window.Count);
}

int Te3_DLDrawGrid::RowAutoHeight(int ARow)
{
    // The title row takes the tallest wrapped height of its word-wrapped string titles, and never
    // less than TitleHeight.
    if (ARow == 0 && m_titleVisible) {
        int wanted = m_titleHeight;
        for (int c = 0; c < ColCount(); ++c) {
            const TDLColumn *column = m_columns.Find(c);
            if (!column || !column->Title().WordWrap() || column->Title().TitleType() != csString)
                continue;
            // Wrapped in the width of the column's display position, since titles follow moved
            // columns.
            wanted = std::max(wanted, DLGridRules::WrappedTextHeight(font(), column->Title().Caption(),
                                                                     ColWidths(DisplayColumn(c)),
                                                                     column->Title().VertAlign(), DefaultRowHeight()));
        }
        return wanted;
    }
    int wanted = DefaultRowHeight();
    // Fixed rows and empty mode always keep the default height.
    if (ARow < FixedRows() || EmptyMode())
        return wanted;
    for (int c = 0; c < ColCount(); ++c) {
        const TDLColumn *column = m_columns.Find(c);
        // A column without a TDLColumn is treated as a wrapping string column.
        if (column && (!column->WordWrap() || column->ColumnType() != csString))
            continue;
        int firstCol = c;
        const TDLCellText cell = m_dataList->GetCellText(c, DataRowOf(ARow), firstCol);
        // A cell spanning several columns pins the whole row to the default height.
        if (cell.Span > 1)
            return DefaultRowHeight();
        const QFont cellFont = column ? column->StyledFont(font()) : font();
        // An empty cell is measured as "W", so it still asks for one line.
        const QString text = cell.Text.isEmpty() ? QStringLiteral("W") : cell.Text;
        wanted = std::max(wanted, DLGridRules::WrappedTextHeight(cellFont, text, ColWidths(DisplayColumn(c)),
                                                                 column ? column->VertAlign() : vaTopJustify,
                                                                 DefaultRowHeight()));
    }
    return wanted;
}

bool Te3_DLDrawGrid::RowsWrapText() const
{
    for (int c = 0; c < ColCount(); ++c) {
        const TDLColumn *column = m_columns.Find(c);
        // True when any column may wrap, a column without a TDLColumn included.
        if (!column || (column->WordWrap() && column->ColumnType() == csString))
            return true;
    }
    return false;
}

void Te3_DLDrawGrid::MeasureRowsUpTo(int last)
{
    // Guards against re-entry, since resizing rows can lead back here, and skips grids with
    // nothing to measure.
    if (m_measuringRows || !m_dataList || EmptyMode() || last < FixedRows() || last >= RowCount()
        || !RowsWrapText())
        return;
    // The flag is reset even when MeasureRows throws.
    const QScopedValueRollback measuring(m_measuringRows, true);
    // A source that fails here fails as the rows are painted, and is
    // reported there once; the rows keep the heights they have.
    try {
        MeasureRows(last);
    } catch (...) {
    }
}

void Te3_DLDrawGrid::MeasureRows(int last)
{
    const int available = viewport()->height() - FixedBandHeight();
    int used = 0;
    int first = last;
    // Walks up from last while the rows still fit above the fixed band, so the source loads that
    // whole window in one call.
    while (first > FixedRows() && used + RowHeights(first) < available)
        used += RowHeights(first--) + RowLineSpace();
    m_dataList->CheckRows(Shape(), DataRowOf(first), last - first + 1);
    used = 0;
    // Fits heights from last upwards until the area is used, so the rows that end at last are the
    // ones measured.
    for (int row = last; row >= FixedRows() && used < available; --row) {
        const int wanted = RowAutoHeight(row);
        if (wanted != RowHeights(row))
            SetRowHeights(row, wanted);
        used += RowHeights(row) + RowLineSpace();
    }
}

// One pass before painting: the rows on screen get the heights their texts
// want, so that the cell loop never resizes anything.
void Te3_DLDrawGrid::UpdateRowHeights()
{
    const int height = viewport()->height();
    int y = 0;
    // Fits one row and advances y by its new height plus line space.
    auto fit = [&](int row) {
        const int wanted = RowAutoHeight(row);
        if (wanted != RowHeights(row))
            SetRowHeights(row, wanted);
        y += RowHeights(row) + RowLineSpace();
    };
    // Fixed rows first, then scrolled rows from TopRow, stopping once the viewport is full.
    for (int row = 0; row < FixedRows() && row < RowCount() && y < height; ++row)
        fit(row);
    for (int row = TopRow(); row < RowCount() && y < height; ++row)
        fit(row);
}

void Te3_DLDrawGrid::paintEvent(QPaintEvent *event)
{
    // ReportPaintError sets this during this paint. It decides below whether the failing run has
    // ended.
    m_paintFailed = false;
    try {
        CacheVisibleRows();
        UpdateRowHeights();
    } catch (const std::exception &error) {
        ReportPaintError(QString::fromUtf8(error.what()));
    } catch (...) {
        ReportPaintError(QStringLiteral("unknown error"));
    }
    // The base paint runs even after a failure, so the grid is still drawn.
    Te3DrawGrid::paintEvent(event);
    QPainter painter(viewport());
    // Drawn over the base paint, directly on the viewport.
    PaintBeyondRows(painter);
    if (EmptyMode())
        PaintEmptyText(painter);
    else if (ColumnKeys() && HasOption(goRowSelect) && IsFormActiveControl())
        PaintColumnChoice(painter);
    // One report per failing run of paints, not one per cell or per paint.
    if (!m_paintFailed)
        m_paintErrorQueued = false;
}

void Te3_DLDrawGrid::ReportPaintError(const QString &Text)
{
    m_paintFailed = true;
    // The queued flag stays set until a paint completes without failure, so a source that keeps
    // failing is reported once.
    if (m_paintErrorQueued)
        return;
    m_paintErrorQueued = true;
    // Shown from the event loop, so the dialog does not open inside the paint event.
    QTimer::singleShot(0, this, [Text] { ShowHandlerError(Text); });
}

// The fixed band runs across the whole width; below the last row the
// stripes of TwoColors go on to the bottom.
void Te3_DLDrawGrid::PaintBeyondRows(QPainter &Painter)
{
    const int width = viewport()->width();
    const int height = viewport()->height();
    const int fixedBottom = FixedBandHeight();
    const int right = ColumnsRight();
    // Continues the fixed band to the right of the last column.
    if (GridLineWidth() > 0 && right < width)
        Painter.fillRect(QRect(right, 0, width - right, fixedBottom - RowLineSpace()), FixedColor());
    int y = fixedBottom;
    // Stripes are numbered as rows continue, so the alternation of TwoColors carries on past the
    // data.
    int count = 1;
    if (!EmptyMode()) {
        if (RowCount() <= FixedRows())
            count = RowCount();
        else {
            const QRect last = CellRect(FixedCols() < ColCount() ? LeftCol() : 0, RowCount() - 1);
            // No stripes when the last row is scrolled out of view below.
            if (last.isEmpty())
                return;
            y = last.bottom() + 1 + RowLineSpace();
            count = RowCount();
        }
    }
    for (; y < height; y += DefaultRowHeight() + RowLineSpace(), ++count) {
        // Even counts take the second colour. With 5 rows the first stripe has count 5 and is
        // plain, the next has count 6 and is striped.
        const bool second = m_twoColors && count % 2 == 0;
        Painter.fillRect(QRect(0, y, width, DefaultRowHeight()), second ? m_secondColor : Color());
    }
}

// The whole row shows as selected: a frame in the selected text's colour
// shows which of its cells Left and Right have chosen.
void Te3_DLDrawGrid::PaintColumnChoice(QPainter &Painter) const
{
    const QRect cell = CellRect(Col(), Row());
    if (cell.isEmpty())
        return;
    Painter.save();
    Painter.setPen(QPen(clHighlightText(), 1, Qt::DotLine));
    Painter.setBrush(Qt::NoBrush);
    // Inset so that the dotted frame lies inside the cell.
    Painter.drawRect(cell.adjusted(1, 1, -2, -2));
    Painter.restore();
}

void Te3_DLDrawGrid::PaintEmptyText(QPainter &Painter)
{
    if (!m_dataList)
        return;
    int left = 0;
    for (int c = 0; c < FixedCols(); ++c)
        left += ColWidths(c);
    const int top = FixedBandHeight();
    // Below the fixed band, right of the fixed columns, with 10 px kept free at the right.
    const QRect area(left, top, std::max(0, viewport()->width() - 10 - left), viewport()->height() - top);
    Painter.save();
    Painter.setFont(font());
    Painter.setPen(clWindowText());
    Painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, m_dataList->EmptyStr());
    Painter.restore();
}

void Te3_DLDrawGrid::FillDataCell(TCanvas &Canvas, int ACol, int ARow, const QRect &Rect, TGridDrawState &State)
{
    const bool fixed = State & gdFixed;
    // Only gdFixed survives; focus and selection are recomputed from the grid's own state.
    State &= gdFixed;
    if (IsFormActiveControl() && ACol == Col() && ARow == Row())
        State |= gdFocused;
    // The same rule as IsCellSelected: the rectangle counts only while fewer than two rows are
    // listed, or for listed rows.
    if (!fixed && Selection().Contains(ACol, ARow)
        && (m_selectedRows.size() < 2 || m_selectedRows.contains(ARow)))
        State |= gdSelected;
    Canvas.BrushColor = fixed ? FixedColor() : Color();
    if (m_rowSelect) {
        const bool focused = State & gdFocused;
        // While any rows are listed, the rectangle's look is off and only listed rows are
        // highlighted.
        const bool selectedLook = (State & gdSelected)
            && (!focused || HasOption(goDrawFocusSelected) || HasOption(goRowSelect)) && m_selectedRows.isEmpty();
        const bool listed = ACol >= FixedCols() && ARow >= FixedRows() && m_selectedRows.contains(ARow);
        if (selectedLook || listed) {
            Canvas.BrushColor = clHighlight();
            Canvas.FontColor = clHighlightText();
        }
    }
    Canvas.FillRect(Rect);
}

void Te3_DLDrawGrid::DrawCellContent(TCanvas &Canvas, int ACol, int ARow, const QRect &Rect, TGridDrawState State)
{
    // The title row is painted by the grid itself and never reaches OnDrawCell.
    if (ARow == 0 && m_titleVisible) {
        Canvas.BrushColor = FixedColor();
        Canvas.FillRect(Rect);
        const int dataCol = DataColumn(ACol);
        DrawTitle(Canvas, dataCol, Rect);
        DrawSortArrow(Canvas, dataCol, Rect);
        return;
    }
    if (EmptyMode()) {
        Canvas.BrushColor = (State & gdFixed) ? FixedColor() : Color();
        Canvas.FillRect(Rect);
        return;
    }
    FillDataCell(Canvas, ACol, ARow, Rect, State);
    if (OnDrawCell) {
        try {
            // The handler receives data coordinates: the data column and the data row.
            OnDrawCell(Canvas, DataColumn(ACol), DataRowOf(ARow), Rect, State);
        } catch (const std::exception &error) {
            ReportPaintError(QString::fromUtf8(error.what())); // the cell stays empty
        } catch (...) {
            ReportPaintError(QStringLiteral("unknown error"));
        }
    }
    // The indicator is drawn at its own width and the cell's full height, in column 0 of the
    // current row.
    if (m_indicator && ACol == 0 && ARow == Row() && !m_indicatorImage.isNull())
        DrawBitmap(Canvas, QRect(Rect.left(), Rect.top(), m_indicatorImage.width(), Rect.height()), m_indicatorImage);
}

void Te3_DLDrawGrid::DrawTitle(TCanvas &Canvas, int DataCol, const QRect &Rect)
{
    const TDLColumn *column = m_columns.Find(DataCol);
    if (!column)
        return;
    const TDLColumnTitle &title = column->Title();
    Canvas.Font = font();
    Canvas.FontColor = clWindowText();
    if (title.TitleType() == csString) {
        DrawCellText(Canvas, Rect, DataCol, 0, title.Caption(), title.Alignment(), title.VertAlign(),
                     title.WordWrap());
    } else if (title.TitleType() == csImage) {
        const QPixmap *bitmap = nullptr;
        // OnGetImage may set the bitmap. A blank caption asks for none and leaves an empty cell.
        if (OnGetImage && !title.Caption().trimmed().isEmpty())
            OnGetImage(this, title.Caption(), bitmap);
        DrawCellBitmap(Canvas, bitmap, Rect, title.Alignment(), title.VertAlign());
    }
}

void Te3_DLDrawGrid::DrawSortArrow(TCanvas &Canvas, int DataCol, const QRect &Rect)
{
    if (DataCol != m_sortCol || (m_sortState != QLatin1Char('A') && m_sortState != QLatin1Char('D')))
        return;
    // No arrow in cells narrower than 2.5 heights: an 18 px row needs more than 45 px of width.
    if (Rect.width() <= 2.5 * Rect.height())
        return;
    // The arrow is drawn in a square at the right end of the cell.
    const QRect square(Rect.right() + 1 - Rect.height(), Rect.top(), Rect.height(), Rect.height());
    DrawBitmap(Canvas, square, m_sortState == QLatin1Char('A') ? m_ascImage : m_descImage);
}

void Te3_DLDrawGrid::DrawLine(TCanvas &Canvas, const QRect &Clip, int X, int Y, const QString &Text)
{
    QPainter &painter = Canvas.Painter();
    painter.save();
    painter.setClipRect(Clip, Qt::IntersectClip);
    painter.setFont(Canvas.Font);
    painter.setPen(Canvas.FontColor);
    const int lineHeight = TextMeasure::LineHeight(Canvas.Font);
    // TextDontClip with a rectangle just wide enough for the text, so the Clip rectangle alone
    // bounds what shows.
    painter.drawText(QRect(X, Y, std::max(1, TextMeasure::Width(Canvas.Font, Text) + 1), lineHeight),
                     Qt::TextSingleLine | Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, Text);
    painter.restore();
}

void Te3_DLDrawGrid::DrawCellText(TCanvas &Canvas, const QRect &Rect, int ACol, int GridRow, const QString &Text,
                                  TAlignment Alignment, TVertAlignment VertAlign, bool WordWrap)
{
    // In measuring mode, which AutoFitColumn uses, the widest text plus a "W" is recorded and
    // nothing is drawn.
    if (m_measuring) {
        m_measureMax = std::max(m_measureMax, TextMeasure::Width(Canvas.Font, Text + QStringLiteral("W")));
        return;
    }
    const int lineHeight = TextMeasure::LineHeight(Canvas.Font);
    const int top = Rect.top() + DLGridRules::TextTopOffset(VertAlign, Rect.height(), lineHeight);
    if (WordWrap) {
        const QString text = DLGridRules::DrawableText(Text);
        const int margin = DLGridRules::WrapMargin(VertAlign, DefaultRowHeight(), lineHeight);
        int flags = Qt::TextWordWrap | Qt::TextExpandTabs | Qt::AlignTop;
        flags |= Alignment == taRightJustify ? Qt::AlignRight : Alignment == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
        const int wrapWidth = std::max(0, Rect.width() - margin);
        // A block of several lines is placed as a whole, so that a centred or
        // bottom-aligned one stays inside the row grown for it.
        int blockTop = top;
        // Top-aligned text, or text with no room to wrap, keeps the single-line top.
        if (VertAlign != vaTopJustify && wrapWidth > 0) {
            const int block = TextMeasure::WrappedExtent(Canvas.Font, text, wrapWidth).height();
            if (block > lineHeight)
                blockTop = Rect.top() + DLGridRules::TextTopOffset(VertAlign, Rect.height(), block);
        }
        QPainter &painter = Canvas.Painter();
        painter.save();
        painter.setClipRect(Rect, Qt::IntersectClip);
        painter.setFont(Canvas.Font);
        painter.setPen(Canvas.FontColor);
        // Starts 2 px in from the left and runs to the cell's bottom.
        painter.drawText(QRect(Rect.left() + 2, blockTop, wrapWidth, Rect.bottom() + 1 - blockTop), flags, text);
        painter.restore();
        return;
    }
    // The real cell of the data column is used to shorten the text, and stays empty when it is not
    // on screen.
    QRect cell = CellRect(DisplayColumn(ACol), GridRow);
    QString text = Text;
    if (!cell.isEmpty()) {
        const TDLColumn *column = m_columns.Find(ACol);
        // Without a TDLColumn, text is cut at the right.
        const TAlignment deleteAlign = column ? column->DeleteAlign() : taRightJustify;
        text = DLGridRules::ShortenText(Canvas.Font, cell.width(), text, deleteAlign);
        if (GridRow == 0 && ACol == m_sortCol && m_sortState != QLatin1Char('N')) {
            cell.setRight(cell.right() - (cell.bottom() + 2)); // room for the sort arrow
            text = DLGridRules::ShortenText(Canvas.Font, cell.width(), text, deleteAlign);
        }
    }
    const int textWidth = TextMeasure::Width(Canvas.Font, text);
    int left = Rect.left() + 2;
    // Right-aligned text ends 2 px inside the right edge. Centred text is placed in the middle of
    // Rect.
    if (Alignment == taRightJustify)
        left = Rect.right() + 1 - 2 - textWidth;
    else if (Alignment == taCenter)
        left = Rect.left() + (Rect.width() - textWidth) / 2;
    DrawLine(Canvas, Rect, left, top, text);
}

void Te3_DLDrawGrid::DrawCellBitmap(TCanvas &Canvas, const QPixmap *Bitmap, const QRect &Rect, TAlignment Alignment,
                                    TVertAlignment VertAlign)
{
    if (m_measuring)
        return;
    Canvas.FillRect(Rect); // the single blank that clears the cell
    if (!Bitmap || Bitmap->isNull())
        return;
    const int w = std::min(Bitmap->width(), Rect.width());
    const int h = std::min(Bitmap->height(), Rect.height());
    QRect place = Rect;
    // Left or right alignment shrinks the place to the bitmap's width at that side; centring keeps
    // the whole width.
    if (Alignment == taLeftJustify)
        place.setWidth(w);
    else if (Alignment == taRightJustify)
        place.setLeft(Rect.right() + 1 - w);
    if (VertAlign == vaTopJustify)
        place.setHeight(h);
    else if (VertAlign == vaBottomJustify)
        place.setTop(Rect.bottom() + 1 - h);
    DrawBitmap(Canvas, place, *Bitmap);
}

// --- events -----------------------------------------------------------------

bool Te3_DLDrawGrid::RunGuarded(const std::function<void()> &Event)
{
    // Returns false after cancelling the grid's current mode and showing the error, so a failing
    // handler leaves no drag or sizing behind.
    QString error;
    try {
        Event();
        return true;
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("unknown error");
    }
    CancelMode();
    ShowHandlerError(error);
    return false;
}

void Te3_DLDrawGrid::keyPressEvent(QKeyEvent *event)
{
    RunGuarded([&] { Te3DrawGrid::keyPressEvent(event); });
    // The key is accepted even when the handler failed, so it does not travel on to the parent.
    event->accept();
}

void Te3_DLDrawGrid::mousePressEvent(QMouseEvent *event)
{
    RunGuarded([&] { Te3DrawGrid::mousePressEvent(event); });
}

void Te3_DLDrawGrid::wheelEvent(QWheelEvent *event)
{
    // While any open editor is visible, the wheel is swallowed and the grid does not scroll.
    for (auto open = m_openEditors.cbegin(); open != m_openEditors.cend(); ++open) {
        if (open.key()->isVisible()) {
            event->accept();
            return;
        }
    }
    RunGuarded([&] { Te3DrawGrid::wheelEvent(event); });
}

void Te3_DLDrawGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    RunGuarded([&] { Te3DrawGrid::mouseDoubleClickEvent(event); });
}

void Te3_DLDrawGrid::mouseReleaseEvent(QMouseEvent *event)
{
    RunGuarded([&] { Te3DrawGrid::mouseReleaseEvent(event); });
}

void Te3_DLDrawGrid::Click()
{
    const int dataRow = DataRowOf(Row());
    // Nothing happens without a handler, a current column or a data row.
    if (!OnDLClick || Col() < 0 || dataRow < 0)
        return;
    // Ends a drag-selection the press began before the handler runs.
    if (GridState() == gsSelecting)
        CancelMode();
    OnDLClick(Col(), dataRow);
}

int Te3_DLDrawGrid::BorderColumnAt(const QPoint &pos) const
{
    for (int c = 0; c < ColCount(); ++c) {
        const QRect rect = CellRect(c, 0);
        // A press within 3 px of a column's right edge in row 0 counts as that column's border.
        if (!rect.isEmpty() && std::abs(pos.x() - (rect.right() + 1)) <= 3)
            return c;
    }
    return -1;
}

void Te3_DLDrawGrid::SelectRowsOnPress(Qt::KeyboardModifiers Shift, const TGridCoord &cell, QPoint &pos)
{
    // Shift selects every row between the pressed row and the current one.
    if (Shift & Qt::ShiftModifier) {
        m_selectedRows = DLGridRules::RowsBetween(cell.Y, Row(), FixedRows());
    } else if (Shift & Qt::ControlModifier) {
        // The first Ctrl press puts the current row into the list before the pressed one is added
        // or removed.
        if (m_selectedRows.isEmpty())
            DLGridRules::AddRowOnce(m_selectedRows, Row(), FixedRows());
        if (m_selectedRows.removeOne(cell.Y)) {
            // Removing down to one row makes it current and empties the list. The press is moved
            // onto that row, and its release is ignored.
            if (m_selectedRows.size() == 1) {
                const int remaining = m_selectedRows.front();
                SetRow(remaining);
                const QRect rect = CellRect(std::max(cell.X, 0), remaining);
                if (!rect.isEmpty())
                    pos.setY(rect.top() + 1);
                m_selectedRows.clear();
                m_ignoreRelease = true;
            }
        } else {
            DLGridRules::AddRowOnce(m_selectedRows, cell.Y, FixedRows());
        }
    } else {
        m_selectedRows.clear();
    }
    viewport()->update();
}

void Te3_DLDrawGrid::SortOnTitle(const TGridCoord &cell)
{
    const int col = DataColumn(cell.X);
    // The same column, already ascending, goes descending; any other press sorts ascending.
    const QChar sortType = m_sortState == QLatin1Char('A') && col == m_sortCol ? QLatin1Char('D') : QLatin1Char('A');
    try {
        // The arrow moves only when the source reports that it sorted.
        if (m_dataList->Sort(col, sortType)) {
            m_sortCol = col;
            m_sortState = sortType;
        }
    } catch (...) {
        // A sort that fails leaves the order and the arrow as they were.
    }
    viewport()->update();
}

void Te3_DLDrawGrid::AutoFitColumn(int DataCol)
{
    // A 1x1 image supplies a painter for the TCanvas. In measuring mode nothing is drawn on it.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    TCanvas canvas(painter);
    canvas.Font = font();
    m_measuring = true;
    m_measureMax = 0;
    const TDLColumn *column = m_columns.Find(DataCol);
    if (m_titleVisible && column)
        DrawCellText(canvas, QRect(), DataCol, 0, column->Title().Caption(), taLeftJustify, vaCenter, false);
    if (!EmptyMode() && OnDrawCell) {
        // Each row goes through OnDrawCell with an empty rect and state 0, and DrawCellText
        // records the widths.
        for (int row = m_titleVisible ? 1 : 0; row < RowCount(); ++row)
            OnDrawCell(canvas, DataCol, DataRowOf(row), QRect(), 0);
    }
    m_measuring = false;
    int width = m_measureMax;
    if (width <= 0)
        return;
    // Capped so that every column keeps at least the width of "WW". In a 400 px viewport with 5
    // columns and "WW" 20 px wide, the cap is 300.
    width = std::min(width, viewport()->width() - ColCount() * TextMeasure::Width(font(), QStringLiteral("WW")));
    if (width <= 0)
        return; // a fit limited to nothing is no fit
    const int position = DisplayColumn(DataCol);
    SetColWidths(position, width);
    // Under ScaleCol the fitted column keeps its width and the others are rescaled.
    if (m_scaleCol)
        ScaleColumnsKeeping(position);
    if (OnChangeColSize)
        OnChangeColSize();
}

void Te3_DLDrawGrid::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, bool Double, const QPoint &pos)
{
    const TGridCoord cell = MouseToCell(pos.x(), pos.y());
    m_lastPress = cell;
    HideCellHint();
    if (Button != Qt::LeftButton) {
        Te3DrawGrid::MouseDown(Button, Shift, Double, pos);
        // Buttons other than the left one move focus to the pressed data cell after the base has
        // handled them.
        if (cell.X >= 0 && cell.Y >= FixedRows())
            FocusCell(cell.X, cell.Y, false);
        return;
    }
    const bool current = cell.X == Col() && cell.Y == Row();
    // A range only with RangeSelect and Shift, on a cell other than the current one. Any other
    // press clears it.
    if (m_rangeSelect && (Shift & Qt::ShiftModifier) && cell.X >= 0 && cell.Y >= 0 && !current)
        m_range = {std::min(Col(), cell.X), std::min(Row(), cell.Y), std::max(Col(), cell.X), std::max(Row(), cell.Y)};
    else
        m_range = {-1, -1, -1, -1};
    const bool overBorder = IsSizingAt(pos);
    // SelectRowsOnPress may move this press onto another row.
    QPoint press = pos;
    if (m_rowSelect && cell.X >= 0 && cell.Y >= FixedRows())
        SelectRowsOnPress(Shift, cell, press);
    // A press on the title row sorts by that column unless it is on a border.
    if (!overBorder && cell.Y == 0 && cell.X >= 0 && FixedRows() > 0 && m_dataList)
        SortOnTitle(cell);
    if (overBorder && Double) {
        const int border = BorderColumnAt(pos);
        if (border >= 0)
            AutoFitColumn(DataColumn(border));
    }
    // Remembered for MouseUp, where the second press of a double click opens the editor.
    m_doublePress = Double && !overBorder && cell.X >= 0 && cell.Y >= FixedRows();
    // A double click on a border is used for auto-fit and reaches the base as a single press.
    if (overBorder)
        Double = false;
    // A snapshot of the widths, so MouseUp can tell which column was sized.
    m_widthsAtPress.clear();
    for (int c = 0; c < ColCount(); ++c)
        m_widthsAtPress << ColWidths(c);
    Te3DrawGrid::MouseDown(Button, Shift, Double, press);
}

void Te3_DLDrawGrid::MouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, const QPoint &pos)
{
    // Hints follow the pointer only while no drag or sizing is in progress.
    if (GridState() == gsNormal)
        UpdateCellHint(pos);
    Te3DrawGrid::MouseMove(Buttons, Shift, pos);
}

void Te3_DLDrawGrid::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPoint &pos)
{
    const TGridState state = GridState();
    const TGridCoord cell = MouseToCell(pos.x(), pos.y());
    // The release that follows a Ctrl press that left one row only ends the grid's mode.
    if (m_ignoreRelease) {
        m_ignoreRelease = false;
        CancelMode();
        return;
    }
    // Reads and clears the double-press flag in one step.
    const bool doublePress = std::exchange(m_doublePress, false);
    if (Button == Qt::LeftButton && state == gsSelecting) {
        // The end of a drag lists every row between the release and the current row.
        if (m_rowSelect && cell.Y >= 0 && cell.Y != Row())
            m_selectedRows = DLGridRules::RowsBetween(cell.Y, Row(), FixedRows());
        if (m_rangeSelect && cell.X >= 0 && cell.Y >= 0 && !(cell.X == Col() && cell.Y == Row()))
            m_range = {std::min(Col(), cell.X), std::min(Row(), cell.Y), std::max(Col(), cell.X),
                       std::max(Row(), cell.Y)};
    }
    // The second press of a double click is a second click on the row too:
    // its release opens the column's editor as a second click's does.
    if (Button == Qt::LeftButton && (state == gsSelecting || doublePress) && cell.X >= 0
        && ((m_titleVisible && cell.Y > 0) || (!m_titleVisible && cell.Y >= 0)))
        ShowColumnEditor(DataColumn(cell.X), cell.Y - 1, false);
    Te3DrawGrid::MouseUp(Button, Shift, pos);
    if (Button == Qt::LeftButton && state == gsColSizing) {
        int sized = -1;
        // The column sized is the first whose width differs from the snapshot taken at the press.
        for (int c = 0; c < ColCount() && sized < 0; ++c)
            if (ColWidths(c) != m_widthsAtPress.value(c, ColWidths(c)))
                sized = c;
        if (sized >= 0 && m_scaleCol)
            ScaleColumnsKeeping(sized);
        if (OnChangeColSize)
            OnChangeColSize();
    }
}

void Te3_DLDrawGrid::ShiftKeyRows(int Key)
{
    const int lastRow = RowCount() - 1;
    auto add = [&](int row) {
        if (row <= lastRow)
            DLGridRules::AddRowOnce(m_selectedRows, row, FixedRows());
    };
    // Home and End drop the list.
    if (Key == Qt::Key_Home || Key == Qt::Key_End) {
        m_selectedRows.clear();
    } else if (Key == Qt::Key_Up) {
        // Shift+Up after rows were added downwards starts a new list. It begins with the row just
        // left, below, and the new current row: from row 5, Up lists 5 and 4.
        if (m_shiftDown)
            m_selectedRows.clear();
        if (m_selectedRows.isEmpty()) {
            m_shiftDown = false;
            add(Row() + 1);
            add(Row());
        } else {
            add(Row());
        }
    } else if (Key == Qt::Key_Down) {
        if (!m_shiftDown)
            m_selectedRows.clear();
        if (m_selectedRows.isEmpty()) {
            m_shiftDown = true;
            add(Row() - 1);
            add(Row());
        } else {
            add(Row());
        }
    }
    viewport()->update();
}

void Te3_DLDrawGrid::KeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    const int key = Key;
    // The base moves first, so Row() below is already the new current row.
    Te3DrawGrid::KeyDown(Key, Shift);
    if (!(Shift & Qt::ShiftModifier)) {
        if (IsNavigationKey(key) && !m_selectedRows.isEmpty()) {
            m_selectedRows.clear();
            viewport()->update();
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            ShowColumnEditor(DataColumn(Col()), Row() - 1, false);
        return;
    }
    // Left and Right scroll a row-selecting grid sideways: no row is added.
    if (m_rowSelect)
        ShiftKeyRows(key);
    // Each shifted key raises Click for the new current cell.
    Click();
}

// --- column editors -----------------------------------------------------------

void Te3_DLDrawGrid::AdoptEditor(QWidget &Editor)
{
    // Beside the grid, not inside it, and in no list of controls: neither
    // the Align layout nor the translation walk sees an editor.
    if (parentWidget())
        Editor.setParent(parentWidget());
    // Hidden until ShowColumnEditor places it. The filter routes its keys and focus changes to
    // eventFilter.
    Editor.hide();
    Editor.installEventFilter(this);
}

TDLColumn *Te3_DLDrawGrid::ColumnOfEditor(const QObject *editor) const
{
    for (int c = 0; c < m_columns.Count(); ++c)
        if (m_columns.Find(c)->Editor() == editor)
            return m_columns.Find(c);
    return nullptr;
}

void Te3_DLDrawGrid::ShowColumnEditor(int ACol, int ARow, bool Force)
{
    if (!parentWidget() || !m_dataList || m_dataList->EmptyGrid() || ACol < 0 || ACol >= ColCount())
        return;
    TDLColumn *column = m_columns.GetColumn(ACol);
    if (column->ReadOnly())
        return;
    if (!column->Editor())
        column->SetClassEditor(column->ClassEditor());
    QWidget *editor = column->Editor();
    // The first click only remembers the row. The editor opens on a second release on the same
    // row, unless Force is set.
    if (!editor || (!Force && ARow != m_editorRow)) {
        m_editorRow = ARow;
        return;
    }
    m_editorRow = ARow;
    const QRect cell = CellRect(DisplayColumn(ACol), ARow + 1);
    if (cell.isEmpty())
        return;
    // Each open editor reports the cell it was opened on.
    m_openEditors.insert(editor, {ACol, m_titleVisible ? ARow : ARow + 1});
    if (editor->parentWidget() != parentWidget())
        editor->setParent(parentWidget());
    const QPoint topLeft = viewport()->mapTo(parentWidget(), cell.topLeft());
    // 2 px wider and 4 px taller than the cell.
    editor->setGeometry(topLeft.x(), topLeft.y(), cell.width() + 2, cell.height() + 4);
    // A screen reader names the editor, which no label names, by its column.
    editor->setAccessibleName(column->Title().TitleType() == csImage ? QString() : column->Title().Caption());
    editor->show();
    editor->raise();
    // Focus only if the editor really became visible, which a hidden parent prevents.
    if (editor->isVisible())
        editor->setFocus(Qt::OtherFocusReason);
}

void Te3_DLDrawGrid::EndColumnEditors()
{
    for (int c = 0; c < m_columns.Count(); ++c) {
        QWidget *editor = m_columns.Find(c) ? m_columns.Find(c)->Editor() : nullptr;
        // Ends every open editor, each raising OnEndEditorClick.
        if (editor && m_openEditors.contains(editor))
            EditorLeft(*editor);
    }
}

void Te3_DLDrawGrid::EditorEntered(QWidget &Editor)
{
    const auto cell = m_openEditors.constFind(&Editor);
    // Focus entering an editor that is not open starts no edit.
    if (cell == m_openEditors.cend() || !OnBeginEditorClick)
        return;
    const TEditorCell opened = *cell;
    RunGuarded([&] { OnBeginEditorClick(opened.Col, opened.Row, QString()); });
}

void Te3_DLDrawGrid::EditorLeft(QWidget &Editor)
{
    const auto cell = m_openEditors.constFind(&Editor);
    if (cell == m_openEditors.cend())
        return;
    const TEditorCell opened = *cell;
    // Removed before the handler runs, so a focus change inside it ends nothing twice.
    m_openEditors.remove(&Editor);
    // The value is read before the editor is hidden.
    const QString value = TDLColumnEditors::Value(Editor);
    Editor.hide();
    if (OnEndEditorClick)
        RunGuarded([&] { OnEndEditorClick(opened.Col, opened.Row, value); });
}

void Te3_DLDrawGrid::CancelColumnEditor(QWidget &Editor)
{
    // Forgotten first: the focus leaving it now ends no edit.
    m_openEditors.remove(&Editor);
    // The grid takes the focus back.
    if (isEnabled() && isVisible())
        setFocus(Qt::OtherFocusReason);
    Editor.hide();
}

bool Te3_DLDrawGrid::eventFilter(QObject *watched, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(watched);
    // Events of widgets that are no column's editor pass straight to the base.
    if (!editor || !ColumnOfEditor(editor))
        return Te3DrawGrid::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Escape in an open editor is the editor's, not a shortcut of its window.
        if (IsCancelKey(*static_cast<QKeyEvent *>(event)) && m_openEditors.contains(editor)) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        if (IsCancelKey(*static_cast<QKeyEvent *>(event)) && m_openEditors.contains(editor)) {
            CancelColumnEditor(*editor);
            return true;
        }
        if (IsWindowKey(*static_cast<QKeyEvent *>(event))) {
            // Unseen by the editor, it goes on to the editor's window.
            event->ignore();
            return true;
        }
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            break;
        // The end of the edit follows from the focus leaving the editor.
        if (isEnabled() && isVisible())
            setFocus(Qt::OtherFocusReason);
        // Return and Enter are consumed and never reach the editor.
        return true;
    }
    case QEvent::FocusIn:
        if (!IsPassingFocus(static_cast<QFocusEvent *>(event)->reason()))
            EditorEntered(*editor);
        break;
    case QEvent::FocusOut:
        if (!IsPassingFocus(static_cast<QFocusEvent *>(event)->reason()))
            EditorLeft(*editor);
        break;
    default:
        break;
    }
    return Te3DrawGrid::eventFilter(watched, event);
}

// --- cell hints -----------------------------------------------------------------

bool Te3_DLDrawGrid::PointerOverCells() const
{
    return viewport()->rect().contains(viewport()->mapFromGlobal(QCursor::pos()));
}

void Te3_DLDrawGrid::HideCellHint()
{
    if (m_hintWindow)
        m_hintWindow->hide();
    // Reset, so the next move shows the hint afresh, even over the same cell.
    m_hintCell = {-1, -1};
}

void Te3_DLDrawGrid::UpdateCellHint(const QPoint &pos)
{
    const TGridCoord cell = MouseToCell(pos.x(), pos.y());
    // Moves within the same cell change nothing.
    if (cell == m_hintCell)
        return;
    HideCellHint();
    m_hintCell = cell;
    if (cell.X < 0 || cell.Y < FixedRows() || EmptyMode() || !m_showHint)
        return;
    const int dataCol = DataColumn(cell.X);
    const TDLColumn *column = m_columns.Find(dataCol);
    // No hint for word-wrapping columns or positions without a TDLColumn.
    if (!column || column->WordWrap())
        return;
    int firstCol = dataCol;
    const QString text = m_dataList->GetCellText(dataCol, DataRowOf(cell.Y), firstCol).Text;
    const QRect rect = CellRect(cell.X, cell.Y);
    const QFont cellFont = column->StyledFont(font());
    // A hint only for text that does not fit, which shortening would change.
    if (rect.isEmpty() || DLGridRules::ShortenText(cellFont, rect.width(), text, taRightJustify) == text)
        return;
    if (!m_hintWindow)
        m_hintWindow = new TDLHintWindow(this);
    m_hintWindow->ShowHint(viewport()->mapToGlobal(rect.topLeft()), text.trimmed(), width());
}

bool Te3_DLDrawGrid::GetCellHint(int ACol, int ARow, QString &Text, QString &Extra)
{
    if (!m_dataList)
        return false;
    // The data row is taken as the grid row less the fixed rows.
    const int dataRow = ARow - FixedRows();
    m_dataList->CheckRows(Shape(), dataRow, 1);
    int sum = 0;
    // Adds up the spans until they pass ACol. With spans 1, 2 and 1, ACol 2 lands on the second
    // cell. Extra keeps the last non-empty one seen so far.
    for (const QString &cellText : m_dataList->CachedRow(dataRow)) {
        const TDLCellText cell = SplitCellText(cellText);
        if (!cell.Extra.isEmpty())
            Extra = cell.Extra;
        sum += cell.Span;
        if (sum > ACol) {
            Text = cell.Text;
            // True only when some extra text was found.
            return !Extra.isEmpty();
        }
    }
    return false;
}
