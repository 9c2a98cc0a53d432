#include "TFormClientMain.h"

#include "ClientGlobals.h"
#include "ClientStartup.h"
#include "ExceptionText.h"
#include "FlagScope.h"
#include "LUConst.h"
#include "LiveUpdate.h"
#include "RegionalSettings.h"
#include "TAction.h"
#include "TActionList.h"
#include "TClientGridModel.h"
#include "TDrawGrid.h"
#include "TInplaceEdit.h"
#include "TMenu.h"
#include "TMenuItem.h"
#include "TSplitter.h"
#include "Te3_Bevel.h"
#include "Te3_ComboBox.h"
#include "Te3_Label.h"
#include "Te3_Panel.h"
#include "Te3_SpeedButton.h"
#include "TextMeasure.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace {

// The pictures of the item grid, drawn at (x, y): a tick box (ticked or
// empty) and the mark of a critical item, 13 pixels square.
constexpr int ImageSize = 13;

// Wide enough for the longest translated command ("Herunterladen").
constexpr int ButtonWidth = 95;

void DrawTickBox(QPainter &painter, int x, int y, bool ticked)
{
    painter.fillRect(x, y, ImageSize, ImageSize, QColor(128, 128, 128));
    painter.fillRect(x + 1, y + 1, ImageSize - 2, ImageSize - 2, Qt::white);
    if (!ticked)
        return;
    // A three-pixel-thick tick, column by column.
    static const int tops[] = {5, 6, 7, 6, 5, 4, 3};
    for (int i = 0; i < 7; ++i)
        painter.fillRect(x + 3 + i, y + tops[i], 1, 3, Qt::black);
}

void DrawCriticalMark(QPainter &painter, int x, int y)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(204, 0, 0));
    painter.drawEllipse(QRectF(x, y, ImageSize, ImageSize));
    painter.restore();
    painter.fillRect(x + 6, y + 3, 2, 5, Qt::white);
    painter.fillRect(x + 6, y + 9, 2, 2, Qt::white);
}

// The dotted frame around the current row of a focused grid, so that the
// row the keys move is seen; drawn cell by cell: its top and bottom edge in
// every cell, its ends in the first and the last column.
void DrawRowFocus(const TDrawGrid &grid, QPainter &painter, int col, int row, const QRect &cell, const QColor &color)
{
    if (row != grid.Row() || !grid.IsActiveControl())
        return;
    const bool first = col == 0;
    const bool last = col == grid.ColCount() - 1;
    painter.save();
    painter.setPen(QPen(color, 1, Qt::DotLine));
    const QRect r = cell.adjusted(0, 0, -1, -1);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    if (first)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (last)
        painter.drawLine(r.topRight(), r.bottomRight());
    painter.restore();
}

int MaxTextWidth(const QFont &font, const QStringList &texts)
{
    int widest = 0;
    for (const QString &text : texts)
        widest = std::max(widest, TextMeasure::Width(font, text));
    return widest;
}

// A grid's width inside its frame and its vertical scroll bar. Qt's two
// bars decide each other: with the columns filling the room of a grid
// without a vertical bar, a vertical bar shown for a moment (before the grid
// has its size) brings the horizontal one, and beside that the rows no
// longer fit, so both stay. The vertical bar's room is therefore kept
// whenever the rows would not fit above a horizontal bar. Its viewport is
// resized only later, so the rows tell.
int GridClientWidth(const TDrawGrid &grid)
{
    const int frame = 2 * grid.frameWidth();
    const int extent = grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
    // As the grid counts them: no line after the last row.
    int rowsHeight = -grid.GridLineWidth();
    for (int row = 0; row < grid.RowCount(); ++row)
        rowsHeight += grid.RowHeights(row) + grid.GridLineWidth();
    const int room = grid.height() - frame
                     - (grid.horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff ? extent : 0);
    int width = grid.width() - frame;
    if (grid.verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && rowsHeight > room)
        width -= extent;
    return width;
}

// A date and time as wide as the date cells show them: the regional formats
// with every field in digits.
QString DateTimeSample()
{
    const TRegionalSettings &settings = TRegionalSettings::Current();
    QString sample = settings.ShortDateFormat + QLatin1Char(' ') + settings.LongTimeFormat;
    for (QChar &c : sample)
        if (c.isLetter())
            c = QLatin1Char('0');
    return sample;
}

