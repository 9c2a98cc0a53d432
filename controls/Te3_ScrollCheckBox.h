#pragma once

#include "Te3_CheckBox.h"

// One item of a check list. While Blocked the user cannot toggle it; the
// list sets it for its limit of checked items, and so may the window.
class Te3_ScrollCheckBox : public Te3_CheckBox
{
    Q_OBJECT

public:
    using Te3_CheckBox::Te3_CheckBox;

    bool Blocked = false;

protected:
    bool CanToggle() const override { return !Blocked && Te3_CheckBox::CanToggle(); }
};
