#pragma once

#include "TDGDataListClient.h"
#include "TGraphics.h"

#include <QRect>
#include <QVector>

class Te3_DLDrawGrid;

// The colours of one data cell being painted, as integers.
struct TDLColorChoice {
    bool Selected = false;
    bool Fixed = false;
    bool GridIsActive = false;   // the grid is its form's active control
    bool TwoColors = false;
    bool InSelectedRows = false; // the grid row is in the grid's selected-row list
    int GridRow = 0;
    int FontColor = 0;           // the cell's colours (the canvas's where the cell names none)
    int BackColor = 0;
    int GridFontColor = 0;       // the grid font's colour
    int SecondColor = 0x00F3EEE8;
    int CanvasFontColor = 0;     // what the grid set, kept for fixed cells
    int CanvasBrushColor = 0;
};
struct TDLCellColors {
    int Brush = 0;
    int Font = 0;
    bool operator==(const TDLCellColors &) const = default;
};
TDLCellColors ChooseCellColors(const TDLColorChoice &Choice);

// Where the part of a spanned cell that lies in column ACol sits in the
// picture of the whole span: Left is the width of the covered columns before
// ACol (each with its grid line), Right that of the covered columns after it
// (without lines). The span is cut at the grid's last column.
struct TDLSpanExtents {
    int Left = 0;
    int Right = 0;
    bool operator==(const TDLSpanExtents &) const = default;
};
TDLSpanExtents SpanExtents(const QVector<int> &ColWidths, int GridLineWidth, int FirstCol, int Span, int ACol);

// The bound grid's cell drawing: makes sure the visible rows of `source` are
// cached, then paints data column ACol of data row ARow in the cell's
// colours, font style and column type; a cell spanning columns is painted
// once per covered column, each time that column's part of the whole.
// State holds the grid's gdSelected, gdFocused and gdFixed flags.
void PaintDataListCell(Te3_DLDrawGrid &grid, TDGDataListClient &source, TCanvas &Canvas, int ACol, int ARow,
                       const QRect &Rect, int State);
