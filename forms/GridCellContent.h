#pragma once

#include <QString>

#include <optional>

// What a grid cell says to a screen reader, which cannot see what the grid
// paints: its text and, for a check-box cell, whether it is ticked.
struct TGridCellContent {
    QString Text;
    std::optional<bool> Checked;
};
