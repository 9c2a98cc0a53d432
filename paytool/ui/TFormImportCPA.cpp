/*
 * Builds and runs the payment-file import dialog. The settings page takes the file to read and the
 * batch file to write, and Build runs the import on a document of its own while the log page shows
 * each line the import reports. Construction is split so that a descendant can add its settings
 * between the settings page and FinishBuild, which adds the log page, the buttons and the
 * handlers. BeginRun and EndRun lock and free the controls around a run, and the close query
 * follows btnClose, so a close is refused while an import runs. Log lines reach the form through
 * the static WriteLog and the file-wide pointer that FormCreate sets.
 */
#include "TFormImportCPA.h"

#include "ApplicationTitle.h"
#include "BatchImport.h"
#include "LongWork.h"
#include "MLTranslate.h"
#include "MainDocument.h"
#include "MainIniStorage.h"
#include "MessageTexts.h"
#include "Paths.h"
#include "ProgramGlobals.h"
#include "TFormLog.h"
#include "Template.h"
#include "Te3_Edit.h"
#include "Te3_Label.h"
#include "Te3_Memo.h"
#include "Te3_PageControl.h"
#include "Te3_Panel.h"
#include "Te3_SpeedButton.h"
#include "Te3_TabSheet.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>

namespace {

// The import dialog created last; the log sink writes into its log.
QPointer<TFormImportCPA> currentDialog;

// Each label gets a fixed 400 by 14 box at the given spot; a heading is the same label in bold.
Te3_Label *CreateLabel(QWidget *parent, const QString &name, const QString &caption, int left, int top,
                       bool heading = false)
{
    auto *label = CreateNamed<Te3_Label>(parent, name);
    label->SetCaption(caption);
    label->SetBounds(left, top, 400, 14);
    if (heading) {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
    }
    return label;
}

Te3_SpeedButton *CreateButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = CreateNamed<Te3_SpeedButton>(parent, name);
    button->SetCaption(caption);
    return button;
}

