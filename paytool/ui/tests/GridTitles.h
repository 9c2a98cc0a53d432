#pragma once

#include "DLGridRules.h"
#include "TDLColumn.h"
#include "Te3_DLDrawGrid.h"
#include "TextMeasure.h"

#include <QStringList>

// The text captions that the title row of `grid` cuts as it is laid out now: a
// wrapped title that needs more lines than the row holds or has a word wider
// than its column, a single-line title shortened with dots.
inline QStringList CutGridTitles(Te3_DLDrawGrid &grid)
{
    QStringList cut;
    const QFont font = grid.font();
    for (int display = 0; display < grid.ColCount(); ++display) {
        const TDLColumn *column = grid.Columns().Find(grid.DataColumn(display));
        if (!column || column->Title().Caption().isEmpty() || column->Title().TitleType() == csImage)
            continue;
        const TDLColumnTitle &title = column->Title();
        const QRect cell = grid.CellRect(display, 0);
        bool fits = false;
        if (title.WordWrap()) {
            const int line = TextMeasure::LineHeight(font);
            const int top = DLGridRules::TextTopOffset(title.VertAlign(), cell.height(), line);
            const int margin = DLGridRules::WrapMargin(title.VertAlign(), grid.DefaultRowHeight(), line);
            const QSize extent = TextMeasure::WrappedExtent(font, title.Caption(), cell.width() - margin);
            fits = extent.width() <= cell.width() - margin && extent.height() <= cell.height() - top;
        } else {
            fits = DLGridRules::ShortenText(font, cell.width(), title.Caption(), column->DeleteAlign()) == title.Caption();
        }
        if (!fits)
            cut.append(title.Caption());
    }
    return cut;
}
