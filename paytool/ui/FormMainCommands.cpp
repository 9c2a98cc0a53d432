// The main window's menu, the commands it reaches and the window layout kept
// in the settings file.

#include "FormMain.h"

#include "ApplicationTitle.h"
#include "BatchExport.h"
#include "EIniFileError.h"
#include "Exceptions.h"
#include "IniFile.h"
#include "IniFileErrorText.h"
#include "LUUtils.h"
#include "LongWork.h"
#include "MainDocument.h"
#include "MainIniStorage.h"
#include "MessageTexts.h"
#include "PrintPreview.h"
#include "ProgramGlobals.h"
#include "ShellError.h"
#include "ShellOpen.h"
#include "TAction.h"
#include "TDLColumn.h"
#include "TFileChooser.h"
#include "TFormAbout.h"
#include "TFormDepositAccounts.h"
#include "TFormFilters.h"
#include "TFormImportCSV.h"
#include "TFormLiveUpdate.h"
#include "TFormSupport.h"
#include "TFormTemplateEdit.h"
#include "FormNewDocument.h"
#include "TMenuItem.h"
#include "Te3_DLDrawGrid.h"
#include "Te3_MainMenu.h"
#include "Te3_Panel.h"
#include "WindowLayout.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <functional>

namespace {

TMenuItem *MenuItem(QObject *parent, const QString &name, const QString &caption)
{
    // The item gets `name` as its object name, which the tests' probe looks it up by, and it has
    // no command or shortcut of its own; callers connect one or bind it to an action.
    auto *item = CreateNamed<TMenuItem>(parent, name);
    item->SetCaption(caption);
    return item;
}

// An item bound to `action`, which runs it and owns its shortcut; the
// item's own caption is set after the binding, which writes the action's.
TMenuItem *ActionItem(QObject *parent, const QString &name, const QString &caption, TAction *action)
{
    auto *item = CreateNamed<TMenuItem>(parent, name);
    // Binding comes first because it writes the action's caption onto the item; setting the
    // caption afterwards lets the menu show its own text while the action keeps running the
    // command.
    action->AddMenuItem(item);
    item->SetCaption(caption);
    return item;
}

// An item with a command of its own. Its shortcut works in the whole window
// (the window holds the item too), not only while the menu is open.
TMenuItem *CommandItem(QWidget *window, QObject *parent, const QString &name, const QString &caption,
                       std::function<void()> command, const QKeySequence &shortCut = {})
{
    auto *item = MenuItem(parent, name, caption);
    // The window is the connection's context, so the lambda runs on the window and the connection
    // ends when the window is destroyed.
    QObject::connect(item, &QAction::triggered, window, std::move(command));
    if (!shortCut.isEmpty()) {
        item->setShortcut(shortCut);
        // Only items with a shortcut are added to the window. WindowShortcut together with the
        // window holding the item lets the key fire anywhere in the window, not only while the
        // menu is open, and the key is registered once, on this item.
        item->setShortcutContext(Qt::WindowShortcut);
        window->addAction(item);
    }
    return item;
}

// Runs a command whose errors are shown in the plain message box; a silent
// abort (a refused duplicate log) ends it without a word.
void ShowingErrors(const std::function<void()> &command)
{
    try {
        // Only EAbort and Exception are caught here; any other exception type leaves through the
        // caller.
        command();
    } catch (const EAbort &) {
    } catch (const Exception &error) {
        ShowPlainMessage(error.Message());
    }
}

QList<int> ColumnWidths(const Te3_DLDrawGrid &grid)
{
    QList<int> widths;
    // Entry c of the list is the width of column c, so the stored list has as many entries as the
    // grid had columns when it was saved.
    for (int c = 0; c < grid.ColCount(); ++c)
        widths.append(grid.ColWidths(c));
    return widths;
}

// Stored widths go through the columns and into the grid's stored widths,
// so that the first scaling keeps them. A width too narrow to take the
// border from again is raised as a drag would stop it.
void ApplyColumnWidths(Te3_DLDrawGrid &grid, const QList<int> &widths)
{
    // The loop stops at whichever count is smaller. With 3 stored widths for a 5-column grid, only
    // columns 0 to 2 change. With 6 stored widths, the sixth is ignored. Each width is raised to
    // the grid's least width, so a stored width of 0 still leaves a border the user can drag.
    for (int c = 0; c < grid.ColCount() && c < widths.size(); ++c)
        grid.Columns().GetColumn(c)->SetWidth(std::max(widths[c], grid.LeastColWidth(grid.ColWidths(c))));
    // The widths are stored only after all columns are set, so the grid's first scaling starts
    // from the restored widths and not from the drawn ones.
    grid.StoreColumnWidths();
}

enum class TExportKind { Csv, Diskette };

void ExportBatch(TFormMain &form, TExportKind kind)
{
    try {
        // The checks run before the file dialog: a refused duplicate log (EAbort) ends the export
        // silently, any other error is shown, and in both cases no file is asked for.
        form.CheckBeforeSave();
    } catch (const EAbort &) {
        return;
    } catch (const Exception &error) {
        ShowPlainMessage(error.Message());
        return;
    }
    TFileDialogOptions options;
    options.Title = MessageText(QStringLiteral("Save file as"));
    options.InitialDir = MainIniStorage().GetDefaultDir();
    options.OverwriteQuestion = MessageText(QStringLiteral("%s already exists. Do you want to replace it?"));
    if (kind == TExportKind::Csv) {
        options.Filter = QStringLiteral("CSV file (*.csv)|*.CSV|Any file (*.*)|*.*");
        options.DefaultExt = QStringLiteral("csv");
    } else {
        options.Filter = QStringLiteral("TXT file (*.txt)|*.TXT|CPA file (*.cpa)|*.CPA|Any file (*.*)|*.*");
        options.DefaultExt = QStringLiteral("txt");
    }
    const QString fileName = FileChooser().SaveFile(options);
    // An empty name means the dialog was cancelled; nothing has been written or changed yet.
    if (fileName.isEmpty())
        return;
    // The header's fields are written into the batch here because the export reads only the
    // document, not the edits.
    form.StoreHeader();
    QString message;
    // The result starts non-zero, so an exception thrown by either export still leads to the
    // failure messages. A result of 1 with the exception's text shows that text and then "Export
    // failed."
    int result = 1;
    try {
        // The long-work object lives only while the export runs; it ends before any message box is
        // shown.
        const TLongWork work(MessageText(QStringLiteral("Exporting …")));
        result = kind == TExportKind::Csv ? ExportCsv(form.Document(), fileName, message)
                                          : ExportDiskette(form.Document(), fileName, message);
    } catch (const Exception &error) {
        // The diskette export raises when it cannot write: never "complete".
        message = error.Message();
    }
    // Only a result of exactly 0 counts as success. Any other value shows the export's own
    // message, when it gave one, and then the general failure message.
    if (result == 0) {
        ShowPlainMessage(MessageText(QStringLiteral("Export complete.")));
        return;
    }
    if (!message.isEmpty())
        ShowPlainMessage(message);
    ShowPlainMessage(MessageText(QStringLiteral("Export failed.")));
}

} // namespace

