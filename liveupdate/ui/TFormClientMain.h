#pragma once

#include "TFormDownload.h"
#include "TFormWait.h"
#include "TMLForm.h"

#include <QMetaObject>
#include <QStringList>

#include <memory>

class QPainter;
class TAction;
class TActionList;
class TCanvas;
class TClientGridModel;
class TDrawGrid;
struct TGridCellContent;
class TLiveUpdate;
class TPopupMenu;
class TSplitter;
class TUpdateObject;
class Te3_Bevel;
class Te3_ComboBox;
class Te3_Label;
class Te3_Panel;
class Te3_SpeedButton;

// The update client's main window: the offered items under a status filter,
// the current item's package content and the installed programs, and the
// Download, Install and Close commands.
class TFormClientMain final : public TMLForm
{
    Q_OBJECT

public:
    // `arguments`: the program's command line without the program name; the
    // start-up reads it when the window is created.
    explicit TFormClientMain(const QStringList &arguments, QWidget *owner = nullptr);
    ~TFormClientMain() override;

    std::unique_ptr<TLiveUpdate> Engine;
    TClientGridModel &Model() const { return *m_model; }
    TUpdateObject *CurrentItem() const;

    // Decides the statuses, lists the items of `status` and fills the grids.
    void ShowItems(const QString &status);
    void BuildUrlMenu();
    // Whether a command (Download, Install) is running: the engine's waits
    // take user input, and a second command or a close would re-enter it.
    bool Busy() const { return m_busy; }

    void FormShow();
    void FormResize();
    void pnlContentResize();
    void cmbStatusChange();
    void grdNewPackagesDrawCell(TCanvas &canvas, int col, int row, const QRect &rect);
    void grdNewPackagesCellContent(int col, int row, TGridCellContent &content) const;
    void grdNewPackagesMouseDown(Qt::MouseButton button, int x, int y);
    void grdNewPackagesClick();
    void grdNewPackagesEnter();
    void PopupMenuClick(int index);
    void grdPackageDrawCell(TCanvas &canvas, int col, int row, const QRect &rect);
    void grdInstalledDrawCell(TCanvas &canvas, int col, int row, const QRect &rect);
    void actDownloadExecute();
    void actDownloadUpdate();
    void actInstallExecute();
    void actInstallUpdate();
    void actCloseExecute();

protected:
    void FormCreate() override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The components on the form.
    Te3_Panel *pnlTop;
    Te3_Label *lblCaption;
    Te3_Label *lblStatus;
    Te3_ComboBox *cmbStatus;
    TDrawGrid *grdNewPackages;
    Te3_Panel *pnlBottom;
    Te3_SpeedButton *btnDown;
    Te3_Bevel *Bevel1;
    Te3_SpeedButton *btnInstall;
    Te3_Bevel *Bevel2;
    Te3_Bevel *Bevel3;
    Te3_SpeedButton *btnCancel;
    Te3_Panel *pnlContent;
    Te3_Panel *pnlPackage;
    Te3_Panel *pnlPackageHeader;
    TDrawGrid *grdPackage;
    Te3_Panel *pnlInstalled;
    Te3_Panel *pnlInstalledHeader;
    TDrawGrid *grdInstalled;
    TSplitter *Splitter1;
    TPopupMenu *GridPopup;
    TActionList *ActionList1;
    TAction *actDownload;
    TAction *actInstall;
    TAction *actClose;

    void CreateTop();
    void CreateItemGrid();
    void CreateBottom();
    void CreateContent();
    void CreateActions();
    void NameContentGrids();
    void ShowPackage();
    void DrawItemCell(TCanvas &canvas, const TUpdateObject &item, int col, int row, const QRect &rect);
    // The View box names the view the item grid shows.
    void ShowViewInForce();
    // Runs a command with every other command held off until it ends.
    void RunCommand(const std::function<void()> &command);

    QStringList m_arguments;
    std::unique_ptr<TClientGridModel> m_model;
    TTransferProgressWindow m_progress{this};
    TWaitNoticeWindow m_wait{this};
    bool m_busy = false;
    bool m_shown = false;
    // The application's focus changes, watched for the item grid's enter:
    // ended where the destructor starts, as the window's closing moves the
    // focus after this form is gone.
    QMetaObject::Connection m_focusWatch;
};
