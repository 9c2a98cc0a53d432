/*
 * Paints one cell of the bound data-list grid. PaintDataListCell first has the source cache the
 * visible rows and reads the cell's text, colours and span. ChooseCellColors then picks the brush
 * and font colours, and the font is taken from the span's first column. A cell spanning several
 * columns is drawn through DrawSpannedPart, positioned by SpanExtents. Other cells are drawn by
 * column type: text, an empty filled cell for booleans, or an image supplied by the grid's
 * OnGetImage handler.
 */
#include "DLCellPainter.h"

#include "DLGridRules.h"
#include "TextMeasure.h"
#include "Te3_DLDrawGrid.h"

#include <algorithm>

TDLCellColors ChooseCellColors(const TDLColorChoice &Choice)
{
    // Fixed cells keep the canvas colours the grid has already set and ignore the cell's own
    // colours.
    if (Choice.Fixed)
        return {Choice.CanvasBrushColor, Choice.CanvasFontColor};
    if (Choice.Selected) {
        // A selected cell whose back colour is clBtnFaceValue gets brush 0x00808080 and the grid
        // font's colour, whether or not the grid is active.
        if (Choice.BackColor == clBtnFaceValue)
            return {0x00808080, Choice.GridFontColor};
        if (Choice.GridIsActive)
            return {clHighlightValue, clHighlightTextValue};
        return {clInactiveCaptionValue, clInactiveCaptionTextValue};
    }
    // With TwoColors set, a grid row of even number that is not among the selected rows takes
    // SecondColor. Row 3 keeps BackColor, and so does row 2 when it is in the selected rows.
    const bool ownBackground = !Choice.TwoColors || Choice.GridRow % 2 == 1 || Choice.InSelectedRows;
    return {ownBackground ? Choice.BackColor : Choice.SecondColor, Choice.FontColor};
}

TDLSpanExtents SpanExtents(const QVector<int> &ColWidths, int GridLineWidth, int FirstCol, int Span, int ACol)
{
    TDLSpanExtents extents;
    // The sum is computed in qint64 so that a large Span cannot overflow. For example, with widths
    // {50,60,70,80}, a line width of 1, FirstCol 1, Span 3 and ACol 2, the last covered column is
    // 3, Left is 60+1=61 and Right is 80.
    const int lastCovered = std::min<qsizetype>(FirstCol + qint64(Span) - 1, ColWidths.size() - 1);
    for (int c = std::max(0, FirstCol); c < ACol && c <= lastCovered; ++c)
        extents.Left += ColWidths[c] + GridLineWidth;
    for (int c = ACol + 1; c <= lastCovered; ++c)
        extents.Right += ColWidths[c];
    return extents;
}

namespace {

// The part of a spanned cell that lies in this column: the text starts at
// the span's left edge and runs across it, whatever the column alignment.
void DrawSpannedPart(TCanvas &Canvas, const QRect &Rect, const TDLCellText &cell,
                     const TDLSpanExtents &extents, bool shorten)
{
    // The filled part starts at this column's left edge and reaches over the later covered
    // columns. Earlier columns fill their own parts when they are painted.
    const QRect part(Rect.left(), Rect.top(), Rect.width() + extents.Right, Rect.height());
    Canvas.FillRect(part);
    // The text is shortened against the width of the whole span. With taRightJustify, characters
    // are cut from its end.
    const int width = extents.Left + Rect.width() + extents.Right;
    const QString text = shorten ? DLGridRules::ShortenText(Canvas.Font, width, cell.Text, taRightJustify) : cell.Text;
    const int top = Rect.top() + DLGridRules::TextTopOffset(vaCenter, Rect.height(), TextMeasure::LineHeight(Canvas.Font));
    // The text origin is moved left by extents.Left, so each covered column draws its own slice of
    // the same line.
    Te3_DLDrawGrid::DrawLine(Canvas, part, Rect.left() - extents.Left, top, text);
}

void DrawImageCell(Te3_DLDrawGrid &grid, TDGDataListClient &source, TCanvas &Canvas, const QRect &Rect,
                   const TDLColumn &column, const QString &name, bool selected)
{
    const QPixmap *bitmap = nullptr;
    // The handler is called only when it exists and the name is not blank; otherwise a null bitmap
    // reaches DrawCellBitmap.
    if (grid.OnGetImage && !name.trimmed().isEmpty())
        grid.OnGetImage(&source, name, bitmap);
    if (bitmap && !bitmap->isNull() && selected && column.ImageInvert()) {
        // The inversion works on a converted copy, so the pixmap returned by the handler is left
        // untouched.
        QImage inverted = bitmap->toImage().convertToFormat(QImage::Format_ARGB32);
        inverted.invertPixels(QImage::InvertRgb);
        const QPixmap copy = QPixmap::fromImage(inverted);
        grid.DrawCellBitmap(Canvas, &copy, Rect, column.Alignment(), column.VertAlign());
        return;
    }
    grid.DrawCellBitmap(Canvas, bitmap, Rect, column.Alignment(), column.VertAlign());
}

} // namespace