void TFormMain::CreateMenu()
{
    // The File, Tools and Help menus are built in that order, and their items under each, so the
    // order of the calls is the order in the menu bar and in each menu.
    mmnMenu = CreateNamed<Te3_MainMenu>(this, QStringLiteral("mmnMenu"));
    mniFile = MenuItem(mmnMenu, QStringLiteral("mniFile"), QStringLiteral("&File"));
    // New, Open and Save go through their actions, which own the shortcuts; Save As and the rest
    // carry their own commands.
    mniNew = ActionItem(mniFile, QStringLiteral("mniNew"), QStringLiteral("&New batch"), actNewDocument);
    mniOpen = ActionItem(mniFile, QStringLiteral("mniOpen"), QStringLiteral("&Open..."), actOpenDocument);
    mniSave = ActionItem(mniFile, QStringLiteral("mniSave"), QStringLiteral("&Save"), actSaveDocument);
    mniSaveAS = CommandItem(this, mniFile, QStringLiteral("mniSaveAS"), QStringLiteral("Save &As..."),
                            [this] { mniSaveASClick(); });
    N1 = MenuItem(mniFile, QStringLiteral("N1"), QStringLiteral("-"));
    mniImportCsv = CommandItem(this, mniFile, QStringLiteral("mniImportCsv"), QStringLiteral("&Import CSV..."),
                               [this] { mniImportCsvClick(); }, QKeySequence(Qt::CTRL | Qt::Key_I));
    mniExportCsv = CommandItem(this, mniFile, QStringLiteral("mniExportCsv"), QStringLiteral("&Export CSV..."),
                               [this] { mniExportCsvClick(); }, QKeySequence(Qt::CTRL | Qt::Key_E));
    mniExportCPA = CommandItem(this, mniFile, QStringLiteral("mniExportCPA"), QStringLiteral("Export diskette..."),
                               [this] { mniExportCPAClick(); });
    N2 = MenuItem(mniFile, QStringLiteral("N2"), QStringLiteral("-"));
    mniPrintPreview = CommandItem(this, mniFile, QStringLiteral("mniPrintPreview"), QStringLiteral("Print Pre&view"),
                                  [this] { mniPrintPreviewClick(); }, QKeySequence(Qt::CTRL | Qt::Key_P));
    N3 = MenuItem(mniFile, QStringLiteral("N3"), QStringLiteral("-"));
    mniExit = CommandItem(this, mniFile, QStringLiteral("mniExit"), QStringLiteral("E&xit"), [this] { mniExitClick(); });

    mniTools = MenuItem(mmnMenu, QStringLiteral("mniTools"), QStringLiteral("&Tools"));
    mniDepositAccounts = CommandItem(this, mniTools, QStringLiteral("mniDepositAccounts"),
                                     QStringLiteral("&Global Settings..."), [this] { mniDepositAccountsClick(); });
    mniLiveUpdate = CommandItem(this, mniTools, QStringLiteral("mniLiveUpdate"), QStringLiteral("Live &Update..."),
                                [this] { mniLiveUpdateClick(); });
    mniTemplates = CommandItem(this, mniTools, QStringLiteral("mniTemplates"), QStringLiteral("&Templates..."),
                               [this] { mniTemplatesClick(); });
    mniFilters = CommandItem(this, mniTools, QStringLiteral("mniFilters"), QStringLiteral("Filte&rs..."),
                             [this] { mniFiltersClick(); });
    N4 = MenuItem(mniTools, QStringLiteral("N4"), QStringLiteral("-"));
    mniCreateUpdate = CommandItem(this, mniTools, QStringLiteral("mniCreateUpdate"),
                                  QStringLiteral("&Create Update..."), [this] { mniCreateUpdateClick(); });

    mniHelp = MenuItem(mmnMenu, QStringLiteral("mniHelp"), QStringLiteral("&Help"));
    mniAbout = CommandItem(this, mniHelp, QStringLiteral("mniAbout"), QStringLiteral("A&bout"),
                           [this] { mniAboutClick(); });
    mniSupport = CommandItem(this, mniHelp, QStringLiteral("mniSupport"), QStringLiteral("Customer Support"),
                             [this] { mniSupportClick(); });
    mniManual = CommandItem(this, mniHelp, QStringLiteral("mniManual"), QStringLiteral("User manual"),
                            [this] { mniManualClick(); });
    // The menu is set on the window only after all its items exist.
    SetMenu(mmnMenu);

    // Set once: the administrator flag is read at start-up only.
    const bool admin = MainIniStorage().AdminMode;
    // Templates, Create Update and Export diskette are hidden unless the administrator flag is
    // set; EnableDocumentItems still enables or disables Export diskette while it is hidden.
    for (TMenuItem *item : {mniTemplates, mniCreateUpdate, mniExportCPA})
        item->SetVisible(admin);
}

