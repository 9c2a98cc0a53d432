#pragma once

#include <memory>
#include <vector>

class TTemplate;

// Chooses one of several templates in force on the same date. The program
// installs the "Select Template" dialog; without one the first candidate is
// taken.
class TTemplateChooser
{
public:
    virtual ~TTemplateChooser() = default;
    // The index of the chosen candidate, or -1 when the user cancelled.
    // The first candidate is the one to offer as marked.
    virtual int Choose(const std::vector<std::unique_ptr<TTemplate>> &candidates) = 0;
};

TTemplateChooser &TemplateChooser();
// Installs `chooser` (not owned; nullptr restores the default).
void SetTemplateChooser(TTemplateChooser *chooser);
