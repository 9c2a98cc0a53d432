#pragma once

#include "Te3CustomPageControl.h"

// The page control placed on forms, with its properties published under the
// names forms and the translation walk use.
class Te3_PageControl : public Te3CustomPageControl
{
    Q_OBJECT
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int ActivePageIndex READ ActivePageIndex WRITE SetActivePageIndex)
    Q_PROPERTY(int TabIndex READ TabIndex WRITE SetTabIndex STORED false)
    Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)

public:
    explicit Te3_PageControl(QWidget *parent = nullptr) : Te3CustomPageControl(parent) {}
};
