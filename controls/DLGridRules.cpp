#include "DLGridRules.h"

#include "Round.h"
#include "TextMeasure.h"

#include <algorithm>

namespace DLGridRules {

namespace {

// The scalable columns other than `last` share `free` in proportion to
// their stored widths; answers the width they were given.
int ShareFree(QVector<int> &widths, const QVector<TScaleColumn> &columns, const QVector<int> &scalable, int last,
              int free)
{
    int sum = 0;
    for (const int c : scalable)
        sum += columns[c].Stored;
    const double ratio = double(free) / double(sum == 0 ? 1 : sum);
    int used = 0;
    for (const int c : scalable) {
        if (c == last)
            continue;
        widths[c] = std::max(0, Round(columns[c].Stored * ratio));
        used += widths[c];
    }
    return used;
}

// Takes `amount` (at most their `surplus`, what they have above their
// Minimum together) from the `givers`, in proportion to what each has above
// its Minimum; the rounding rest from the one with the most room left.
void TakeAboveMinimums(QVector<int> &widths, const QVector<TScaleColumn> &columns, const QVector<int> &givers,
                       int amount, int surplus)
{
    int taken = 0;
    int giver = -1;
    for (const int c : givers) {
        const int above = widths[c] - columns[c].Minimum;
        if (above <= 0)
            continue;
        const int part = int(qint64(above) * amount / surplus);
        widths[c] -= part;
        taken += part;
        if (giver < 0 || widths[c] - columns[c].Minimum > widths[giver] - columns[giver].Minimum)
            giver = c;
    }
    if (giver >= 0)
        widths[giver] -= amount - taken;
}

// Raises the scalable columns below their minimum to it, taking the
// difference from those above theirs in proportion to their surplus, the
// total unchanged; nothing changes when the surplus does not cover it.
void RaiseToMinimums(QVector<int> &widths, const QVector<TScaleColumn> &columns, const QVector<int> &scalable)
{
    int deficit = 0;
    int surplus = 0;
    for (const int c : scalable) {
        deficit += std::max(0, columns[c].Minimum - widths[c]);
        surplus += std::max(0, widths[c] - columns[c].Minimum);
    }
    if (deficit == 0 || surplus < deficit)
        return;
    for (const int c : scalable)
        widths[c] = std::max(widths[c], columns[c].Minimum);
    TakeAboveMinimums(widths, columns, scalable, deficit, surplus);
}

// Where `room` cannot hold the scalable columns' minimums, the fixed-width
// columns with a Minimum of their own give up what they have above it, as
// much as is lacking; answers what they gave.
int GiveFromFixed(QVector<int> &widths, const QVector<TScaleColumn> &columns, const QVector<int> &scalable,
                  const QVector<int> &fixed, int room)
{
    int wanted = 0;
    for (const int c : scalable)
        wanted += columns[c].Minimum;
    QVector<int> givers;
    int surplus = 0;
    for (const int c : fixed) {
        if (columns[c].Minimum > 0 && widths[c] > columns[c].Minimum) {
            givers << c;
            surplus += widths[c] - columns[c].Minimum;
        }
    }
    const int given = std::min(wanted - room, surplus);
    if (given <= 0)
        return 0;
    TakeAboveMinimums(widths, columns, givers, given, surplus);
    return given;
}

int LineCount(const QVector<TScaleColumn> &columns, bool verticalLines)
{
    return verticalLines ? int(columns.size()) : 0;
}

// Scaling to the client width; with a `Sized` column (>= 0) the scaling
// after the user sized it.
QVector<int> Scale(const QVector<TScaleColumn> &columns, int clientWidth, bool verticalLines, int sized)
{
    const bool keeping = sized >= 0;
    QVector<int> widths(columns.size(), 0);
    QVector<int> scalable;
    QVector<int> fixedColumns;
    int fixed = 0;
    int last = -1;
    for (int c = 0; c < columns.size(); ++c) {
        if (!columns[c].Visible)
            continue;
        const int current = keeping ? std::clamp(columns[c].Current, 0, std::max(0, clientWidth - 1))
                                    : columns[c].Current;
        if (columns[c].FixedWidth || c == sized) {
            widths[c] = current;
            fixed += current;
            if (c == sized && !columns[c].FixedWidth)
                last = c;
            else if (c != sized)
                fixedColumns << c;
        } else {
            scalable << c;
            last = c;
        }
    }
    const int free = clientWidth - fixed - LineCount(columns, verticalLines);
    // The columns fill all but one pixel of the free room and the last one
    // takes the rounding rest, also after the user sized a column: scaling
    // widths so stored at the same client width then gives them back, and
    // the next start shows the columns as they were left.
    int room = free - 1;
    if (!keeping)
        room += GiveFromFixed(widths, columns, scalable, fixedColumns, room);
    const int used = ShareFree(widths, columns, scalable, last, room);
    if (last < 0)
        return widths;
    if (last == sized)
        widths[last] = std::max(0, widths[last] + room - used);
    else
        widths[last] = std::max(0, room - used);
    if (!keeping)
        RaiseToMinimums(widths, columns, scalable);
    return widths;
}

} // namespace

QVector<int> ScaleColumnWidths(const QVector<TScaleColumn> &Columns, int ClientWidth, bool VerticalLines)
{
    return Scale(Columns, ClientWidth, VerticalLines, -1);
}

QVector<int> ScaleColumnWidthsKeeping(const QVector<TScaleColumn> &Columns, int ClientWidth, bool VerticalLines,
                                      int Sized)
{
    return Scale(Columns, ClientWidth, VerticalLines, Sized);
}

int AdjustedClientHeight(int ClientHeight, int RowHeight, int LineHeight)
{
    const int step = RowHeight + LineHeight;
    if (step <= 0)
        return ClientHeight;
    return step * std::max(1, Round(double(ClientHeight) / step - 0.3));
}

QString ShortenText(const QFont &Font, int Width, const QString &Text, TAlignment DeleteAlign)
{
    if (TextMeasure::Width(Font, Text) <= Width - 2)
        return Text;
    const QString dots = QStringLiteral("...");
    const int room = Width - TextMeasure::Width(Font, dots) - 4;
    QString text = Text;
    qsizetype cut = 0;
    while (!text.isEmpty() && TextMeasure::Width(Font, text) > room) {
        switch (DeleteAlign) {
        case taLeftJustify: cut = 0; break;
        case taRightJustify: cut = text.size() - 1; break;
        case taCenter: cut = std::min<qsizetype>(Round(text.size() / 2.0), text.size() - 1); break;
        }
        text.remove(cut, 1);
    }
    if (text.isEmpty())
        return dots;
    return text.insert(std::min(cut, text.size()), dots);
}

int TextTopOffset(TVertAlignment VertAlign, int Height, int LineHeight)
{
    switch (VertAlign) {
    case vaTopJustify: return 2;
    case vaCenter: return std::max(1, (Height - LineHeight) / 2);
    case vaBottomJustify: return std::max(2, Height - LineHeight);
    }
    return 2;
}

int WrapMargin(TVertAlignment VertAlign, int RowHeight, int LineHeight)
{
    return VertAlign == vaTopJustify ? 3 : TextTopOffset(VertAlign, RowHeight, LineHeight) + 1;
}

int WrappedTextHeight(const QFont &Font, const QString &Text, int Width, TVertAlignment VertAlign, int RowHeight)
{
    const int width = Width - WrapMargin(VertAlign, RowHeight, TextMeasure::LineHeight(Font));
    if (width <= 0 || RowHeight <= 0)
        return 0;
    const int measured = TextMeasure::WrappedExtent(Font, DrawableText(Text), width).height();
    return (measured + RowHeight - 1) / RowHeight * RowHeight;
}

QString DrawableText(const QString &Text)
{
    QString text = Text;
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QVector<int> RowsBetween(int From, int To, int FirstDataRow)
{
    QVector<int> rows;
    const int step = From <= To ? 1 : -1;
    for (int row = From;; row += step) {
        if (row >= FirstDataRow)
            rows << row;
        if (row == To)
            break;
    }
    return rows;
}

void AddRowOnce(QVector<int> &List, int Row, int FirstDataRow)
{
    if (Row >= FirstDataRow && !List.contains(Row))
        List << Row;
}

} // namespace DLGridRules