// The hourglass for the length of a scope, also when it ends by an exception.
class TWaitCursor
{
public:
    // Qt stacks override cursors, so each push here is matched by exactly one restore in the
    // destructor; copying is deleted so that no second restore can happen.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

void ProcessPendingMessages()
{
    // Repaints and queued events run, but clicks and keys stay queued, so the user cannot start
    // another action while an import runs inside its click handler.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

TFormImportCPA::TFormImportCPA(QWidget *owner) : TFormImportCPA(owner, TBuildOnly{})
{
    FinishBuild();
    endLoad();
}

TFormImportCPA::TFormImportCPA(QWidget *owner, TBuildOnly) : TMLForm(owner)
{
    setObjectName(QStringLiteral("FormImportCPA"));
    SetCaption(QStringLiteral("Import diskette"));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(460, 300);

    PageControl = CreateNamed<Te3_PageControl>(this, QStringLiteral("PageControl"));
    PageControl->SetBounds(6, 6, 448, 254);
    CreateSettingsPage();
    // Each description is followed by its pattern, all separated by "|"; the CSV dialog replaces
    // this filter after calling the same constructor.
    OpenCSVFile.Filter = QStringLiteral("TXT file (*.txt)|*.TXT|CPA file (*.cpa)|*.CPA|Any file (*.*)|*.*");
}

void TFormImportCPA::FinishBuild()
{
    // The settings page must exist before this runs, because the handlers below bind to its edits
    // and buttons. A descendant's own settings, added in between, come before the log page in tab
    // order.
    CreateLogPage();

    btnBuild = CreateButton(this, QStringLiteral("btnBuild"), QStringLiteral("Import diskette"));
    btnBuild->SetBounds(208, 268, 120, 25);
    // Stays off until FormCreate checks the file names, which are both empty in a new dialog.
    btnBuild->SetEnabled(false);
    btnClose = CreateButton(this, QStringLiteral("btnClose"), QStringLiteral("Close"));
    btnClose->SetBounds(334, 268, 120, 25);

    btnDetailFileName->OnClick = [this] { btnDetailFileNameClick(); };
    btnResultFileName->OnClick = [this] { btnResultFileNameClick(); };
    // Both edits share one handler, so a change to either one forgets the result-dialog approval
    // and rechecks the Build button.
    edtDetailFileName->OnChange = [this] { edResultFileNameChange(); };
    edtResultFileName->OnChange = [this] { edResultFileNameChange(); };
    spbSaveLog->OnClick = [this] { spbSaveLogClick(); };
    btnBuild->OnClick = [this] { btnBuildClick(); };
    btnClose->OnClick = [this] { btnCloseClick(); };
    OnCloseQuery = [this](bool &CanClose) { FormCloseQuery(CanClose); };
    OnClose = [this](TCloseAction &Action) { FormClose(Action); };
    // With key preview the form sees keys before the focused control, so Escape closes the dialog
    // from any edit.
    SetKeyPreview(true);
    OnKeyDown = [this](int &Key, TShiftState Shift) { FormKeyDown(Key, Shift); };
}

void TFormImportCPA::CreateSettingsPage()
{
    tsSettings = CreateNamed<Te3_TabSheet>(PageControl, QStringLiteral("tsSettings"));
    tsSettings->SetCaption(QStringLiteral("Settings"));

    // The rows start at 8 and 76. The label sits 18 below the heading, and the edit and its button
    // sit 34 below it, so the second edit spans 110 to 131.
    CreateFileNameRow({QStringLiteral("lblPaymentDetails"), QStringLiteral("Payment details "),
                       QStringLiteral("lblDetailFileName"), QStringLiteral("Enter file name with detail information:"),
                       QStringLiteral("edtDetailFileName"), QStringLiteral("btnDetailFileName")},
                      8, lblPaymentDetails, lblDetailFileName, edtDetailFileName, btnDetailFileName);
    CreateFileNameRow({QStringLiteral("lblXmlFile"), QStringLiteral("XML file"), QStringLiteral("lblResultFileName"),
                       QStringLiteral("Save resulting xml file as:"), QStringLiteral("edtResultFileName"),
                       QStringLiteral("btnResultFileName")},
                      76, lblXmlFile, lblResultFileName, edtResultFileName, btnResultFileName);
}

void TFormImportCPA::CreateFileNameRow(const TFileNameRow &row, int top, Te3_Label *&heading, Te3_Label *&label,
                                       Te3_Edit *&edit, Te3_SpeedButton *&button)
{
    heading = CreateLabel(tsSettings, row.HeadingName, row.Heading, 8, top, true);
    label = CreateLabel(tsSettings, row.LabelName, row.Label, 16, top + 18);
    edit = CreateNamed<Te3_Edit>(tsSettings, row.EditName);
    edit->SetBounds(16, top + 34, 384, 21);
    button = CreateButton(tsSettings, row.ButtonName, QStringLiteral("..."));
    button->SetBounds(404, top + 34, 22, 21);
    label->SetFocusControl(edit);
}

void TFormImportCPA::CreateLogPage()
{
    tsLog = CreateNamed<Te3_TabSheet>(PageControl, QStringLiteral("tsLog"));
    tsLog->SetCaption(QStringLiteral("Log"));

    memoLog = CreateNamed<Te3_Memo>(tsLog, QStringLiteral("memoLog"));
    memoLog->SetAlign(alClient);
    memoLog->SetReadOnly(true);
    memoLog->SetScrollBars(msBoth);
    memoLog->SetWordWrap(false);

    // The page gets its size only when it is first shown: the button row is
    // placed by Align, not by coordinates.
    auto *buttons = CreateNamed<Te3_Panel>(tsLog, QStringLiteral("pnlSaveLog"));
    buttons->SetBevelOuter(bvNone);
    buttons->SetColor(QColor(Qt::transparent)); // the page's face shows through
    buttons->SetAlign(alBottom);
    buttons->SetBorderWidth(4);
    // Only the height matters here; the bottom alignment stretches the width to the page.
    buttons->resize(buttons->width(), 33);
    spbSaveLog = CreateButton(buttons, QStringLiteral("spbSaveLog"), QStringLiteral("Save Log"));
    spbSaveLog->SetAlign(alRight);
    spbSaveLog->resize(120, spbSaveLog->height());
    // Stays off until a run has filled the log; EndRun turns it on.
    spbSaveLog->SetEnabled(false);
}

void TFormImportCPA::FormCreate()
{
    // A dialog that is shown again does not report the file from an earlier run.
    ResultFileName.clear();
    PageControl->SetActivePage(tsSettings);
    UpdateBuildButton();
    // The newest dialog becomes the log's target. The QPointer turns null when that dialog is
    // destroyed, and WriteLog then drops the text.
    currentDialog = this;
}

TFormImportCPA *TFormImportCPA::Current()
{
    return currentDialog;
}

void TFormImportCPA::WriteLog(const QString &text)
{
    if (!currentDialog)
        return;
    currentDialog->memoLog->appendPlainText(text);
    // The import runs on this thread, so the line is painted now; otherwise the window would stay
    // frozen until the import ends.
    ProcessPendingMessages();
}

bool TFormImportCPA::FileNamesGiven() const
{
    // A name made only of spaces counts as missing.
    return !edtDetailFileName->Text().trimmed().isEmpty() && !edtResultFileName->Text().trimmed().isEmpty();
}

void TFormImportCPA::UpdateBuildButton()
{
    btnBuild->SetEnabled(FileNamesGiven());
}

int TFormImportCPA::RunImport(const QString &currentDtd, const QString &oldDtd, QString &message)
{
    return ImportWith(TImportInput{}, currentDtd, oldDtd, message);
}

int TFormImportCPA::ImportWith(const TImportInput &input, const QString &currentDtd, const QString &oldDtd,
                               QString &message) const
{
    // Each run builds its own unnamed document on the template in force today; the TLongWork
    // object lives until the import returns.
    TMainDocument document(QString(), TTemplate::FileInForceToday());
    const TLongWork work(MessageText(QStringLiteral("Importing …")));
    // The names are read from the edits as they stand; btnBuildClick has already put the completed
    // result name into its edit. Log lines go through the static WriteLog, so they land in the
    // newest dialog.
    return TBatchImport(document).Import(edtDetailFileName->Text(), edtResultFileName->Text(), &WriteLog, message,
                                         input.StartLine, input.QuoteChar, input.Separator, input.IsCsv, oldDtd,
                                         currentDtd);
}

QString TFormImportCPA::CompletedResultName(const QString &name)
{
    // Example: "batch" gets the default extension "xml" and, being relative, is then placed in the
    // default folder. "C:/out/b.xml" comes back unchanged.
    QString completed = WithDefaultExtension(name, QStringLiteral("xml"));
    if (Paths::isRelative(completed)) {
        const QString inDefaultFolder = Paths::join(MainIniStorage().GetDefaultDir(), completed);
        // If the join comes back empty, the name stays relative rather than becoming empty.
        if (!inDefaultFolder.isEmpty())
            completed = inDefaultFolder;
    }
    return completed;
}

void TFormImportCPA::btnBuildClick()
{
    const QString resultName = CompletedResultName(edtResultFileName->Text());
    // Writing the name back fires OnChange, which clears ResultChosen. A name approved by the save
    // dialog therefore stays approved only when completion leaves it as it was; a changed name
    // gets the replace question below.
    if (resultName != edtResultFileName->Text())
        edtResultFileName->SetText(resultName);
    if (!ResultChosen && QFileInfo::exists(resultName)) {
        // Only "&Yes" replaces the file; "&No" and a box closed otherwise keep it.
        const int answer = MLMessageDlg(
            QStringLiteral("FrmImportXML.csSAVE_FILTER_MESSAGE"), ApplicationTitle(),
            MessageTextWith(QStringLiteral("%s already exists. Do you want to replace it?"), resultName),
            {QStringLiteral("&Yes"), QStringLiteral("&No")}, mlButtons);
        // Index 0 is "&Yes"; any other result leaves without importing.
        if (answer != 0)
            return;
    }

    // This run writes the file, so the next Build asks before replacing it.
    ResultChosen = false;
    QString message;
    bool ok = false;
    {
        // Whatever happens, also on an exception: the normal cursor first,
        // then the controls come back.
        const auto endRun = qScopeGuard([this] { EndRun(); });
        // endRun is declared first, so it is destroyed last; EndRun runs even when BeginRun or the
        // import throws.
        TWaitCursor waiting;
        BeginRun();
        // Only a return of 0 counts as success; any other value keeps the text in message for the
        // box below.
        ok = RunImport(MainIniStorage().BatchDtdPath, MainIniStorage().OldBatchDtdPath, message) == 0;
    }

    memoLog->appendPlainText(QString());
    if (ok) {
        memoLog->appendPlainText(MessageText(QStringLiteral("FINISH PROCESS SUCCESSFULLY.")));
        // FormClose reads this and ends the dialog with mrOk only when the file exists.
        ResultFileName = resultName;
        // Only closing is left: the caller opens the batch just written.
        btnBuild->SetVisible(false);
    } else {
        memoLog->appendPlainText(MessageText(QStringLiteral("FINISH PROCESS WITH ERROR!!!")));
        ShowPlainMessage(message);
        ResultFileName.clear();
    }
}

void TFormImportCPA::BeginRun()
{
    // Close is locked as well, and FormCloseQuery reads a disabled Close as a running import.
    btnBuild->SetEnabled(false);
    btnClose->SetEnabled(false);
    PageControl->SetEnabled(false);
    // Lets the disabled controls repaint before the import takes the thread.
    ProcessPendingMessages();
    // Each run starts a fresh log, so the previous run's lines are lost unless they were saved.
    memoLog->clear();
    memoLog->appendPlainText(MessageText(QStringLiteral("START PROCESS.")));
    memoLog->appendPlainText(QString());
    PageControl->SetActivePage(tsLog);
}

void TFormImportCPA::EndRun()
{
    // Build comes back on whatever the file names are, and Save Log turns on because the log now
    // holds a run.
    btnBuild->SetEnabled(true);
    btnClose->SetEnabled(true);
    spbSaveLog->SetEnabled(true);
    PageControl->SetEnabled(true);
    ProcessPendingMessages();
}

void TFormImportCPA::btnDetailFileNameClick()
{
    edtDetailFileName->setFocus(Qt::OtherFocusReason);
    // This is a copy, so the title and folder apply only to this dialog. OpenCSVFile keeps the
    // filter its form set: TXT and CPA here, CSV in the CSV dialog.
    TFileDialogOptions options = OpenCSVFile;
    options.Title = MessageText(QStringLiteral("Select file with detail info"));
    options.InitialDir = MainIniStorage().GetDefaultDir();
    const QString chosen = FileChooser().OpenFile(options);
    // An empty answer means the dialog was cancelled, and the edit keeps its text.
    if (!chosen.isEmpty())
        edtDetailFileName->SetText(chosen);
}

void TFormImportCPA::btnResultFileNameClick()
{
    edtResultFileName->setFocus(Qt::OtherFocusReason);
    TFileDialogOptions options;
    options.Title = MessageText(QStringLiteral("Save result as "));
    options.Filter = QStringLiteral("XML file (*.xml)|*.XML|Any file (*.*)|*.*");
    options.DefaultExt = QStringLiteral("xml");
    options.InitialDir = MainIniStorage().GetDefaultDir();
    // The save dialog asks about an existing file itself, which is why ResultChosen lets
    // btnBuildClick skip its own question.
    options.OverwriteQuestion = MessageText(QStringLiteral("%s already exists. Do you want to replace it?"));
    const QString chosen = FileChooser().SaveFile(options);
    if (chosen.isEmpty())
        return;
    // Setting the text runs OnChange, which forgets the choice: the name goes
    // in first, the choice is remembered after.
    edtResultFileName->SetText(chosen);
    ResultChosen = true;
}

void TFormImportCPA::edResultFileNameChange()
{
    // Any change clears the approval: an edit to either file name or, in the CSV dialog, to the
    // start line.
    ResultChosen = false;
    UpdateBuildButton();
}

void TFormImportCPA::spbSaveLogClick()
{
    TFormLog::SaveLogAs(*memoLog);
}

void TFormImportCPA::btnCloseClick()
{
    Close();
}

void TFormImportCPA::FormCloseQuery(bool &CanClose)
{
    // btnClose is disabled while an import runs.
    CanClose = btnClose->Enabled();
}

void TFormImportCPA::FormClose(TCloseAction &)
{
    // Both tests are needed: if the file is gone by the time the dialog closes, the dialog still
    // ends as cancelled.
    const bool written = !ResultFileName.isEmpty() && QFileInfo::exists(ResultFileName);
    SetModalResult(written ? mrOk : mrCancel);
}

void TFormImportCPA::closeEvent(QCloseEvent *event)
{
    // An import runs inside this dialog's own click handler and lets queued
    // calls and the window manager's close through: such a close is refused
    // at once, before the modal loop would ask again after the import.
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    TMLForm::closeEvent(event);
}

void TFormImportCPA::FormKeyDown(int &Key, TShiftState Shift)
{
    // Escape with no modifier closes the dialog. Setting Key to 0 keeps the focused control from
    // handling the key too. Close still goes through closeEvent, so a running import refuses it.
    if (Key == VK_ESCAPE && Shift == 0) {
        Key = 0;
        Close();
    }
}