void PaintDataListCell(Te3_DLDrawGrid &grid, TDGDataListClient &source, TCanvas &Canvas, int ACol, int ARow,
                       const QRect &Rect, int State)
{
    // When the title row is visible, grid rows are one ahead of data rows, and the colour and
    // selection rules use grid rows.
    const int gridRow = grid.TitleVisible() ? ARow + 1 : ARow;
    const TDLGridShape shape = grid.Shape();
    const TDLRowWindow window = VisibleDataRows(grid.TopRow(), grid.FixedRows(), grid.VisibleRowCount(), shape);
    // The rows are cached before GetCellText is called, so the text is read from the rows now in
    // view.
    source.CheckRows(shape, window.First, window.Count);
    int firstCol = ACol;
    // GetCellText may change firstCol. After the call it is used as the first column of the span,
    // both for the font and for SpanExtents.
    const TDLCellText cell = source.GetCellText(ACol, ARow, firstCol);

    TDLColorChoice choice;
    choice.Selected = State & gdSelected;
    choice.Fixed = State & gdFixed;
    choice.GridIsActive = grid.IsFormActiveControl();
    choice.TwoColors = grid.TwoColors();
    choice.InSelectedRows = grid.SelectedRows().contains(gridRow);
    choice.GridRow = gridRow;
    // The cell's own colours are used where it gives them, and the canvas colours where it does
    // not.
    choice.FontColor = cell.FontColor.value_or(ColorToInt(Canvas.FontColor));
    choice.BackColor = cell.BackColor.value_or(ColorToInt(Canvas.BrushColor));
    choice.GridFontColor = ColorToInt(clWindowText());
    choice.SecondColor = ColorToInt(grid.SecondColor());
    choice.CanvasFontColor = ColorToInt(Canvas.FontColor);
    choice.CanvasBrushColor = ColorToInt(Canvas.BrushColor);
    const TDLCellColors colors = ChooseCellColors(choice);
    Canvas.BrushColor = ColorFromInt(colors.Brush);
    Canvas.FontColor = ColorFromInt(colors.Font);
    Canvas.Font = grid.Columns().GetColumn(std::max(0, firstCol))->StyledFont(grid.font());

    const TDLColumn &column = *grid.Columns().GetColumn(ACol);
    if (cell.Span > 1) {
        QVector<int> widths;
        // Widths are gathered in display order, because SpanExtents indexes them by grid column.
        for (int c = 0; c < grid.ColCount(); ++c)
            widths << grid.ColWidths(grid.DisplayColumn(c));
        // The line width is counted only when vertical lines are drawn; otherwise adjacent columns
        // meet without a gap.
        const int line = grid.HasOption(goVertLine) || grid.HasOption(goFixedVertLine) ? grid.GridLineWidth() : 0;
        DrawSpannedPart(Canvas, Rect, cell, SpanExtents(widths, line, firstCol, cell.Span, ACol),
                        column.ColumnType() == csString);
        return;
    }
    QRect rect = Rect;
    // Without grid lines, the rect grows by one pixel on each side so that the fill covers the gap
    // between cells.
    if (!grid.DrawLines())
        rect.adjust(-1, 0, 1, 0);
    switch (column.ColumnType()) {
    case csString:
        Canvas.FillRect(rect);
        grid.DrawCellText(Canvas, rect, ACol, gridRow, cell.Text, column.Alignment(), column.VertAlign(),
                          column.WordWrap());
        break;
    case csBoolean:
        Canvas.FillRect(rect);
        break;
    case csImage:
        DrawImageCell(grid, source, Canvas, rect, column, cell.Text, State & gdSelected);
        break;
    }
}
