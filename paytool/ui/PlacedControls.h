#pragma once

#include "TControl.h"

#include <QColor>
#include <QRect>
#include <QString>

class Te3_DLDrawGrid;
class Te3_Label;
class Te3_Panel;
class Te3_SpeedButton;

// The few ways the payment tool's dialogs create their controls, each with
// its name and its bounds as a form description lists them.

template <class T>
T *CreatePlaced(QWidget *parent, const QString &name, const QRect &bounds)
{
    auto *control = CreateNamed<T>(parent, name);
    control->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    return control;
}

Te3_Label *CreateCaptionLabel(QWidget *parent, const QString &name, const QString &caption, const QRect &bounds);

// A button that Tab reaches, as the dialogs' push buttons are.
Te3_SpeedButton *CreateTabButton(QWidget *parent, const QString &name, const QString &caption, const QRect &bounds);

// A panel without bevels or caption in `color`, `borderWidth` wide inside.
Te3_Panel *CreatePlainPanel(QWidget *parent, const QString &name, const QColor &color, int borderWidth);

// A list grid filling `parent`: row select, resizable columns, titles, the
// list's own drawing and cell hints, a vertical scroll bar.
Te3_DLDrawGrid *CreateListGrid(QWidget *parent, const QString &name);

// Shows the widget's text in bold.
void MakeBold(QWidget *widget);
