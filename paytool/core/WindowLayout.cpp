#include "WindowLayout.h"

#include "IniChanges.h"
#include "IniFile.h"
#include "StrictInteger.h"

#include <optional>

namespace {

const QString mainSection = QStringLiteral("Main");

QString columnKey(const QString &grid, int column)
{
    return grid + QStringLiteral(".ColWidths") + QString::number(column);
}

const QString mainGrid = QStringLiteral("ddgMainFees");
const QString detailGrid = QStringLiteral("ddgDetailFees");

std::optional<qint32> storedInteger(const TIniFile &ini, const QString &key)
{
    return ParseStrictInteger(ini.ReadString(mainSection, key, QString()));
}

// A position may be negative (a screen left of the first one); a width may not.
int position(const TIniFile &ini, const QString &key, int current)
{
    return storedInteger(ini, key).value_or(current);
}

int extent(const TIniFile &ini, const QString &key, int current)
{
    const std::optional<qint32> value = storedInteger(ini, key);
    return value && *value >= 0 ? *value : current;
}

QList<int> columnWidths(const TIniFile &ini, const QString &grid, const QList<int> &current)
{
    QList<int> widths = current;
    for (int column = 0; column < widths.size(); ++column)
        widths[column] = extent(ini, columnKey(grid, column), widths.at(column));
    return widths;
}

void writeColumnWidths(TIniChanges &changes, const QString &grid, const QList<int> &widths)
{
    for (int column = 0; column < widths.size(); ++column)
        changes.WriteInteger(mainSection, columnKey(grid, column), widths.at(column));
}

} // namespace

TWindowLayout ReadWindowLayout(const TIniFile &ini, const TWindowLayout &current)
{
    TWindowLayout layout = current;
    layout.MainFeesPanelWidth = extent(ini, QStringLiteral("pnlMainFees.Width"), current.MainFeesPanelWidth);
    layout.MainColumnWidths = columnWidths(ini, mainGrid, current.MainColumnWidths);
    layout.DetailColumnWidths = columnWidths(ini, detailGrid, current.DetailColumnWidths);
    const int state = storedInteger(ini, QStringLiteral("WinState")).value_or(TWindowLayout::Normal);
    layout.WinState = state >= TWindowLayout::Normal && state <= TWindowLayout::Maximised
                          ? state
                          : TWindowLayout::Normal;
    const QRect &rect = current.NormalRect;
    layout.Placed = storedInteger(ini, QStringLiteral("WinLeft")) && storedInteger(ini, QStringLiteral("WinTop"));
    layout.NormalRect = QRect(position(ini, QStringLiteral("WinLeft"), rect.left()),
                              position(ini, QStringLiteral("WinTop"), rect.top()),
                              extent(ini, QStringLiteral("WinWidth"), rect.width()),
                              extent(ini, QStringLiteral("WinHeight"), rect.height()));
    return layout;
}

void WriteWindowLayout(TIniFile &ini, const TWindowLayout &layout)
{
    TIniChanges changes;
    writeColumnWidths(changes, mainGrid, layout.MainColumnWidths);
    writeColumnWidths(changes, detailGrid, layout.DetailColumnWidths);
    changes.WriteInteger(mainSection, QStringLiteral("pnlMainFees.Width"), layout.MainFeesPanelWidth)
        .WriteInteger(mainSection, QStringLiteral("WinState"), layout.WinState)
        .WriteInteger(mainSection, QStringLiteral("WinTop"), layout.NormalRect.top())
        .WriteInteger(mainSection, QStringLiteral("WinLeft"), layout.NormalRect.left())
        .WriteInteger(mainSection, QStringLiteral("WinWidth"), layout.NormalRect.width())
        .WriteInteger(mainSection, QStringLiteral("WinHeight"), layout.NormalRect.height());
    ini.Apply(changes);
}

int WinStateOf(bool minimised, bool maximised)
{
    if (minimised)
        return TWindowLayout::Minimised;
    return maximised ? TWindowLayout::Maximised : TWindowLayout::Normal;
}
