/*
 * Declares a probe over the template editor. Its accessors hand tests the header fields, the
 * window buttons, and the entry fields, buttons and grids of the fees and states pages, each typed
 * as the editor's own component class. The free Probe function builds one on the spot for a const
 * editor, so a test can write Probe(form).SaveButton().
 */
#pragma once

#include "WindowProbe.h"

class TFormTemplateEdit;
class Te3_CheckBox;
class Te3_DLDrawGrid;
class Te3_DateEdit;
class Te3_Edit;
class Te3_PageControl;
class Te3_SpeedButton;
class Te3_TabSheet;

// The template editor's components as its tests reach them (TWindowProbe).
class TFormTemplateEditProbe : public TWindowProbe
{
public:
    // explicit, so an editor never turns into a probe without the call being written.
    explicit TFormTemplateEditProbe(const TFormTemplateEdit &form);

    // The header fields and the window's buttons.
    Te3_Edit *TemplateDescription() const;
    Te3_DateEdit *Date() const;
    Te3_Edit *StatesFeeCode() const;
    Te3_SpeedButton *SaveButton() const;
    Te3_SpeedButton *CloseButton() const;
    Te3_PageControl *Pages() const;

    // The fees page.
    Te3_TabSheet *FeesPage() const;
    Te3_SpeedButton *NewFeeButton() const;
    Te3_SpeedButton *CancelFeeButton() const;
    Te3_SpeedButton *DeleteFeeButton() const;
    Te3_Edit *FeeCode() const;
    Te3_Edit *FeeId() const;
    Te3_Edit *Description() const;
    Te3_Edit *DescriptionDE() const;
    Te3_Edit *Amount() const;
    Te3_Edit *DefaultQuantity() const;
    Te3_CheckBox *Reduction() const;
    Te3_DLDrawGrid *Fees() const;

    // The states page.
    Te3_TabSheet *StatesPage() const;
    Te3_SpeedButton *NewStateButton() const;
    Te3_SpeedButton *CancelStateButton() const;
    Te3_SpeedButton *DeleteStateButton() const;
    Te3_Edit *CountryCode() const;
    Te3_Edit *CountryName() const;
    Te3_Edit *DualCode() const;
    Te3_DLDrawGrid *States() const;
};

// Returned by value; tests build a new probe for each component they reach.
inline TFormTemplateEditProbe Probe(const TFormTemplateEdit &form)
{
    return TFormTemplateEditProbe(form);
}
