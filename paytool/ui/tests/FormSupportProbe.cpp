/*
 * Gives the Customer Support window's tests typed access to its two link labels, their popup menu
 * and that menu's copy item. Each accessor asks the base probe's Named for the expected type under
 * a fixed name.
 */
#include "FormSupportProbe.h"

#include "Te3_Label.h"
#include "TFormSupport.h"
#include "TMenu.h"
#include "TMenuItem.h"

TFormSupportProbe::TFormSupportProbe(const TFormSupport &form) : TWindowProbe(form, "Customer Support window") {}

Te3_Label *TFormSupportProbe::EMailLink() const { return Named<Te3_Label>(QStringLiteral("lblEMailText")); }
Te3_Label *TFormSupportProbe::WebLink() const { return Named<Te3_Label>(QStringLiteral("lblINetAddr")); }
TPopupMenu *TFormSupportProbe::LinkMenu() const { return Named<TPopupMenu>(QStringLiteral("pmLabel")); }
TMenuItem *TFormSupportProbe::CopyItem() const { return Named<TMenuItem>(QStringLiteral("pmiCopy")); }
