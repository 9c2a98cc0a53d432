/*
 * Converts the main window's layout to and from [Main] keys of the settings file. Writing turns
 * point values into pixel values under fixed keys. Reading takes each key as a strict integer,
 * turns pixels back into points, and falls back to the current value where a key is missing,
 * malformed or, for a length, negative. Column keys are numbered per grid from 0, one for each
 * column of the layout given.
 */
#include "WindowLayout.h"

#include "IniFile.h"
#include "StrictInteger.h"

#include <optional>

namespace {

const QString mainSection = QStringLiteral("Main");

QString columnKey(const QString &grid, int column)
{
    // Grid "ddgMainFees", column 2 gives "ddgMainFees.ColWidths2".
    return grid + QStringLiteral(".ColWidths") + QString::number(column);
}

const QString mainGrid = QStringLiteral("ddgMainFees");
const QString detailGrid = QStringLiteral("ddgDetailFees");

std::optional<qint32> storedInteger(const TIniFile &ini, const QString &key)
{
    // A stored text that is not a strict integer reads as no value, the same as a missing key.
    return ParseStrictInteger(ini.ReadString(mainSection, key, QString()));
}

// Between the file's pixels and the window's points.
qint64 pixels(int points, qreal ratio)
{
    // Both directions round: 101 points at ratio 1.5 are 151.5, stored as 152; reading 152 gives
    // 101.33, so 101 again.
    return qRound64(points * ratio);
}

int points(qint64 pixels, qreal ratio)
{
    return qRound(pixels / ratio);
}

// A position may be negative (a screen left of the first one); a width may not.
int position(const TIniFile &ini, const QString &key, int current, qreal ratio)
{
    const std::optional<qint32> value = storedInteger(ini, key);
    // No sign check: a negative position is kept.
    return value ? points(*value, ratio) : current;
}

int extent(const TIniFile &ini, const QString &key, int current, qreal ratio)
{
    const std::optional<qint32> value = storedInteger(ini, key);
    // A negative length falls back to the current value; 0 is taken.
    return value && *value >= 0 ? points(*value, ratio) : current;
}

QList<int> columnWidths(const TIniFile &ini, const QString &grid, const QList<int> &current, qreal ratio)
{
    QList<int> widths = current;
    // Only the columns the window has are read, so a stored width for a further column is ignored.
    for (int column = 0; column < widths.size(); ++column)
        widths[column] = extent(ini, columnKey(grid, column), widths.at(column), ratio);
    return widths;
}

void addColumnWidths(QList<TWindowLayoutKey> &keys, const QString &grid, const QList<int> &widths, qreal ratio)
{
    for (int column = 0; column < widths.size(); ++column)
        keys.append({columnKey(grid, column), pixels(widths.at(column), ratio)});
}

} // namespace

QList<TWindowLayoutKey> WindowLayoutKeys(const TWindowLayout &layout, qreal pixelRatio)
{
    QList<TWindowLayoutKey> keys;
    addColumnWidths(keys, mainGrid, layout.MainColumnWidths, pixelRatio);
    addColumnWidths(keys, detailGrid, layout.DetailColumnWidths, pixelRatio);
    const QRect &rect = layout.NormalRect;
    // The window keys follow the column keys.
    keys.append({{QStringLiteral("pnlMainFees.Width"), pixels(layout.MainFeesPanelWidth, pixelRatio)},
                 {QStringLiteral("WinState"), layout.WinState},
                 {QStringLiteral("WinTop"), pixels(rect.top(), pixelRatio)},
                 {QStringLiteral("WinLeft"), pixels(rect.left(), pixelRatio)},
                 {QStringLiteral("WinWidth"), pixels(rect.width(), pixelRatio)},
                 {QStringLiteral("WinHeight"), pixels(rect.height(), pixelRatio)}});
    return keys;
}

TWindowLayout ReadWindowLayout(const TIniFile &ini, const TWindowLayout &current, qreal pixelRatio)
{
    TWindowLayout layout = current;
    layout.MainFeesPanelWidth =
        extent(ini, QStringLiteral("pnlMainFees.Width"), current.MainFeesPanelWidth, pixelRatio);
    layout.MainColumnWidths = columnWidths(ini, mainGrid, current.MainColumnWidths, pixelRatio);
    layout.DetailColumnWidths = columnWidths(ini, detailGrid, current.DetailColumnWidths, pixelRatio);
    // A missing or malformed state reads as Normal; 3 or -1 also end as Normal.
    const int state = storedInteger(ini, QStringLiteral("WinState")).value_or(TWindowLayout::Normal);
    layout.WinState = state >= TWindowLayout::Normal && state <= TWindowLayout::Maximised
                          ? state
                          : TWindowLayout::Normal;
    const QRect &rect = current.NormalRect;
    // Placed needs both corner keys as strict integers; the width and height play no part.
    layout.Placed = storedInteger(ini, QStringLiteral("WinLeft")) && storedInteger(ini, QStringLiteral("WinTop"));
    layout.NormalRect = QRect(position(ini, QStringLiteral("WinLeft"), rect.left(), pixelRatio),
                              position(ini, QStringLiteral("WinTop"), rect.top(), pixelRatio),
                              extent(ini, QStringLiteral("WinWidth"), rect.width(), pixelRatio),
                              extent(ini, QStringLiteral("WinHeight"), rect.height(), pixelRatio));
    return layout;
}

int WinStateOf(bool minimised, bool maximised)
{
    if (minimised)
        return TWindowLayout::Minimised;
    // Minimised wins over maximised.
    return maximised ? TWindowLayout::Maximised : TWindowLayout::Normal;
}