Te3_Bevel *CreateSeparator(Te3_Panel *parent, const QString &name, int left)
{
    auto *bevel = CreateNamed<Te3_Bevel>(parent, name);
    bevel->SetShape(bsLeftLine);
    bevel->SetBounds(left, 3, 5, 21);
    return bevel;
}

} // namespace

TFormClientMain::TFormClientMain(const QStringList &arguments, QWidget *owner)
    : TMLForm(owner), Engine(std::make_unique<TLiveUpdate>(this)), m_arguments(arguments),
      m_model(std::make_unique<TClientGridModel>(*Engine))
{
    setObjectName(QStringLiteral("FormClientMain"));
    SetCaption(QStringLiteral("Live Update"));
    // 551 x 395 and at least 512 x 384 with the frame.
    const QSize client = WithoutDesignedFrame(QSize(551, 395));
    SetClientSize(client.width(), client.height());
    setMinimumSize(WithoutDesignedFrame(QSize(512, 384)));

    CreateTop();
    CreateItemGrid();
    CreateBottom();
    CreateContent();
    CreateActions();

    Engine->Loader.ProgressSink = &m_progress;
    Engine->Packages.WaitNotice = &m_wait;
    // The dictionary opens during the start-up: the window's texts are
    // translated then, not at the end of loading.
    Engine->TranslateForm = [this] {
        TranslateComponent(this);
        NameContentGrids();
    };
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now == grdNewPackages)
            grdNewPackagesEnter();
    });
    endLoad();
    NameContentGrids();
}

// No label names the two content grids: a screen reader reads each by the
// header above it, in the language the window was translated to last.
void TFormClientMain::NameContentGrids()
{
    grdPackage->setAccessibleName(pnlPackageHeader->Caption());
    grdInstalled->setAccessibleName(pnlInstalledHeader->Caption());
}

TFormClientMain::~TFormClientMain()
{
    disconnect(m_focusWatch);
    // The engine's loader and package manager point at the windows' adapters.
    Engine->Loader.ProgressSink = nullptr;
    Engine->Packages.WaitNotice = nullptr;
}

void TFormClientMain::CreateTop()
{
    pnlTop = CreateNamed<Te3_Panel>(this, QStringLiteral("pnlTop"));
    pnlTop->SetBounds(0, 0, ClientWidth(), 33);
    pnlTop->SetAlign(alTop);
    lblCaption = CreateNamed<Te3_Label>(pnlTop, QStringLiteral("lblCaption"));
    lblCaption->SetBounds(8, 10, 330, 13);
    lblCaption->SetCaption(QStringLiteral("Click to select software package you want  to install."));
    lblStatus = CreateNamed<Te3_Label>(pnlTop, QStringLiteral("lblStatus"));
    lblStatus->SetBounds(ClientWidth() - 195, 10, 60, 13);
    lblStatus->SetAlignment(taRightJustify);
    lblStatus->SetAnchors(akTop | akRight);
    lblStatus->SetCaption(QStringLiteral("View:"));
    cmbStatus = CreateNamed<Te3_ComboBox>(pnlTop, QStringLiteral("cmbStatus"));
    cmbStatus->SetBounds(ClientWidth() - 130, 6, 122, 21);
    cmbStatus->SetAnchors(akTop | akRight);
    cmbStatus->SetStyle(csDropDownList);
    cmbStatus->SetItemsString(QStringLiteral("All\r\nNew\r\nDownloaded\r\nInstalled\r\n"));
    cmbStatus->OnChange = [this] { cmbStatusChange(); };
    // The label names the box for screen readers (its caption has no accelerator).
    lblStatus->SetFocusControl(cmbStatus);
}

void TFormClientMain::CreateItemGrid()
{
    grdNewPackages = CreateNamed<TDrawGrid>(this, QStringLiteral("grdNewPackages"));
    // The line above the list says what it is for: it names the list.
    lblCaption->SetFocusControl(grdNewPackages);
    grdNewPackages->SetAlign(alClient);
    grdNewPackages->SetColCount(6);
    grdNewPackages->SetRowCount(2);
    grdNewPackages->SetFixedCols(0);
    grdNewPackages->SetFixedRows(1);
    grdNewPackages->SetDefaultRowHeight(18);
    grdNewPackages->SetOptions(
        GridOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRowSelect}));
    grdNewPackages->OnDrawCell = [this](TCanvas &canvas, int col, int row, const QRect &rect, TGridDrawState) {
        grdNewPackagesDrawCell(canvas, col, row, rect);
    };
    grdNewPackages->OnGetCellContent = [this](int col, int row, TGridCellContent &content) {
        grdNewPackagesCellContent(col, row, content);
    };
    grdNewPackages->OnMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers, bool, int x, int y) {
        grdNewPackagesMouseDown(button, x, y);
    };
    grdNewPackages->OnClick = [this] { grdNewPackagesClick(); };
    GridPopup = new TPopupMenu(this);
    GridPopup->setObjectName(QStringLiteral("GridPopup"));
    grdNewPackages->SetPopupMenu(GridPopup);
}

