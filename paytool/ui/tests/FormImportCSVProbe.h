#pragma once

#include "FormImportCPAProbe.h"

class TFormImportCSV;
class Te3_Edit;

// The CSV import window's components as its tests reach them (see TWindowProbe).
class TFormImportCSVProbe : public TFormImportCPAProbe
{
public:
    explicit TFormImportCSVProbe(const TFormImportCSV &form);

    Te3_Edit *Separator() const;
    Te3_Edit *StartRow() const;
};

inline TFormImportCSVProbe Probe(const TFormImportCSV &form)
{
    return TFormImportCSVProbe(form);
}
