#pragma once

#include "FilterEditState.h"
#include "TMLForm.h"

#include <QMetaObject>
#include <QString>

#include <functional>
#include <memory>

class TFiltersDataList;
class TFiltersFeesDataList;
class TGridImageHandler;
class TSplitter;
class Te3_ComboBox;
class Te3_DLDrawGrid;
class Te3_Edit;
class Te3_Label;
class Te3_Panel;
class Te3_SpeedButton;

// The fee filter editor: the filters of the current mode's file in a list,
// the shown filter's name and its fees (selected, always selected) against
// the template in force today. "New", "Cancel", "Delete" and "&Save" work
// on one filter at a time; moving to another filter first commits the
// edited one. Nothing reaches the file but by "&Save" or the "&Yes" of the
// closing question.
class TFormFilters final : public TMLForm
{
    Q_OBJECT

public:
    // Raises Exception("Template not found!", translated) when no template
    // is in force today, and as TTemplate does for an invalid one.
    explicit TFormFilters(QWidget *owner = nullptr);
    ~TFormFilters() override;

    const TFilterEditState &State() const { return m_state; }
    const TFiltersDataList &Filters() const { return *m_filters; }
    const TFiltersFeesDataList &Fees() const { return *m_fees; }

private:
    // The components, named as on the form; each carries its name as its
    // object name, by which the tests' probe finds it.
    Te3_Panel *pnlTop;
    Te3_SpeedButton *spbAdd;
    Te3_SpeedButton *spbCancel;
    Te3_SpeedButton *spbDel;
    Te3_Panel *pnlBottom;
    Te3_SpeedButton *spbClose;
    Te3_SpeedButton *spbSave;
    Te3_Panel *pnlLeft;
    Te3_DLDrawGrid *ddgFilters;
    TSplitter *Splitter1;
    Te3_Panel *pnlClient;
    Te3_Panel *pnlName;
    Te3_Label *lblName;
    Te3_Edit *edtName;
    Te3_ComboBox *cmbFilter;
    Te3_Label *lblSelectedFees;
    Te3_DLDrawGrid *ddgFees;

    void CreateTop();
    void CreateBottom();
    void CreateFilterList();
    void CreateFilterPane();

    void FormCreate() override;
    void FormShow();
    void FormClose(TCloseAction &Action);

    void spbAddClick();
    void spbCancelClick();
    void spbDelClick();
    void spbSaveClick();
    void ddgFiltersSelectCell(int ARow, bool &CanSelect);
    void ddgFiltersDLClick(int Row);
    void ddgFeesEnter();
    void ddgFeesKeyDown(int Key, TShiftState Shift);
    void ddgFeesMouseDown(Qt::MouseButton Button, int X, int Y);
    void edtNameChange();
    void cmbFilterSelect();

    // Runs a user's action; a refused check is shown in the plain message
    // box and the action ends there. Answers whether it ran through.
    bool RunChecked(const std::function<void()> &action);

    int CurrentIndex() const;
    // The filter being edited: the one "New" appended while adding (found by
    // its id, since another filter may carry the same name), else the one at
    // the current row.
    int EditedIndex() const;
    // Makes `index` the current row without the row-change rules.
    void SelectIndex(int index);
    void RefreshList();
    void FocusName();
    void ShowFilter(int index);
    void SetNameText(const QString &text);
    void ApplyShownFilter();
    void EnterEmptyState();
    void UpdateControls();
    void UpdateCount();
    void PlaceSelectedCount();
    void Changed();

    // Takes the name and the fee marks into the edited filter; raises the
    // translated check message when the name is empty or taken.
    void Commit(bool refresh);
    // "&Save": answers false when the file was not written.
    bool SaveFilters();

    void ToggleAll();
    void ToggleSelected(int row);
    void ToggleMark(int row);
    void RepaintFeeRow(int row);

    std::unique_ptr<TFiltersFeesDataList> m_fees;
    std::unique_ptr<TFiltersDataList> m_filters;
    std::unique_ptr<TGridImageHandler> m_images;
    TFilterEditState m_state;
    // The view in force: the view combo's text when it was last chosen.
    QString m_view;
    // The fee grid's column last selected, -1 for none.
    int m_lastColumn = -1;
    // The id of the filter "New" appended, while adding.
    int m_addedId = 0;
    // The name edit is filled from code, which is no user's change.
    bool m_filling = false;
    // The filter grid's row is moved from code.
    bool m_selecting = false;
    // The application's focus changes, watched for the fee grid's enter: ended
    // where the destructor starts, as the window's closing moves the focus
    // after this form is gone.
    QMetaObject::Connection m_focusWatch;
};