void TFormClientMain::CreateBottom()
{
    // Bottom rows are placed from the edge inwards in creation order.
    pnlBottom = CreateNamed<Te3_Panel>(this, QStringLiteral("pnlBottom"));
    pnlBottom->SetBounds(0, ClientHeight() - 27, ClientWidth(), 27);
    pnlBottom->SetAlign(alBottom);
    btnDown = CreateNamed<Te3_SpeedButton>(pnlBottom, QStringLiteral("btnDown"));
    btnDown->SetBounds(4, 2, ButtonWidth, 23);
    Bevel1 = CreateSeparator(pnlBottom, QStringLiteral("Bevel1"), 6 + ButtonWidth);
    btnInstall = CreateNamed<Te3_SpeedButton>(pnlBottom, QStringLiteral("btnInstall"));
    btnInstall->SetBounds(13 + ButtonWidth, 2, ButtonWidth, 23);
    Bevel2 = CreateSeparator(pnlBottom, QStringLiteral("Bevel2"), 15 + 2 * ButtonWidth);
    Bevel3 = CreateSeparator(pnlBottom, QStringLiteral("Bevel3"), ClientWidth() - 11 - ButtonWidth);
    Bevel3->SetAnchors(akTop | akRight);
    btnCancel = CreateNamed<Te3_SpeedButton>(pnlBottom, QStringLiteral("btnCancel"));
    btnCancel->SetBounds(ClientWidth() - 4 - ButtonWidth, 2, ButtonWidth, 23);
    btnCancel->SetAnchors(akTop | akRight);
    btnCancel->SetModalResult(mrCancel);
}

void TFormClientMain::CreateContent()
{
    pnlContent = CreateNamed<Te3_Panel>(this, QStringLiteral("pnlContent"));
    pnlContent->SetBounds(0, ClientHeight() - 121, ClientWidth(), 94);
    pnlContent->SetAlign(alBottom);
    pnlContent->SetBevelOuter(bvNone);

    pnlPackage = CreateNamed<Te3_Panel>(pnlContent, QStringLiteral("pnlPackage"));
    pnlPackage->SetBounds(ClientWidth() / 2, 0, ClientWidth() - ClientWidth() / 2, 94);
    pnlPackage->SetAlign(alRight);
    pnlPackageHeader = CreateNamed<Te3_Panel>(pnlPackage, QStringLiteral("pnlPackageHeader"));
    pnlPackageHeader->SetBounds(0, 0, pnlPackage->width(), 18);
    pnlPackageHeader->SetAlign(alTop);
    pnlPackageHeader->SetCaption(QStringLiteral("Package Content"));
    grdPackage = CreateNamed<TDrawGrid>(pnlPackage, QStringLiteral("grdPackage"));
    grdPackage->SetAlign(alClient);
    grdPackage->SetColCount(2);
    grdPackage->SetRowCount(1);
    grdPackage->SetFixedCols(0);
    grdPackage->SetFixedRows(0);
    grdPackage->SetDefaultRowHeight(18);
    grdPackage->SetOptions(GridOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goColSizing}));
    grdPackage->SetDefaultDrawing(false);
    grdPackage->OnDrawCell = [this](TCanvas &canvas, int col, int row, const QRect &rect, TGridDrawState) {
        grdPackageDrawCell(canvas, col, row, rect);
    };
    grdPackage->OnGetCellContent = [this](int col, int row, TGridCellContent &content) {
        try {
            content.Text = TClientGridModel::PackageCellText(CurrentItem(), col, row);
        } catch (const std::exception &) {
            // As drawn: a cell that cannot be read stays empty.
        }
    };

    pnlInstalled = CreateNamed<Te3_Panel>(pnlContent, QStringLiteral("pnlInstalled"));
    pnlInstalled->SetAlign(alClient);
    pnlInstalledHeader = CreateNamed<Te3_Panel>(pnlInstalled, QStringLiteral("pnlInstalledHeader"));
    pnlInstalledHeader->SetBounds(0, 0, ClientWidth() / 2, 18);
    pnlInstalledHeader->SetAlign(alTop);
    pnlInstalledHeader->SetCaption(QStringLiteral("Installed Content"));
    grdInstalled = CreateNamed<TDrawGrid>(pnlInstalled, QStringLiteral("grdInstalled"));
    grdInstalled->SetAlign(alClient);
    grdInstalled->SetColCount(2);
    grdInstalled->SetRowCount(2);
    grdInstalled->SetFixedCols(0);
    grdInstalled->SetFixedRows(1);
    grdInstalled->SetDefaultRowHeight(18);
    grdInstalled->SetOptions(0);
    grdInstalled->SetDefaultDrawing(false);
    grdInstalled->OnDrawCell = [this](TCanvas &canvas, int col, int row, const QRect &rect, TGridDrawState) {
        grdInstalledDrawCell(canvas, col, row, rect);
    };
    grdInstalled->OnGetCellContent = [this](int col, int row, TGridCellContent &content) {
        try {
            content.Text = m_model->InstalledCellText(col, row);
        } catch (const std::exception &) {
            // As drawn: a cell that cannot be read stays empty.
        }
    };

    // The splitter sizes the row below it: created last of the bottom rows.
    Splitter1 = CreateNamed<TSplitter>(this, QStringLiteral("Splitter1"));
    Splitter1->SetAlign(alBottom);
    Splitter1->SetBounds(0, ClientHeight() - 124, ClientWidth(), 3);
}

