/*
 * Creates the dialogs' common controls with their object names and bounds preset. These are
 * caption labels, speed buttons that Tab reaches, panels without bevels, the standard list grid,
 * and a bold font for any widget.
 */
#include "PlacedControls.h"

#include "Te3_DLDrawGrid.h"
#include "Te3_Label.h"
#include "Te3_Panel.h"
#include "Te3_SpeedButton.h"

#include <QFont>

Te3_Label *CreateCaptionLabel(QWidget *parent, const QString &name, const QString &caption, const QRect &bounds)
{
    auto *label = CreatePlaced<Te3_Label>(parent, name, bounds);
    label->SetCaption(caption);
    return label;
}

Te3_SpeedButton *CreateTabButton(QWidget *parent, const QString &name, const QString &caption, const QRect &bounds)
{
    auto *button = CreatePlaced<Te3_SpeedButton>(parent, name, bounds);
    button->SetCaption(caption);
    button->SetTabStop(true);
    return button;
}

Te3_Panel *CreatePlainPanel(QWidget *parent, const QString &name, const QColor &color, int borderWidth)
{
    auto *panel = CreateNamed<Te3_Panel>(parent, name);
    panel->SetBevelOuter(bvNone);
    panel->SetBorderWidth(borderWidth);
    panel->SetColor(color);
    // An empty caption keeps the panel from drawing a text of its own under its children.
    panel->SetCaption(QString());
    return panel;
}

void MakeBold(QWidget *widget)
{
    // font() returns a copy, so the copy is made bold and set back on the widget.
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
}

Te3_DLDrawGrid *CreateListGrid(QWidget *parent, const QString &name)
{
    auto *grid = CreateNamed<Te3_DLDrawGrid>(parent, name);
    grid->SetAlign(alClient);
    grid->SetOptions(GridOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goDrawFocusSelected,
                                  goColSizing, goRowSelect}));
    grid->SetTitleVisible(true);
    grid->SetTitleHeight(18);
    // Cells are not painted by the grid's default drawing; the list draws them.
    grid->SetDefaultDrawing(false);
    grid->SetShowHint(true);
    grid->SetScrollBars(ssVertical);
    return grid;
}
