#pragma once

#include "WindowProbe.h"

class TFormFilters;
class Te3_ComboBox;
class Te3_DLDrawGrid;
class Te3_Edit;
class Te3_Label;
class Te3_SpeedButton;

// The filters dialog's components as its tests reach them (TWindowProbe).
class TFormFiltersProbe : public TWindowProbe
{
public:
    explicit TFormFiltersProbe(const TFormFilters &form);

    Te3_SpeedButton *NewButton() const;
    Te3_SpeedButton *CancelButton() const;
    Te3_SpeedButton *DeleteButton() const;
    Te3_SpeedButton *SaveButton() const;
    Te3_SpeedButton *CloseButton() const;
    // The filter list, the shown filter's name, view and fees.
    Te3_DLDrawGrid *FilterGrid() const;
    Te3_Edit *Name() const;
    Te3_ComboBox *View() const;
    Te3_Label *SelectedFeesCount() const;
    Te3_DLDrawGrid *FeeGrid() const;
};

inline TFormFiltersProbe Probe(const TFormFilters &form)
{
    return TFormFiltersProbe(form);
}