void TFormMain::EnableDocumentItems(bool enabled)
{
    // Save (an action) and the commands that need no batch are not touched here.
    for (TMenuItem *item : {mniPrintPreview, mniSaveAS, mniExportCsv, mniExportCPA})
        item->SetEnabled(enabled);
}

// --- File ----------------------------------------------------------------

void TFormMain::mniImportCsvClick()
{
    ShowingErrors([this] {
        // ConfirmSave returning false (Cancel, a closed box or a failed save) stops the import
        // before the dialog opens.
        if (!ConfirmSave())
            return;
        TFormImportCSV dialog(this);
        // A file is opened only when the dialog is confirmed and its result names an existing
        // file; otherwise the current batch stays open.
        if (dialog.ShowModal() == mrOk && QFileInfo(dialog.ResultFileName).isFile())
            OpenDocument(dialog.ResultFileName);
    });
}

void TFormMain::mniExportCsvClick()
{
    ExportBatch(*this, TExportKind::Csv);
}

void TFormMain::mniExportCPAClick()
{
    ExportBatch(*this, TExportKind::Diskette);
}

void TFormMain::mniPrintPreviewClick()
{
    // The copy is saved with the batch's checks, but the batch itself is
    // never marked as saved by a preview, whatever happens.
    const bool modified = Model().AsksToSave();
    // The guard puts the flag back on every exit from this method, including after an error that
    // ShowingErrors has shown.
    const auto restore = qScopeGuard([this, modified] { Model().SetModified(modified); });
    ShowingErrors([this] {
        TPrintPreview preview(Document(), GetRunTempDir());
        // The preview gets the batch's default file name without its folder. Its callback saves a
        // copy under the given path and reports success only if that file exists afterwards.
        preview.Run(QFileInfo(DefaultFileName()).fileName(), [this](const QString &copy) {
            SaveDocument(false, copy);
            return QFileInfo(copy).isFile();
        });
    });
}

void TFormMain::mniExitClick()
{
    close();
}

void TFormMain::CloseWithoutQuestions()
{
    // The flag is set before close(), so the close that follows is already marked as one that asks
    // nothing.
    ClosingWithoutQuestions = true;
    close();
}

// --- Tools ---------------------------------------------------------------

void TFormMain::mniDepositAccountsClick()
{
    TFormDepositAccounts dialog(this);
    // The header is refilled only when the dialog is confirmed, so a cancelled dialog leaves the
    // sender and the account choice as they were.
    if (dialog.ShowModal() == mrOk)
        FillHeader(true);
}