void TFormClientMain::CreateActions()
{
    ActionList1 = new TActionList(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    actDownload = CreateNamed<TAction>(ActionList1, QStringLiteral("actDownload"));
    actDownload->SetCaption(QStringLiteral("Download"));
    actDownload->OnExecute = [this] { actDownloadExecute(); };
    actDownload->OnUpdate = [this] { actDownloadUpdate(); };
    actDownload->AddControl(btnDown, btnDown->OnClick);
    actInstall = CreateNamed<TAction>(ActionList1, QStringLiteral("actInstall"));
    actInstall->SetCaption(QStringLiteral("Install"));
    actInstall->OnExecute = [this] { actInstallExecute(); };
    actInstall->OnUpdate = [this] { actInstallUpdate(); };
    actInstall->AddControl(btnInstall, btnInstall->OnClick);
    actClose = CreateNamed<TAction>(ActionList1, QStringLiteral("actClose"));
    actClose->SetCaption(QStringLiteral("Close"));
    actClose->OnExecute = [this] { actCloseExecute(); };
    actClose->AddControl(btnCancel, btnCancel->OnClick);
}

TUpdateObject *TFormClientMain::CurrentItem() const
{
    return m_model->CurrentItem();
}

void TFormClientMain::FormCreate()
{
    try {
        if (!StartClient(*Engine, m_arguments))
            return;
        if (CheckMode) {
            Engine->CheckForUpdates();
            return;
        }
        if (!Engine->Running)
            return;
        Engine->StartInteractive();
        if (Engine->Running)
            ShowItems(csAll);
    } catch (const std::exception &error) {
        grdNewPackages->SetRowCount(2);
        Engine->ReportError(ExceptionText(error));
    }
}

void TFormClientMain::FormShow()
{
    if (grdNewPackages->isEnabled())
        grdNewPackages->setFocus();
    cmbStatus->SetItems(TClientGridModel::StatusEntries(Engine->VersionLevel));
    ShowViewInForce();
}

void TFormClientMain::ShowViewInForce()
{
    // The first entry ("All") when the view is none of the entries.
    const int index = cmbStatus->findText(m_model->Status(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    cmbStatus->SetItemIndex(std::max(0, index));
}

void TFormClientMain::showEvent(QShowEvent *event)
{
    TMLForm::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        // Centred on the desktop the first time it shows.
        if (const QScreen *screen = this->screen())
            move(screen->availableGeometry().center() - frameGeometry().center() + pos());
    }
    FormShow();
}

void TFormClientMain::resizeEvent(QResizeEvent *event)
{
    TMLForm::resizeEvent(event);
    FormResize();
}

void TFormClientMain::closeEvent(QCloseEvent *event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    TMLForm::closeEvent(event);
}

void TFormClientMain::FormResize()
{
    const QFont gridFont = grdNewPackages->font();
    const int space = TextMeasure::Width(gridFont, QStringLiteral(" "));
    const int widths[] = {
        space + TextMeasure::Width(gridFont, csGrColumnUpdate),
        space + TextMeasure::Width(gridFont, csGrColumnCritical),
        space + MaxTextWidth(font(), {csUpdateTypeInstallation, csUpdateTypePatch, csUpdateTypeMaintenance}),
        0,
        space + MaxTextWidth(font(), {csDownloaded, csInstalled}),
        // The cell's text is drawn 2 pixels in; two blanks keep its last
        // digit off the line and off the current row's focus frame.
        std::max(105, 2 + TextMeasure::Width(gridFont, DateTimeSample()) + 2 * space),
    };
    int others = 0;
    for (int col = 0; col < 6; ++col) {
        if (col != TClientGridModel::colDescription) {
            grdNewPackages->SetColWidths(col, widths[col]);
            others += widths[col];
        }
    }
    grdNewPackages->SetColWidths(TClientGridModel::colDescription,
                                 std::max(0, GridClientWidth(*grdNewPackages) - others - 6));
    pnlContentResize();
    // A third of the grid each, but never narrower than the longest date
    // title: translated titles are longer than the English ones.
    const int packageWidth = GridClientWidth(*grdPackage);
    const int titleWidth =
        2 * space + MaxTextWidth(gridFont, {csMaintCreationDate, csMaintCollectionDate, csMaintApplyingDate});
    grdPackage->SetColWidths(0, std::max(packageWidth / 3, titleWidth));
    grdPackage->SetColWidths(1, packageWidth / 3);
    const int installedWidth = GridClientWidth(*grdInstalled);
    grdInstalled->SetColWidths(0, installedWidth / 2);
    grdInstalled->SetColWidths(1, std::max(0, installedWidth - installedWidth / 2 - 2));
}

void TFormClientMain::pnlContentResize()
{
    pnlPackage->SetBounds(pnlPackage->x(), pnlPackage->y(), pnlContent->width() / 2, pnlPackage->height());
    pnlContent->Realign();
}

void TFormClientMain::ShowItems(const QString &status)
{
    m_model->ShowItems(status);
    ShowViewInForce();
    grdNewPackages->SetRowCount(m_model->ItemRowCount());
    // More or fewer rows than fit bring or take the scroll bar, and its room.
    FormResize();
    grdNewPackages->SetEnabled(CurrentItem() != nullptr);
    if (CurrentItem())
        grdNewPackages->SetRow(1);
    // The engine frees installed items: the current one is taken again.
    m_model->SetCurrentRow(CurrentItem() ? 1 : 0);
    BuildUrlMenu();
    ShowPackage();
    grdInstalled->SetRowCount(m_model->InstalledRowCount());
    grdNewPackages->viewport()->update();
    grdInstalled->viewport()->update();
    ActionList1->UpdateActions();
}

void TFormClientMain::ShowPackage()
{
    grdPackage->SetRowCount(TClientGridModel::PackageRowCount(CurrentItem()));
    grdPackage->viewport()->update();
}

void TFormClientMain::cmbStatusChange()
{
    ShowItems(cmbStatus->Text());
}

void TFormClientMain::grdNewPackagesDrawCell(TCanvas &canvas, int col, int row, const QRect &rect)
{
    if (row == 0) {
        const QString title = m_model->ItemCellText(col, 0);
        const int x = rect.left() + (rect.width() - TextMeasure::Width(canvas.Font, title)) / 2;
        const int y = rect.top() + (rect.height() - TextMeasure::LineHeight(canvas.Font)) / 2;
        canvas.TextRect(rect, x, y, title);
        return;
    }
    const TUpdateObject *item = m_model->ItemAt(row);
    if (!item) {
        // A row without an item is never shown selected.
        canvas.BrushColor = grdNewPackages->Color();
        canvas.FillRect(rect);
        return;
    }
    DrawItemCell(canvas, *item, col, row, rect);
    // Drawn over the selected row's highlight.
    DrawRowFocus(*grdNewPackages, canvas.Painter(), col, row, rect, clHighlightText());
}

void TFormClientMain::DrawItemCell(TCanvas &canvas, const TUpdateObject &item, int col, int row, const QRect &rect)
{
    switch (col) {
    case TClientGridModel::colTick:
        if (m_model->ShowsTicks())
            DrawTickBox(canvas.Painter(), rect.left() + 12, rect.top() + 1, m_model->IsTicked(item));
        break;
    case TClientGridModel::colCritical:
        if (item.Critical)
            DrawCriticalMark(canvas.Painter(), rect.left() + 12, rect.top() + 1);
        break;
    default:
        canvas.TextRect(rect, rect.left() + 2, rect.top() + 2, m_model->ItemCellText(col, row));
    }
}

void TFormClientMain::grdNewPackagesCellContent(int col, int row, TGridCellContent &content) const
{
    content.Text = m_model->ItemCellText(col, row);
    const TUpdateObject *item = row > 0 ? m_model->ItemAt(row) : nullptr;
    if (!item)
        return;
    // The pictures in words: the tick box's state, the critical mark as
    // its column's title.
    if (col == TClientGridModel::colTick && m_model->ShowsTicks())
        content.Checked = m_model->IsTicked(*item);
    else if (col == TClientGridModel::colCritical && item->Critical)
        content.Text = m_model->ItemCellText(col, 0);
}

void TFormClientMain::grdNewPackagesMouseDown(Qt::MouseButton button, int x, int y)
{
    if (button != Qt::LeftButton) {
        // The pop-up opens for the current item.
        BuildUrlMenu();
        return;
    }
    m_model->SetCurrentRow(grdNewPackages->Row());
    const TGridCoord cell = grdNewPackages->MouseToCell(x, y);
    if (m_model->Press(cell.X, cell.Y))
        grdNewPackages->viewport()->update();
    ActionList1->UpdateActions();
}

void TFormClientMain::grdNewPackagesClick()
{
    m_model->SetCurrentRow(grdNewPackages->Row());
    BuildUrlMenu();
    ShowPackage();
    ActionList1->UpdateActions();
}

void TFormClientMain::grdNewPackagesEnter()
{
    BuildUrlMenu();
}

void TFormClientMain::BuildUrlMenu()
{
    qDeleteAll(GridPopup->Items());
    const QList<TClientGridModel::TUrlEntry> entries = m_model->UrlMenu();
    for (int index = 0; index < entries.size(); ++index) {
        auto *item = new TMenuItem(GridPopup);
        item->SetCaption(entries[index].Caption);
        item->setData(index);
        item->setCheckable(true);
        item->setChecked(entries[index].Ticked);
        connect(item, &QAction::triggered, this, [this, index] { PopupMenuClick(index); });
    }
}

void TFormClientMain::PopupMenuClick(int index)
{
    for (TMenuItem *item : GridPopup->Items())
        item->setChecked(item->data().toInt() == index);
    m_model->SetCurrentRow(grdNewPackages->Row());
    m_model->ChooseUrl(index);
}

void TFormClientMain::grdPackageDrawCell(TCanvas &canvas, int col, int row, const QRect &rect)
{
    canvas.BrushColor = clBtnFace();
    canvas.FillRect(rect);
    try {
        canvas.TextRect(rect, rect.left() + 2, rect.top() + 2,
                        TClientGridModel::PackageCellText(CurrentItem(), col, row));
    } catch (const std::exception &) {
        // A cell that cannot be drawn stays empty; the grid goes on.
    }
    DrawRowFocus(*grdPackage, canvas.Painter(), col, row, rect, clWindowText());
}

void TFormClientMain::grdInstalledDrawCell(TCanvas &canvas, int col, int row, const QRect &rect)
{
    canvas.BrushColor = clBtnFace();
    canvas.FillRect(rect);
    try {
        canvas.TextRect(rect, rect.left() + 2, rect.top() + 2, m_model->InstalledCellText(col, row));
    } catch (const std::exception &) {
        // A cell that cannot be drawn stays empty; the grid goes on.
    }
    DrawRowFocus(*grdInstalled, canvas.Painter(), col, row, rect, clWindowText());
}

void TFormClientMain::RunCommand(const std::function<void()> &command)
{
    {
        const TFlagScope busy(m_busy);
        ActionList1->UpdateActions();
        command();
    }
    ShowItems(cmbStatus->Text());
}

void TFormClientMain::actDownloadExecute()
{
    RunCommand([this] { Engine->Download(CurrentItem()); });
}

void TFormClientMain::actInstallExecute()
{
    RunCommand([this] {
        Engine->Install(CurrentItem());
        Engine->ReadInstallation();
        Engine->DeleteInstalledDownloads();
    });
}

void TFormClientMain::actDownloadUpdate()
{
    actDownload->SetEnabled(!m_busy && m_model->CanDownload());
}

void TFormClientMain::actInstallUpdate()
{
    actInstall->SetEnabled(!m_busy && m_model->CanInstall());
}

void TFormClientMain::actCloseExecute()
{
    close();
}
