#pragma once

#include "TMLForm.h"

#include <QDate>
#include <QString>

#include <memory>

class TExistingTemplatesDataList;
class TGridImageHandler;
class Te3_DateEdit;
class Te3_DLDrawGrid;
class Te3_Edit;
class Te3_Label;
class Te3_Panel;
class Te3_SpeedButton;

// The "Select Template" dialog: the template files of the catalogue, the one
// in force marked. A press on a template's check picture or the space bar
// marks the highlighted template; OK takes the marked one (never merely the
// highlighted one). With the update package fields shown it also asks for
// the date and the identifier of a template update package.
class TFormNewDocument final : public TMLForm
{
    Q_OBJECT

public:
    explicit TFormNewDocument(QWidget *owner = nullptr);
    ~TFormNewDocument() override;

    TExistingTemplatesDataList &DataList() { return *m_dataList; }
    const TExistingTemplatesDataList &DataList() const { return *m_dataList; }
    // Marks the template at `Index` alone; nothing for an index outside the list.
    void SelectRow(int Index);

    // Shows the update date and identifier above the templates: the window
    // then chooses the template of an update package.
    void ShowUpdatePackageFields();
    QDate UpdateDate() const;
    QString UpdateNumber() const;

    // The file of the template marked when OK was pressed; read it only
    // after the dialog ended with OK.
    QString ChosenFile;
    // The column of the last cell selection, -1 when none.
    int LastCol = -1;

private:
    // The components on the form.
    Te3_Panel *pnlTop;
    Te3_Label *lblDate;
    Te3_DateEdit *dtedtDate;
    Te3_Label *lblNumber;
    Te3_Edit *edNumber;
    Te3_DLDrawGrid *ddgTemplatesInfo;
    Te3_Panel *pnlBottom;
    Te3_SpeedButton *spbCreate;
    Te3_SpeedButton *spbCancel;

    void FormCreate() override;
    void FormClose(TCloseAction &Action);
    void FormKeyDown(int &Key, TShiftState Shift);
    void spbCreateClick();
    void spbCancelClick();
    void ddgTemplatesInfoSelectCell(int ACol, int ARow, bool &CanSelect);
    void ddgTemplatesInfoMouseDown();
    void ddgTemplatesInfoKeyDown(int &Key, TShiftState Shift);
    int CurrentIndex() const;
    // Moves the highlight back to the marked template once the grid has
    // handled the mouse event in hand.
    void QueueHighlightMarked();

    std::unique_ptr<TExistingTemplatesDataList> m_dataList;
    std::unique_ptr<TGridImageHandler> m_images;
};

// The edit mask of the update identifier: the program's major version, each
// character a literal, followed by three required digits.
QString UpdateNumberMask(const QString &majorVersion);
