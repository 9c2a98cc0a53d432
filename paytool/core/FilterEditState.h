#pragma once

#include "FeeFilter.h"

#include <QString>

// Where the filters dialog stands with the filter it shows.
enum class TFilterEditMode {
    Browsing, // the shown filter is as stored in the list
    Edited,   // its name or fee marks were changed and not yet committed
    Empty,    // there are no filters
};

// The first fault the check before a save finds.
struct TFilterSaveProblem {
    // Empty when the filters may be saved.
    QString Message;
    // The filter the dialog shows with the message, -1 when there is none.
    int FilterIndex = -1;
};

// What the check of a filter's name before a commit finds.
struct TFilterNameCheck {
    // The name to commit; empty when refused.
    QString Name;
    // The refusal, empty when the name may be taken.
    QString Message;
};

// The filters dialog's edit state and what it enables, free of widgets. The
// dialog calls an action only once the step it stands for has succeeded, so
// a refused check leaves the state as it was.
class TFilterEditState
{
public:
    TFilterEditMode Mode() const { return m_mode; }
    // Changes not yet saved to the file, committed or not.
    bool Modified() const { return m_modified; }
    // A filter appended by "New" is not yet committed.
    bool Adding() const { return m_adding; }

    // The dialog is shown on `filterCount` filters: nothing changed yet.
    void Start(int filterCount);
    // The name or a fee mark was changed.
    void Change();
    // The shown filter took the edited name and marks.
    void Commit();
    // A new filter was appended and is being edited.
    void New();
    // The edit was dropped; a filter being added was removed with it.
    void Cancel(int filterCount);
    // The current filter was removed from the list.
    void Delete(int filterCount);
    // The list was written to the file.
    void Saved(int filterCount);

    // The check before `filters` are saved: each names at least one fee.
    static TFilterSaveProblem SaveProblem(const TFilterInfoList &filters);
    // The name the filter at `index` is committed with: `typedName`
    // trimmed; empty for a name the filter cannot take (`Message` says
    // why): an empty one, or one another filter has (with the same case).
    static TFilterNameCheck CheckName(const TFilterInfoList &filters, int index, const QString &typedName);

    bool SaveEnabled() const { return m_modified; }
    bool CancelEnabled() const { return m_mode == TFilterEditMode::Edited; }
    bool DeleteEnabled() const { return m_mode == TFilterEditMode::Browsing; }
    // The name edit, the view combo, the count label and the fee grid.
    bool EditorsEnabled() const { return m_mode != TFilterEditMode::Empty; }

private:
    void Rest(int filterCount);

    TFilterEditMode m_mode = TFilterEditMode::Empty;
    bool m_modified = false;
    bool m_adding = false;
};
