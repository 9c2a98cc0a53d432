#pragma once

#include "Te3TabSheet.h"

// The page placed on forms, with its properties published under the names
// forms and the translation walk use.
class Te3_TabSheet : public Te3TabSheet
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool TabVisible READ TabVisible WRITE SetTabVisible)
    Q_PROPERTY(bool Highlighted READ Highlighted WRITE SetHighlighted)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(int PageIndex READ PageIndex WRITE SetPageIndex STORED false)

public:
    explicit Te3_TabSheet(QWidget *parent = nullptr) : Te3TabSheet(parent) {}
};
