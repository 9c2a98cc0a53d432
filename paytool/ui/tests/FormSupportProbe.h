#pragma once

#include "WindowProbe.h"

class TFormSupport;
class TMenuItem;
class TPopupMenu;
class Te3_Label;

// The Customer Support window's components as its tests reach them (see TWindowProbe).
class TFormSupportProbe : public TWindowProbe
{
public:
    explicit TFormSupportProbe(const TFormSupport &form);

    Te3_Label *EMailLink() const;
    Te3_Label *WebLink() const;
    TPopupMenu *LinkMenu() const;
    TMenuItem *CopyItem() const;
};

inline TFormSupportProbe Probe(const TFormSupport &form)
{
    return TFormSupportProbe(form);
}
