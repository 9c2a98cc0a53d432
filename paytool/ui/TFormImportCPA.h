#pragma once

#include "TFileChooser.h"
#include "TMLForm.h"

#include <QChar>
#include <QString>

class QCloseEvent;
class Te3_Edit;
class Te3_Label;
class Te3_Memo;
class Te3_PageControl;
class Te3_SpeedButton;
class Te3_TabSheet;

// The import dialog: collects the file to read and the batch file to write,
// runs the import on a batch document of its own, shows its log as it grows
// and lets the user save it. Of itself it reads a diskette payment file; the
// CSV dialog derives from it. After a successful import the dialog ends with
// mrOk and ResultFileName names the batch file written, which the caller
// opens; otherwise it ends as cancelled.
class TFormImportCPA : public TMLForm
{
    Q_OBJECT

public:
    explicit TFormImportCPA(QWidget *owner = nullptr);

    // What the open dialog of the detail file is asked (its filter).
    TFileDialogOptions OpenCSVFile;

    // The result name was last set through its file dialog, which has asked
    // about replacing an existing file already.
    bool ResultChosen = false;
    // The batch file the last successful import wrote; empty otherwise.
    QString ResultFileName;

    // Runs the import of the detail file into the result file named in the
    // edits, validated against `currentDtd` (falling back to `oldDtd`):
    // 0 on success, else `message` tells why.
    virtual int RunImport(const QString &currentDtd, const QString &oldDtd, QString &message);
    // btnBuild is enabled while the settings make an import possible.
    virtual void UpdateBuildButton();

    // The import dialog created last, while it exists.
    static TFormImportCPA *Current();
    // The import's log sink: appends `text` as a line to the current import
    // dialog's log and lets it repaint while the import goes on.
    static void WriteLog(const QString &text);

    void btnBuildClick();
    void btnDetailFileNameClick();
    void btnResultFileNameClick();
    void edResultFileNameChange();
    void spbSaveLogClick();
    void btnCloseClick();
    void FormCloseQuery(bool &CanClose);
    void FormClose(TCloseAction &Action);

protected:
    // The components on the form.
    Te3_PageControl *PageControl;
    Te3_TabSheet *tsSettings;
    Te3_Label *lblPaymentDetails;
    Te3_Label *lblDetailFileName;
    Te3_Edit *edtDetailFileName;
    Te3_SpeedButton *btnDetailFileName;
    Te3_Label *lblXmlFile;
    Te3_Label *lblResultFileName;
    Te3_Edit *edtResultFileName;
    Te3_SpeedButton *btnResultFileName;
    Te3_TabSheet *tsLog;
    Te3_Memo *memoLog;
    Te3_SpeedButton *spbSaveLog;
    Te3_SpeedButton *btnBuild;
    Te3_SpeedButton *btnClose;

    // Builds the window up to the end of the settings page, for the
    // constructor of a descendant: it adds its own settings, then calls
    // FinishBuild() and endLoad(). Controls are made in tab order.
    struct TBuildOnly {};
    TFormImportCPA(QWidget *owner, TBuildOnly);
    // The log page, the buttons and the handlers.
    void FinishBuild();

    // How the detail file is read.
    struct TImportInput {
        int StartLine = 0;
        QChar QuoteChar;
        QChar Separator;
        bool IsCsv = false;
    };
    // Both file names are filled in.
    bool FileNamesGiven() const;
    // The import on a document of its own, on the template in force today.
    int ImportWith(const TImportInput &input, const QString &currentDtd, const QString &oldDtd,
                   QString &message) const;

    void FormCreate() override;
    void closeEvent(QCloseEvent *event) override;

private:
    // A bold heading over a labelled file-name edit with its "..." button.
    struct TFileNameRow {
        QString HeadingName, Heading, LabelName, Label, EditName, ButtonName;
    };
    void CreateSettingsPage();
    void CreateFileNameRow(const TFileNameRow &row, int top, Te3_Label *&heading, Te3_Label *&label, Te3_Edit *&edit,
                           Te3_SpeedButton *&button);
    void CreateLogPage();
    void FormKeyDown(int &Key, TShiftState Shift);
    // The result name as the import writes it: with ".xml" when it has no
    // extension, in the default folder when it names none.
    static QString CompletedResultName(const QString &name);
    void BeginRun();
    void EndRun();
};
