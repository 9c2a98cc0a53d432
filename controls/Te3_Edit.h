#pragma once

#include "Te3Edit.h"

// The typed edit placed on forms.
class Te3_Edit : public Te3Edit
{
    Q_OBJECT
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE SetCtl3D)
    Q_PROPERTY(bool Modified READ Modified WRITE SetModified STORED false)

public:
    explicit Te3_Edit(QWidget *parent = nullptr) : Te3Edit(parent) {}
};