void TFormMain::mniLiveUpdateClick()
{
    // The batch is confirmed and closed before live update runs; a cancelled confirmation leaves
    // it open and skips the dialog.
    if (!ConfirmSave())
        return;
    CloseDocument();
    TFormLiveUpdate dialog(this);
    dialog.ShowModal();
}

void TFormMain::mniTemplatesClick()
{
    ShowingErrors([this] {
        if (!ConfirmSave())
            return;
        CloseDocument();
        TFormNewDocument chooser(this);
        if (chooser.ShowModal() != mrOk)
            return;
        // The chosen file is trimmed first, so a name of spaces alone counts as none and raises
        // the shown "Template not found!" message.
        const QString templateFile = chooser.ChosenFile.trimmed();
        if (templateFile.isEmpty())
            throw Exception(MessageText(QStringLiteral("Template not found!")));
        TFormTemplateEdit editor(this, templateFile);
        editor.ShowModal();
    });
}

void TFormMain::mniFiltersClick()
{
    ShowingErrors([this] {
        if (!ConfirmSave())
            return;
        CloseDocument();
        {
            TFormFilters dialog(this);
            dialog.ShowModal();
        }
        FillFilterCombo();
    });
}

void TFormMain::mniCreateUpdateClick()
{
    CreateUpdate();
}

// --- Help ----------------------------------------------------------------

void TFormMain::mniAboutClick()
{
    ShowAboutBox(MessageText(QStringLiteral("About")), ApplicationTitle(),
                 MessageText(QStringLiteral("Ostrand Online Brenvik Tool")));
}

void TFormMain::mniSupportClick()
{
    TFormSupport dialog(this);
    dialog.ShowModal();
}

void TFormMain::mniManualClick()
{
    const QString manual = MainIniStorage().HelpFile;
    // An empty setting shows the not-found message; otherwise the shell's open result, which may
    // be success, goes to ShowShellError.
    if (manual.isEmpty()) {
        ShowPlainMessage(MessageText(QStringLiteral("The specified file was not found.")));
        return;
    }
    ShowShellError(ShellOpen::open(manual));
}

// --- Layout --------------------------------------------------------------

TWindowLayout TFormMain::CurrentLayout() const
{
    // The layout reflects the widgets' current sizes; LoadLayout passes it as the fallback and
    // NoteLayoutShown as the shown state.
    TWindowLayout layout;
    layout.MainFeesPanelWidth = pnlMainFees->width();
    layout.MainColumnWidths = ColumnWidths(*ddgMainFees);
    layout.DetailColumnWidths = ColumnWidths(*ddgDetailFees);
    layout.WinState = WinStateOf(isMinimized(), isMaximized());
    layout.NormalRect = NormalFrameGeometry();
    return layout;
}

void TFormMain::LoadLayout()
{
    // Load receives the current layout and the device pixel ratio along with the file name; the
    // header says the store keeps the keys read here for the later save.
    const TWindowLayout stored =
        m_layoutStore.Load(MainIniStorage().IniFileName, CurrentLayout(), devicePixelRatio());
    // Only the width of the payment-list panel is restored; its position and height stay as laid
    // out.
    pnlMainFees->SetBounds(pnlMainFees->x(), pnlMainFees->y(), stored.MainFeesPanelWidth, pnlMainFees->height());
    ApplyColumnWidths(*ddgMainFees, stored.MainColumnWidths);
    ApplyColumnWidths(*ddgDetailFees, stored.DetailColumnWidths);
    // The normal rectangle first (the minimum size clamps it), then the
    // state, so that a maximised window restores to its stored size.
    SetNormalFrameGeometry(stored.NormalRect, stored.Placed);
    // Only maximised and minimised add a flag to the window state; any other stored state leaves
    // the state as it is, at the normal rectangle set above.
    if (stored.WinState == TWindowLayout::Maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
    else if (stored.WinState == TWindowLayout::Minimised)
        setWindowState(windowState() | Qt::WindowMinimized);
}

void TFormMain::NoteLayoutShown()
{
    // Only the first call records a layout, so later showings cannot move the point that the close
    // compares against.
    if (m_layoutShown)
        return;
    m_layoutShown = true;
    m_layoutStore.Shown(CurrentLayout());
}

void TFormMain::SaveLayout()
{
    // Runs during shutdown: a failed write is shown, never thrown out of it.
    try {
        m_layoutStore.Save(MainIniStorage().IniFileName, CurrentLayout());
    } catch (const EIniFileError &error) {
        // Only EIniFileError is caught here; its text goes to the plain message box, and any other
        // exception leaves SaveLayout.
        ShowPlainMessage(IniFileErrorText(error));
    }
}
