#pragma once

#include "TDrawGrid.h"

#include <QRect>
#include <QString>

// What a data-list grid offers of its cells to whoever shows their hints:
// the text and hint part of a cached cell, the cell's rectangle and the cell
// at a point (viewport coordinates).
class IDLCellHint
{
public:
    virtual ~IDLCellHint() = default;

    // True when the cell's row carries a hint part up to the cell (Text is
    // the cell's text, Extra the hint part).
    virtual bool GetCellHint(int ACol, int ARow, QString &Text, QString &Extra) = 0;
    virtual QRect CellRect(int ACol, int ARow) const = 0;
    virtual TGridCoord MouseToCell(int X, int Y) const = 0;
};
