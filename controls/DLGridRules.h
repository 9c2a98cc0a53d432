#pragma once

#include "TDLColumnTitle.h"

#include <QFont>
#include <QString>
#include <QVector>

// The data-list grid's rules that need no widget: column scaling, the
// client height cut to whole rows, text shortening and placing, and the
// selected-row lists. Text widths go through TextMeasure.
namespace DLGridRules {

// One column as scaling sees it.
struct TScaleColumn {
    int Stored = 0;  // the width scaling starts from
    int Current = 0; // the width the grid has now
    bool Visible = true;
    bool FixedWidth = false;
    int Minimum = 0; // the width its title and its text need (0: none)
};

// The widths after scaling to `ClientWidth`: hidden columns 0, fixed-width
// ones kept, the others share what is left in proportion to their stored
// widths, the last of them taking the remainder less one pixel. With no
// scalable column the remainder stays unused. No width is negative. A
// scalable column given less than its Minimum gets it where the others can
// give up what they have above theirs (in proportion to that surplus). Where
// the room cannot hold the scalable columns' minimums at all, the fixed-width
// columns with a Minimum give up what they have above it (in proportion, as
// much as is lacking) before that.
QVector<int> ScaleColumnWidths(const QVector<TScaleColumn> &Columns, int ClientWidth, bool VerticalLines);

// The same after the user sized column `Sized` to its Current width: every
// visible column is first cut to ClientWidth - 1, the sized one keeps its
// width and the other scalable ones share the rest.
QVector<int> ScaleColumnWidthsKeeping(const QVector<TScaleColumn> &Columns, int ClientWidth, bool VerticalLines,
                                      int Sized);

// The client height cut to whole rows of RowHeight + LineHeight, never
// fewer than one.
int AdjustedClientHeight(int ClientHeight, int RowHeight, int LineHeight);

// `Text` as it fits into `Width` pixels: unchanged when it fits in Width -
// 2, else characters are deleted (from the start, the end or the middle by
// `DeleteAlign`) until it fits with "..." where they were taken.
QString ShortenText(const QFont &Font, int Width, const QString &Text, TAlignment DeleteAlign);

// The top offset of one line of text in a cell of `Height`.
int TextTopOffset(TVertAlignment VertAlign, int Height, int LineHeight);

// The left margin of a word-wrapped text: 3 when top-aligned, else one more
// than the offset of one line in a row of `RowHeight`. It is that of a cell
// one row high however tall its row has grown, so that the text is measured
// and drawn with the same width (a margin that grew with the row would
// narrow the text as the row grows for it).
int WrapMargin(TVertAlignment VertAlign, int RowHeight, int LineHeight);

// The height a word-wrapped text needs in a cell `Width` wide (less its
// WrapMargin), rounded up to whole rows of `RowHeight`; 0 for a width of 0
// or less.
int WrappedTextHeight(const QFont &Font, const QString &Text, int Width, TVertAlignment VertAlign, int RowHeight);

// A cell's text for drawing: CR LF as "\n".
QString DrawableText(const QString &Text);

// The grid rows from `From` to `To` inclusive, in that order, leaving out
// the rows above `FirstDataRow`.
QVector<int> RowsBetween(int From, int To, int FirstDataRow);

// `Row` added to `List` unless it is there already or above `FirstDataRow`.
void AddRowOnce(QVector<int> &List, int Row, int FirstDataRow);

} // namespace DLGridRules
