#pragma once

#include <QDate>
#include <QString>

#include <memory>
#include <vector>

class TTemplate;

// What the administrator picks in the "Create Update" form of the dialog.
struct TUpdatePackageChoice {
    // The chosen template file; blank when none was marked.
    QString TemplateFile;
    // The update date; null when none was set.
    QDate Date;
    // The update identifier as typed (digits).
    QString Number;
};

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
    // The dialog with its update date and identifier shown, under the caption
    // "Create Update": fills `choice` and answers true when confirmed. Without
    // a dialog nothing can be typed, so the default answers false (cancelled).
    virtual bool ChooseUpdatePackage(TUpdatePackageChoice &choice);
};

TTemplateChooser &TemplateChooser();
// Installs `chooser` (not owned; nullptr restores the default).
void SetTemplateChooser(TTemplateChooser *chooser);
